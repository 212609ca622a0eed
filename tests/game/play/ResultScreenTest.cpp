// The free-to-play result screen on the generated bundle, told through a recording delegate: the
// hub's events, the reaction chain by stars and by challenge, the coins step, the hats, and the
// events that never reach the controller or go through the ad step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/LevelParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/media/SeamLog.h"
#include "game/play/HeroHats.h"
#include "game/play/ResultScreenFtp.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

// Keeps each event the screen sends its controller, in order. Showing a screen can send events
// too, so tests clear the vector before the step they judge.
class Recorder : public ResultScreenDelegate {
 public:
  void onResultScreenEvent(int32_t event) override { events.push_back(event); }
  std::vector<int32_t> events;
};

// One frame in seconds. The confetti check gives its tolerance in these steps.
constexpr float kStep = 0.016f;

// The progress and the game state are shared between tests, so SetUp puts both back to a known
// start. The recorder is a member and serves every screen shown in a test.
class ResultScreenTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    resources->load({IMAGE_RESULT_SCREEN_FTP_2, IMAGE_BUTTON_ROUND, IMAGE_MAP_COMMON, FONT_BIG, FONT_SMALL, IMAGE_CHOMPEL_HATS,
                     IMAGE_CHOMPEL_RESULT, ELEMENT_RESULT_SCREEN_FTP_2, ELEMENT_BUTTON_ROUND, ELEMENT_POPUP,
                     ELEMENT_TUTOR, ELEMENT_CHOMPEL_RESULT, ELEMENT_BTN_HINT_FTP, ELEMENT_RESULT_CONFETTI});
    // Forgotten first, so that reads in this test do not answer from values cached by an earlier
    // one.
    ProgressPrefs::forgetReadCache();
    ProgressPrefs::setCurrentPack(0);
    ProgressPrefs::setCurrentLevel(1);
    GameState::instance().reset();
    SeamLog::clear();
  }
  // A classic win with these stars, or a challenge mode's win.
  ResultScreenFtp* show(int32_t mode, int32_t stars, bool challengeCompleted, int32_t coins = 30) {
    GameState& state = GameState::instance();
    state.setMode(mode);
    state.resetCounters();
    for (int32_t i = 0; i < stars; ++i) state.addStar();
    state.setResultStars(coins);
    Challenge& challenge = state.getCurrentChallenge();
    challenge.resetToThreeStars();
    if (mode != 0) challenge.minScore = 100;
    // The score decides a challenge: 5000 passes the minimum of 100 set above, and 0 misses it. In
    // mode 0 the first value is the star count instead.
    challenge.setResult(mode == 0 ? stars : 3, challengeCompleted ? 5000 : 0, false, 0);
    ResultScreenFtp* screen = ResultScreenFtp::create()->initWith(&recorder);
    screen->onShowWith(false, false, 0, 1500, stars * 1000, false);
    return screen;
  }
  // The hero's timelines in the order they started, the times the star sounds' commands were set
  // for and the time the confetti started, over seconds at a fixed step.
  struct Run {
    std::vector<int32_t> hero;
    float confettiAt = -1;
  };
  // Looks at the hero after each update and notes a timeline when it differs from the last one
  // noted. A loop is therefore listed once, not once a frame, and so is a timeline that restarts
  // straight after itself.
  static Run run(ResultScreenFtp* screen, float seconds) {
    Run result;
    int32_t last = -1;
    float t = 0;
    for (int32_t frame = 0; t < seconds; ++frame, t += kStep) {
      screen->update(kStep);
      // Slots without a timeline are skipped, so gaps in the numbering do no harm.
      for (int32_t i = 0; i <= ResultScreenFtp::kNoStarLoop; ++i) {
        Timeline* timeline = screen->hero->getTimeline(i);
        if (timeline && timeline->state == TIMELINE_PLAYING && i != last) {
          result.hero.push_back(i);
          last = i;
        }
      }
      // Noted on the first active frame only. The step is added because update() has already moved
      // the screen past t.
      if (result.confettiAt < 0 && screen->confetti->active) result.confettiAt = t + kStep;
    }
    return result;
  }
  // A negative slot means that no sound was set. For the others the timeline's length is the
  // moment its sound is due, so no frame has to run to read it.
  static std::vector<float> starSoundTimes(ResultScreenFtp* screen) {
    std::vector<float> times;
    for (int32_t slot : screen->starSoundTimelines) {
      Timeline* timeline = slot >= 0 ? screen->getTimeline(slot) : nullptr;
      if (timeline && timeline->state == TIMELINE_PLAYING) times.push_back(timeline->calculateLength());
    }
    return times;
  }
  Recorder recorder;
};

// Checks the three parts of the reaction together: the hero's timelines, the star sounds and the
// start of the confetti.
TEST_F(ResultScreenTest, TheHeroReactsByStarsOrChallengeAndTheConfettiFollowsAWin) {
  struct Case {
    const char* name;
    int32_t mode, stars;
    bool completed;
    std::vector<int32_t> hero;
    std::vector<float> starSounds;
    bool confetti;
  };
  // Wins play an opening reaction and then timeline 2; a failure plays 7 and then 8. The sounds
  // come half a second apart from 1.55 s. Four stars is out of the usual range: the sounds stop at
  // three, and neither hero nor confetti reacts.
  const Case cases[] = {
      {"classic, no star", 0, 0, false, {7, 8}, {}, false},
      {"classic, three stars", 0, 3, true, {0, 2}, {1.55f, 2.05f, 2.55f}, true},
      {"classic, four stars: three sounds", 0, 4, true, {}, {1.55f, 2.05f, 2.55f}, false},
      {"challenge completed", 2, 0, true, {1, 2}, {}, true},
      {"challenge failed", 1, 0, false, {7, 8}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultScreenFtp* screen = show(c.mode, c.stars, c.completed);
    // Read before any frame runs, because a timeline that has ended no longer counts as playing
    // and would be left out.
    const std::vector<float> sounds = starSoundTimes(screen);
    ASSERT_EQ(sounds.size(), c.starSounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) EXPECT_NEAR(sounds[i], c.starSounds[i], 1e-4);
    const float heroLayerEnd = screen->heroLayer->getTimeline(ResultScreenFtp::kHeroScene)->calculateLength();
    const Run result = run(screen, 6);
    EXPECT_EQ(result.hero, c.hero);
    if (c.confetti) {
      // The confetti waits for the hero's layer to finish, then 1.966 s more after a classic win
      // or 0.3 s after a challenge.
      const float delay = c.mode == 0 ? 1.966f : 0.3f;
      // Starts fall on frame borders, so three steps, 0.048 s, are allowed either way.
      EXPECT_NEAR(result.confettiAt, heroLayerEnd + delay, 3 * kStep);
    } else {
      EXPECT_LT(result.confettiAt, 0);
    }
  }
}

TEST_F(ResultScreenTest, HubChoicesBecomeEventsByTheScoresOfTheLevel) {
  ResultScreenFtp* screen = show(0, 2, false);
  ProgressPrefs::setScore(0, 1, 1, 3000);  // the fruit challenge was played; the other modes not
  struct Case {
    int32_t type;
    std::vector<int32_t> events;
  };
  // Hub choices and controller events are numbered differently: choice 0 becomes event 7 and
  // choice 2 becomes event 0. Choices 5, 7 and 8 send nothing. Choice 6 is left out here, as it
  // starts the coins step, which has its own test.
  const Case cases[] = {{0, {7}}, {1, {6}}, {2, {0}}, {3, {4}}, {4, {2}}, {5, {}}, {7, {}}, {8, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Removes what showing the screen or the previous choice left behind.
    recorder.events.clear();
    screen->onStartHubEvent(c.type);
    EXPECT_EQ(recorder.events, c.events);
  }
}

TEST_F(ResultScreenTest, OnlyReplayNextAndHintGoThroughTheAdStepAndShowingAgainStaysInside) {
  ResultScreenFtp* screen = show(0, 3, true);
  // Every id from 0 to 13 is pressed on the same screen, so an id that changed the screen's state
  // could affect the ones after it.
  for (int32_t id = 0; id <= 13; ++id) {
    SCOPED_TRACE(id);
    std::vector<std::string> lines;
    // The watcher writes into lines by reference, so it has to be removed before lines goes out of
    // scope at the end of the round.
    const int32_t watch = RoadTrace::watch([&lines](const std::string& line) { lines.push_back(line); });
    recorder.events.clear();
    screen->onButtonPressed(id);
    RoadTrace::unwatch(watch);
    // Only the first traced line is examined: the ad step must come before anything else the press
    // causes.
    const bool ad = !lines.empty() && lines.front() == "ad event 28";
    EXPECT_EQ(ad, id == 3 || id == 6 || id == 8);
    if (id == ResultScreen::kShowAgain) {
      EXPECT_EQ(recorder.events, std::vector<int32_t>{});
    } else {
      // The id reaches the controller once and unchanged, also for the three that pass through the
      // ad step.
      EXPECT_EQ(recorder.events, std::vector<int32_t>{id});
    }
  }
}

TEST_F(ResultScreenTest, ZeroCoinsAreShownAtOnceAndOthersFlyIn) {
  ResultScreenFtp* none = show(0, 1, false, 0);
  // Hub event 6 starts the coins step. With nothing to pay, the flying coins and their banner are
  // both off right after it.
  none->onStartHubEvent(6);
  EXPECT_FALSE(none->coinsLayer->isEnabled());
  EXPECT_FALSE(none->coinsBanner->isEnabled());

  ResultScreenFtp* some = show(0, 1, false, 25);
  some->onStartHubEvent(6);
  EXPECT_TRUE(some->coinsLayer->isEnabled());
  EXPECT_TRUE(some->coinsBanner->isEnabled());
}

// The ribbon names the win in every language the game speaks, and the name fits the ribbon.
TEST_F(ResultScreenTest, TheRibbonCarriesItsCaptionFittedInEveryLanguage) {
  struct Case {
    int32_t mode;
    bool completed;
    int32_t entry;
  };
  // Entry 36 needs both a challenge mode and a completed challenge. A classic win keeps entry 35
  // whatever the flag says, as does a missed challenge.
  const Case cases[] = {{0, false, 35}, {0, true, 35}, {1, false, 35}, {1, true, 36}, {2, true, 36}};
  for (const char* language : {"en", "de", "he", "ru"}) {
    resources->speak(language);
    // The fonts are loaded again after the language changes and before the screen measures its
    // caption with them.
    resources->load({FONT_BIG, FONT_SMALL});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + " mode " + std::to_string(c.mode));
      ResultScreenFtp* screen = show(c.mode, 3, c.completed);
      BaseElement* place = screen->ribbon->getChildWithName(U"_ribbon_caption"_qs);
      ASSERT_NE(place, nullptr);
      ASSERT_EQ(place->childrenCount(), 1);
      auto* caption = dynamic_cast<Text*>(place->getChild(0));
      ASSERT_NE(caption, nullptr);
      // A string's id holds the table in the bits above the lowest 16 and the entry below them, so
      // entry 36 is the table shifted by 16 with 36 put in.
      const std::string expected = getResourceString((STRINGS_TABLE << 16) | c.entry)->toStdString();
      // Without this check a missing string would equal an empty caption and the test would pass.
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(caption->getString()->toStdString(), expected);
      EXPECT_GT(caption->width, 0);
      // The caption is fitted by scaling, so the scaled size is what counts; half a unit is left
      // for rounding.
      EXPECT_LE(caption->width * caption->scaleX, place->width + 0.5f);
      EXPECT_LE(caption->height * caption->scaleY, place->height + 0.5f);
    }
  }
}

TEST_F(ResultScreenTest, TheHintIsOfferedOnlyWhileTheMissionIsOpen) {
  ResultScreenFtp* open = show(0, 1, false);
  EXPECT_TRUE(open->hintLayer->isEnabled());
  // The offer is the first event sent while the screen opens, before any button is pressed.
  EXPECT_EQ(recorder.events.front(), ResultScreen::kHintOffered);
  // The second screen reports to the same recorder, so the first one's offer has to go.
  recorder.events.clear();
  ResultScreenFtp* done = show(0, 3, true);
  EXPECT_FALSE(done->hintLayer->isEnabled());
  for (int32_t event : recorder.events) EXPECT_NE(event, ResultScreen::kHintOffered);
}

// The hint offer's words stay inside its bubble, clear of its rounded ends, in every language.
TEST_F(ResultScreenTest, TheHintOffersWordsStayInsideItsBubble) {
  // The bubble's width is read from its quad in the atlas, so the limit follows the art if that is
  // changed.
  const float bubble = getQuadSize(makeImageId(IMAGE_RESULT_SCREEN_FTP_2, 64)).x;
  ASSERT_GT(bubble, 0);
  for (const char* language : {"en", "de", "fr", "ru"}) {
    resources->speak(language);
    resources->load({FONT_BIG, FONT_SMALL});
    for (const int32_t mode : {0, 1}) {
      SCOPED_TRACE(std::string(language) + " mode " + std::to_string(mode));
      ResultScreenFtp* screen = show(mode, 1, false);
      ASSERT_NE(screen->hintText, nullptr);
      // Leaves 25 units free at each end, 50 in all, measured after the text's own scaling.
      EXPECT_LE(screen->hintText->width * screen->hintText->scaleX, bubble - 2 * 25);
    }
  }
}

TEST_F(ResultScreenTest, HatsAreDressedByTheTableAndAgainWhenAnotherBecomesActive) {
  struct Case {
    const char* hat;
    bool front, back;
  };
  // A hat may have a front and a back part, a front alone, or no part at all, as with hat1.
  const Case cases[] = {{"hat1", false, false}, {"hat2", true, true}, {"hat4", true, false}, {"hatred", true, true}};
  // One screen serves all the rows, so each hat also has to take off the one before it.
  ResultScreenFtp* screen = show(0, 3, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hat);
    BaseElement* oldFront = screen->hatFront;
    QvString* product = makeProductId(QvString::createWithStdString(c.hat));
    // Nothing is called on the screen itself: the change of state in the store has to reach it.
    PurchaseHelper::setState(product, PurchaseHelper::kActive, false);
    EXPECT_EQ(screen->hatFront != nullptr, c.front);
    EXPECT_EQ(screen->hatBack != nullptr, c.back);
    if (oldFront) {
      // The old part is only marked, not deleted on the spot, so its pointer can still be read
      // here.
      EXPECT_TRUE(oldFront->isMarkedForRemoval());
    }
    // The hat is handed back to owned, so that the next row has a single active hat.
    PurchaseHelper::setState(product, PurchaseHelper::kOwned, false);
  }
  // A product that is no hat, or a hat that is only owned, changes nothing.
  BaseElement* worn = screen->hatFront;
  // These go straight to the screen's handler, without changing the store, so the filtering is
  // tested alone. The hat from the last row should stay on.
  screen->purchaseStateChanged(makeProductId(U"coins1"_qs), PurchaseHelper::kActive);
  screen->purchaseStateChanged(makeProductId(U"hat3"_qs), PurchaseHelper::kOwned);
  EXPECT_EQ(screen->hatFront, worn);
}

}  // namespace

namespace {

// The level number is expected with every event; the mission is added for two of them and must be
// absent from the others.
TEST_F(ResultScreenTest, AnalyticsNameTheLevelAndTheMissionOnlyForInfoAndRestart) {
  ResultScreenFtp* screen = show(1, 0, false);
  struct Case {
    const char* event;
    bool mission;
  };
  const Case cases[] = {{"LEVWONSCR_INFO_PRESSED", true}, {"LEVWONSCR_RESTART_PRESSED", true},
                        {"LEVWONSCR_SCREEN_SHOWN", false}, {"LEVWONSCR_MAPBT_PRESSED", false}};
  // Zero stands for having no source at all, in which case the level is reported as 0. Otherwise
  // the source's number has to come through as it is.
  for (int32_t number : {0, 10003}) {
    ResultScreenFtp::setLevelNumberSource(number ? std::function<int32_t()>([number] { return number; }) : nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.event);
      QvDictionary* params = QvDictionary::create();
      screen->fillAnalyticsParamsF2p(params, c.event);
      auto* level = dynamic_cast<QvNumber*>(params->objectForKey(U"level"_qs));
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->longLongValue(), number);
      // The cast gives null when the key is absent, which is how a missing mission is told apart.
      auto* mission = dynamic_cast<QvNumber*>(params->objectForKey(U"mission"_qs));
      EXPECT_EQ(mission != nullptr, c.mission);
      if (mission) {
        // The screen was shown in mode 1 and the mission is reported as 2.
        EXPECT_EQ(mission->longLongValue(), 2);
      }
    }
  }
  // The source is static and would stay in place for later tests, so it is removed at the end.
  ResultScreenFtp::setLevelNumberSource(nullptr);
}

}  // namespace

namespace {

TEST_F(ResultScreenTest, TheMissionsTutorialIsDueFromTheSixthLevelUntilASecondMedalIsOwned) {
  struct Case {
    const char* name;
    int32_t level;
    bool medalElsewhere;
    bool tutorial;
  };
  // Levels count from zero, so 4 is the fifth and 5 the sixth.
  const Case cases[] = {
      {"fifth level", 4, false, false},
      {"sixth level, no fruit medal anywhere", 5, false, true},
      {"a fruit medal on another level", 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressPrefs::setCurrentLevel(c.level);
    // Written in every row, with false as well, so that no medal is carried over from another row.
    // It belongs to mode 1 on a different pack and level from the one shown.
    ProgressPrefs::setMedal(3, 20, 1, c.medalElsewhere);
    ResultScreenFtp* screen = show(0, 2, false);
    EXPECT_EQ(screen->tutorialMode, c.tutorial);
    // The hint is not offered over the tutorial.
    EXPECT_EQ(screen->hintLayer->isEnabled(), !c.tutorial);
  }
}

TEST_F(ResultScreenTest, TheBackKeyIsSwallowedDuringTheHubsTutorialAndRefusedWhenDisabled) {
  ResultScreenFtp* screen = show(0, 2, false);
  // Set by hand, so the key is tested without playing the tutorial itself.
  screen->hub->tutorialRunning = true;
  EXPECT_TRUE(screen->processButtonDown(QV_BASE_BUTTON_BACK));
  // Showing the screen may already have sent events, so only the last one is checked and an empty
  // list is accepted.
  EXPECT_TRUE(recorder.events.empty() || recorder.events.back() != ResultScreen::kMap);
  screen->hub->tutorialRunning = false;
  screen->setEnabled(false);
  // False means the screen did not take the key, unlike the tutorial case above, where it takes
  // the key and does nothing with it.
  EXPECT_FALSE(screen->processButtonDown(QV_BASE_BUTTON_BACK));
}

}  // namespace

namespace {

// Shows the box three times: twice counted, and once after the preference says it was pressed,
// when the count must stay at 2.
TEST_F(ResultScreenTest, ThePromotionalBoxReplacesTheLastOneAndCountsItsShowsUntilPressed) {
  ResultScreenFtp* screen = show(0, 3, true);
  Preferences* prefs = Preferences::sharedInstance;
  screen->showChompelBox();
  BaseElement* first = screen->getChildWithName(U"promoResultBox"_qs);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->scaleX, 0.8f);
  screen->showChompelBox();
  // The old box is marked for removal when the new one comes, and its pointer is still valid to
  // ask.
  EXPECT_TRUE(first->isMarkedForRemoval());
  EXPECT_EQ(prefs->getInt(ANLTCS_LEVWONSCR_ARRIVINGSOON_SHOWN_times_shown), 2);
  prefs->setBool(true, ANLTCS_ARRIVINGSOON_BOX_PRESSED, false);
  screen->showChompelBox();
  EXPECT_EQ(prefs->getInt(ANLTCS_LEVWONSCR_ARRIVINGSOON_SHOWN_times_shown), 2);
}

TEST_F(ResultScreenTest, HidingTheViewSendsItsAdEventAndStopsTheShowSound) {
  ResultScreenFtp* screen = show(0, 3, true);
  // The sound's timeline is found by the slot the screen keeps; its length is the delay before the
  // sound.
  Timeline* sound = screen->getTimeline(screen->soundTimeline);
  ASSERT_NE(sound, nullptr);
  EXPECT_NEAR(sound->calculateLength(), ResultScreenFtp::kShowSoundDelay, 1e-4);
  EXPECT_EQ(sound->state, TIMELINE_PLAYING);
  // Cleared so that front() below is the first call made by hiding, not one left from showing.
  SeamLog::clear();
  screen->onViewHidden();
  EXPECT_EQ(SeamLog::calls().front(), "MainAdSystem processEvent 15");
  // Fetched again rather than reusing the old pointer, since hiding may remove the timeline or
  // merely stop it; both are accepted.
  Timeline* after = screen->getTimeline(screen->soundTimeline);
  EXPECT_TRUE(!after || after->state != TIMELINE_PLAYING);
}

}  // namespace
