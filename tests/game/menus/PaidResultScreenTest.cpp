// The paid edition's result screen on the paid bundle, run at a fixed step: the stars landing
// with their chimes (never more than three), the hero's reaction and the confetti, the hint
// offer, the mission board by the challenge's state, and the pause screen's mission board.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/effects/LevelParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/scene/GameScene.h"
#include "game/play/GameControllerResources.h"
#include "game/play/PauseScreen.h"
#include "game/play/ResultScreenPaid.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/level/RecordingSounds.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kStep = 0.016f;

QvObject* silentSound(const QvString* path, int32_t) { return QvString::createWithStdString(path->toStdString()); }

class Recorder : public ResultScreenDelegate, public PauseScreenDelegate {
 public:
  void onResultScreenEvent(int32_t event) override { events.push_back(event); }
  void onPauseScreenEvent(int32_t event) override { pauseEvents.push_back(event); }
  std::vector<int32_t> events;
  std::vector<int32_t> pauseEvents;
};

bool playing(BaseElement* element, int32_t index) {
  Timeline* timeline = element ? element->getTimeline(index) : nullptr;
  return timeline && timeline->state == TIMELINE_PLAYING;
}

class PaidResultScreenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    resources->manager->soundFactory = &silentSound;
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, IMAGE_RESULT_SCREEN, IMAGE_BUTTON_ROUND, IMAGE_CONFETTI,
                     IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL_RESULT, IMAGE_PROMO, IMAGE_HUD, IMAGE_MISSION_INFO,
                     IMAGE_MISSION_PAUSE, ELEMENT_BUTTON_ROUND, ELEMENT_BTN_HINT, ELEMENT_RESULT_SCREEN,
                     ELEMENT_CHOMPEL_RESULT, ELEMENT_RESULT_CONFETTI, 349, 353, 354, 355, 356});
    ProgressPrefs::forgetReadCache();
    ProgressPrefs::setCurrentPack(1);
    ProgressPrefs::setCurrentLevel(5);
    GameState::instance().reset();
    PauseScreen::playModeSource() = [] { return 2; };
  }
  void TearDown() override {
    PauseScreen::playModeSource() = [] { return 1; };
    GameState::instance().reset();
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    EngineTest::TearDown();
  }
  // A classic win with these stars; the stars challenge done before, now, or missed.
  enum class Mission { kBefore, kNow, kMissed };
  ResultScreenPaid* show(int32_t stars, Mission mission) {
    GameState& state = GameState::instance();
    state.setMode(0);
    state.resetCounters();
    for (int32_t i = 0; i < stars; ++i) state.addStar();
    Challenge& challenge = state.getCurrentChallenge();
    challenge.resetToThreeStars();
    challenge.setAlreadyCompleted(mission == Mission::kBefore);
    challenge.setResult(mission == Mission::kMissed ? 1 : 3, 5000, false, 0);
    ResultScreenPaid* screen = ResultScreenPaid::create()->initWith(&recorder);
    screen->onShowWith(false, false, 12, 1500, stars * 1000, false);
    return screen;
  }
  // What happened over seconds at the fixed step: the star sounds heard and when, the hero's
  // timelines in the order they started, when the confetti and the stars' burst started.
  struct Run {
    std::vector<std::pair<std::string, float>> sounds;
    std::vector<int32_t> hero;
    float confettiAt = -1, burstAt = -1;
  };
  Run run(ResultScreenPaid* screen, float seconds) {
    Run result;
    int32_t last = -1;
    std::size_t heard = sounds->log.size();
    float t = 0;
    for (; t < seconds; t += kStep) {
      screen->update(kStep);
      for (; heard < sounds->log.size(); ++heard) result.sounds.emplace_back(sounds->log[heard], t + kStep);
      for (int32_t i = 0; i <= ResultScreenPaid::kNoStarLoop; ++i) {
        if (playing(screen->hero, i) && i != last) {
          result.hero.push_back(i);
          last = i;
        }
      }
      if (result.confettiAt < 0 && screen->confetti->active) result.confettiAt = t + kStep;
      if (result.burstAt < 0 && screen->starBurst->active) result.burstAt = t + kStep;
    }
    return result;
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  InstalledRecordingSounds sounds;
  Recorder recorder;
};

TEST_F(PaidResultScreenTest, StarsLandWithTheirChimesAndTheHeroReacts) {
  struct Case {
    const char* name;
    int32_t stars;
    std::vector<std::string> starSounds;
    std::vector<int32_t> hero;
    bool burstAndConfetti;
  };
  const Case cases[] = {
      {"no star", 0, {}, {7, 8}, false},
      {"three stars", 3, {"353", "354", "355"}, {0, 2}, true},
      // A fourth star lands and chimes as the third did: no fourth layer (the hint's scene) and
      // no sound after the three.
      {"four stars", 4, {"353", "354", "355"}, {0, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds->log.clear();
    ResultScreenPaid* screen = show(c.stars, Mission::kNow);
    for (int32_t i = 0; i < ResultScreenPaid::kStarLayers; ++i) {
      EXPECT_EQ(playing(screen->starLayers[i], ResultScreenPaid::kFirstStarScene + i), i < c.stars) << i;
    }
    EXPECT_EQ(screen->hintPanel->isEnabled(), c.stars < 3) << "play mode 2 offers a hint below three stars only";
    const Run result = run(screen, 4.0f);
    std::vector<std::string> starSounds;
    for (const auto& [sound, at] : result.sounds) {
      if (sound != "349") starSounds.push_back(sound);
    }
    EXPECT_EQ(starSounds, c.starSounds) << sounds->all();
    // Each chime 0.3 s before its star's landing ends (1.2, 1.6, 2.0 s).
    const float due[] = {0.9f, 1.3f, 1.7f};
    std::size_t star = 0;
    for (const auto& [sound, at] : result.sounds) {
      if (sound == "349") {
        EXPECT_NEAR(at, ResultScreenPaid::kShowSoundDelay, kStep * 1.5f);
      } else if (star < 3) {
        EXPECT_NEAR(at, due[star++], kStep * 1.5f) << sound;
      }
    }
    EXPECT_EQ(screen->hintPanel->isEnabled(), c.stars < 3) << "the stars never play the hint's scene";
    EXPECT_EQ(result.hero, c.hero);
    if (c.burstAndConfetti) {
      // The burst when the second star has landed, the confetti 1.966 s after the hero's place
      // popped in (0.6 s).
      EXPECT_NEAR(result.burstAt, 1.6f, kStep * 1.5f);
      EXPECT_NEAR(result.confettiAt, 0.6f + ResultScreenPaid::kConfettiAfterCheer, kStep * 1.5f);
      EXPECT_TRUE(playing(screen->background, ResultScreenPaid::kBackgroundFlash) || result.burstAt > 0);
    } else {
      EXPECT_LT(result.burstAt, 0);
      EXPECT_LT(result.confettiAt, 0);
    }
    EXPECT_EQ(screen->secondFx->isEnabled(), c.stars >= 2);
  }
}

TEST_F(PaidResultScreenTest, TheMissionBoardShowsTheChallengeDoneBeforeNowOrMissed) {
  struct Case {
    const char* name;
    Mission mission;
    int32_t medalScene;
    bool wonLoop, requirement;
    double missionSteps;
  };
  const Case cases[] = {
      {"completed before", Mission::kBefore, ResultScreenPaid::kMedalOwned, false, false, 1},
      {"completed now", Mission::kNow, ResultScreenPaid::kMedalWon, true, true, 1},
      {"not completed", Mission::kMissed, ResultScreenPaid::kMedalMissed, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.events.clear();
    const double before = acMissions100.percent();
    ResultScreenPaid* screen = show(c.mission == Mission::kMissed ? 1 : 3, c.mission);
    ASSERT_TRUE(screen->medalPanel->isEnabled());
    EXPECT_TRUE(playing(screen->medalPanel, c.medalScene));
    BaseElement* loop = screen->medalPanel->getChildWithName(U"_container_medal_won_loop"_qs);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->isEnabled(), c.wonLoop);
    BaseElement* centre = screen->medalPanel->getChildWithName(U"_container_requirement_center"_qs);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->childrenCount() > 0, c.requirement) << "three stars is one condition: the centre place";
    EXPECT_FALSE(screen->medalPanel->getChildWithName(U"medal_plus"_qs)->visible);
    EXPECT_NEAR(acMissions100.percent() - before, c.missionSteps, 1e-6);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), ResultScreen::kChallengeFilled), 1);
    // A tap on the shine asks for the description.
    recorder.events.clear();
    screen->onButtonPressed(ResultScreen::kChallengeInfo);
    EXPECT_EQ(recorder.events, (std::vector<int32_t>{ResultScreen::kChallengeInfo}));
  }
  // On the first levels from the map the board stays away, and the hint is offered below three
  // stored stars, red and untouchable when the level has no replay.
  PauseScreen::playModeSource() = [] { return 1; };
  ProgressPrefs::setCurrentPack(0);
  ProgressPrefs::setCurrentLevel(1);
  recorder.events.clear();
  GameState::instance().getCurrentChallenge().resetToThreeStars();
  ResultScreenPaid* screen = ResultScreenPaid::create()->initWith(&recorder);
  screen->onShowWith(false, false, 12, 0, 0, true);
  EXPECT_FALSE(screen->medalPanel->isEnabled());
  EXPECT_TRUE(screen->hintPanel->isEnabled());
  EXPECT_EQ(screen->hintButton->color.g, 0);
  EXPECT_EQ(recorder.events, (std::vector<int32_t>{ResultScreen::kHintOffered}));
}

TEST_F(PaidResultScreenTest, ThePauseScreensMissionBoardSendsItsEvent) {
  Challenge& challenge = GameState::instance().getCurrentChallenge();
  challenge.resetToThreeStars();
  challenge.maxRopes = 4;
  PauseScreen* pause = PauseScreen::create()->initWith(&recorder, nullptr, [](int32_t) { return true; });
  pause->show(&challenge);
  ASSERT_NE(pause->missionElement, nullptr);
  // Two conditions: the stars and the ropes, each on its own place of the board.
  EXPECT_EQ(pause->missionElement->childrenCount(), 4);
  ASSERT_TRUE(pause->missionElement->touchHandlers[BaseElement::kTouchDown]);
  EXPECT_TRUE(pause->missionElement->touchHandlers[BaseElement::kTouchDown](0, 0, 0));
  EXPECT_EQ(recorder.pauseEvents, (std::vector<int32_t>{PauseScreen::kMission}));

  // Completed before: the finished board alone, which takes no touch.
  challenge.setAlreadyCompleted(true);
  pause->show(&challenge);
  ASSERT_NE(pause->missionElement, nullptr);
  EXPECT_EQ(pause->missionElement->childrenCount(), 0);
  EXPECT_FALSE(pause->missionElement->touchHandlers[BaseElement::kTouchDown]);
  challenge.setAlreadyCompleted(false);
}

// The candy rain's own sound plays when the mode is set and stops (one copy) with any other.
TEST_F(PaidResultScreenTest, TheCandyRainSoundsWhileItsModeIsSet) {
  resources->app->soundMgr = sounds.sounds;
  sounds.sounds->retain();
  const std::string level = "<map><layer name=\"Objects\"><rectangle x=\"160\" y=\"300\" width=\"60\" height=\"40\" "
                            "body_type=\"static\"/></layer></map>";
  XMLDocument* document = XMLDocument::create();
  ASSERT_TRUE(document->parseBytes(level.data(), level.size()));
  GameScene* scene = GameScene::create();
  scene->loadLevel(document->root);
  sounds->log.clear();
  scene->setPowerMode(GameScene::kPowerCandyRain, 0);
  scene->setPowerMode(GameScene::kPowerNone, 0);
  EXPECT_EQ(sounds->log, (std::vector<std::string>{"371", "stop 371"}));
}

// A level of the paid edition loads its result screen's art and the candy rain's sound.
TEST_F(PaidResultScreenTest, APaidLevelQueuesItsResultScreenAndTheCandyRainSound) {
  // What the set-up loaded goes, so that the level's lists queue it again.
  resources->manager->unloadQueuedResources();
  GameControllerResources::addLevelResources(1);
  std::set<int32_t> queued;
  QvArray<QvNumber>* queue = resources->manager->queue;
  for (int32_t i = 0; queue && i < queue->count(); ++i) {
    if (QvNumber* id = queue->objectAtIndex(i)) queued.insert(id->intValue());
  }
  for (int32_t id : {IMAGE_RESULT_SCREEN, ELEMENT_RESULT_SCREEN, ELEMENT_BTN_HINT, 371}) EXPECT_EQ(queued.count(id), 1u) << id;
  resources->manager->clearQueue();
}

// On a taller screen the map and next buttons move apart by half the vertical margin, the ribbon
// up and the hint down by a quarter; back on the design screen everything is where it was.
TEST_F(PaidResultScreenTest, ATallerScreenMovesTheButtonColumnsApart) {
  ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
  sizes.setDesignSize(640, 960);
  sizes.setScreenSize(640, 960);
  ResultScreenPaid* screen = ResultScreenPaid::create()->initWith(&recorder);
  const float mapX = screen->mapButton->x, nextX = screen->nextButton->x;
  const float ribbonY = screen->ribbon->y, hintY = screen->hintPanel->y;
  sizes.setScreenSize(640, 1136);
  const float margin = sizes.offset.y;
  ASSERT_GT(margin, 0);
  EXPECT_FLOAT_EQ(screen->mapButton->x, mapX - margin / 2);
  EXPECT_FLOAT_EQ(screen->nextButton->x, nextX + margin / 2);
  EXPECT_FLOAT_EQ(screen->ribbon->y, ribbonY - margin / 4);
  EXPECT_FLOAT_EQ(screen->hintPanel->y, hintY + margin / 4);
  sizes.setScreenSize(640, 960);
  EXPECT_FLOAT_EQ(screen->mapButton->x, mapX);
  EXPECT_FLOAT_EQ(screen->ribbon->y, ribbonY);
}

}  // namespace
