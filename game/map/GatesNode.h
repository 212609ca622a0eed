#pragma once

#include "game/map/GraphNode.h"
#include "qvframework/ui/Popup.h"

class GatesNode;
class LevelNode;

// The map screen's side of a gate.
class GatesNodeDelegate {
 public:
  virtual ~GatesNodeDelegate() = default;
  virtual void onGatesOpened(GatesNode* node) = 0;
  // The player wants to pay but has too few coins.
  virtual void onGatesBuyPressed(GatesNode* node) = 0;
  virtual void onGatesGetMedalsPressed(GatesNode* node) = 0;
  virtual bool canInteract(GatesNode* node) = 0;
};

// A gate closing the road behind a level. A main-road gate opens by medals, when the wait that
// starts on reaching it runs out (on the engine clock, so also while the game is not running), or
// by payment; a side gate has no wait. State 0 closed, 1 opened and not yet shown, 2 open.
class GatesNode : public GraphNode, public PopupDelegate {
 public:
  static constexpr int32_t kDefaultTimeoutSeconds = 86400;

  explicit GatesNode(XMLNode* item);

  int32_t getState() const;
  // The nearest level above the gate is won.
  bool isReached();
  // Seconds until the wait ends: 0 when open or run out, -1 when the wait has not started or the
  // gate is not reached.
  int64_t getTimeLeft();
  // medals -1 stands for the player's current total.
  bool canOpen(int32_t medals);
  // Opens the gate (or passes an unlock on again) when it may; otherwise starts the wait of a
  // reached main-road gate. True when the gate may open.
  bool update(int32_t medals);
  // Opens when the rule allows, counting and logging the opening.
  void unlock() override;
  void open();
  bool isUnlocked() override;
  GraphNode* findLevelNode() override;
  void resetState() override;
  void processInQueue(ProcessingQueue* queue) override;
  void finishOpen();
  void finishOpening();

  void onElementPressed();
  void showGatesPopupInCurrentView();
  // Button 1 pays; any other asks for medals.
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void popupClosePressed(Popup*) override {}
  void popupClosed(Popup*) override {}

  // The gate's number in analytics: index + 1 on the main road, index + 10001 on a side branch.
  int32_t gateNumber() const;
  int32_t getTypeIndex() const { return typeIndex_; }
  int32_t getMedals() const { return medals_; }
  int32_t getTimeout() const { return timeout_; }
  // -1: not for sale.
  int32_t getCost() const { return cost_; }
  void setDelegate(GatesNodeDelegate* delegate) { delegate_ = delegate; }

  // The preference of the state; cloud save carries it.
  QvString* stateKey() const;

 protected:
  GraphElement* createElement() override;

 private:
  QvString* timeoutKey() const;
  void logOpened(const char* method);

  int32_t typeIndex_ = 0;
  int32_t medals_ = 0;
  int32_t timeout_ = kDefaultTimeoutSeconds;
  int32_t cost_ = -1;
  bool searchedReachedLevel_ = false;
  LevelNode* reachedLevel_ = nullptr;
  GatesNodeDelegate* delegate_ = nullptr;
};
