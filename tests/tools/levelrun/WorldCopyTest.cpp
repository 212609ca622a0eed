/*
 * Builds a small Box2D scene, copies it with copyWorld and holds the copy against its source. One
 * test steps both worlds side by side and then wants equal poses, float for float; the other
 * leaves a mouse joint in the source and wants it missing from the copy and counted. The order in
 * which the scene is built matters, because Box2D puts new bodies and joints at the head of its
 * lists and the tests pick them by their place there.
 */
#include "tools/levelrun/WorldCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// CreateFixture clones the shape, so the local circle may go when this returns.
b2Body* ball(b2World& world, b2BodyType type, b2Vec2 at, float radius, float density) {
  b2BodyDef def;
  def.type = type;
  def.position = at;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape shape;
  shape.m_radius = radius;
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.density = density;
  fixture.friction = 0.4f;
  fixture.restitution = 0.3f;
  body->CreateFixture(&fixture);
  return body;
}

// A chain of distance joints with slack under a hook, a wheel on a motorised revolute joint with
// limits, a sensor, a floor the chain falls onto and a touch joint the copy cannot take.
void level(b2World& world) {
  b2Body* hook = ball(world, b2_staticBody, {1, 0.2f}, 0.02f, 0);
  b2Body* previous = hook;
  for (int i = 0; i < 12; ++i) {
    b2Body* link = ball(world, b2_dynamicBody, {1.0f + 0.04f * static_cast<float>(i + 1), 0.2f}, 0.01f, 1);
    b2DistanceJointDef rope;
    rope.Initialize(previous, link, previous->GetPosition(), link->GetPosition());
    // Initialize sets both limits to the distance between the anchors, so the slack has to be
    // given after it: with 0 to 0.04, the spacing of the links, the rope can fold but not stretch.
    rope.minLength = 0;
    rope.maxLength = 0.04f;
    rope.stiffness = 0;
    world.CreateJoint(&rope);
    previous = link;
  }
  const b2BodyDef ground;
  b2Body* floor = world.CreateBody(&ground);
  b2PolygonShape box;
  box.SetAsBox(3, 0.1f, {1, 1.2f}, 0.1f);
  floor->CreateFixture(&box, 0);
  b2Body* sensor = ball(world, b2_staticBody, {1.3f, 0.6f}, 0.1f, 0);
  sensor->GetFixtureList()->SetSensor(true);
  b2Body* wheel = ball(world, b2_dynamicBody, {0.5f, 0.8f}, 0.1f, 2);
  b2RevoluteJointDef pin;
  pin.Initialize(floor, wheel, wheel->GetPosition());
  pin.enableMotor = true;
  pin.motorSpeed = -1.3f;
  pin.maxMotorTorque = 20;
  pin.enableLimit = true;
  pin.lowerAngle = -1;
  pin.upperAngle = 2;
  world.CreateJoint(&pin);
  // Made after the other joints, so it heads the joint list, where the first test finds it to
  // destroy it.
  b2MouseJointDef touch;
  touch.bodyA = floor;
  touch.bodyB = previous;
  touch.target = previous->GetPosition();
  touch.maxForce = 5;
  world.CreateJoint(&touch);
}

// Poses in list order, newest body first; comparing by index therefore also needs the copy to keep
// its source's body order.
std::vector<b2Transform> poses(const b2World& world) {
  std::vector<b2Transform> out;
  for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) out.push_back(body->GetTransform());
  return out;
}

TEST(WorldCopyTest, AFreshCopyStepsExactlyAsItsSourceWithoutTheTouchJoint) {
  b2World source({0, 10});
  level(source);
  source.DestroyJoint(source.GetJointList());  // the touch joint, newest first
  const WorldCopy copy = copyWorld(source);
  ASSERT_NE(copy.world, nullptr);
  EXPECT_EQ(copy.skippedJoints, 0);
  EXPECT_EQ(copy.world->GetBodyCount(), source.GetBodyCount());
  EXPECT_EQ(copy.world->GetJointCount(), source.GetJointCount());
  const std::vector<b2Transform> start = poses(source);
  // Both worlds get the same step and iteration counts, about two seconds in all, so a difference
  // can only come from the copy.
  for (int step = 0; step < 120; ++step) {
    source.Step(0.0167f, 15, 30);
    copy.world->Step(0.0167f, 15, 30);
  }
  const std::vector<b2Transform> a = poses(source), b = poses(*copy.world);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].p.x, b[i].p.x) << "body " << i;
    EXPECT_EQ(a[i].p.y, b[i].p.y) << "body " << i;
    EXPECT_EQ(a[i].q.s, b[i].q.s) << "body " << i;
  }
  // The wheel (made last, so first in the list) turned and the chain's end (fourth) fell: the comparison saw motion.
  EXPECT_GT(std::abs(a[0].q.s - start[0].q.s), 0.1f);
  // Gravity is +10, so a fall makes y grow. The list runs wheel, sensor, floor, last link, which
  // puts the link at index 3.
  EXPECT_GT(a[3].p.y - start[3].p.y, 0.2f);
}

TEST(WorldCopyTest, ATouchJointIsLeftOutAndCounted) {
  b2World source({0, 10});
  level(source);
  const WorldCopy copy = copyWorld(source);
  // The level has 12 rope joints, the pin and the touch joint, 14 in all; the copy keeps 13.
  EXPECT_EQ(copy.skippedJoints, 1);
  EXPECT_EQ(copy.world->GetJointCount(), source.GetJointCount() - 1);
}

}  // namespace
