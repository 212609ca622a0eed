// What the scene does when its objects report to it: a bitten candy, a star, effects for its
// layers.
#include <gtest/gtest.h>

#include "game/level/model/GameState.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/Candy.h"
#include "game/media/SeamLog.h"
#include <algorithm>
#include <string>
#include <vector>
#include "tests/game/progress/AchievementTestSupport.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "tests/game/level/LoadedLevelTest.h"

namespace {

class CandyEatenCounter : public GameSceneDelegate {
 public:
  void onCandyEaten() override { ++count; }
  int count = 0;
};

// A particle system that shows nothing.
class BlankParticles : public ParticlesSystem {
 public:
  void updateQuadWithParticle(const Particle&, int32_t) override {}
  void removeQuadAt(const Particle&, int32_t) override {}
};

class GameSceneReportsTest : public LoadedLevelTest {};

class LeaderboardTurn : public GameSceneDelegate {
 public:
  int32_t getLeaderboardCounter() override { return counter; }
  int32_t counter = 0;
};

int countOf(const std::string& call) {
  const std::vector<std::string>& calls = SeamLog::calls();
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace

// The balloons that hold the bitten candy fly away; a balloon on another object stays.
TEST_F(GameSceneReportsTest, ABiteLetsTheCandysBalloonsGo) {
  CandyEatenCounter counter;
  scene->delegate = &counter;
  load(R"(<candy id="candy" x="160" y="200"/><circle id="disc" x="60" y="300" radius="10"/>
    <balloon x="160" y="150" target_id="candy" length="30"/><balloon x="60" y="250" target_id="disc" length="30"/>
    <balloon x="250" y="100"/><grab x="160" y="100" length="60"/>)");
  ASSERT_EQ(problems(), "");
  ASSERT_EQ(scene->getBalloons().size(), 3u);
  scene->onCandyEaten(scene->getCandies()[0]);
  EXPECT_EQ(counter.count, 1);
  EXPECT_TRUE(scene->getBalloons()[0]->flyAwayRequested);
  EXPECT_FALSE(scene->getBalloons()[1]->flyAwayRequested);
  EXPECT_FALSE(scene->getBalloons()[2]->flyAwayRequested);
  scene->delegate = nullptr;
}

// A bite and fifteen seconds of level time each send their native-banner event (the timed one
// once per level), unless the player is unrestricted and its leaderboard turn has come.
TEST_F(GameSceneReportsTest, BannerEventsOfABiteAndOfALongLevel) {
  struct Case {
    const char* name;
    bool restricted;
    int32_t leaderboardCounter;
    int expected;  // each event
  };
  const Case cases[] = {
      {"a restricted player", true, 2, 1},
      {"an unrestricted player before its turn", false, 0, 1},
      {"an unrestricted player at its leaderboard turn", false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressPrefs::setCoppaShown(true);
    ProgressPrefs::setCoppaRestricted(c.restricted);
    LeaderboardTurn turn;
    turn.counter = c.leaderboardCounter;
    scene->delegate = &turn;
    load("");
    SeamLog::clear();
    scene->onCandyEaten(nullptr);
    EXPECT_EQ(countOf("MainAdSystem processEvent 4"), c.expected);
    for (int i = 0; i < 895; ++i) scene->update(GameScene::kStepLength);  // 14.9 s
    EXPECT_EQ(countOf("MainAdSystem processEvent 5"), 0);
    for (int i = 0; i < 2400; ++i) scene->update(GameScene::kStepLength);
    EXPECT_EQ(countOf("MainAdSystem processEvent 5"), c.expected);
    load("");  // the next level's timer starts again
    for (int i = 0; i < 1000; ++i) scene->update(GameScene::kStepLength);
    EXPECT_EQ(countOf("MainAdSystem processEvent 5"), 2 * c.expected);
    scene->delegate = nullptr;
  }
  ProgressPrefs::setCoppaRestricted(false);
  ProgressPrefs::setCoppaShown(false);
}

TEST_F(GameSceneReportsTest, AStarCollectedInWaterCountsForTheSeaStars) {
  resetAchievementPercents();
  GameState::instance().reset();
  load("");
  scene->onStarCollected(false);
  EXPECT_EQ(acSeaStars10.percent(), 0.0f);
  scene->onStarCollected(true);
  EXPECT_FLOAT_EQ(acSeaStars10.percent(), 10.0f);
  EXPECT_EQ(GameState::instance().getStarsCollected(), 2);
  resetAchievementPercents();
}

TEST_F(GameSceneReportsTest, ParticleEffectsGoToTheirLayer) {
  load("");
  // The scene's first three children: the back layer, the front layer, the back batch layer.
  struct Case {
    int32_t layer, link, child;
  };
  const Case cases[] = {{0, 1, 1}, {2, 0, 2}, {1, 1, 0}, {7, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    auto* system = new BlankParticles();
    system->initWithTotalParticles(1);
    scene->addToLayer(system, c.link, c.layer);
    EXPECT_EQ(system->parent, scene->getChild(c.child));
    EXPECT_EQ(system->delegate != nullptr, c.link == 1);
    system->release();
  }
}
