#include "game/level/objects/Balloon.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/level/objects/BalloonGenerator.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/objects/Grab.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/SceneObjectTestSupport.h"

namespace {

class BalloonTest : public SceneObjectTest {
 protected:
  // A balloon of the level at (x, y) scene pixels, no rope.
  Balloon* balloonAt(float x, float y) {
    Balloon* balloon = Balloon::create()->initWithAttributes(
        scene, attributes({{"x", std::to_string(x / 2).c_str()}, {"y", std::to_string(y / 2).c_str()}}), false, false,
        0.0f, 0.0f);
    scene->addLevelBalloon(balloon);
    scene->addChild(balloon);
    return balloon;
  }
};

TEST_F(BalloonTest, TapsAndSwipesPopWithinTheirRadius) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2;  // a tap when the two points are equal
    bool pops;
  };
  // The balloon sits at (300, 400).
  const Case cases[] = {
      {"tap 69 px away", 369, 400, 369, 400, true},
      {"tap 71 px away", 300, 471, 300, 471, false},
      {"swipe passing 49 px away", 200, 449, 400, 449, true},
      {"swipe passing 51 px away", 200, 451, 400, 451, false},
      // The segment's line passes through the centre, but the segment ends 60 px short of it.
      {"swipe ending short of it", 100, 400, 240, 400, false},
      {"swipe ending 45 px from it", 100, 400, 255, 400, true},
  };
  for (const Case& c : cases) {
    Balloon* balloon = balloonAt(300, 400);
    const bool tap = c.x1 == c.x2 && c.y1 == c.y2;
    const bool popped = tap ? balloon->onTouchDown(c.x1, c.y1, 0) : balloon->popIfCrossed(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(popped, c.pops) << c.what;
    EXPECT_EQ(balloon->isAlive(), !c.pops) << c.what;
    EXPECT_EQ(balloon->getBody() == nullptr, c.pops) << c.what;
    // A popped balloon answers no second pop.
    EXPECT_FALSE(c.pops && balloon->pop()) << c.what;
    scene->removeObject(balloon);
  }
}

TEST_F(BalloonTest, OneSwipeCountsTheRopesAndTheBalloon) {
  // The traces take their look from the store's items.
  Preferences* prefs = (new Preferences())->init();
  Preferences::sharedInstance = prefs;
  FingerTraceSystem* traces = FingerTraceSystem::create()->initWith(scene, 10);
  makeRope(hook(1.0f, 1.0f), candyBall(1.0f, 2.0f), 200.0f);
  makeRope(hook(1.6f, 1.0f), candyBall(1.6f, 2.0f), 200.0f);
  balloonAt(500, 300);
  EXPECT_EQ(traces->traceSegment(0, 100, 300, 560, 300), 3);
  EXPECT_EQ(traces->traceSegment(0, 100, 300, 560, 300), 0);  // the ropes are cut, the balloon gone
  traces->release();
  Preferences::sharedInstance = nullptr;
  prefs->release();
}

TEST_F(BalloonTest, BornDeadWhenAWallCoversFiveOfItsSamplePoints) {
  struct Case {
    const char* what;
    float wallLeft;  // metres: a static wall from here to the right, the balloon's circle about 1.0
    bool sensor;
    bool dynamic;
    bool bornDead;
  };
  // The circle of radius 0.2 m round (1, 1): a wall from 1.0 holds the centre and the 7 points
  // on the right half (k = 0..3 and 11..13, the edge points at 1.0 excluded): born dead.
  const Case cases[] = {
      {"half covered", 1.0f - 1e-4f, false, false, true},
      {"edge only", 1.17f, false, false, false},
      {"inside a sensor", 0.0f, true, false, false},
      {"inside a dynamic body", 0.0f, false, true, false},
      {"fully inside", 0.0f, false, false, true},
  };
  for (const Case& c : cases) {
    b2BodyDef def;
    def.type = c.dynamic ? b2_dynamicBody : b2_staticBody;
    def.position.Set((c.wallLeft + 3.0f) / 2.0f, 1.0f);
    b2Body* wall = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox((3.0f - c.wallLeft) / 2.0f, 1.0f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = c.sensor;
    wall->CreateFixture(&fixture);
    Balloon* balloon = Balloon::create()->initWithAttributes(scene, nullptr, false, false, 0.0f, 0.0f);
    EXPECT_EQ(balloon->checkIsBornDead(attributes({{"x", "100"}, {"y", "100"}, {"radius", "20"}})), c.bornDead)
        << c.what;
    world->DestroyBody(wall);
  }
}

TEST_F(BalloonTest, ABalloonBornInAWallFliesAwayWithoutARope) {
  staticBox(1.0f, 1.0f, 0.5f, 0.5f);
  b2Body* candy = candyBall(1.0f, 2.5f);
  // 100 px straight above the candy: inside the wall.
  Balloon* inWall = Balloon::createAttached(scene, 200, 300, 100, 0, candy, false, false);
  ASSERT_NE(inWall, nullptr);
  EXPECT_TRUE(inWall->isBornDead());
  EXPECT_FALSE(inWall->isAlive());
  EXPECT_TRUE(scene->getRopes().empty());
  EXPECT_EQ(scene->getBalloons().size(), 1u);
  // Beside the wall it gets its rope.
  Balloon* free = Balloon::createAttached(scene, 400, 500, 100, 0, candy, false, false);
  EXPECT_TRUE(free->isAlive());
  ASSERT_EQ(scene->getRopes().size(), 1u);
  EXPECT_EQ(scene->getRopes()[0]->getBody1(), free->getBody());
  EXPECT_EQ(scene->getRopes()[0]->getBody2(), candy);
  EXPECT_EQ(free->tiedBody, candy);
}

TEST_F(BalloonTest, AFanSpreadsHalfARadianApart) {
  b2Body* candy = candyBall(2.0f, 3.0f);
  Balloon::spawnBalloonsAround(scene, 3, 400, 600, 120, candy);
  ASSERT_EQ(scene->getBalloons().size(), 3u);
  ASSERT_EQ(scene->getRopes().size(), 3u);
  const float angles[] = {-0.5f, 0.0f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    const Balloon* balloon = scene->getBalloons()[i];
    EXPECT_NEAR(balloon->getBody()->GetPosition().x * 200, 400 + 120 * std::sin(angles[i]), 0.01f) << i;
    EXPECT_NEAR(balloon->getBody()->GetPosition().y * 200, 600 - 120 * std::cos(angles[i]), 0.01f) << i;
    EXPECT_FLOAT_EQ(scene->getRopes()[i]->getLength(), 0.6f) << i;
    EXPECT_EQ(scene->getRopes()[i]->getBody2(), candy) << i;
  }
}

TEST_F(BalloonTest, AGrabTiesItsBalloonsToItself) {
  MasterGameDesign::instance().setDesign(U"grab"_qs, attributes({{"shapeType", "circle"}, {"radius", "5"}}));
  Grab* grab = Grab::create()->initWithAttributes(scene, attributes({{"x", "150"}, {"y", "300"}, {"length", "50"},
                                                                     {"balloons", "2"}}), nullptr);
  ASSERT_NE(grab, nullptr);
  scene->addChild(grab);
  grab->spawnBalloons();
  ASSERT_EQ(scene->getBalloons().size(), 2u);
  for (const Rope* rope : scene->getRopes()) {
    EXPECT_EQ(rope->getBody2(), grab->getBody());
    EXPECT_FLOAT_EQ(rope->getLength(), 0.5f);
  }
  EXPECT_NEAR(scene->getBalloons()[1]->getBody()->GetPosition().x * 200, 300 + 100 * std::sin(0.25f), 0.01f);
}

TEST_F(BalloonTest, GravityFadesInTheStratosphere) {
  struct Case {
    float y;        // pixels
    float gravity;  // share of the design's gravity scale
    float damping;  // share of the design's damping
  };
  // stratosphere_y 240, factors 0.1 (gravity) and 4 (damping).
  const Case cases[] = {{-30, 0.1f, 4.0f}, {0, 0.1f, 4.0f}, {120, 0.55f, 2.5f}, {180, 0.775f, 1.75f},
                        {240, 1.0f, 1.0f}, {700, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    Balloon* balloon = balloonAt(300, c.y);
    balloon->update(0.0f);
    EXPECT_NEAR(balloon->getBody()->GetGravityScale(), -5.0f * c.gravity, 1e-4f) << c.y;
    EXPECT_NEAR(balloon->getBody()->GetLinearDamping(), 0.8f * c.damping, 1e-4f) << c.y;
    scene->removeObject(balloon);
  }
}

TEST_F(BalloonTest, ABalloonLiftsTheCandyAndSlowsBelowTheTop) {
  b2Body* candy = candyBall(1.5f, 4.0f);
  Balloon::createAttached(scene, 300, 800, 100, 0, candy, false, false);
  run(30);
  EXPECT_LT(candy->GetPosition().y, 3.9f);
  run(600);
  // It floats near the top instead of leaving the screen.
  const Balloon* balloon = scene->getBalloons()[0];
  EXPECT_GT(balloon->getBody()->GetPosition().y * 200, -100.0f);
  EXPECT_LT(balloon->getBody()->GetPosition().y * 200, 240.0f);
}

TEST_F(BalloonTest, EndsOfABalloon) {
  b2Body* candy = candyBall(1.5f, 4.0f);
  Balloon* cut = Balloon::createAttached(scene, 300, 800, 100, 0, candy, false, false);
  Balloon* eaten = Balloon::createAttached(scene, 300, 800, 100, 0.5f, candy, false, false);
  Balloon* popped = Balloon::createAttached(scene, 300, 800, 100, -0.5f, candy, false, false);
  cut->retain();
  eaten->retain();
  popped->retain();
  // Cutting the rope lets the balloon fly away; the hero eating the candy does on the next update.
  EXPECT_TRUE(cut->onRopeCut(scene->getRopes()[0]));
  EXPECT_FALSE(cut->isAlive());
  eaten->requestFlyAway();
  EXPECT_TRUE(eaten->isAlive());
  EXPECT_TRUE(popped->pop());
  run(1);
  EXPECT_FALSE(eaten->isAlive());
  // Without end animations and particles to wait for, all three leave the scene after a step.
  run(1);
  EXPECT_TRUE(scene->getBalloons().empty());
  for (Balloon* balloon : {cut, eaten, popped}) {
    EXPECT_EQ(balloon->parent, nullptr);
    EXPECT_EQ(balloon->getBody(), nullptr);
    balloon->release();
  }
}

TEST_F(BalloonTest, BumpsOnlyFromFastContactsAsTheSecondObject) {
  struct Case {
    const char* what;
    int32_t otherKind;
    float speed;  // m/s of the other body
    bool balloonFirst;
    bool consumed;
  };
  const Case cases[] = {
      {"fast candy", SingleBodyObject::kCandy, 1.2f, false, true},
      {"squared speeds just below 1", SingleBodyObject::kCandy, 0.99f, false, false},
      {"a frog: the balloon comes first", SingleBodyObject::kFrog, 3.0f, true, false},
  };
  for (const Case& c : cases) {
    Balloon* balloon = balloonAt(300, 600);
    balloon->getBody()->SetLinearVelocity(b2Vec2(0, 0));
    b2Body* body = candyBall(1.5f, 2.0f);
    body->SetLinearVelocity(b2Vec2(c.speed, 0));
    SingleBodyObject* other = object(c.otherKind, body);
    const bool consumed = c.balloonFirst ? balloon->preSolve(balloon, other, nullptr)
                                         : balloon->preSolve(other, balloon, nullptr);
    EXPECT_EQ(consumed, c.consumed) << c.what;
    scene->removeObject(balloon);
    scene->removeObject(other);
  }
}

TEST_F(BalloonTest, PlayBalloonsPastTenSendTheOldestAway) {
  b2Body* candy = candyBall(1.5f, 4.0f);
  Balloon* level = balloonAt(100, 300);
  for (int i = 0; i < 10; ++i) Balloon::createAttached(scene, 300, 800, 100, 0, candy, false, false);
  const std::vector<Balloon*>& balloons = scene->getBalloons();
  ASSERT_EQ(balloons.size(), 11u);
  // The level's own balloon is never sent away; the oldest made in play is.
  EXPECT_TRUE(level->isAlive());
  EXPECT_FALSE(balloons[1]->isAlive());
  EXPECT_TRUE(balloons[2]->isAlive());
}

class BalloonGeneratorTest : public BalloonTest {
 protected:
  BalloonGenerator* generator(const char* x, const char* y, const char* count, const char* length) {
    BalloonGenerator* made = BalloonGenerator::create()->initWithAttributes(
        scene, attributes({{"x", x}, {"y", y}, {"balloons", count}, {"rope_length", length}}));
    if (made) {
      scene->addBalloonGenerator(made);
      scene->addChild(made);
    }
    return made;
  }
};

TEST_F(BalloonGeneratorTest, TheCandyTouchingItReleasesOneFanAndRemovesIt) {
  BalloonGenerator* g = generator("150.7", "200.2", "3", "60");
  ASSERT_NE(g, nullptr);
  // Whole level units.
  EXPECT_FLOAT_EQ(g->getBody()->GetPosition().x, 1.5f);
  EXPECT_FLOAT_EQ(g->getBody()->GetPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(g->getRopeLength(), 120.0f);
  // Contacts handed over directly: the bodies lie away from the generator.
  SingleBodyObject* star = object(SingleBodyObject::kStar, candyBall(0.5f, 4.0f));
  EXPECT_FALSE(g->preSolve(star, g, nullptr));
  SingleBodyObject* candy = object(SingleBodyObject::kCandy, candyBall(1.5f, 4.0f));
  SingleBodyObject* second = object(SingleBodyObject::kCandy, candyBall(2.5f, 4.0f));
  EXPECT_TRUE(g->preSolve(candy, g, nullptr));
  // A second candy in the same step only replaces the caught body.
  EXPECT_TRUE(g->preSolve(second, g, nullptr));
  EXPECT_EQ(g->getCaughtBody(), second->getBody());
  g->retain();
  run(1);
  ASSERT_EQ(scene->getBalloons().size(), 3u);
  for (const Rope* rope : scene->getRopes()) EXPECT_EQ(rope->getBody2(), second->getBody());
  EXPECT_NEAR(scene->getBalloons()[0]->getBody()->GetPosition().x * 200, 300 + 120 * std::sin(-0.5f), 0.01f);
  run(2);
  EXPECT_TRUE(scene->getBalloonGenerators().empty());
  EXPECT_EQ(g->parent, nullptr);
  EXPECT_EQ(scene->getBalloons().size(), 3u);
  g->release();
}

TEST_F(BalloonGeneratorTest, TheCandyFlyingThroughItTouchesIt) {
  generator("150", "200", "2", "50");
  b2Body* ball = candyBall(1.5f, 1.0f);
  object(SingleBodyObject::kCandy, ball);
  run(40);
  EXPECT_TRUE(scene->getBalloonGenerators().empty());
  EXPECT_EQ(scene->getBalloons().size(), 2u);
}

// The candy that touched the generator leaves the level in the same step: the generator ties
// nothing to the body that went, whose memory the world hands to the next body it makes.
TEST_F(BalloonGeneratorTest, ACandyRemovedInTheStepItTouchesLeavesNothingTiedToItsBody) {
  BalloonGenerator* g = generator("150", "200", "3", "60");
  ASSERT_NE(g, nullptr);
  SingleBodyObject* candy = object(SingleBodyObject::kCandy, candyBall(1.5f, 4.0f));
  ASSERT_TRUE(g->preSolve(candy, g, nullptr));
  scene->scheduleObjectRemoval(candy);
  run(2);
  EXPECT_EQ(g->getCaughtBody(), nullptr);
  for (const Rope* rope : scene->getRopes()) {
    for (const b2Body* end : {rope->getBody1(), rope->getBody2()}) {
      bool live = false;
      for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) live = live || body == end;
      EXPECT_TRUE(live) << "a rope end is no body of the world";
    }
    EXPECT_NE(rope->getBody1(), rope->getBody2());
  }
  EXPECT_TRUE(scene->getBalloons().empty()) << "nothing left to tie balloons to";
}

TEST_F(BalloonGeneratorTest, NoDesignNoGenerator) {
  MasterGameDesign::instance().clear();
  EXPECT_EQ(generator("1", "1", "1", "1"), nullptr);
}

}  // namespace
