#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class AnimatedButtonEx;
class Challenge;
class FBLevelLeaderboard;
class FlashAnimation;
class QvString;
class RectangleElement;
class Text;

// Told what the player chose in the hub; the hub never starts a level or changes progress.
class BlueStartHubDelegate {
 public:
  virtual ~BlueStartHubDelegate() = default;
  virtual void onStartHubEvent(int32_t event) = 0;
};

// The level panel with the level's three medals (tab 0 classic, 1 fruit challenge, 2 level
// challenge) and the mission behind each; the player picks one and starts it. Shown on the world
// map as a modal popup and inside the result screen, where it also counts up the medal scores
// (BlueStartHubScores.cpp). Built from the scenes of "result_screen_ftp_2.pb".
class BlueStartHub : public BaseElement, public TimelineDelegate, public ButtonDelegate {
 public:
  enum Location : int32_t { kResultScreen = 0, kWorldMap = 1 };
  enum Event : int32_t {
    kBack = 0,
    kNext = 1,
    kPlayClassic = 2,  // 2, 3, 4: the mission of tab 0, 1, 2
    kClose = 5,
    kMedalBoardDone = 6,
    kPaperTurned = 7,
    kTabSelected = 8,  // 8, 9, 10: tab 0, 1, 2
  };
  enum TabInput : int32_t { kNoTab = 0, kAnyTab = 1, kOnlyTab0 = 2, kOnlyTab1 = 3, kOnlyTab2 = 4 };
  static constexpr int32_t kElementFile = 92;  // "result_screen_ftp_2.pb"
  static constexpr int32_t kTabCount = 3;

  // One medal line of the score board: a label and a value counted up tuple after tuple.
  class ScoreLine : public BaseElement {
   public:
    struct Tuple {
      std::u32string label;
      int32_t value = 0;
      float duration = 0;  // 0 or less: shown at once
    };
    enum State : int32_t { kStatic = 0, kCounting = 1, kWaiting = 2 };

    static ScoreLine* create();
    ScoreLine* initLine();
    void dealloc() override;
    void showDynamic(const std::vector<Tuple>& tuples);
    void showStatic(const QvString* label, int32_t value);
    void update(float dt) override;

    int32_t state = kStatic;
    Text* label = nullptr;
    Text* valueText = nullptr;
    FlashAnimation* plank = nullptr;
    float duration = 0, elapsed = 0;
    int32_t target = 0;
    int32_t counterTimeline = -1;
    std::vector<Tuple> tuples;

   private:
    void nextTuple();
    void fitLabel();
  };

  static BlueStartHub* create();
  BlueStartHub* initWithLocation(int32_t location);
  void dealloc() override;

  // The map's tab for a level: the first medal not owned, classic on the first four levels.
  static int32_t chooseMapTab(int32_t pack, int32_t level);

  void showWithTab(int32_t tab, BlueStartHubDelegate* delegate, bool tutorialMode);
  // The result screen's numbers (before showWithTab).
  void setResultValues(int32_t starPoints, int32_t playPoints, int32_t kind1Score, int32_t challengeBonus,
                       Challenge* playedChallenge);
  // The result screen's six-argument form; the last has no use.
  void setResult(int32_t starPoints, int32_t playPoints, int32_t kind1Score, int32_t challengeBonus,
                 Challenge* playedChallenge, bool) {
    setResultValues(starPoints, playPoints, kind1Score, challengeBonus, playedChallenge);
  }
  void playHideButtons();
  // Turns the paper back once the result screen's coins are shown.
  void revealPaper();
  void onCoinsShown() { revealPaper(); }
  // True: the hub consumed the result screen's event (the missions tutorial).
  bool filterResultEvent(int32_t event);
  bool filterTutorialButton(int32_t id) { return filterResultEvent(id); }
  void selectTab(int32_t tab);
  // A tap on a tab that is locked while only the classic medal is offered: the padlock squashes,
  // the tap sounds and a note says when the other missions open.
  void pressLockedTab(int32_t tab);
  void turnPaper();
  void startMedalsAnimation();
  void loadChallengesForCurrentLevel();

  void update(float dt) override;
  void onViewHidden() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t id) override;

  // Score lines.
  void showMedalBoard();
  void showScoreBoard();
  void showNextCheck();
  std::vector<ScoreLine::Tuple> tuplesOfKind(int32_t kind) const;

  int32_t location = kResultScreen;
  int32_t initialTab = 0;
  int32_t currentTab = 0;
  int32_t tabInputState = kNoTab;
  int32_t scoresShown = 0;
  BlueStartHubDelegate* delegate = nullptr;
  bool singleTab = false;
  bool medalOwned[kTabCount] = {};
  int32_t scores[kTabCount] = {};
  bool revealPending = false;
  int32_t starCount = 0, starPoints = 0, playPoints = 0, kind1Score = 0, challengeBonus = 0;
  Challenge* playedChallenge = nullptr;

  RectangleElement* background = nullptr;
  BaseElement* container = nullptr;
  BaseElement* overlay = nullptr;
  FlashAnimation* titlePlank = nullptr;
  FlashAnimation* panel = nullptr;
  FlashAnimation* paper = nullptr;
  FlashAnimation* medalBoard = nullptr;
  FlashAnimation* tabs[kTabCount] = {};
  BaseElement* descriptions[kTabCount] = {};
  FlashAnimation* scoreBoard = nullptr;
  FlashAnimation* checks[kTabCount] = {};
  std::vector<int32_t> lineQueue;
  int32_t lineCount = 0;
  float lineDelay = 0;
  FlashAnimation* buttonPlank = nullptr;
  AnimatedButtonEx* missionButton = nullptr;
  AnimatedButtonEx* backButton = nullptr;
  AnimatedButtonEx* nextButton = nullptr;
  FBLevelLeaderboard* leaderboard = nullptr;
  Text* lockedNote = nullptr;
  int32_t lockSquashTimeline[kTabCount] = {-1, -1, -1};
  bool tutorialMode = false;
  bool tutorialRunning = false;
  BaseElement* pointer = nullptr;
  Timeline* pointerTimeline = nullptr;
  BaseElement* pointerTarget = nullptr;
  // A new mission button has no place until the plank lays it out: the finger follows it.
  bool pointerOnMissionButton = false;

  // Shared by every hub: the fade-in slot, the medal-sound and check-mark timeline slots, and
  // the leaderboard's rotating counter.
  static int32_t fadeInTimeline;
  static int32_t medalSoundTimeline;
  static int32_t checkTimeline;
  static int32_t leaderboardCounter;

 private:
  void makeMissionButton(int32_t tab);
  void buildDescriptions();
  void showLeaderboard();
  void addFadeIn(BaseElement* element);
  void buildLockedTabs();
  void setButtonsTouchable(bool touchable);
  void setLeavingButtonsTouchable(bool touchable);
  void pointAt(BaseElement* target);
  void placePointerOn(const BaseElement* target);
  void stopCounterSound();
};

// The hub's text colour (0, 87, 127) / 255.
RGBAColor startHubTextColor();
