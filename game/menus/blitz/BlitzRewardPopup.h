#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/popups/Krel2Popup.h"
#include "game/social/BlitzGame.h"

class CoinsIndicator;
class ElementTouchStates;
class FlashAnimation;
class QvString;

// The end of a Blitz turn or of a whole match: both heroes in their hats with their name plates,
// the player's fruits (after a turn) or both sides' fruits and coins (after a match), the title,
// the rematch and new-game buttons and, after a match, the share button. The coins come from the
// match ledger (BlitzDataProvider::payReward), which pays a match once however often its popup
// opens; the popup lets them land on the coin counter when its reveal is over.
class BlitzRewardPopup : public Krel2Popup {
 public:
  enum Context : int32_t { TurnDone = 0, MatchResult = 1 };
  enum ButtonId : int32_t { kClose = 0, kRematch = 1, kNewGame = 2 };
  static constexpr int32_t kElementFile = 11;  // "result_popup.pb"
  static constexpr int32_t kShareFile = 9;     // "fb_share_btn.pb"
  static constexpr int32_t kShareTag = 2322;
  // The moments after opening, on the engine clock.
  static constexpr float kRevealDelay = 0.375f;
  static constexpr float kCheerDelay = 2.0f;       // after the reveal
  static constexpr float kHintDelay = 2.25f;       // after the reveal
  static constexpr float kCoinsLandDelay = 3.475f;
  static constexpr float kFrameOffset = -70;

  static BlitzRewardPopup* create();
  // coinsIndicator may be null. After a match the ledger pays the match (nothing when paid).
  BlitzRewardPopup* init(const Blitz::Game& game, CoinsIndicator* coinsIndicator, Context context);
  // The opener's form of init: context 0 a turn, 1 a match.
  BlitzRewardPopup* initWith(const Blitz::Game& game, BaseElement* coinsIndicator, int32_t context);

  const Blitz::Game& getGame() const { return game; }
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t buttonId) override;
  void dealloc() override;
  // The result as a text for the platform's share sheet, with its link.
  std::pair<std::string, std::string> shareText() const;
  void shareResult();

  Context context = TurnDone;
  BaseElement* content = nullptr;          // a child
  CoinsIndicator* coinsIndicator = nullptr;  // retained; may be null
  BaseElement* coinsBurst = nullptr;       // on the counter's icon once the coins landed
  float frameOffset = kFrameOffset;
  BaseElement* shareElement = nullptr;     // while it flies in
  BaseElement* shareButton = nullptr;      // once it has
  BaseElement* playersPanel = nullptr;
  Blitz::Game game;
  ElementTouchStates* touchStates = nullptr;  // retained while the result hint is pending
  bool resultHintPending = false;
  BaseElement* hintTargets[2] = {nullptr, nullptr};  // the turn's title and fruit, bounced after the hint
  std::vector<std::pair<BaseElement*, int32_t>> parts;  // every part made, with its id
  int32_t myCoins = 0, opponentCoins = 0;

 private:
  // The file's child id alone, named "11/id", resting on the first pose of its own timeline.
  FlashAnimation* createPart(int32_t id);
  BaseElement* marker(BaseElement* part, const char32_t* name) const;
  void addButtons();
  void addShareElement();
  void reveal();
  void addPlayerPreview(BaseElement* place, int32_t hatId, bool mirrored, bool winner);
  void addNamePlates();
  void addMatchScore();
  void showResultHint();
  bool resultHintDue() const;
  // "won", "draw" and the loss as the shown event ("loose") or the buttons ("lose") spell it.
  const char* status(bool shownEvent) const;
  void log(const char* event) const;
  void landCoins();
};
