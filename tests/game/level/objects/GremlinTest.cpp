/*
 * Drives gremlins through taps, spawning, the cap on their number and their falling and resting. A
 * tap inside a gremlin's box adds a new gremlin to the scene at once, placed by the tapped one's
 * own angle. When a tap would exceed the cap, an older spawn is killed at once but stays in the
 * scene's list until the next step. Tests therefore count living gremlins and list entries
 * separately, and step between taps to let the short wait after a spawn run out.
 */
#include "game/level/objects/Gremlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/objects/Thrower.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "tests/game/level/CarriersTestSupport.h"

namespace {

class GremlinTest : public CarriersTest {
 protected:
  void SetUp() override {
    CarriersTest::SetUp();
    // Achievement percents outlive a test; without the reset the exact figure expected after
    // twelve taps would depend on what ran earlier.
    resetAchievementPercents();
  }
  // Gremlins that have not been killed.
  int alive() const {
    int count = 0;
    for (Gremlin* g : scene->getGremlins()) count += g->isAlive() ? 1 : 0;
    return count;
  }
  // A gremlin resting on the floor (y = 400 units), turned by the angle.
  Gremlin* restingGremlin(float angleDegrees) {
    // The fixed rotation keeps the angle through the landing, and 30 steps (half a second) let the
    // gremlin settle. Loading replaces the level before, so a test may call this repeatedly and
    // still find its gremlin at index 0.
    load("<gremlin x=\"160\" y=\"380\" angle=\"" + std::to_string(angleDegrees) + "\" fixedRotation=\"true\"/>");
    step(30);
    return gremlin(0);
  }
};

struct TapBoxCase {
  float angleDegrees;
  // Measured along the screen's axes, not the gremlin's: at 90 degrees an offset of (0, -70) lies
  // 70 pixels along the gremlin's own width, so it hits, while (70, 0) lies above its head and
  // misses.
  Vector offset;  // of the tap from the gremlin, pixels
  bool spawns;
};

class GremlinTapBoxTest : public GremlinTest, public ::testing::WithParamInterface<TapBoxCase> {};

TEST_P(GremlinTapBoxTest, TheTapBoxTurnsWithTheGremlin) {
  const TapBoxCase& c = GetParam();
  Gremlin* g = restingGremlin(c.angleDegrees);
  EXPECT_EQ(g->onTouchDown(g->x + c.offset.x, g->y + c.offset.y, 0), c.spawns);
  EXPECT_EQ(scene->getGremlins().size(), c.spawns ? 2u : 1u);
}

// Unturned, the box reaches at least 80 pixels sideways but less than 82, and less than 70
// upwards.
INSTANTIATE_TEST_SUITE_P(Taps, GremlinTapBoxTest,
                         ::testing::Values(TapBoxCase{0.0f, Vector{70.0f, 0.0f}, true},
                                           TapBoxCase{0.0f, Vector{0.0f, -70.0f}, false},
                                           TapBoxCase{90.0f, Vector{70.0f, 0.0f}, false},
                                           TapBoxCase{90.0f, Vector{0.0f, -70.0f}, true},
                                           TapBoxCase{0.0f, Vector{-80.0f, 57.0f}, true},
                                           TapBoxCase{0.0f, Vector{82.0f, 0.0f}, false}));

TEST_F(GremlinTest, ASpawnAppearsHalfItsHeightAboveItInItsOwnFrame) {
  struct Case {
    float angleDegrees;
    b2Vec2 direction;  // "above" in the gremlin's frame
  };
  for (const Case& c : {Case{0.0f, b2Vec2(0.0f, -1.0f)}, Case{90.0f, b2Vec2(1.0f, 0.0f)}}) {
    Gremlin* g = restingGremlin(c.angleDegrees);
    // 0.2 m is 40 pixels. With y pointing down, up is (0, -1), which a turn of 90 degrees makes
    // (1, 0): the spawn then appears to the right.
    const b2Vec2 expected = g->getBody()->GetWorldCenter() + 0.2f * c.direction;
    const b2Vec2 at = g->spawnPoint();
    EXPECT_NEAR(at.x, expected.x, 1e-4f) << c.angleDegrees;
    EXPECT_NEAR(at.y, expected.y, 1e-4f) << c.angleDegrees;
    tap(g->x, g->y);
    ASSERT_EQ(scene->getGremlins().size(), 2u);
    Gremlin* spawned = scene->getGremlins().back();
    EXPECT_NEAR(spawned->getBody()->GetPosition().x, at.x, 1e-4f);
    EXPECT_NEAR(spawned->getBody()->GetAngle(), g->getBody()->GetAngle(), 1e-5f);
    EXPECT_FALSE(spawned->tappable) << "not before its first update";
  }
}

TEST_F(GremlinTest, TwoTapsWithinATenthOfASecondSpawnOne) {
  Gremlin* g = restingGremlin(0.0f);
  EXPECT_TRUE(g->onTouchDown(g->x, g->y, 0));
  // Three steps are 0.05 s, too soon; four more make 0.117 s since the spawn. The refused tap must
  // not restart the wait, or the third tap would fail as well.
  step(3);
  EXPECT_FALSE(g->onTouchDown(g->x, g->y, 0));
  EXPECT_EQ(scene->getGremlins().size(), 2u);
  step(4);
  EXPECT_TRUE(g->onTouchDown(g->x, g->y, 0));
  EXPECT_EQ(scene->getGremlins().size(), 3u);
}

TEST_F(GremlinTest, TwelveTapsKeepTenAndNeverTheLevelsOwn) {
  Gremlin* first = restingGremlin(0.0f);
  // The extra reference keeps the pointer valid for the checks below even if the cap were to
  // remove this gremlin.
  first->retain();
  for (int taps = 1; taps <= 12; ++taps) {
    // The level's gremlin may have been pushed around: tap where it is now.
    tap(first->x, first->y);
    EXPECT_LE(alive(), GameScene::kMaxGremlins) << "tap " << taps;
    step(8);
    // Nine taps bring the list to ten; each of the last three adds one and loses one, which the 8
    // steps have cleared away by now.
    EXPECT_EQ(static_cast<int>(scene->getGremlins().size()), std::min(taps + 1, GameScene::kMaxGremlins));
  }
  EXPECT_TRUE(first->isAlive());
  EXPECT_EQ(scene->getGremlins().front(), first);
  EXPECT_FLOAT_EQ(acBlues100.percent(), 12.0f) << "killed spawns count too";
  EXPECT_TRUE(traced("gremlin killed by the cap"));
  first->release();
}

TEST_F(GremlinTest, TheCapSparesGremlinsHeldByAThrower) {
  // The thrower hangs out of the gremlins' reach.
  load("<thrower x=\"300\" y=\"100\"/><gremlin x=\"120\" y=\"380\"/>");
  step(10);
  Gremlin* level = gremlin(0);
  // Nine spawns fill the cap; the first spawned is then held.
  for (int i = 0; i < 9; ++i) {
    // The 8 steps (0.133 s) outlast the wait between spawns, so no tap of the nine is lost.
    tap(level->x, level->y);
    step(8);
  }
  ASSERT_EQ(alive(), 10);
  Gremlin* oldestSpawn = gremlin(1);
  ASSERT_TRUE(thrower()->tryCatch(oldestSpawn));
  tap(level->x, level->y);
  EXPECT_EQ(scene->getGremlins().size(), 11u) << "the killed one leaves after the step";
  EXPECT_TRUE(oldestSpawn->isAlive());
  EXPECT_FALSE(gremlin(2)->isAlive()) << "the next oldest goes instead";
  step(1);
  EXPECT_EQ(alive(), 10);
}

TEST_F(GremlinTest, ALevelFileMakesAtMostTenGremlins) {
  std::string twelve;
  // They stand at x 20 to 295, 25 units apart; the last two are refused.
  for (int i = 0; i < 12; ++i) twelve += "<gremlin x=\"" + std::to_string(20 + 25 * i) + "\" y=\"300\"/>";
  load(twelve);
  EXPECT_EQ(scene->getGremlins().size(), 10u);
  EXPECT_TRUE(traced("<gremlin> ignored: ten gremlins already"));
}

TEST_F(GremlinTest, TumblesWhileFallingAndIdlesOnceAtRest) {
  load("<gremlin x=\"160\" y=\"0\"/>");
  Gremlin* g = gremlin(0);
  bool tumbled = false;
  for (int i = 0; i < 60; ++i) {
    step(1);
    // Collected over the whole fall, since the flag may be off again by the last step.
    tumbled = tumbled || g->tumbling;
  }
  EXPECT_TRUE(tumbled);
  step(240);
  EXPECT_LT(std::hypot(g->motion->average5().x, g->motion->average5().y), Gremlin::kRestingSpeed);
  EXPECT_FALSE(g->tumbling);
}

}  // namespace
