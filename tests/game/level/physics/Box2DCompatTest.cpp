/*
 * Checks the helpers that give the older Box2D interface its behaviour on top of 2.4: user data,
 * activation, impulses, mass of bodies made dynamic, rope and spring joints, and fixtures from
 * awkward geometry. Each test builds its own small World, creates bodies in it, applies a helper
 * and then reads the state or steps the simulation to see the effect. Springs need the most care,
 * since their stiffness is set from a frequency and the mass they move; updateSpring is therefore
 * called before each step, and effectiveMass is compared with a separate calculation.
 */
#include "game/level/physics/Box2DCompat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A world with y pointing down and a static ground body at the origin. The ground has no fixture,
// so it serves as a joint anchor that nothing can hit. The world owns its bodies, so pointers
// taken from it end with this object.
struct World {
  b2World world{b2Vec2(0.0f, 10.0f)};
  b2Body* ground = nullptr;

  World() {
    b2BodyDef def;
    ground = world.CreateBody(&def);
  }
  // The mass follows from density and radius: with the defaults it is 1 x pi x 0.05 x 0.05, about
  // 0.00785 kg. Density 0 leaves Box2D with a massless dynamic body.
  b2Body* ball(const b2Vec2& at, float radius = 0.05f, float density = 1.0f) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    body->CreateFixture(&circle, density);
    return body;
  }
  void run(int steps, float dt = kStep) {
    for (int i = 0; i < steps; ++i) world.Step(dt, 8, 3);
  }
};

}  // namespace

TEST(Box2DCompat, UserDataHoldsThePointer) {
  World w;
  int owner = 0;
  b2Body* body = w.ball(b2Vec2(0, 0));
  EXPECT_EQ(Box2DCompat::getUserData(body), nullptr);
  Box2DCompat::setUserData(body, &owner);
  EXPECT_EQ(Box2DCompat::getUserData(body), &owner);
  // Body and fixture have separate slots, so storing the pointer on one does not fill the other.
  Box2DCompat::setUserData(body->GetFixtureList(), &owner);
  EXPECT_EQ(Box2DCompat::getUserData(body->GetFixtureList()), &owner);
}

TEST(Box2DCompat, ActiveIsEnabled) {
  World w;
  b2Body* body = w.ball(b2Vec2(0, 0));
  Box2DCompat::setActive(body, false);
  EXPECT_FALSE(Box2DCompat::isActive(body));
  // Asking Box2D directly shows that the pair of helpers changes the real state and does not
  // merely agree with itself.
  EXPECT_FALSE(body->IsEnabled());
  Box2DCompat::setActive(body, true);
  EXPECT_TRUE(Box2DCompat::isActive(body));
}

TEST(Box2DCompat, ImpulsesWakeTheBody) {
  World w;
  b2Body* body = w.ball(b2Vec2(0, 0));
  // Box2D drops an impulse on a sleeping body unless told to wake it, and putting a body to sleep
  // clears its velocity. Any speed seen afterwards must come from the impulse.
  body->SetAwake(false);
  Box2DCompat::applyLinearImpulse(body, b2Vec2(1, 0), body->GetWorldCenter());
  EXPECT_TRUE(body->IsAwake());
  EXPECT_GT(body->GetLinearVelocity().x, 0.0f);
  body->SetAwake(false);
  Box2DCompat::applyAngularImpulse(body, 0.001f);
  EXPECT_TRUE(body->IsAwake());
}

// A static body made dynamic keeps the mass of its fixtures; without density it weighs a
// kilogram, so gravity and impulses move it (2.4.1 alone would leave it massless and still).
TEST(Box2DCompat, ABodyMadeDynamicHasMass) {
  struct Case {
    const char* what;
    float density;
    float mass;
  };
  // The dense ball weighs 2 x pi x 0.05 x 0.05, about 0.0157 kg; the other has no mass of its own
  // and gets the 1 kg.
  const Case cases[] = {{"dense", 2.0f, 2.0f * b2_pi * 0.05f * 0.05f}, {"no density", 0.0f, 1.0f}};
  for (const Case& c : cases) {
    World w;
    b2Body* body = w.ball(b2Vec2(0, 0), 0.05f, c.density);
    // Becoming static sets the body's mass to zero, so makeDynamic has to work it out again from
    // the fixtures.
    body->SetType(b2_staticBody);
    Box2DCompat::makeDynamic(body);
    EXPECT_EQ(body->GetType(), b2_dynamicBody) << c.what;
    EXPECT_NEAR(body->GetMass(), c.mass, 1e-6f) << c.what;
    // An impulse as large as the mass changes the speed by exactly 1 m/s, whichever mass the case
    // has. Applied at the centre, it causes no spin.
    Box2DCompat::applyLinearImpulse(body, b2Vec2(body->GetMass(), 0), body->GetWorldCenter());
    EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f, 1e-5f) << c.what;
    // Ten steps under a gravity of 10 add about 1.67 m/s, clearly above the limit of 1.
    w.run(10);
    EXPECT_GT(body->GetLinearVelocity().y, 1.0f) << c.what << ": falls";
  }
}

// A rope link pulls only when stretched to its length: a ball hanging from it feels the pull
// of its weight; a ball resting closer than the link feels none.
TEST(Box2DCompat, RopeLinkPullsOnlyWhenTaut) {
  struct Case {
    const char* name;
    float startBelow;  // metres below the anchor
    bool taut;
  };
  // The link is 0.5 m long, so the first ball starts at its full length and the second 0.3 m short
  // of it.
  const Case cases[] = {{"hanging", 0.5f, true}, {"slack on a shelf", 0.2f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    b2Body* ball = w.ball(b2Vec2(0, c.startBelow));
    if (!c.taut) {
      // A shelf just under the ball keeps it from falling to the end of the link (a body of
      // its own: the ball does not collide with the body it is linked to).
      b2BodyDef shelfDef;
      b2Body* shelfBody = w.world.CreateBody(&shelfDef);
      b2PolygonShape shelf;
      // The shelf's centre is at 0.26 m and its half height is 0.01, which puts its top at 0.25,
      // exactly the lowest point of the ball.
      shelf.SetAsBox(1.0f, 0.01f, b2Vec2(0, c.startBelow + 0.05f + 0.01f), 0.0f);
      shelfBody->CreateFixture(&shelf, 0.0f);
    }
    b2DistanceJoint* link =
        Box2DCompat::createRopeJoint(&w.world, w.ground, ball, b2Vec2(0, 0), b2Vec2(0, 0), 0.5f);
    w.run(60);
    // Box2D keeps the impulse of the last step; multiplying by the steps per second, 60, turns it
    // into a force that can be compared with the weight.
    const float pull = link->GetReactionForce(60.0f).Length();
    const float weight = ball->GetMass() * 10.0f;
    if (c.taut) {
      EXPECT_NEAR(pull, weight, 0.05f * weight);
      EXPECT_NEAR(b2Distance(ball->GetPosition(), b2Vec2(0, 0)), 0.5f, 0.01f);
    } else {
      EXPECT_LT(pull, 0.01f * weight);
    }
  }
}

// A 2.2 spring of 10 Hz on a ball: stretched and let go, it swings with a period of 0.1 s.
TEST(Box2DCompat, FrequencySpringKeepsItsPeriod) {
  World w;
  w.world.SetGravity(b2Vec2(0, 0));
  // The ball starts 0.6 m from the anchor of a 0.5 m spring, so it is released with 0.1 m of
  // stretch. Gravity is off, which keeps the swing centred on the spring's length.
  b2Body* ball = w.ball(b2Vec2(0, 0.6f), 0.05f, 3.0f);
  Box2DCompat::DistanceJointDef def;
  def.bodyA = w.ground;
  def.bodyB = ball;
  def.length = 0.5f;
  def.frequencyHz = 10.0f;
  def.dampingRatio = 0.0f;
  b2DistanceJoint* spring = Box2DCompat::createDistanceJoint(&w.world, def);
  // The ground cannot move and the ball is held at its centre, so no rotation takes part and the
  // spring moves just the ball's mass.
  EXPECT_NEAR(Box2DCompat::effectiveMass(spring), ball->GetMass(), 1e-6f);

  // Small steps so the integrator itself adds little to the period.
  const float dt = 1.0f / 2000.0f;
  std::vector<float> upCrossings;
  float previous = ball->GetPosition().y - 0.5f;
  for (int i = 1; i <= 2000 && upCrossings.size() < 6; ++i) {
    Box2DCompat::updateSpring(spring, def.frequencyHz, def.dampingRatio);
    w.world.Step(dt, 8, 3);
    const float stretch = ball->GetPosition().y - 0.5f;
    // Passing the rest length from short to long happens once per swing. Counting both directions
    // would measure half periods.
    if (previous < 0.0f && stretch >= 0.0f) upCrossings.push_back(i * dt);
    previous = stretch;
  }
  ASSERT_GE(upCrossings.size(), 3u);
  // Six crossings enclose five periods, hence the division by one less than the count. Averaging
  // over several swings reduces the error of locating a crossing to a whole step.
  const float period = (upCrossings.back() - upCrossings.front()) / static_cast<float>(upCrossings.size() - 1);
  EXPECT_NEAR(period, 0.1f, 0.003f);
}

// Frequency 0 meant a rigid rod: the link neither stretches under a load nor shrinks.
TEST(Box2DCompat, ZeroFrequencyHoldsItsLength) {
  World w;
  // The ball starts level with the anchor, so gravity acts across the link at first and then loads
  // it more and more as the ball swings down.
  b2Body* ball = w.ball(b2Vec2(0.4f, 0.0f));
  Box2DCompat::DistanceJointDef def;
  def.bodyA = w.ground;
  def.bodyB = ball;
  def.length = 0.4f;
  Box2DCompat::createDistanceJoint(&w.world, def);
  // With y pointing down the lowest point is the largest y. A full swing reaches the link's length
  // of 0.4 m.
  float lowest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    w.run(1);
    ASSERT_NEAR(b2Distance(ball->GetPosition(), b2Vec2(0, 0)), 0.4f, 0.002f) << "step " << i;
    lowest = std::max(lowest, ball->GetPosition().y);
  }
  // It swung down like a pendulum instead of falling.
  EXPECT_NEAR(lowest, 0.4f, 0.005f);
}

TEST(Box2DCompat, TrianglesBox2DWouldRefuseAreSkipped) {
  struct Case {
    const char* name;
    b2Vec2 a, b, c;
    bool usable;
  };
  // Either winding is accepted. The welded case has two corners 0.0002 m apart, which Box2D merges
  // because that is under half its slop, leaving two corners; the sliver has three distinct
  // corners but almost no height.
  const Case cases[] = {
      {"counter-clockwise", {0, 0}, {0.1f, 0}, {0, 0.1f}, true},
      {"clockwise", {0, 0}, {0, 0.1f}, {0.1f, 0}, true},
      {"sliver", {0, 0}, {1.0f, 0}, {0.5f, 1e-7f}, false},
      {"collinear", {0, 0}, {0.5f, 0.5f}, {1.0f, 1.0f}, false},
      {"corners welded", {0, 0}, {0.0002f, 0}, {0, 0.1f}, false},
      {"a point", {0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = w.world.CreateBody(&def);
    b2FixtureDef settings;
    settings.density = 1.0f;
    b2Fixture* fixture = Box2DCompat::createTriangleFixture(body, c.a, c.b, c.c, settings, "polygon_test");
    EXPECT_EQ(fixture != nullptr, c.usable);
    // The predicate and the creating function must agree, so that a caller may ask first and rely
    // on getting a fixture.
    EXPECT_EQ(Box2DCompat::isUsableTriangle(c.a, c.b, c.c), c.usable);
    if (fixture) {
      const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
      EXPECT_EQ(shape->m_count, 3);
      EXPECT_GT(body->GetMass(), 0.0f);
    }
    // A body whose triangle was refused has no fixtures, and stepping it must work too.
    w.run(2);
  }
}

TEST(Box2DCompat, ThinBoxGetsTheLeastSize) {
  World w;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = w.world.CreateBody(&def);
  b2FixtureDef settings;
  settings.density = 1.0f;
  // The sizes are half extents, and a half height of 0 would be a degenerate polygon. It is raised
  // to one slop, so the bounds are 2 x 0.001 plus 2 x 0.002 for the skin, 0.006 m high.
  b2Fixture* fixture = Box2DCompat::createBoxFixture(body, 0.1f, 0.0f, settings, "rectangle_plank");
  ASSERT_NE(fixture, nullptr);
  b2AABB box = fixture->GetAABB(0);
  EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 2.0f * b2_linearSlop + 2.0f * b2_polygonRadius, 1e-5f);
  EXPECT_GT(body->GetMass(), 0.0f);
  w.run(2);
}

// The mass a spring moves, bit for bit as the joint's own anchors and the bodies' mass data give
// it, whatever the bodies are (fixed, moved by a script, off-centre, turned, unable to turn).
TEST(Box2DCompat, EffectiveMassFollowsAnchorsAndMasses) {
  World w;
  // The independent calculation: add each body's inverse mass and its inverse inertia times the
  // squared lever arm about the joint's axis, then invert the sum. Two bodies that cannot move
  // give 0 instead of a division by zero.
  auto reference = [](b2DistanceJoint* joint) {
    const b2Body* bodies[2] = {joint->GetBodyA(), joint->GetBodyB()};
    const b2Vec2 anchors[2] = {joint->GetAnchorA(), joint->GetAnchorB()};
    b2Vec2 axis = anchors[1] - anchors[0];
    // Anchors closer than the slop define no direction. A zero axis removes the rotational part
    // and leaves the plain masses.
    if (axis.Normalize() < b2_linearSlop) axis.SetZero();
    float invMass = 0.0f;
    for (int i = 0; i < 2; ++i) {
      const b2Body* body = bodies[i];
      const float mass = body->GetMass();
      const b2Vec2 centre = body->GetLocalCenter();
      // Box2D reports inertia about the body's origin, so the part due to an off-centre mass is
      // taken away to get the inertia about the centre of mass.
      const float inertia = body->GetInertia() - mass * b2Dot(centre, centre);
      const float cr = b2Cross(anchors[i] - body->GetWorldCenter(), axis);
      invMass += body->GetType() == b2_dynamicBody && mass > 0.0f ? 1.0f / mass : 0.0f;
      invMass += (inertia > 0.0f ? 1.0f / inertia : 0.0f) * cr * cr;
    }
    return invMass > 0.0f ? 1.0f / invMass : 0.0f;
  };
  // The body is created dynamic and gets its final type after the fixture, so static and kinematic
  // boxes have gone through the change that clears their mass. A centre other than zero moves the
  // centre of mass off the body's origin.
  auto box = [&](b2BodyType type, const b2Vec2& at, const b2Vec2& centre, bool fixedRotation) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    def.fixedRotation = fixedRotation;
    b2Body* body = w.world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(0.2f, 0.1f, centre, 0.3f);
    body->CreateFixture(&shape, 2.0f);
    body->SetType(type);
    return body;
  };
  struct Case {
    const char* name;
    b2Body* a;
    b2Body* b;
    b2Vec2 anchorA, anchorB;
  };
  const Case cases[] = {
      {"fixed ground to a centred ball", w.ground, w.ball(b2Vec2(0.3f, 1.0f)), {0, 0}, {0, 0}},
      {"fixed box to an off-centre box", box(b2_staticBody, {1, 0}, {0.1f, 0}, false),
       box(b2_dynamicBody, {1.5f, 1}, {0.05f, -0.1f}, false), {0.1f, 0.05f}, {-0.15f, 0.02f}},
      {"scripted box to a ball", box(b2_kinematicBody, {2, 0}, {0, 0.1f}, false), w.ball(b2Vec2(2.2f, 0.6f)),
       {0.2f, 0}, {0.01f, 0}},
      {"two turning boxes", box(b2_dynamicBody, {3, 0}, {0, 0}, false), box(b2_dynamicBody, {3.4f, 0.7f}, {0.1f, 0.1f}, false),
       {0.1f, -0.05f}, {0, 0.1f}},
      {"a box that cannot turn", box(b2_dynamicBody, {4, 0}, {0, 0}, true), w.ball(b2Vec2(4.1f, 0.8f)), {0.15f, 0}, {0, 0}},
      {"anchors together", w.ball(b2Vec2(5, 0)), w.ball(b2Vec2(5, 0)), {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box2DCompat::DistanceJointDef def;
    def.bodyA = c.a;
    def.bodyB = c.b;
    def.localAnchorA = c.anchorA;
    def.localAnchorB = c.anchorB;
    def.frequencyHz = 10.0f;
    auto* joint = Box2DCompat::createDistanceJoint(&w.world, def);
    // Nothing is stepped here. Turning a body moves its anchor at once, so the result has to
    // follow the current transforms and not values stored by the solver at an earlier step.
    for (float angle : {0.0f, 0.8f, 2.9f, -1.7f}) {
      for (b2Body* body : {c.a, c.b}) {
        if (body != w.ground) body->SetTransform(body->GetPosition(), angle);
      }
      // Exact equality requires the same floating-point operations in the same order on both
      // sides. Regrouping the sum in either place can change the last bit and fail this.
      EXPECT_EQ(Box2DCompat::effectiveMass(joint), reference(joint)) << "angle " << angle;
    }
  }
}
