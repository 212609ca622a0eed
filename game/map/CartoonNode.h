#pragma once

#include <string>

#include "game/map/GraphNode.h"
#include "qvframework/ui/Popup.h"

class CartoonNode;

// The map screen's side of a cartoon node.
class CartoonNodeDelegate {
 public:
  virtual ~CartoonNodeDelegate() = default;
  virtual void onCartoonPopupShown(CartoonNode* node) = 0;
  virtual void onCartoonWatchPressed(CartoonNode* node) = 0;
  virtual void onCartoonDeclined(CartoonNode* node) = 0;
  virtual void onCartoonRewardGranted(CartoonNode* node) = 0;
  virtual void checkCartoonRewards() = 0;
  // Shows the episode without a reward.
  virtual void openCartoon(CartoonNode* node) = 0;
  virtual bool canInteract(CartoonNode* node) = 0;
};

// A television on the road offering one episode; watching it to the end pays coins once. It never
// blocks the road. Its state is a bit set: 1 offered, 2 watched and the reward waiting, 4 paid,
// 8 the next reward pass skips it once.
class CartoonNode : public GraphNode, public PopupDelegate {
 public:
  enum Bit : int32_t { kOffered = 1, kRewardPending = 2, kRewarded = 4, kRewardHeld = 8 };
  // The string table's text for "no network".
  static constexpr int32_t kNoNetworkText = 105;

  explicit CartoonNode(XMLNode* item);

  void resetState() override;
  void onElementPressed();
  // The map hero stopped here.
  void onReached();
  void showQuestionPopup();
  void grantReward();
  // Button 1 watches, 2 declines; every button hides its popup.
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void popupClosePressed(Popup*) override {}
  void popupClosed(Popup* popup) override;

  // The id at the video platform when the player plays cartoons, else the episode list's number.
  int64_t getVideoId() const;
  int32_t getNumber() const { return number_; }
  const std::string& getCartoonType() const { return type_; }
  int32_t getState() const;
  void setWatched(bool watched) { setBit(kOffered, watched); }
  void setRewardPending(bool pending) { setBit(kRewardPending, pending); }
  bool isRewardPending() const { return (getState() & kRewardPending) != 0; }
  bool isRewarded() const { return (getState() & kRewarded) != 0; }
  void setRewardHeld(bool held) { setBit(kRewardHeld, held); }
  bool isRewardHeld() const { return (getState() & kRewardHeld) != 0; }
  void setDelegate(CartoonNodeDelegate* delegate) { delegate_ = delegate; }
  Popup* getQuestionPopup() const { return questionPopup_; }
  Popup* getRewardPopup() const { return rewardPopup_; }

 protected:
  GraphElement* createElement() override;

 private:
  QvString* stateKey() const;
  void setBit(int32_t bit, bool on);

  int32_t number_ = 0;
  int64_t videoId_ = 0;
  std::string episodeId_;
  std::string type_;
  int32_t coins_ = 0;
  Popup* questionPopup_ = nullptr;  // not retained; forgotten when a popup closes
  Popup* rewardPopup_ = nullptr;
  CartoonNodeDelegate* delegate_ = nullptr;
};
