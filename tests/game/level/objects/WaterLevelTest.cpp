// Water and pumps loaded from level text with the bundle's own designs.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/level/objects/Candy.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Water.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/level/LoadedLevelTest.h"

namespace {

class WaterLevelTest : public LoadedLevelTest {
 protected:
  // Counts matching trace lines, not matches: a line holding the text twice adds one.
  int countTraces(const std::string& text) const {
    int count = 0;
    for (const std::string& line : traces) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }
};

TEST_F(WaterLevelTest, TheCandyFallsInOnceSplashingAndFloatsSlowly) {
  load(R"(<water y="300"/><candy id="candy" x="160" y="100"/>)");
  ASSERT_EQ(problems(), "");
  ASSERT_TRUE(scene->hasWater());
  // About 10 s, enough for the fall of 400 pixels and for the bobbing to die down. The single
  // splash shows that bobbing through the surface makes no new ones.
  step(600);
  EXPECT_EQ(countTraces("candy splashes into the water"), 1);
  ASSERT_EQ(scene->getCandies().size(), 1u);
  const b2Body* candy = scene->getCandies()[0]->getBody();
  EXPECT_NEAR(candy->GetWorldCenter().y * PhysicsUnits::kPixelsPerMeter, 600.0f, 10.0f);
  EXPECT_LT(candy->GetLinearVelocity().Length(), 0.2f);
  // A floating candy may be just above the surface in the last frame, when it is out of the water
  // but still counts as wet.
  EXPECT_TRUE(scene->getCandies()[0]->isInWater() || scene->getWater()->isWet(scene->getCandies()[0]));
}

TEST_F(WaterLevelTest, TheLastWaterOfTheFileIsTheLevelsWater) {
  load(R"(<water y="200"/><water y="300" flowspeed="-6"/>)");
  ASSERT_TRUE(scene->hasWater());
  EXPECT_FLOAT_EQ(scene->getWater()->getLevel(), 600.0f);
  EXPECT_EQ(countTraces("a later <water> replaces the earlier one"), 1);
  // The replaced water must leave the scene's children too, or it would go on being updated and
  // drawn beside the new one.
  int waters = 0;
  for (int32_t i = 0; i < scene->childrenCount(); ++i) waters += dynamic_cast<Water*>(scene->getChild(i)) ? 1 : 0;
  EXPECT_EQ(waters, 1);
  step(60);
  // The flow speed is in pixels a second, not doubled like y: sixty steps at -6 raise the surface
  // from 600 to about 594.
  EXPECT_NEAR(scene->getWater()->getLevel(), 600.0f - 6.0f * 60 * GameScene::kStepLength, 0.01f);
}

TEST_F(WaterLevelTest, PumpsAreNumberedWithStarsBalloonsAndTriggers) {
  load(R"(<star x="20" y="20"/><pump x="100" y="300" angle="90"/><candy id="candy" x="150" y="300"/>)");
  ASSERT_EQ(scene->getPumps().size(), 1u);
  Pump* pump = scene->getPumps()[0];
  EXPECT_FLOAT_EQ(pump->x, 200.0f);
  EXPECT_FLOAT_EQ(pump->getAnimation()->rotation, 90.0f);
  // Through the scene's touch, as the player taps it: the candy beside it is blown away.
  scene->onTouchDown(200, 600, 0);
  // The star comes first in the level text, so the pump gets number 2.
  EXPECT_EQ(countTraces("pump 2 pushed 1 bodies"), 1);
  EXPECT_GT(scene->getCandies()[0]->getBody()->GetLinearVelocity().x, 1.0f);
}

TEST_F(WaterLevelTest, ARestartForgetsTheWaterAndThePumps) {
  load(R"(<water y="300"/><pump x="100" y="300"/>)");
  ASSERT_TRUE(scene->hasWater());
  // This level has neither water nor pumps, so whatever the scene still reports would be left over
  // from the level before.
  load(R"(<candy id="candy" x="150" y="300"/>)");
  EXPECT_FALSE(scene->hasWater());
  EXPECT_TRUE(scene->getPumps().empty());
}

}  // namespace
