/*
 * Adapts calls to the Box2D API: user data as plain pointers, pushes that wake the body, ropes and
 * springs built on distance joints, and fixtures checked before Box2D sees them. Springs are given
 * by frequency and damping ratio; createDistanceJoint makes the joint first, and updateSpring then
 * turns them into stiffness and damping through effectiveMass. The triangle and box makers reject
 * or widen degenerate shapes, and ensureMass gives a massless dynamic body a mass of 1.
 */
#include "game/level/physics/Box2DCompat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Box2DCompat {
namespace {

void* toPointer(uintptr_t value) { return reinterpret_cast<void*>(value); }
uintptr_t fromPointer(void* object) { return reinterpret_cast<uintptr_t>(object); }

const char* named(const char* nodeName) { return nodeName && *nodeName ? nodeName : "(unnamed)"; }

// Inverse rotational inertia about the centre of mass (0 for fixed rotation or no mass).
float inverseInertia(const b2Body* body) {
  // Box2D keeps a static or kinematic body's mass, inertia and centre at zero: the sum below
  // would give 0 too.
  if (body->GetType() != b2_dynamicBody) return 0.0f;
  const b2Vec2 centre = body->GetLocalCenter();
  // GetInertia is about the body's origin, so the part due to the centre's distance from it is
  // taken off. Inertia 20, mass 2 and a centre 3 from the origin leave 20 - 18 = 2, and the result
  // is 0.5.
  const float inertia = body->GetInertia() - body->GetMass() * b2Dot(centre, centre);
  return inertia > 0.0f ? 1.0f / inertia : 0.0f;
}

float inverseMass(const b2Body* body) {
  const float mass = body->GetMass();
  return body->GetType() == b2_dynamicBody && mass > 0.0f ? 1.0f / mass : 0.0f;
}

}  // namespace

void setUserData(b2Body* body, void* object) { body->GetUserData().pointer = fromPointer(object); }
void setUserData(b2Fixture* fixture, void* object) { fixture->GetUserData().pointer = fromPointer(object); }
void* getUserData(const b2Fixture* fixture) {
  return toPointer(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}
void setUserData(b2Joint* joint, void* object) { joint->GetUserData().pointer = fromPointer(object); }
void* getUserData(const b2Joint* joint) { return toPointer(const_cast<b2Joint*>(joint)->GetUserData().pointer); }

// Passing true wakes a sleeping body; without it Box2D would drop the push. The same holds for the
// four functions below.
void applyLinearImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point) {
  body->ApplyLinearImpulse(impulse, point, true);
}
void applyForce(b2Body* body, const b2Vec2& force, const b2Vec2& point) { body->ApplyForce(force, point, true); }
void applyForceToCenter(b2Body* body, const b2Vec2& force) { body->ApplyForceToCenter(force, true); }
void applyTorque(b2Body* body, float torque) { body->ApplyTorque(torque, true); }
void applyAngularImpulse(b2Body* body, float impulse) { body->ApplyAngularImpulse(impulse, true); }

void makeDynamic(b2Body* body) {
  body->SetType(b2_dynamicBody);
  ensureMass(body);
}

void ensureMass(b2Body* body) {
  if (!body || body->GetType() != b2_dynamicBody || body->GetMass() > 0.0f) return;
  b2MassData unit;
  // Read first so that the centre and inertia are handed back as they were and the mass alone is
  // replaced.
  body->GetMassData(&unit);
  unit.mass = 1.0f;
  body->SetMassData(&unit);
}

void setActive(b2Body* body, bool active) { body->SetEnabled(active); }
bool isActive(const b2Body* body) { return body->IsEnabled(); }

b2DistanceJoint* createRopeJoint(b2World* world, b2Body* bodyA, b2Body* bodyB, const b2Vec2& localAnchorA,
                                 const b2Vec2& localAnchorB, float maxLength, bool collideConnected) {
  b2DistanceJointDef def;
  def.bodyA = bodyA;
  def.bodyB = bodyB;
  def.localAnchorA = localAnchorA;
  def.localAnchorB = localAnchorB;
  def.length = maxLength;
  def.minLength = 0.0f;
  def.maxLength = maxLength;
  // Without stiffness nothing pulls inside the range: with maxLength 2 the bodies move freely at
  // 1.5 and are held at 2.
  def.stiffness = 0.0f;
  def.damping = 0.0f;
  def.collideConnected = collideConnected;
  return static_cast<b2DistanceJoint*>(world->CreateJoint(&def));
}

b2DistanceJoint* createDistanceJoint(b2World* world, const DistanceJointDef& def) {
  b2DistanceJointDef box2d;
  box2d.bodyA = def.bodyA;
  box2d.bodyB = def.bodyB;
  box2d.localAnchorA = def.localAnchorA;
  box2d.localAnchorB = def.localAnchorB;
  box2d.length = def.length;
  box2d.collideConnected = def.collideConnected;
  if (def.frequencyHz > 0.0f) {
    // A spring: free to stretch and shrink, pulled back towards the rest length.
    box2d.minLength = 0.0f;
    box2d.maxLength = FLT_MAX;
  } else {
    // Frequency 0 was a rigid rod, not a loose link.
    box2d.minLength = def.length;
    box2d.maxLength = def.length;
  }
  auto* joint = static_cast<b2DistanceJoint*>(world->CreateJoint(&box2d));
  // Comes after CreateJoint because the effective mass is worked out from the joint's bodies and
  // anchors.
  updateSpring(joint, def.frequencyHz, def.dampingRatio);
  return joint;
}

float effectiveMass(b2DistanceJoint* joint) {
  b2Body* a = joint->GetBodyA();
  b2Body* b = joint->GetBodyB();
  // The joint's own anchors (GetAnchorA/B), without the virtual calls: this runs every frame.
  const b2Vec2 pA = b2Mul(a->GetTransform(), joint->GetLocalAnchorA());
  const b2Vec2 pB = b2Mul(b->GetTransform(), joint->GetLocalAnchorB());
  b2Vec2 axis = pB - pA;
  // Anchors this close give no usable direction; with a zero axis the turning terms drop out and
  // the masses alone count.
  if (axis.Normalize() < b2_linearSlop) axis.SetZero();
  const float crA = b2Cross(pA - a->GetWorldCenter(), axis);
  const float crB = b2Cross(pB - b->GetWorldCenter(), axis);
  // Two dynamic bodies of mass 2 joined at their centres give 0.5 + 0.5 = 1, so an effective mass
  // of 1. Two bodies that are not dynamic give 0, and the spring then has no force.
  const float invMass = inverseMass(a) + inverseInertia(a) * crA * crA + inverseMass(b) + inverseInertia(b) * crB * crB;
  return invMass > 0.0f ? 1.0f / invMass : 0.0f;
}

void updateSpring(b2DistanceJoint* joint, float frequencyHz, float dampingRatio) {
  if (frequencyHz <= 0.0f) {
    joint->SetStiffness(0.0f);
    joint->SetDamping(0.0f);
    return;
  }
  const float mass = effectiveMass(joint);
  const float omega = 2.0f * b2_pi * frequencyHz;
  // Mass 1, 2 Hz and ratio 0.5 give omega 12.57, stiffness 157.9 and damping 12.57. The effective
  // mass depends on where the bodies are now, so the values go stale as they move.
  joint->SetStiffness(mass * omega * omega);
  joint->SetDamping(2.0f * mass * dampingRatio * omega);
}

bool isUsableTriangle(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
  // Box2D merges corners closer than half its slop, which would leave fewer than three.
  const float weld = 0.5f * b2_linearSlop;
  const float weldSquared = weld * weld;
  const float ab = b2DistanceSquared(a, b), bc = b2DistanceSquared(b, c), ca = b2DistanceSquared(c, a);
  if (ab < weldSquared || bc < weldSquared || ca < weldSquared) return false;
  // Twice the area, with room for the rounding of Box2D's own hull and centroid arithmetic on
  // long slivers.
  const float doubleArea = std::fabs(b2Cross(b - a, c - a));
  const float longest = std::max({ab, bc, ca});
  // Written so that a NaN corner fails too, since a comparison with NaN is false.
  return doubleArea > 4.0f * b2_epsilon * (1.0f + longest);
}

b2Fixture* createTriangleFixture(b2Body* body, b2Vec2 a, b2Vec2 b, b2Vec2 c, const b2FixtureDef& settings,
                                 const char* nodeName) {
  if (!isUsableTriangle(a, b, c)) {
    std::fprintf(stderr, "krel2: level node %s: skipped a triangle without area (%g,%g %g,%g %g,%g)\n",
                 named(nodeName), a.x, a.y, b.x, b.y, c.x, c.y);
    return nullptr;
  }
  // Turns a clockwise triangle round: (0,0), (0,1), (1,0) gives -1, so b and c change places.
  if (b2Cross(b - a, c - b) < 0.0f) std::swap(b, c);
  const b2Vec2 corners[3] = {a, b, c};
  b2PolygonShape shape;
  shape.Set(corners, 3);
  b2FixtureDef def = settings;
  def.shape = &shape;
  return body->CreateFixture(&def);
}

b2Fixture* createBoxFixture(b2Body* body, float halfWidth, float halfHeight, const b2FixtureDef& settings,
                            const char* nodeName) {
  const float least = b2_linearSlop;
  // The negated tests catch NaN as well as thin or negative sizes. std::max passes a NaN first
  // argument through, hence the two checks after it.
  if (!(halfWidth >= least) || !(halfHeight >= least)) {
    std::fprintf(stderr, "krel2: level node %s: a box of %g x %g m is too thin, widened to %g m\n", named(nodeName),
                 2.0f * halfWidth, 2.0f * halfHeight, 2.0f * least);
    halfWidth = std::max(halfWidth, least);
    halfHeight = std::max(halfHeight, least);
    if (std::isnan(halfWidth)) halfWidth = least;
    if (std::isnan(halfHeight)) halfHeight = least;
  }
  b2PolygonShape shape;
  shape.SetAsBox(halfWidth, halfHeight);
  b2FixtureDef def = settings;
  def.shape = &shape;
  return body->CreateFixture(&def);
}

}  // namespace Box2DCompat
