// The bomb of the bomb power-up: where it may go, the fuse, the blast ring and the push it gives.
#include "game/level/objects/Bomb.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/level/objects/Candy.h"
#include "game/level/objects/Fruit.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/scene/PowerUpObjects.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/level/ActingTestSupport.h"

namespace {

constexpr float kDegrees = 0.017453292f;

class BombTest : public ActingTest {
 protected:
  // A bomb of the scene at (x, y) metres.
  Bomb* bomb(float x, float y) {
    Bomb* made = Bomb::createAt(scene, x, y);
    EXPECT_NE(made, nullptr);
    if (made) scene->getActingObjects().addBomb(*scene, made);
    return made;
  }
  // Steps until the fuse has burnt down: the next frame is the blast's first.
  void untilExplosion(const Bomb* made) {
    for (int i = 0; i < 100 && made->isFuseActive(); ++i) step(1);
    ASSERT_FALSE(made->isFuseActive());
  }
  // A sensor disc floating at `distance` metres from the centre, in the direction `angle`
  // degrees: nothing touches it but the blast.
  b2Body* discAt(b2Vec2 centre, float distance, float angle, float density = 1.0f) {
    b2Body* body = floatingDisc(centre.x + distance * std::cos(angle * kDegrees),
                                centre.y + distance * std::sin(angle * kDegrees), 0.03f, density);
    body->GetFixtureList()->SetSensor(true);
    return body;
  }
};

TEST_F(BombTest, TheBlastThrowsEachBodyStraightAwayByItsDistanceWhateverItsMass) {
  load("");
  const b2Vec2 centre(1.6f, 2.4f);
  struct Case {
    const char* what;
    float distance, angle, density;
    float speed;  // m/s: 8 e^(-1.5 d)
  };
  const Case cases[] = {
      {"right at the centre: no direction to go, and no 0 / 0", 0.0f, 0, 1, 0.0f},
      {"a millimetre away", 0.001f, 90, 1, 7.988f},
      {"half a metre, a light ball", 0.5f, 180, 0.2f, 3.779f},
      {"half a metre, a heavy crate", 0.5f, 0, 40.0f, 3.779f},
      {"one metre", 1.0f, 270, 1, 1.785f},
      {"two metres, aslant", 2.0f, 45, 1, 0.398f},
  };
  std::vector<b2Body*> bodies;
  for (const Case& c : cases) bodies.push_back(discAt(centre, c.distance, c.angle, c.density));
  untilExplosion(bomb(centre.x, centre.y));
  step(20);  // the ring is 3.8 m across by then
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const Case& c = cases[i];
    const b2Vec2 v = bodies[i]->GetLinearVelocity();
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.what;
    EXPECT_NEAR(v.Length(), c.speed, 1e-3f) << c.what;
    if (c.distance > 0) {
      EXPECT_NEAR(v.x, c.speed * std::cos(c.angle * kDegrees), 1e-3f) << c.what;
      EXPECT_NEAR(v.y, c.speed * std::sin(c.angle * kDegrees), 1e-3f) << c.what;
    }
    EXPECT_EQ(bodies[i]->GetAngularVelocity(), 0.0f) << c.what;
  }
}

TEST_F(BombTest, TheRingGrowsAFifthOfAMetreAFrame) {
  load("");
  const b2Vec2 centre(1.6f, 2.4f);
  struct Case {
    float distance;
    int frame;  // the blast frame that pushes it, counted from 1
  };
  const Case cases[] = {{0.001f, 2}, {0.1f, 2}, {0.5f, 4}, {0.99f, 6}, {1.5f, 9}};
  std::vector<b2Body*> bodies;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    bodies.push_back(discAt(centre, cases[i].distance, 72.0f * static_cast<float>(i)));
  }
  Bomb* made = bomb(centre.x, centre.y);
  // The fuse burns 0.65 s of frames and pushes nothing.
  int fuseFrames = 0;
  while (made->isFuseActive()) {
    step(1);
    ++fuseFrames;
    for (b2Body* body : bodies) ASSERT_EQ(body->GetLinearVelocity().LengthSquared(), 0.0f);
  }
  EXPECT_EQ(fuseFrames, static_cast<int>(std::ceil(Bomb::kFuseTime / GameScene::kStepLength)));
  std::vector<int> pushedAt(bodies.size(), 0);
  for (int frame = 1; frame <= 12; ++frame) {
    step(1);
    EXPECT_NEAR(made->getBlastRadius(), Bomb::kRingGrowth * static_cast<float>(frame), 1e-5f);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      if (pushedAt[i] == 0 && bodies[i]->GetLinearVelocity().LengthSquared() > 0) pushedAt[i] = frame;
    }
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(pushedAt[i], cases[i].frame) << cases[i].distance << " m";
}

TEST_F(BombTest, EachBodyIsPushedOnceAndABodyMadeInItsPlaceIsANewOne) {
  load("");
  const b2Vec2 centre(1.6f, 2.4f);
  b2Body* first = discAt(centre, 0.3f, 0);
  untilExplosion(bomb(centre.x, centre.y));
  step(3);
  ASSERT_GT(first->GetLinearVelocity().x, 0.0f);
  // Brought back into the ring, it stays where it is put.
  first->SetTransform(centre + b2Vec2(0.3f, 0.0f), 0.0f);
  first->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  step(3);
  EXPECT_EQ(first->GetLinearVelocity().x, 0.0f);
  // Box2D gives a body made right after another was destroyed the freed memory.
  scene->getWorld()->DestroyBody(first);
  b2Body* second = discAt(centre, 0.3f, 0);
  ASSERT_EQ(second, first) << "the test needs the address reused";
  step(1);
  EXPECT_NEAR(second->GetLinearVelocity().x, Bomb::speedChangeAt(0.3f), 1e-3f);
}

TEST_F(BombTest, FruitsCloseByAreKnockedLooseAndFarOnesAreLeft) {
  load("<rectangle x=\"80\" y=\"240\" width=\"10\" height=\"10\" body_type=\"static\"/>");
  const b2Vec2 centre(1.6f, 2.4f);
  const float px = PhysicsUnits::kPixelsPerMeter;
  Fruit* near = Fruit::create()->init(scene, (centre.x + 0.9f) * px, centre.y * px, 0);
  Fruit* far = Fruit::create()->init(scene, (centre.x - 1.2f) * px, centre.y * px, 1);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  scene->addFruit(near);
  scene->addFruit(far);
  b2Body* wall = scene->getStaticPolygons().at(0)->getBody();
  untilExplosion(bomb(centre.x, centre.y));
  step(20);
  EXPECT_EQ(near->getBody()->GetType(), b2_dynamicBody);
  EXPECT_FALSE(near->getBody()->GetFixtureList()->IsSensor());
  // A fruit has no density: it weighs a kilogram, and is thrown like any other body.
  EXPECT_FLOAT_EQ(near->getBody()->GetMass(), 1.0f);
  EXPECT_NEAR(near->getBody()->GetLinearVelocity().x, Bomb::speedChangeAt(0.9f), 1e-3f);
  EXPECT_EQ(far->getBody()->GetType(), b2_staticBody);
  EXPECT_TRUE(far->getBody()->GetFixtureList()->IsSensor());
  EXPECT_EQ(wall->GetType(), b2_staticBody);
}

TEST_F(BombTest, OnlyTheCandyTheHeroAndTheCreaturesBlockAPlace) {
  // The candy (radius 0.15 m) at (1.6, 2.4); a static wall from x 0.5 to 0.9 m; a star, a
  // sensor, over the candy's left side. The five samples lie 0.1 m around the point at 0, 72,
  // 144, 216 and 288 degrees: none points straight left.
  load("<candy id=\"candy\" x=\"160\" y=\"240\"/>"
       "<rectangle x=\"70\" y=\"240\" width=\"40\" height=\"40\" body_type=\"static\"/>"
       "<star x=\"145\" y=\"240\"/>");
  struct Case {
    const char* what;
    float x, y;
    bool placed;
  };
  const Case cases[] = {
      {"0.05 m left of the candy's surface, under the star: the sample at 0 degrees is in both", 1.4f, 2.4f, false},
      {"0.07 m right of its surface: the samples at 144 and 216 degrees just miss it", 1.82f, 2.4f, true},
      {"on the candy itself", 1.6f, 2.4f, false},
      {"inside a static wall", 0.7f, 2.4f, true},
      {"in the open", 2.6f, 1.0f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bomb::canPlaceAt(scene->getWorld(), c.x, c.y), c.placed) << c.what;
    EXPECT_EQ(PowerUpObjects::canPlaceBombAt(*scene, b2Vec2(c.x, c.y)), c.placed) << c.what;
  }
}

TEST_F(BombTest, TheBombPowerPlacesABombOnAFreeTapAndCountsIt) {
  load("<candy id=\"candy\" x=\"160\" y=\"240\"/>");
  scene->setPowerMode(GameScene::kPowerBomb, 0);
  scene->onTouchDown(320, 480, 0);  // on the candy
  scene->onTouchUp(320, 480, 0);
  EXPECT_TRUE(scene->getActingObjects().getBombs().empty());
  EXPECT_EQ(GameState::instance().getBombsUsed(), 0);
  scene->onTouchDown(100, 150, 0);
  scene->onTouchUp(100, 150, 0);
  ASSERT_EQ(scene->getActingObjects().getBombs().size(), 1u);
  EXPECT_EQ(GameState::instance().getBombsUsed(), 1);
  const Bomb* placed = scene->getActingObjects().getBombs().front();
  EXPECT_FLOAT_EQ(placed->x, 100.0f);
  EXPECT_FLOAT_EQ(placed->y, 150.0f);
  EXPECT_EQ(sounds->count(Bomb::kSoundFuse), 1);
  EXPECT_EQ(traced("bomb placed at (100.0, 150.0)"), 1);
}

TEST_F(BombTest, TheBombLeavesWhenItsAnimationEnds) {
  load("");
  Bomb* made = bomb(1.0f, 1.0f);
  made->retain();
  int frames = 0;
  while (!scene->getActingObjects().getBombs().empty() && frames < 600) {
    step(1);
    ++frames;
  }
  // bomb.pb's timeline 0 lasts 1.25 s; the bomb goes after the step that follows its end.
  EXPECT_NEAR(frames, 1.25f / GameScene::kStepLength, 2.0f);
  EXPECT_EQ(made->parent, nullptr);
  EXPECT_EQ(sounds->count(Bomb::kSoundExplosion), 1);
  made->release();
}

TEST_F(BombTest, ClearingTheLevelMidBlastLeavesNothingBehind) {
  load("<circle x=\"100\" y=\"100\" radius=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>");
  untilExplosion(bomb(1.0f, 1.0f));
  step(2);
  load("<circle x=\"100\" y=\"100\" radius=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>");
  EXPECT_TRUE(scene->getActingObjects().getBombs().empty());
  step(5);
}

}  // namespace
