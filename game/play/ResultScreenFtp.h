#pragma once

#include <cstdint>
#include <functional>

#include "game/play/BlueStartHub.h"
#include "game/play/ResultScreen.h"

class Challenge;
class QvDictionary;
class RichText;
class StatusBar;

// The free-to-play result screen of every mode: the backdrop, the ribbon and the hero reacting to
// the stars (or to the challenge), confetti and star sounds, the status bar whose coins fly in,
// the level's medal hub, and the hint offer while the level's mission is open. Built from the
// scenes of "result_screen_ftp_2.pb" by timeline.
class ResultScreenFtp : public ResultScreen, public BlueStartHubDelegate {
 public:
  // Scenes of "result_screen_ftp_2.pb".
  enum Scene : int32_t {
    kBackgroundScene = 0,
    kRibbonIn = 1,
    kRibbonLoop = 2,
    kLayer3Scene = 3,
    kLayer4Scene = 4,
    kHeroScene = 5,
    kCoinsScene = 35,
    kCoinsBannerScene = 36,
    kHintScene = 48,
  };
  // What the screen draws and plays, images before the element files that draw them; -1 ended.
  static const int32_t kResources[];
  static constexpr int32_t kHintFile = 32;  // "btn_hint_ftp.pb"
  static constexpr int32_t kShowSound = 349, kFirstStarSound = 353;
  static constexpr float kShowSoundDelay = 0.4f;
  static constexpr int32_t kStarSounds = 3;
  static constexpr int32_t kChallengeBonus = 2000;
  static constexpr int32_t kAdViewHidden = 15, kAdNative = 27;

  static ResultScreenFtp* create();
  ResultScreenFtp* initWith(ResultScreenDelegate* delegate);

  // Only second, scoreA and scoreB matter here (the others are the paid edition's).
  void onShowWith(bool first, bool second, float seconds, int32_t scoreA, int32_t scoreB, bool third) override;
  void onButtonPressed(int32_t id) override;
  void timelineFinished(Timeline* timeline) override;
  void onStartHubEvent(int32_t type) override;
  void fillAnalyticsParamsF2p(QvDictionary* params, const char* event) const;

  void draw() override;
  void onViewHidden() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  // The analytics number of the current level node (0 without one); the world map installs it.
  static void setLevelNumberSource(std::function<int32_t()> source);

  FlashAnimation* background = nullptr;
  FlashAnimation* ribbon = nullptr;
  FlashAnimation* layer3 = nullptr;
  FlashAnimation* layer4 = nullptr;
  StatusBar* statusBar = nullptr;
  BlueStartHub* hub = nullptr;
  FlashAnimation* coinsLayer = nullptr;
  FlashAnimation* coinsBanner = nullptr;
  FlashAnimation* hintLayer = nullptr;
  BaseElement* hintTextHolder = nullptr;  // "_hint_text"
  RichText* hintText = nullptr;
  int32_t scoreA = 0, scoreB = 0;
  int32_t coinsEarned = 0;
  int32_t pack = 0, level = 0, mode = 0;
  Challenge* challenge = nullptr;
  bool tutorialMode = false;
  int32_t soundTimeline = -1;
  int32_t starSoundTimelines[kStarSounds] = {-1, -1, -1};
  int32_t confettiTimeline = -1;

 private:
  FlashAnimation* layerOf(const std::vector<int32_t>& scenes, bool centred);
  bool missionsTutorialDue() const;
  void offerHint();
  void sendNativeAdEvent();
  void startHeroReaction();
  void startConfetti();
  void logEvent(const char* event);
  void replayOrPlay(int32_t kind, int32_t play, int32_t replay);
};
