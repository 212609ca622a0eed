// The level start hub on the generated bundle, told through a recording delegate: the map's tab
// rule, tab input gating, the events of its buttons and keys, the missions tutorial's flags, the
// score lines' queue and counting, and the missions of a level file that cannot be read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "game/play/BlueStartHub.h"
#include "game/play/StartHubParts.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

class Recorder : public BlueStartHubDelegate {
 public:
  void onStartHubEvent(int32_t event) override { events.push_back(event); }
  std::vector<int32_t> events;
};

class BlueStartHubTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    resources->load({IMAGE_RESULT_SCREEN_FTP_2, IMAGE_BUTTON_ROUND, IMAGE_MAP_COMMON, FONT_BIG,
                     ELEMENT_RESULT_SCREEN_FTP_2, ELEMENT_BUTTON_ROUND, ELEMENT_POPUP, ELEMENT_TUTOR});
    ProgressPrefs::forgetReadCache();
    ProgressPrefs::setCurrentPack(0);
    ProgressPrefs::setCurrentLevel(5);
  }
  static bool flag(QvString* key) { return Preferences::sharedInstance->getBool(key); }
  BlueStartHub* mapHub(int32_t tab) {
    BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kWorldMap);
    hub->showWithTab(tab, &recorder, false);
    return hub;
  }
  static void run(BaseElement* element, float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) element->update(0.05f);
  }
  Recorder recorder;
};

TEST_F(BlueStartHubTest, TheMapOpensOnTheFirstMedalNotOwnedExceptOnTheFirstFourLevels) {
  struct Case {
    int32_t level;
    int32_t stars;
    bool fruit, challenge;
    int32_t tab;
  };
  const Case cases[] = {
      {6, 2, true, true, 0},  {6, 3, false, true, 1}, {6, 3, true, false, 2},
      {6, 3, true, true, 0},  {2, 3, false, false, 0}, {4, 3, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ProgressPrefs::setStars(0, c.level, c.stars);
    ProgressPrefs::setMedal(0, c.level, 1, c.fruit);
    ProgressPrefs::setMedal(0, c.level, 2, c.challenge);
    EXPECT_EQ(BlueStartHub::chooseMapTab(0, c.level), c.tab);
  }
}

TEST_F(BlueStartHubTest, TabsTakeTouchesOnlyOnceTheyHaveFadedIn) {
  BlueStartHub* hub = mapHub(0);
  EXPECT_EQ(hub->tabInputState, BlueStartHub::kNoTab);
  hub->selectTab(2);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(hub->currentTab, 0);
  run(hub, 2);  // the paper comes in, the medals animate and the tabs fade in
  EXPECT_EQ(hub->tabInputState, BlueStartHub::kAnyTab);
  hub->selectTab(2);
  EXPECT_EQ(recorder.events, std::vector<int32_t>{10});
  EXPECT_EQ(hub->currentTab, 2);
  // Gated to one tab, as under the result screen's tutorial.
  hub->tabInputState = BlueStartHub::kOnlyTab1;
  hub->selectTab(0);
  hub->selectTab(1);
  EXPECT_EQ(recorder.events, (std::vector<int32_t>{10, 9}));
}

// On the first four levels only the classic medal is offered: a tap on a padlocked tab squashes
// the padlock and shows when the other missions open, and selects nothing. Past them the tabs
// take the tap themselves and the padlock under them lets it pass.
TEST_F(BlueStartHubTest, ThePadlockedTabsAnswerATapOnlyWhileLocked) {
  for (const int32_t level : {1, 5}) {
    SCOPED_TRACE(level);
    const bool locked = level == 1;
    ProgressPrefs::setCurrentLevel(level);
    recorder.events.clear();
    BlueStartHub* hub = mapHub(0);
    run(hub, 2);
    EXPECT_EQ(hub->singleTab, locked);
    for (int32_t tab : {1, 2}) {
      BaseElement* lock = hub->panel->getChildWithName(StartHubParts::tabLockName(tab));
      ASSERT_NE(lock, nullptr);
      ASSERT_EQ(lock->touchHandlers.count(BaseElement::kTouchDown), 1u);
      EXPECT_EQ(lock->touchHandlers.at(BaseElement::kTouchDown)(lock->x, lock->y, 0), locked);
      EXPECT_EQ(lock->isTimelinePlaying(hub->lockSquashTimeline[tab]), locked);
      EXPECT_EQ(hub->lockedNote->visible, locked);
    }
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(hub->currentTab, 0);
    EXPECT_FALSE(hub->lockedNote->getString()->toStdString().empty());
    run(hub, 3);  // the note fades away
    EXPECT_FALSE(hub->lockedNote->visible);
  }
}

TEST_F(BlueStartHubTest, ButtonsAndKeysReportTheirEvents) {
  BlueStartHub* hub = mapHub(0);
  for (int32_t id : {2, 3, 4, 5}) hub->onButtonPressed(id);
  EXPECT_TRUE(hub->processButtonDown(QV_BASE_BUTTON_BACK));
  hub->turnPaper();
  EXPECT_EQ(recorder.events, (std::vector<int32_t>{2, 3, 4, 5, 5, 7}));
  EXPECT_EQ(hub->scoresShown, 1);

  // On the result screen the back key is the screen's.
  BlueStartHub* result = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
  result->showWithTab(0, &recorder, false);
  EXPECT_FALSE(result->processButtonDown(QV_BASE_BUTTON_BACK));
  // The close animation removes the hub at its end.
  hub->playHideButtons();
  run(hub, 1);
  EXPECT_TRUE(hub->isMarkedForRemoval());
}

TEST_F(BlueStartHubTest, StartingTheSecondOrThirdMissionSetsItsTutorialFlagOnce) {
  BlueStartHub* hub = mapHub(1);
  EXPECT_FALSE(flag(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED));
  hub->onButtonPressed(3);  // even without the tutorial
  EXPECT_TRUE(flag(PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED));
  EXPECT_FALSE(flag(PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED));
  hub->onButtonPressed(4);
  EXPECT_TRUE(flag(PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED));
  // The second and third medals are introduced once, when the hub has popped up.
  ProgressPrefs::setStars(0, 5, 3);
  BlueStartHub* shown = mapHub(0);
  shown->singleTab = false;
  EXPECT_FALSE(flag(PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED));
  run(shown, 1);
  EXPECT_TRUE(flag(PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED));
}

TEST_F(BlueStartHubTest, TheMissionsTutorialPointsAtTheSecondMedalAndGatesTheTabs) {
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
  hub->showWithTab(0, &recorder, true);
  EXPECT_FALSE(hub->filterResultEvent(8));
  EXPECT_TRUE(hub->filterResultEvent(6));
  EXPECT_EQ(hub->tabInputState, BlueStartHub::kOnlyTab1);
  EXPECT_EQ(hub->pointerTarget, hub->tabs[1]->getChildWithName(U"medal_empty"_qs));
  EXPECT_TRUE(hub->filterResultEvent(7));  // a step runs already: consumed, any tab
  EXPECT_EQ(hub->tabInputState, BlueStartHub::kAnyTab);
  EXPECT_FALSE(hub->filterResultEvent(1));  // next: the buttons take touches again
  hub->tutorialMode = false;
  EXPECT_FALSE(hub->filterResultEvent(6));
}

// After the second medal's tab the finger shows its mission, the way on: that button takes
// touches while back and next do not (where the finger lands is seen in the headless golden).
TEST_F(BlueStartHubTest, TheMissionsTutorialLeadsOnThroughTheMissionButton) {
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
  hub->showWithTab(0, &recorder, true);
  run(hub, 3);
  EXPECT_TRUE(hub->filterResultEvent(6));
  EXPECT_FALSE(hub->missionButton->hasTouchMode(BaseElement::kTouchable));
  hub->selectTab(1);
  ASSERT_NE(hub->pointer, nullptr);
  EXPECT_TRUE(hub->missionButton->hasTouchMode(BaseElement::kTouchable));
  EXPECT_FALSE(hub->backButton->hasTouchMode(BaseElement::kTouchable));
  EXPECT_FALSE(hub->nextButton->hasTouchMode(BaseElement::kTouchable));
  hub->onButtonPressed(3);
  EXPECT_EQ(recorder.events.back(), 3);
}

TEST_F(BlueStartHubTest, TheScoreBoardQueuesThePlayedMedalFirstThenEveryScoredOne) {
  struct Case {
    int32_t initialTab, currentTab;
    int32_t scores[3];
    std::vector<int32_t> queue;  // the check marks still to come after the first
    int32_t first;
    float delay;
  };
  const Case cases[] = {
      {1, 1, {500, 0, 300}, {0, 2}, 1, 2.15f},
      {1, 1, {0, 0, 0}, {}, 1, 2.15f},  // the played tab leads even without a score
      {0, 2, {500, 0, 300}, {2}, 0, 0.3f},
  };
  for (const Case& c : cases) {
    BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
    hub->showWithTab(c.initialTab, &recorder, false);
    hub->currentTab = c.currentTab;
    for (int32_t k = 0; k < 3; ++k) hub->scores[k] = c.scores[k];
    hub->showScoreBoard();
    EXPECT_EQ(hub->lineQueue, c.queue);
    EXPECT_EQ(hub->lineCount, static_cast<int32_t>(c.queue.size()) + 1);
    EXPECT_TRUE(hub->checks[c.first]->isEnabled());
    EXPECT_FLOAT_EQ(hub->lineDelay, c.delay);
  }
}

TEST_F(BlueStartHubTest, TheMedalBoardPlaysTheResultOfTheGameJustPlayed) {
  struct Case {
    int32_t tab, starPoints;
    bool completedBefore, completedNow;
    int32_t scene;
  };
  const Case cases[] = {
      {0, 0, false, false, 27},    {0, 2000, false, false, 29}, {0, 3000, false, true, 30},
      {0, 3000, true, true, 31},   {1, 0, false, true, 32},     {2, 0, true, true, 33},
      {2, 0, false, false, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Challenge played;
    played.desiredStars = 3;
    played.setAlreadyCompleted(c.completedBefore);
    played.setResult(c.completedNow ? 3 : 0, 0, false, 0);
    BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
    hub->setResult(c.starPoints, 500, 0, c.completedNow ? 2000 : 0, &played, false);
    hub->showWithTab(c.tab, &recorder, false);
    hub->showMedalBoard();
    EXPECT_TRUE(hub->medalBoard->isTimelinePlaying(c.scene));
    run(hub->medalBoard, 2);
    EXPECT_EQ(recorder.events.back(), BlueStartHub::kMedalBoardDone);
    recorder.events.clear();
  }
}

TEST_F(BlueStartHubTest, TheFinalCheckStateWaitsByTheNumberOfLines) {
  struct Case {
    int32_t initialTab, currentTab, lineCount;
    float delay;
  };
  const Case cases[] = {{0, 0, 1, 2.3f}, {0, 0, 3, 1.0f}, {0, 1, 1, 0.6f}};
  for (const Case& c : cases) {
    BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
    hub->initialTab = c.initialTab;
    hub->currentTab = c.currentTab;
    hub->lineCount = c.lineCount;
    hub->showNextCheck();
    Timeline* wait = hub->getTimeline(BlueStartHub::checkTimeline);
    ASSERT_NE(wait, nullptr);
    EXPECT_NEAR(wait->calculateLength(), c.delay, 1e-4);
  }
}

TEST_F(BlueStartHubTest, AScoreLineCountsItsTuplesOneAfterAnother) {
  auto* line = BlueStartHub::ScoreLine::create()->initLine();
  line->showDynamic({{U"Play points", 1000, 0.5f}, {U"Score", 1400, 0}});
  EXPECT_EQ(line->state, BlueStartHub::ScoreLine::kWaiting);
  line->update(0.25f);
  line->update(0.375f);  // past the wait: counting, this frame's time counted again
  EXPECT_EQ(line->state, BlueStartHub::ScoreLine::kCounting);
  EXPECT_EQ(line->valueText->getString()->toStdString(), "750");
  line->update(0.125f);
  EXPECT_EQ(line->valueText->getString()->toStdString(), "1000");
  // The stop click is not loaded and not failed: the line waits on its tuple.
  line->update(0.25f);
  EXPECT_EQ(line->target, 1000);
  // Once its load has failed, the count goes on without it.
  Krel2ResourceMgr::running()->reportUnloadable(StartHubParts::kCounterStopSound);
  line->update(0.1f);
  EXPECT_EQ(line->target, 1400);
  line->update(0.1f);
  EXPECT_EQ(line->valueText->getString()->toStdString(), "1400");  // a duration of 0: at once
  line->showStatic(U"Fruits"_qs, 77);
  EXPECT_EQ(line->state, BlueStartHub::ScoreLine::kStatic);
  EXPECT_EQ(line->valueText->getString()->toStdString(), "77");
}

TEST_F(BlueStartHubTest, ALevelFileThatCannotBeReadLeavesNoMissionsOfThePreviousLevel) {
  Challenge::levelChallenge.maxRopes = 3;
  Challenge::fruitChallenge.minFruits = 20;
  ProgressPrefs::setCurrentLevel(200);  // no such level in the pack: the load fails
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kWorldMap);
  hub->loadChallengesForCurrentLevel();
  EXPECT_FALSE(Challenge::levelChallenge.hasConditions());
  EXPECT_FALSE(Challenge::fruitChallenge.hasConditions());
  EXPECT_EQ(Challenge::starsChallenge.desiredStars, 3);
}

// Where an element is drawn on the screen: its place from the anchors, then its own scale and
// every parent's about their pivots, innermost first.
struct Rect {
  float left, top, right, bottom;
};
Rect drawnRect(BaseElement* e) {
  e->calculateDrawPosition(true);
  Rect r{e->drawX, e->drawY, e->drawX + e->width, e->drawY + e->height};
  for (BaseElement* a = e; a; a = a->parent) {
    const float px = a->drawX + a->width / 2 + a->rotationCenterX, py = a->drawY + a->height / 2 + a->rotationCenterY;
    r = {px + (r.left - px) * a->scaleX, py + (r.top - py) * a->scaleY, px + (r.right - px) * a->scaleX,
         py + (r.bottom - py) * a->scaleY};
  }
  return r;
}

// Every mission row, with the longest conditions a level can ask, in every language: each text
// lies inside the paper with the margin to spare on both sides, above and below.
TEST_F(BlueStartHubTest, MissionTextsStayInsideThePaperInEveryLanguage) {
  for (const char* language : {"en", "de", "he", "ru"}) {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak(language);
    resources->load({STRINGS_TABLE, FONT_SMALL, IMAGE_MISSION_INFO, IMAGE_RESULT_SCREEN_FTP_2, IMAGE_BUTTON_ROUND,
                     IMAGE_MAP_COMMON, FONT_BIG, ELEMENT_RESULT_SCREEN_FTP_2, ELEMENT_BUTTON_ROUND, ELEMENT_POPUP,
                     ELEMENT_TUTOR});
    Challenge::starsChallenge.resetToThreeStars();
    Challenge::fruitChallenge.reset();
    Challenge::fruitChallenge.minFruits = 125;
    Challenge::fruitChallenge.timer = 3599;
    Challenge::levelChallenge.reset();
    Challenge::levelChallenge.minScore = 6000;
    Challenge::levelChallenge.maxRopes = 99;
    Challenge::levelChallenge.desiredStars = 3;
    Challenge::levelChallenge.forbiddenElements = ~0u;
    BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kResultScreen);
    hub->showWithTab(2, &recorder, false);
    run(hub, 3);
    BaseElement* sheet = hub->paper->getChildWithName(U"paper"_qs);
    ASSERT_NE(sheet, nullptr);
    const Rect paper = drawnRect(sheet->getChild(0));
    ASSERT_GT(paper.right - paper.left, 300);
    const float margin = StartHubParts::kPaperMargin - 0.5f;
    int32_t texts = 0;
    for (BaseElement* description : hub->descriptions) {
      for (int32_t r = 0; r < description->childrenCount(); ++r) {
        BaseElement* row = description->getChild(r);
        for (int32_t c = 0; c < row->childrenCount(); ++c) {
          BaseElement* text = row->getChild(c);
          if (!dynamic_cast<RichText*>(text)) continue;
          if (c > 0) {  // the icon comes first where reading starts: left, or right in Hebrew
            const Rect icon = drawnRect(row->getChild(0));
            if (std::string(language) == "he") {
              EXPECT_GE(icon.left, drawnRect(text).right) << "row " << r;
            } else {
              EXPECT_LE(icon.right, drawnRect(text).left) << "row " << r;
            }
          }
          ++texts;
          const Rect drawn = drawnRect(text);
          SCOPED_TRACE(std::string(language) + " row " + std::to_string(r));
          EXPECT_GE(drawn.left, paper.left + margin);
          EXPECT_LE(drawn.right, paper.right - margin);
          EXPECT_GE(drawn.top, paper.top + StartHubParts::kPaperMarginY - 0.5f);
          EXPECT_LE(drawn.bottom, paper.bottom - StartHubParts::kPaperMarginY + 0.5f);
        }
      }
    }
    EXPECT_GE(texts, 7) << language;  // every condition was measured
  }
}

}  // namespace
