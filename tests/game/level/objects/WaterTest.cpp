#include "game/level/objects/Water.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/level/scene/GameScene.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/WaterPumpTestSupport.h"

namespace {

constexpr float kStep = GameScene::kStepLength;

class WaterTest : public WaterPumpTest {
 protected:
  // A new water of the scene (replacing any earlier one), its surface at y pixels.
  Water* addWater(float surfaceY, float flowSpeed = 0.0f) {
    if (Water* old = scene->getWater()) scene->removeChild(old);
    Water* water = Water::create()->initWithScene(
        scene, attributes({{"y", std::to_string(surfaceY / 2).c_str()}, {"flowspeed", std::to_string(flowSpeed).c_str()}}));
    scene->setWater(water);
    scene->addChild(water);
    return water;
  }
  // One frame of the water alone, the level clock moving with it.
  void waterFrames(Water* water, int frames) {
    for (int i = 0; i < frames; ++i) {
      scene->levelTime += kStep;
      water->update(kStep);
    }
  }
  // The body's centre at (x, y) pixels, falling at speed metres a second.
  static void place(SingleBodyObject* object, float x, float y, float speed) {
    b2Body* body = object->getBody();
    body->SetTransform(b2Vec2(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter), 0.0f);
    body->SetLinearVelocity(b2Vec2(0.0f, speed));
  }
  static int bubbleSystems(Water* water) {
    BaseElement* layer = water->getChild(Water::kBubbles);
    int count = 0;
    for (int32_t i = 0; i < layer->childrenCount(); ++i) count += layer->getChild(i) ? 1 : 0;
    return count;
  }
};

TEST_F(WaterTest, WetGravityRampsInOverTheFirst80PixelsBelowTheSurface) {
  struct Case {
    const char* what;
    float depth;  // pixels below the surface
    float gravityScale, linearDamping, angularDamping;
    bool inWater;
  };
  // The ball's design: gravity 1, damping 0.2 and 0.1; in water gravity -0.5, damping 4 and 3.
  const Case cases[] = {
      {"above", -10, 1.0f, 0.2f, 0.1f, false},
      {"exactly at the surface", 0, 1.0f, 0.2f, 0.1f, false},
      {"40 px deep", 40, -0.25f, 4.0f, 3.0f, true},
      {"80 px deep", 80, -0.5f, 4.0f, 3.0f, true},
      {"200 px deep", 200, -0.5f, 4.0f, 3.0f, true},
  };
  Water* water = addWater(600);
  for (const Case& c : cases) {
    DesignedBall* ball = DesignedBall::create(scene, 300, 600 + c.depth);
    waterFrames(water, 1);
    const b2Body* body = ball->getBody();
    EXPECT_NEAR(body->GetGravityScale(), c.gravityScale, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), c.linearDamping) << c.what;
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), c.angularDamping) << c.what;
    EXPECT_EQ(ball->isInWater(), c.inWater) << c.what;
    scene->removeObject(ball);
  }
}

TEST_F(WaterTest, FallingInFastSplashesOnceAndOnlyAfterTheObjectDried) {
  struct Step {
    float y;      // the ball's centre, pixels (the surface is at 600)
    float speed;  // metres a second, downwards
    int frames;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int splashes;
  };
  const Case cases[] = {
      {"a fast fall in", {{500, 0, 1}, {650, 3, 1}, {660, 3, 5}}, 1},
      {"a fall at 1.7 m/s", {{500, 0, 1}, {650, 1.7f, 3}}, 0},
      {"in the water from the first frame", {{650, 3, 1}, {660, 3, 3}}, 0},
      // Out for 0.033 s, then back in 30 px from where it splashed: still wet.
      {"back within 0.06 s", {{500, 0, 1}, {650, 3, 1}, {500, 0, 2}, {680, 3, 1}}, 1},
      {"back after 0.08 s", {{500, 0, 1}, {650, 3, 1}, {500, 0, 5}, {680, 3, 1}}, 2},
      // Dry again, but 5 px from the first splash within 0.2 s: the throttle holds it back.
      {"back near the first splash", {{500, 0, 1}, {650, 3, 1}, {500, 0, 5}, {655, 3, 1}}, 1},
      {"back near the first splash after 0.25 s", {{500, 0, 1}, {650, 3, 1}, {500, 0, 15}, {655, 3, 1}}, 2},
  };
  for (const Case& c : cases) {
    Water* water = addWater(600);
    DesignedBall* ball = DesignedBall::create(scene, 300, 500);
    for (const Step& step : c.steps) {
      for (int i = 0; i < step.frames; ++i) {
        place(ball, 300, step.y, step.speed);
        waterFrames(water, 1);
      }
    }
    EXPECT_EQ(water->getSplashCount(), c.splashes) << c.what;
    scene->removeObject(ball);
  }
}

TEST_F(WaterTest, AnObjectCountsAsWetFor006SecondsAfterLeaving) {
  Water* water = addWater(600);
  DesignedBall* ball = DesignedBall::create(scene, 300, 650);
  waterFrames(water, 1);
  place(ball, 300, 550, 0);
  // Leaving starts the count-down at 0.06 s; each later frame takes 0.0167 s off it.
  waterFrames(water, 4);
  EXPECT_TRUE(water->isWet(ball)) << "0.0099 s left";
  EXPECT_FALSE(ball->isInWater());
  waterFrames(water, 1);
  EXPECT_FALSE(water->isWet(ball));
}

TEST_F(WaterTest, TouchesBelowTheSurfaceMakeBubblesAndAreNeverTaken) {
  struct Case {
    const char* what;
    float y;
    int bubbles;
  };
  const Case cases[] = {{"above", 500, 0}, {"at the surface", 600, 0}, {"below", 700, 1}};
  for (const Case& c : cases) {
    Water* water = addWater(600);
    EXPECT_FALSE(water->onTouchDown(320, c.y, 0)) << c.what;
    EXPECT_EQ(bubbleSystems(water), c.bubbles) << c.what;
  }
}

TEST_F(WaterTest, BubblesLeaveWhenTheirSystemHasFinished) {
  Water* water = addWater(600);
  water->onTouchDown(320, 800, 0);
  ASSERT_EQ(bubbleSystems(water), 1);
  waterFrames(water, static_cast<int>(3.0f / kStep));  // a touch's bubbles live 1.2 s
  EXPECT_EQ(bubbleSystems(water), 0);
}

TEST_F(WaterTest, ObjectsWithoutADesignAreLeftAlone) {
  Water* water = addWater(600);
  b2Body* body = dynamicCircle(1.5f, 4.0f, 0.1f);  // 200 px deep
  body->SetGravityScale(0.7f);
  SingleBodyObject* plain = object(SingleBodyObject::kPlain, body);
  waterFrames(water, 2);
  EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.7f);
  EXPECT_FALSE(plain->isInWater());
  EXPECT_FALSE(water->remembers(plain));
}

TEST_F(WaterTest, AboveTheSurfaceTheDesignValuesComeBackEveryFrame) {
  Water* water = addWater(600);
  DesignedBall* ball = DesignedBall::create(scene, 300, 400);
  ball->getBody()->SetGravityScale(0.3f);
  ball->getBody()->SetLinearDamping(5.0f);
  waterFrames(water, 1);
  EXPECT_FLOAT_EQ(ball->getBody()->GetGravityScale(), 1.0f);
  EXPECT_FLOAT_EQ(ball->getBody()->GetLinearDamping(), 0.2f);
}

TEST_F(WaterTest, TheSurfaceMovesAtItsFlowSpeed) {
  ScreenSizeMgr::instance().setDesignSize(640, 960);
  ScreenSizeMgr::instance().setScreenSize(640, 960);
  Water* water = addWater(600, 60.0f);
  water->getChild(Water::kDeep)->height = 100;  // the picture's own height, stretched to fit
  DesignedBall* ball = DesignedBall::create(scene, 300, 630);
  waterFrames(water, 1);
  EXPECT_TRUE(ball->isInWater());
  waterFrames(water, 59);
  EXPECT_NEAR(water->getLevel(), 600.0f + 60.0f * 60 * kStep, 0.01f);
  EXPECT_FALSE(ball->isInWater()) << "the surface sank below the ball";
  EXPECT_NEAR(water->y, water->getLevel(), 0.01f) << "the drawn water follows its surface";
  const BaseElement* band = water->getChild(Water::kBand);
  const BaseElement* deep = water->getChild(Water::kDeep);
  EXPECT_NEAR(band->y + band->height + deep->height * deep->scaleY, water->height, 0.01f)
      << "the deep water reaches from under the band to the bottom of the drained water";
}

TEST_F(WaterTest, ASunkenObjectRisesAndSettlesSlowlyAtTheSurface) {
  addWater(600);
  DesignedBall* ball = DesignedBall::create(scene, 300, 900);
  run(45);
  const b2Vec2 halfway = ball->getBody()->GetLinearVelocity();
  EXPECT_LT(halfway.y, 0.0f) << "rising";
  EXPECT_LT(halfway.Length(), 2.0f) << "damped by the water";
  run(600);
  EXPECT_NEAR(ball->getBody()->GetWorldCenter().y * PhysicsUnits::kPixelsPerMeter, 600.0f, 8.0f);
  EXPECT_LT(ball->getBody()->GetLinearVelocity().Length(), 0.1f);
}

TEST_F(WaterTest, AnObjectRemovedInTheStepLeavesNothingBehindInTheWater) {
  Water* water = addWater(600);
  DesignedBall* ball = DesignedBall::create(scene, 300, 500);
  run(1);
  place(ball, 300, 650, 3.0f);
  run(1);
  ASSERT_TRUE(water->isWet(ball));
  ASSERT_EQ(water->getSplashCount(), 1);
  const SingleBodyObject* gone = ball;
  // Removed right after the next world step, before the water's update in that same step.
  scene->scheduleObjectRemoval(ball);
  run(2);
  EXPECT_FALSE(water->remembers(gone));
  // A newcomer falling in at the same place starts dry, whatever its address: it splashes.
  DesignedBall* next = DesignedBall::create(scene, 300, 500);
  run(1);
  place(next, 300, 650, 3.0f);
  run(1);
  EXPECT_EQ(water->getSplashCount(), 2);
}

TEST_F(WaterTest, AnObjectKeptAliveElsewhereStaysKnownUntilItsBodyGoes) {
  Water* water = addWater(600);
  DesignedBall* ball = DesignedBall::create(scene, 300, 700);
  run(1);
  ball->retain();
  scene->removeObject(ball);
  // Its body is still in the world, so the water still acts on it.
  run(1);
  EXPECT_TRUE(water->remembers(ball));
  const SingleBodyObject* gone = ball;
  ball->release();
  EXPECT_FALSE(water->remembers(gone));
}

}  // namespace
