#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/model/GameState.h"
#include "game/play/PowerList.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class AnimatedButtonEx;
class GameScene;
class Image;
class RectangleElement;
class Text;

// Told every accepted HUD press, as a GameHud::EventId; the level controller acts on it.
class GameHudDelegate {
 public:
  virtual ~GameHudDelegate() = default;
  virtual void onGameHudEvent(int32_t event) = 0;
};

// The head-up display over the level: pause and restart (give-up in a Blitz match), the star
// slots, the power-up list, the challenge counter (clock or fruits), the level caption, the Blitz
// level counter, the dimming overlay and the tutorial finger pointing at one HUD button. It turns
// presses into events for its delegate and follows the play state for mode, stars and fruits.
// Built for the free-to-play edition: the clover slot and the paid caption are not made.
class GameHud : public BaseElement, public PowerListDelegate, public TimelineDelegate, public GameStateDelegate {
 public:
  enum EventId : int32_t {
    kPowerListToggled = 0,
    kPause = 1,
    kRestart = 2,
    kGiveUp = 3,
    kHint = 4,
    kCandyRain = 5,
    kBalloons = 6,
    kTeleport = 7,
    kBomb = 8,
    kStore = 9,
    kCandyRainNoStock = 10,
    kBalloonsNoStock = 11,
    kHintsNoStock = 12,
    kTeleportsNoStock = 13,
    kBombsNoStock = 14,
    kCancelPower = 15,
    kBlitzLevelFinished = 16,
    kNextLevel = 17,
  };
  // Power-up items by button id (4..8): the product key, the event without stock, the name the
  // analytics use.
  struct PowerItem {
    const char32_t* key;
    int32_t noStockEvent;
    const char* analyticsName;
  };
  static const PowerItem kPowerItems[5];

  // Resources.
  static constexpr int32_t kHudElements = 40;     // "hud.pb"
  static constexpr int32_t kPauseElements = 41;   // "hud_btn_pause.pb"
  static constexpr int32_t kTutorElements = 104;  // "tutor.pb"
  static constexpr int32_t kCaptionString = 118;
  // Timelines.
  static constexpr int32_t kStarTimeline = 12;
  static constexpr int32_t kPulse = 0;
  static constexpr int32_t kFadeIn = 0, kFadeOut = 1;
  // A lone frame this long (a hitch) is not processed; a run of them (a slow device) is, as is
  // every shorter one, each counting at most kMaxStep.
  static constexpr float kSkippedFrame = 0.05f;
  static constexpr float kMaxStep = 0.032f;
  // What highlightPowerButton points at.
  enum Highlight : int32_t { kNoHighlight = 0, kStoreHighlight = 1, kBalloonsHighlight = 3, kHintsHighlight = 4 };

  static GameHud* create();
  // Null when no delegate is given. Laid out for this build's edition (isPaidBuild).
  GameHud* initWith(GameHudDelegate* hudDelegate, GameScene* levelScene);
  // The same for the given edition: the paid one adds the clover slot, captions the level by its
  // pack and number and has no counter group.
  GameHud* initForEdition(GameHudDelegate* hudDelegate, GameScene* levelScene, bool paidEdition);
  void dealloc() override;

  void reset();
  void setLocked(bool flag);
  // The power-up tutorial: the balloon, bomb and teleport buttons bounce, the other buttons
  // dimmed or at full colour.
  void setPowerTutorialMode(bool bounce, bool dim);
  void setStoreHint(bool flag);
  void showDim();
  void highlightPowerButton(int32_t kind, bool dismiss);
  void setTutorialTarget(BaseElement* target, bool dismiss);
  // The finger then cycles through the targets, one per gesture.
  void setTutorialTargets(const std::vector<BaseElement*>& targets, bool dismiss);
  void updateTouchModes();

  bool isPowerListOpen() const;
  void expandPowerList();
  void cancelPowerSelection(bool expandAgain, bool clearSelection);
  void selectPower(int32_t id);
  void setPowerListEnabled(bool flag);
  BaseElement* getPowerListTooltip() const;

  void refreshTimer();
  void startTimer();
  void stopTimer();
  // False when there is no clock to show; else the clock text shows the time left.
  bool updateTimer();
  // What the challenge counter shows: "fruits N/T", "clock M:SS", or empty when it is hidden.
  std::string counterText() const;

  void update(float dt) override;
  void draw() override;
  void setEnabled(bool flag) override;

  void onButtonPressed(int32_t id) override;
  bool isPlayingLevel() const override { return true; }
  void timelineFinished(Timeline* timeline) override;

  void onModeChanged(int32_t newMode) override;
  void onStarsCollectedChanged(int32_t stars) override;
  void onCloversCollectedChanged(int32_t clovers) override;
  void onFruitsCollectedChanged(int32_t fruits) override;

  GameHudDelegate* delegate = nullptr;
  GameScene* scene = nullptr;
  PowerList* powerList = nullptr;
  bool locked = false;
  bool storeHint = false;
  BaseElement* starSlots[3] = {};
  BaseElement* cloverSlot = nullptr;  // paid edition only
  bool paid = false;
  bool timeUpPulsed = false;
  // The last frame was at least kSkippedFrame long.
  bool lastFrameLong = false;
  Image* fruitIcon = nullptr;
  Image* clockIcon = nullptr;
  Text* timeText = nullptr;
  Text* fruitText = nullptr;
  BaseElement* fruitHolder = nullptr;
  BaseElement* levelCaption = nullptr;
  BaseElement* counterGroup = nullptr;
  Image* counterBackground = nullptr;
  int32_t mode = 0;
  AnimatedButtonEx* pauseButton = nullptr;
  AnimatedButtonEx* restartButton = nullptr;
  AnimatedButtonEx* giveUpButton = nullptr;
  BaseElement* tutorialFinger = nullptr;
  BaseElement* tutorialTarget = nullptr;
  std::vector<BaseElement*> tutorialTargets;
  bool dismissOnTouch = false;
  bool dimVisible = false;
  RectangleElement* dimOverlay = nullptr;
  BaseElement* blitzLevelCounter = nullptr;

 private:
  void buildStarSlots();
  void buildCounterGroup();
  void buildButtons(bool blitz);
  // Paid edition (GameHudPaid.cpp).
  void buildCloverSlot();
  BaseElement* createPaidLevelCaption();
  // Shrunk into the bottom-right corner, above the power list when it is open.
  void placeCaption(BaseElement* caption);
  void buildFingerAndDim();
  void rebuildCaption();
  BaseElement* createLevelCaption();
  BaseElement* createBlitzLevelCounter();
  void applyTutorialTarget();
  void fadeDimIn();
  void pressPowerButton(int32_t id, bool allowed);
  void send(int32_t event);
  void recolour(const std::vector<BaseElement*>& elements, bool dimmed);
  // Every button but the balloon, bomb and teleport buttons.
  std::vector<BaseElement*> buttonsBesideTutorialPowers() const;
  void fitFruitHolder(int32_t total);
  void setPowerButtonsLayer(bool first);
  std::vector<Button*> powerButtons() const;
};
