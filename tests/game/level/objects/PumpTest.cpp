/*
 * Checks what a tap on a pump does to the bodies in front of its nozzle. A tap within 90 pixels
 * blows: the pump casts five rays, collects the bodies they hit and gives each an impulse along
 * the nozzle that fades with the distance of its centre. The tap also puffs dust, marks the pump
 * as used and reports a mission event. Tests of the physics call blow(), which returns the number
 * of bodies pushed, and tests of the rest go through onTouchDown(). The last push and the clock
 * are shared by all pumps, so the fixture resets them around each test.
 */
#include "game/level/objects/Pump.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/level/model/Challenge.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/MaterialPoint.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Missions.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/SandwichElement.h"
#include "tests/game/level/WaterPumpTestSupport.h"

namespace {

// The pump blows straight up from (1, 3) metres: power 0.2 at the nozzle, reach 1 m, the far
// end of the gust 0.6 m wide.
constexpr float kPumpX = 200, kPumpY = 600;

class PumpTest : public WaterPumpTest {
 protected:
  void SetUp() override {
    WaterPumpTest::SetUp();
    // The last push is remembered outside any single pump, so without this a push from an earlier
    // test could count as the first of two.
    Pump::forgetLastPush();
  }
  void TearDown() override {
    // A virtual time set by a test is global and would otherwise stay in force for the tests that
    // follow.
    QvF::Clock::setReal();
    WaterPumpTest::TearDown();
  }
  Pump* addPump(float x = kPumpX, float y = kPumpY, float angle = 0, int32_t number = 1) {
    // Callers give pixels, while the attributes are in level units of two pixels each: 200 becomes
    // 100. The strings behind the c_str() pointers live until the end of this whole statement, so
    // the attributes must be built and used within it.
    Pump* pump = Pump::create()->initWithScene(
        scene,
        attributes({{"x", std::to_string(x / 2).c_str()}, {"y", std::to_string(y / 2).c_str()},
                    {"angle", std::to_string(angle).c_str()}}),
        number, 7);
    scene->addPump(pump);
    scene->addChild(pump);
    return pump;
  }
  // A ball at (along, across) metres from the nozzle: along the gust and to its right.
  DesignedBall* ballAt(float along, float across, float radius = 0.05f, float density = 1.0f) {
    // The pump blows up and y points down, so the distance along the gust is subtracted. For
    // example, (0.5, -0.3) gives x = 200 - 60 = 140 and y = 600 - 100 = 500.
    return DesignedBall::create(scene, kPumpX + across * PhysicsUnits::kPixelsPerMeter,
                                kPumpY - along * PhysicsUnits::kPixelsPerMeter, radius, density);
  }
  // A hollow square of four small boxes round the nozzle: its centre of mass is the nozzle
  // itself, yet no ray starts inside it (a ray starting inside a shape does not see it).
  DesignedBall* ringRoundTheNozzle() {
    DesignedBall* ring = DesignedBall::create(scene, kPumpX, kPumpY, 0.01f);
    b2Body* body = ring->getBody();
    // The ball's own circle would cover the nozzle, so it is replaced. The four boxes are equal
    // and sit 0.1 m out on opposite sides, which keeps the centre of mass on the body's origin.
    body->DestroyFixture(body->GetFixtureList());
    for (const b2Vec2& side : {b2Vec2(0.1f, 0), b2Vec2(-0.1f, 0), b2Vec2(0, 0.1f), b2Vec2(0, -0.1f)}) {
      b2PolygonShape box;
      box.SetAsBox(0.02f, 0.02f, side, 0);
      body->CreateFixture(&box, 1.0f);
    }
    return ring;
  }
  static int markers(const Pump* pump) {
    int count = 0;
    for (int32_t i = 0; i < pump->childrenCount(); ++i) count += dynamic_cast<CircleElement*>(pump->getChild(i)) ? 1 : 0;
    return count;
  }
};

TEST_F(PumpTest, ATapBlowsOnlyWithin90Pixels) {
  struct Case {
    const char* what;
    float dx, dy;
    bool blows;
  };
  // The limit is exclusive and measured as a straight distance, not per axis: 63.6 pixels each way
  // make about 89.94, just inside.
  const Case cases[] = {{"89.9 px away", 89.9f, 0, true},
                        {"exactly 90 px away", 0, 90, false},
                        {"on the nozzle", 0, 0, true},
                        {"diagonally 63.6 px each way", 63.6f, 63.6f, true}};
  Pump* pump = addPump();
  for (const Case& c : cases) {
    // Traces pile up over the cases, so only the difference counts. There is no body in the scene,
    // hence a push is reported even when it moves nothing.
    const int before = countTraces("pump 1 pushed");
    EXPECT_EQ(pump->onTouchDown(kPumpX + c.dx, kPumpY + c.dy, 0), c.blows) << c.what;
    EXPECT_EQ(countTraces("pump 1 pushed") - before, c.blows ? 1 : 0) << c.what;
  }
}

TEST_F(PumpTest, TheGustFadesWithDistanceAlongTheNozzleOnly) {
  struct Case {
    const char* what;
    float along, across, radius, density;
    b2BodyType type;
    float expectedImpulse;  // along the nozzle, N·s
  };
  // The impulse is 0.2 * (1 - distance / 1 m), measured to the body's centre and not to the point
  // a ray hits. The large ball shows this: its edge is 0.1 m away, which would give 0.18, but its
  // centre at 0.5 m gives 0.1. On the left ray the distance is the root of 0.25 + 0.09, about
  // 0.583, which leaves about 0.083.
  const Case cases[] = {
      {"just off the nozzle", 0.06f, 0, 0.05f, 1, b2_dynamicBody, 0.2f * 0.94f},
      {"half way", 0.5f, 0, 0.05f, 1, b2_dynamicBody, 0.1f},
      {"heavier, half way", 0.5f, 0, 0.05f, 4, b2_dynamicBody, 0.1f},
      {"on the left half-way ray", 0.5f, -0.3f, 0.05f, 1, b2_dynamicBody, 0.2f * (1 - std::sqrt(0.34f))},
      {"static", 0.5f, 0, 0.05f, 1, b2_staticBody, 0},
      {"kinematic", 0.5f, 0, 0.05f, 1, b2_kinematicBody, 0},
      // The centre ray reaches its edge, but its centre lies beyond the reach.
      {"centre beyond reach", 1.04f, 0, 0.05f, 1, b2_dynamicBody, 0},
      // Inside the fan but between the rays.
      {"between the rays", 0.8f, 0.12f, 0.03f, 1, b2_dynamicBody, 0},
      // Hit by the centre ray and both half-way rays: pushed once.
      {"hit by three rays", 0.5f, 0, 0.4f, 1, b2_dynamicBody, 0.1f},
  };
  Pump* pump = addPump();
  for (const Case& c : cases) {
    DesignedBall* ball = ballAt(c.along, c.across, c.radius, c.density);
    b2Body* body = ball->getBody();
    body->SetType(c.type);
    // Static and kinematic bodies have mass 0, which would turn any velocity into an impulse of 0
    // and hide a wrong push. With 1 in its place, the velocity itself is checked.
    const float mass = body->GetMass() > 0 ? body->GetMass() : 1;
    EXPECT_EQ(pump->blow(), c.expectedImpulse > 0 ? 1 : 0) << c.what;
    const b2Vec2 velocity = body->GetLinearVelocity();
    // Multiplying by the mass gives the impulse back. That is why the ball of four times the
    // density expects the same 0.1 as the light one, though it moves at a quarter of the speed.
    EXPECT_NEAR(velocity.y * mass, -c.expectedImpulse, 1e-4f) << c.what;
    EXPECT_NEAR(velocity.x, 0.0f, 1e-6f) << c.what << ": along the nozzle, never away from the pump";
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f) << c.what << ": nothing spins";
    scene->removeObject(ball);
  }
}

TEST_F(PumpTest, ABodyRightAtTheNozzleGetsTheFullPower) {
  Pump* pump = addPump();
  DesignedBall* ring = ringRoundTheNozzle();
  // The centre ray meets the upper box about 0.08 m away, yet the centre of mass is at distance 0,
  // so nothing is taken off the 0.2.
  EXPECT_EQ(pump->blow(), 1);
  EXPECT_NEAR(ring->getBody()->GetLinearVelocity().y * ring->getBody()->GetMass(), -0.2f, 1e-5f);
}

TEST_F(PumpTest, TheNozzleTurnsWithTheAngle) {
  // 90 degrees blows to the right (y points down).
  Pump* pump = addPump(kPumpX, kPumpY, 90);
  DesignedBall* ball = DesignedBall::create(scene, kPumpX + 100, kPumpY, 0.05f);
  EXPECT_EQ(pump->blow(), 1);
  EXPECT_GT(ball->getBody()->GetLinearVelocity().x, 0.0f);
  EXPECT_NEAR(ball->getBody()->GetLinearVelocity().y, 0.0f, 1e-5f);
}

TEST_F(PumpTest, RopePointsAndBodiesOfNoObjectAreNeverPushed) {
  Pump* pump = addPump();
  MaterialPoint* point = MaterialPoint::create()->initWithScene(scene, U"ropeMaterialPoint", kPumpX, kPumpY - 60);
  scene->addChild(point);
  // This circle is placed in metres, 0.5 m above the nozzle, and has no scene object behind it. It
  // lies on the centre ray like the rope point, so only the pump's choice of bodies spares the
  // two.
  b2Body* ownerless = dynamicCircle(kPumpX / 200, (kPumpY - 100) / 200, 0.05f);
  EXPECT_EQ(pump->blow(), 0);
  EXPECT_EQ(point->getBody()->GetLinearVelocity().Length(), 0.0f);
  EXPECT_EQ(ownerless->GetLinearVelocity().Length(), 0.0f);
}

TEST_F(PumpTest, AtMostNineBodiesAreCollected) {
  Pump* pump = addPump();
  // The balls stand on the centre ray from 0.05 to 0.82 m, all within reach. Their spacing of 0.07
  // m exceeds their diameter of 0.04 m, so they do not touch and only the capacity limits the
  // count.
  for (int i = 0; i < 12; ++i) ballAt(0.05f + 0.07f * static_cast<float>(i), 0, 0.02f);
  EXPECT_EQ(pump->blow(), PumpRayCastCallback::kCapacity);
}

TEST_F(PumpTest, APumpWithoutReachPushesNothingAndStillPuffs) {
  struct Case {
    const char* what;
    const char* coneHeight;
  };
  // A reach of 0 would cast rays of no length (which the physics refuses with an assertion)
  // and make the ratio of a body at the nozzle 0/0.
  const Case cases[] = {{"no reach", "0"}, {"a negative reach", "-1"}, {"an unreadable reach", "nan"}};
  for (const Case& c : cases) {
    MasterGameDesign::instance().setDesign(
        U"pump_design"_qs,
        attributes({{"power", "0.2"}, {"cone_height", c.coneHeight}, {"cone_width", "0.6"}, {"debug", "true"}}));
    Pump* pump = addPump();
    DesignedBall* ball = ringRoundTheNozzle();
    EXPECT_TRUE(pump->onTouchDown(kPumpX, kPumpY, 0)) << c.what;
    EXPECT_EQ(ball->getBody()->GetLinearVelocity().Length(), 0.0f) << c.what;
    EXPECT_EQ(countTraces("pushed 0 bodies"), 1) << c.what;
    EXPECT_EQ(markers(pump), 6) << c.what << ": the nozzle and the five ray ends";
    traces.clear();
    scene->removeObject(ball);
  }
}

TEST_F(PumpTest, MarkersShowOnlyWithDebug) {
  Pump* pump = addPump();
  pump->blow();
  EXPECT_EQ(markers(pump), 0);
  // The flag is looked at on each blow, so it can be switched on after the pump was made.
  pump->debug = true;
  pump->blow();
  EXPECT_EQ(markers(pump), 6);
}

TEST_F(PumpTest, ATapPuffsDustAlongTheNozzleAndMarksThePumpUsed) {
  Pump* pump = addPump(kPumpX, kPumpY, 90);
  // The challenge is shared state; clearing it first makes sure the element bit comes from this
  // tap.
  GameState::instance().getCurrentChallenge().reset();
  ASSERT_TRUE(pump->onTouchDown(kPumpX, kPumpY, 0));
  EXPECT_TRUE(GameState::instance().getCurrentChallenge().getUsedElements() & Pump::kElementBit);
  auto* view = dynamic_cast<SandwichElement*>(pump->getChild(0));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->backLayer->childrenCount(), 1);
  const BaseElement* dust = view->backLayer->getChild(0);
  // The dust has scene coordinates, not ones relative to the pump. With the nozzle turned by 90
  // degrees the whole offset goes into x and none into y.
  EXPECT_NEAR(dust->x, kPumpX + Pump::kDustDistance, 1e-3f);
  EXPECT_NEAR(dust->y, kPumpY, 1e-3f);
}

TEST_F(PumpTest, TwoDifferentPumpsWithin100SecondsArePushed2Pumps) {
  struct Case {
    const char* what;
    int32_t secondPump;  // the number of the pump pushed next
    double secondsLater;
    bool twoPumps;
  };
  // The time limit is exclusive, so 99 s counts and 100 s does not. A negative difference, after
  // the clock was set back, does not count as recent either.
  const Case cases[] = {{"the same pump again", 1, 10, false},
                        {"another pump 99 s later", 2, 99, true},
                        {"another pump 100 s later", 2, 100, false},
                        {"another pump once the clock went back", 2, -5, false}};
  Pump* pumps[2] = {addPump(kPumpX, kPumpY, 0, 1), addPump(kPumpX + 300, kPumpY, 0, 2)};
  for (const Case& c : cases) {
    // Each case ends with a push of its own, which would otherwise be the previous push for the
    // first tap of the next case.
    Pump::forgetLastPush();
    QvF::Clock::setVirtual(1700000000.0);
    traces.clear();
    pumps[0]->onTouchDown(kPumpX, kPumpY, 0);
    QvF::Clock::setVirtual(1700000000.0 + c.secondsLater);
    Pump* next = pumps[c.secondPump - 1];
    next->onTouchDown(next->x, next->y, 0);
    EXPECT_EQ(countTraces("two pumps pushed"), c.twoPumps ? 1 : 0) << c.what;
  }
}

// Every push is a mission event under the pump's own number and level key.
TEST_F(PumpTest, APushIsAMissionEventUnderThePumpsKey) {
  std::vector<Missions::Event> pushes;
  Missions::Manager::instance().listener = [&](const Missions::Event& event) {
    if (event.id == Pump::kMissionPush) pushes.push_back(event);
  };
  Pump* second = addPump(kPumpX + 300, kPumpY, 0, 2);
  second->onTouchDown(second->x, second->y, 0);
  Missions::Manager::instance().listener = nullptr;
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].key[0], 2u);
  EXPECT_EQ(pushes[0].key[1], 7u);
  EXPECT_EQ(pushes[0].value, 1.0);
}

TEST_F(PumpTest, TheFirstPushOfAProcessFollowsNoOtherPump) {
  const uint32_t key[2] = {3, 0x10002};
  Pump::LastPush none;
  EXPECT_FALSE(Pump::followsAnotherPump(none, key, 50));
  // A pump key of (0, 0) is no pump at all, even for a pump numbered 0 on level 0.
  Pump::LastPush other;
  // Only a key with both halves zero stands for no pump. Here the second half is 5 and the push
  // came at second 40, so a push by pump 3 at second 50 follows another pump by 10 s.
  other.key[1] = 5;
  other.second = 40;
  EXPECT_TRUE(Pump::followsAnotherPump(other, key, 50));
}

TEST_F(PumpTest, ABodyRemovedBetweenTwoPushesIsNotReachedByTheSecond) {
  Pump* pump = addPump();
  DesignedBall* near = ballAt(0.2f, 0);
  DesignedBall* far = ballAt(0.6f, 0);
  // Both balls lie on the centre ray, and the near one does not shield the far one: a ray goes on
  // and collects what is behind.
  ASSERT_EQ(pump->blow(), 2);
  // The first push is wiped out, so an upward speed at the end can only come from the second.
  far->getBody()->SetLinearVelocity(b2Vec2(0, 0));
  // The near ball goes in the next step; the pump knows only what its rays find then.
  scene->scheduleObjectRemoval(near);
  run(1);
  EXPECT_EQ(pump->blow(), 1);
  EXPECT_LT(far->getBody()->GetLinearVelocity().y, 0.0f);
}

TEST_F(PumpTest, BlockedObjectTouchesLeaveThePumpAlone) {
  Pump* pump = addPump();
  DesignedBall* ball = ballAt(0.5f, 0);
  scene->objectTouchesBlocked = true;
  // The touch goes through the scene here, not straight to the pump, because the block is the
  // scene's. The ball is the witness: it stays at rest while touches are blocked and moves with
  // the same tap afterwards.
  scene->onTouchDown(kPumpX, kPumpY, 0);
  EXPECT_EQ(ball->getBody()->GetLinearVelocity().Length(), 0.0f);
  scene->objectTouchesBlocked = false;
  scene->onTouchDown(kPumpX, kPumpY, 0);
  EXPECT_LT(ball->getBody()->GetLinearVelocity().y, 0.0f);
  EXPECT_EQ(pump->getAnimation()->rotation, 0.0f);
}

}  // namespace
