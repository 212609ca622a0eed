#pragma once

#include <box2d/box2d.h>

// The one place where the level code meets what Box2D 2.4.1 does differently from the 2.2 the
// level simulation was tuned with: rope links, frequency springs, user data as a pointer, the
// wake argument of forces and impulses, "active" bodies, and shapes 2.4.1 would assert on.
namespace Box2DCompat {

// User data: the owning object, or null.
void setUserData(b2Body* body, void* object);
// Inline: the per-frame walks over the world's bodies read it for every body.
inline void* getUserData(const b2Body* body) {
  return reinterpret_cast<void*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}
void setUserData(b2Fixture* fixture, void* object);
void* getUserData(const b2Fixture* fixture);
void setUserData(b2Joint* joint, void* object);
void* getUserData(const b2Joint* joint);

// Forces and impulses always wake the body, as they did.
void applyLinearImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point);
void applyForce(b2Body* body, const b2Vec2& force, const b2Vec2& point);
void applyForceToCenter(b2Body* body, const b2Vec2& force);
void applyTorque(b2Body* body, float torque);
void applyAngularImpulse(b2Body* body, float impulse);

void setActive(b2Body* body, bool active);
// A dynamic body whose fixtures have no density weighs 1 kg, as it did before 2.4: 2.4.1 leaves
// it massless, so that neither gravity nor an impulse would move it, and a joint to it divides
// by its zero mass (the whole world then turns to NaN, static bodies included).
void ensureMass(b2Body* body);
// Makes the body dynamic, with a mass (ensureMass).
void makeDynamic(b2Body* body);
bool isActive(const b2Body* body);

// A rope link: the anchors may come closer than maxLength but never farther apart. A distance
// joint with no spring, a minimum of 0 (Box2D raises it to the slop) and the link as maximum;
// its reaction force is the link's pull when taut and zero when slack.
b2DistanceJoint* createRopeJoint(b2World* world, b2Body* bodyA, b2Body* bodyB, const b2Vec2& localAnchorA,
                                 const b2Vec2& localAnchorB, float maxLength, bool collideConnected = false);

// A distance joint as the level code describes it: a rest length with a spring of frequencyHz
// and dampingRatio, or rigid at frequency 0.
struct DistanceJointDef {
  b2Body* bodyA = nullptr;
  b2Body* bodyB = nullptr;
  b2Vec2 localAnchorA{0.0f, 0.0f};
  b2Vec2 localAnchorB{0.0f, 0.0f};
  float length = 1.0f;
  float frequencyHz = 0.0f;
  float dampingRatio = 0.0f;
  bool collideConnected = false;
};

// A spring keeps its meaning only when its stiffness follows the mass the joint currently
// moves along its axis: call updateSpring before every step (a rigid joint needs nothing).
b2DistanceJoint* createDistanceJoint(b2World* world, const DistanceJointDef& def);
void updateSpring(b2DistanceJoint* joint, float frequencyHz, float dampingRatio);
// The mass the joint moves along the line between its anchors (0 between two fixed bodies).
float effectiveMass(b2DistanceJoint* joint);

// A triangle Box2D can take as a polygon: corners apart by more than its weld distance and an
// area that its centroid and mass computations accept.
bool isUsableTriangle(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c);
// Adds the triangle as a fixture, or refuses it (null, with a message naming the node) where
// Box2D would assert. The corners may be in either order.
b2Fixture* createTriangleFixture(b2Body* body, b2Vec2 a, b2Vec2 b, b2Vec2 c, const b2FixtureDef& settings,
                                 const char* nodeName);
// Adds a box centred on the body; a box thinner than the slop is widened to it (with a
// message naming the node), so no fixture of a dynamic body has zero area.
b2Fixture* createBoxFixture(b2Body* body, float halfWidth, float halfHeight, const b2FixtureDef& settings,
                            const char* nodeName);

}  // namespace Box2DCompat
