#pragma once

#include <cstdint>

#include "game/play/ResultScreen.h"

class AnimatedButtonEx;
class BouncingButton;
class Challenge;
class ParticlesResultScreenStars;
class ScoreBox;
class Text;

// The paid edition's result screen: the backdrop, the ribbon and a star landing per star won
// with its chime, the hero reacting to the stars, the score being added up, the hint offer, the
// level's mission with its medal, and the map, replay and next buttons. Built from the scenes of
// "result_screen.pb" by timeline.
class ResultScreenPaid : public ResultScreen {
 public:
  // Scenes of "result_screen.pb".
  enum Scene : int32_t {
    kBackgroundIn = 0,
    kBackgroundFlash = 1,
    kRibbonIn = 2,
    kRibbonLoop = 3,
    kLightScene = 4,
    kHeroPlaceScene = 5,
    kScoreScene = 6,
    kFirstFxIn = 7,
    kFirstFxLoop = 8,
    kSecondFxIn = 9,
    kSecondFxLoop = 10,
    kButtonsScene = 11,
    kSlotsScene = 12,
    kFirstStarScene = 13,  // + the star's index
    kHintScene = 16,
    kMedalMissed = 17,
    kMedalOwned = 18,
    kMedalWon = 19,
    kCloverScene = 20,
    kMedalFlash = 21,
  };
  static constexpr int32_t kElementFile = 37;  // "result_screen.pb"
  static constexpr int32_t kHintFile = 31;     // "btn_hint.pb"
  static constexpr int32_t kArt = 167;         // "result_screen"
  // At most three stars are shown and chimed: sound 353 + index after scene 13 + index.
  static constexpr int32_t kStarLayers = 3;
  static constexpr int32_t kShowSound = 349, kFirstStarSound = 353;
  static constexpr float kShowSoundDelay = 0.4f;
  static constexpr float kStarSoundLead = 0.3f;
  static constexpr float kConfettiAfterCheer = 1.966f;
  static constexpr int32_t kAdShown = 27;
  // What the screen draws and plays, images before the element files that draw them; -1 ended.
  static const int32_t kResources[];

  static ResultScreenPaid* create();
  ResultScreenPaid* initWith(ResultScreenDelegate* delegate);

  // seconds, scoreA (time points) and scoreB (star points) feed the score box; third: the level
  // has no hint replay, so the offer shows red and takes no touch.
  void onShowWith(bool first, bool second, float seconds, int32_t scoreA, int32_t scoreB, bool third) override;
  void update(float dt) override;
  void timelineFinished(Timeline* timeline) override;
  void updateLayout() override;
  // The sibling product's promotion never runs in this game: this only takes away what an
  // earlier show may have left. The hero's fall it would show is never reached, so there is none.
  void handleTambloPromo();
  // A two-key-frame timeline of this screen (slot reused when given) whose action at the delay
  // plays the sound once when it is loaded; played by the caller.
  int32_t createDefferedSoundTimeline(float delay, int32_t soundId, int32_t slot);

  FlashAnimation* background = nullptr;
  FlashAnimation* ribbon = nullptr;
  ParticlesResultScreenStars* starBurst = nullptr;
  FlashAnimation* light = nullptr;
  FlashAnimation* tree = nullptr;  // carries "chompel"
  FlashAnimation* scoreLayer = nullptr;
  ScoreBox* scoreBox = nullptr;
  FlashAnimation* firstFx = nullptr;
  FlashAnimation* buttonLayer = nullptr;
  AnimatedButtonEx* mapButton = nullptr;
  AnimatedButtonEx* replayButton = nullptr;
  BouncingButton* nextButton = nullptr;
  FlashAnimation* hintPanel = nullptr;
  Text* hintText = nullptr;
  AnimatedButtonEx* hintButton = nullptr;
  FlashAnimation* slots = nullptr;
  FlashAnimation* starLayers[kStarLayers] = {};
  FlashAnimation* secondFx = nullptr;
  FlashAnimation* clover = nullptr;
  FlashAnimation* medalFlash = nullptr;
  FlashAnimation* medalPanel = nullptr;
  BaseElement* shine = nullptr;
  bool threeStars = false;
  bool confettiPending = false;
  float confettiTime = 0;
  int32_t starSoundsPending = 0;
  int32_t starSoundIndex = 0;
  bool medalStepShown = false;
  int32_t soundTimeline = -1;
  int32_t screenTimeline = -1;
  float appliedMargin = 0;

 private:
  FlashAnimation* layerOf(std::initializer_list<int32_t> scenes);
  void buildButtons();
  void buildHintPanel();
  void buildMedalPanel();
  void offerHint(bool noReplay);
  void showChallenge(const Challenge& challenge);
  void startHeroReaction();
  void startConfetti();
};
