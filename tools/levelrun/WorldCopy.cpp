/*
 * Rebuilds a Box2D world inside a new one, using the getters of the source and the definitions of
 * the library. World settings come first, then each body with its fixtures and mass, and last the
 * joints, whose ends are looked up in a map from source body to copied body. Contacts and the
 * impulses gathered in earlier steps are not carried over, so the copy finds its contacts anew
 * when it is first stepped.
 */
#include "tools/levelrun/WorldCopy.h"

#include <unordered_map>
#include <vector>

namespace {

// Box2D puts a new body, fixture or joint at the head of its list; made in reverse list order,
// the copy's lists keep the source's order, and so does the order in which the solver visits them.
template <typename T, typename Next>
std::vector<T*> inCreationOrder(T* head, Next next) {
  // With bodies made A, B, C the source's list reads C, B, A. This returns A, B, C, and creating
  // them in that order leaves C at the head again.
  std::vector<T*> items;
  for (T* item = head; item; item = next(item)) items.push_back(item);
  return {items.rbegin(), items.rend()};
}

b2Body* copyBody(b2World& target, const b2Body& body) {
  b2BodyDef def;
  def.type = body.GetType();
  def.position = body.GetPosition();
  def.angle = body.GetAngle();
  def.linearVelocity = body.GetLinearVelocity();
  def.angularVelocity = body.GetAngularVelocity();
  def.linearDamping = body.GetLinearDamping();
  def.angularDamping = body.GetAngularDamping();
  def.allowSleep = body.IsSleepingAllowed();
  def.awake = body.IsAwake();
  def.fixedRotation = body.IsFixedRotation();
  def.bullet = body.IsBullet();
  def.enabled = body.IsEnabled();
  def.gravityScale = body.GetGravityScale();
  b2Body* copy = target.CreateBody(&def);
  for (const b2Fixture* fixture : inCreationOrder(body.GetFixtureList(), [](const b2Fixture* f) { return f->GetNext(); })) {
    // CreateFixture clones the shape it is given, so the copy does not share shapes with the
    // source.
    b2FixtureDef fixtureDef;
    fixtureDef.shape = fixture->GetShape();
    fixtureDef.friction = fixture->GetFriction();
    fixtureDef.restitution = fixture->GetRestitution();
    fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
    fixtureDef.density = fixture->GetDensity();
    fixtureDef.isSensor = fixture->IsSensor();
    fixtureDef.filter = fixture->GetFilterData();
    copy->CreateFixture(&fixtureDef);
  }
  // Masses the game set by hand, not from the fixtures.
  if (def.type == b2_dynamicBody) {
    // Must follow the fixtures: each one with a density makes Box2D compute the mass again, which
    // would overwrite values set earlier.
    b2MassData mass;
    body.GetMassData(&mass);
    copy->SetMassData(&mass);
  }
  return copy;
}

// a and b are the copied bodies that stand for the joint's two ends. False means that nothing was
// created for a joint of another kind.
bool copyJoint(b2World& target, b2Joint& joint, b2Body* a, b2Body* b) {
  switch (joint.GetType()) {
    case e_distanceJoint: {
      auto& source = static_cast<b2DistanceJoint&>(joint);
      b2DistanceJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.collideConnected = joint.GetCollideConnected();
      def.localAnchorA = source.GetLocalAnchorA();
      def.localAnchorB = source.GetLocalAnchorB();
      // The stored length is copied rather than measured by the definition's Initialize, which
      // takes the present distance: a link of length 1 stretched to 1.2 would then rest at 1.2.
      def.length = source.GetLength();
      def.minLength = source.GetMinLength();
      def.maxLength = source.GetMaxLength();
      def.stiffness = source.GetStiffness();
      def.damping = source.GetDamping();
      target.CreateJoint(&def);
      return true;
    }
    case e_revoluteJoint: {
      auto& source = static_cast<b2RevoluteJoint&>(joint);
      b2RevoluteJointDef def;
      def.bodyA = a;
      def.bodyB = b;
      def.collideConnected = joint.GetCollideConnected();
      def.localAnchorA = source.GetLocalAnchorA();
      def.localAnchorB = source.GetLocalAnchorB();
      // Limits count from this angle. With limits at 0.6 and the bodies now turned by 0.5, 0.1 is
      // left; a reference taken from the present pose would allow another 0.6.
      def.referenceAngle = source.GetReferenceAngle();
      def.enableLimit = source.IsLimitEnabled();
      def.lowerAngle = source.GetLowerLimit();
      def.upperAngle = source.GetUpperLimit();
      def.enableMotor = source.IsMotorEnabled();
      def.motorSpeed = source.GetMotorSpeed();
      def.maxMotorTorque = source.GetMaxMotorTorque();
      target.CreateJoint(&def);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

WorldCopy copyWorld(const b2World& source) {
  WorldCopy copy;
  copy.world = std::make_unique<b2World>(source.GetGravity());
  b2World& target = *copy.world;
  target.SetAllowSleeping(source.GetAllowSleeping());
  target.SetWarmStarting(source.GetWarmStarting());
  target.SetContinuousPhysics(source.GetContinuousPhysics());
  target.SetSubStepping(source.GetSubStepping());
  // Joints of the source name the source's bodies; this map leads to their copies, so it must be
  // filled before the first joint.
  std::unordered_map<const b2Body*, b2Body*> bodies;
  for (const b2Body* body : inCreationOrder(source.GetBodyList(), [](const b2Body* b) { return b->GetNext(); })) {
    bodies[body] = copyBody(target, *body);
  }
  // Box2D hands out its joint list only through a non-const world.
  b2Joint* joints = const_cast<b2World&>(source).GetJointList();
  for (b2Joint* joint : inCreationOrder(joints, [](b2Joint* j) { return j->GetNext(); })) {
    if (!copyJoint(target, *joint, bodies[joint->GetBodyA()], bodies[joint->GetBodyB()])) ++copy.skippedJoints;
  }
  return copy;
}
