/*
 * Flies helicopters that catch an object on contact, pull it up beneath them and carry it on a
 * joint. A load passes through the states kCaught, kPulling and kHolding, and a release goes back
 * to kFree. Contact callbacks run inside the physics step, where bodies and joints must not be
 * created or destroyed, so preSolve only records the catch, and releases only queue the joint. The
 * next update does the real work: attach, then destroying queued joints, then pullUp, which makes
 * the new joint.
 */
#include "game/level/objects/Helicopter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Achievement.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

namespace {

constexpr int32_t kHumSound = 262;    // looped while the level has helicopters
constexpr int32_t kCatchSound = 263;  // two takes
constexpr float kAnchorOnHelicopter = 0.13f;
// In radians to each side of the joint's reference angle.
constexpr float kSwingLimit = 1.0f;
constexpr float kSwingTorque = 0.003f;
constexpr float kSpinLimit = 2.0f;
constexpr float kSpinDamping = 0.65f;
constexpr float kUprightGain = -8.0f;

// The angle brought into (-pi, pi].
float normalized(float angle) {
  // fmod keeps the sign, so one correction is enough afterwards: 1.5 pi becomes -0.5 pi, and
  // exactly -pi becomes pi.
  angle = std::fmod(angle, 2.0f * b2_pi);
  if (angle > b2_pi) angle -= 2.0f * b2_pi;
  if (angle <= -b2_pi) angle += 2.0f * b2_pi;
  return angle;
}

std::string frameTag(const LevelWorld* scene) {
  return "frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": ";
}

}  // namespace


Helicopter* Helicopter::create() { return qvAutorelease(new Helicopter()); }

Helicopter* Helicopter::initWithAttributes(LevelWorld* owner, QvDictionary* attributes) {
  QvDictionary* design = MasterGameDesign::instance().designWith(U"helicopter"_qs, attributes);
  Attributes::set(design, U"normalizeShape", U"true");
  // The world is taken from the owner because this object has not been through its base init yet.
  b2Body* built = BodyBuilder::createBodyFromDictionary(owner->getWorld(), design);
  if (!built) {
    std::fprintf(stderr, "krel2: level node helicopter: no usable \"helicopter\" design or shape: no helicopter\n");
    return nullptr;
  }
  if (!MovableBodyObject::initWithAttributes(owner, design, 0.0f, 0.0f)) {
    // No object has taken the body yet, so it has to be destroyed by hand.
    owner->getWorld()->DestroyBody(built);
    return nullptr;
  }
  setBody(built);
  showPath = true;

  animation = ObjectAnimation::fromResource(kElement);
  animation->setAnchors(CENTER, CENTER);
  ObjectAnimation::setLooping(animation, kIdle);
  ObjectAnimation::setLooping(animation, kCarrying);
  // The catch and release animations play once and lead into the matching loop.
  ObjectAnimation::chain(animation, kCatch, kCarrying);
  ObjectAnimation::chain(animation, kRelease, kIdle);
  animation->playTimeline(kIdle);
  setView(animation);

  kind = kHelicopter;
  // True until the end of the first update, so that a load already touching at the start is shown
  // as carried, without the catch animation, and earns no achievement step.
  firstFrame = true;
  // Both listeners now hold a pointer to this object; dealloc must take it out again.
  DestructionListener::instance().addDelegate(this);
  ContactListener::instance().addPreSolveDelegate(this);
  // The level's helicopters hum as one; clearing the level stops it.
  ObjectSounds::playLooped(kHumSound);
  return this;
}

void Helicopter::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Helicopter* helicopter = Helicopter::create()->initWithAttributes(&load.world, attributes);
  if (!helicopter) {
    load.refuse(node, "no body could be built");
    return;
  }
  load.world.addHelicopter(helicopter);
}

void Helicopter::dealloc() {
  // The callbacks are removed first, so none can arrive while the loads and the base are being
  // torn down.
  ContactListener::instance().removePreSolveDelegate(this);
  DestructionListener::instance().removeDelegate(this);
  dropLoads();
  MovableBodyObject::dealloc();
}

// Gives null for an object that cannot be carried or that already hangs on a helicopter.
HelicopterDelegate* Helicopter::freeLoad(SingleBodyObject* object) {
  auto* delegate = dynamic_cast<HelicopterDelegate*>(object);
  return delegate && !delegate->carried ? delegate : nullptr;
}

bool Helicopter::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (first != this && second != this) return false;
  // A full helicopter only goes on if its load may be swapped, and the pause after a release keeps
  // it from catching the dropped load again at once.
  if ((!carried.empty() && !swappable) || releaseTimer > 0.0f) return false;
  SingleBodyObject* other = first == this ? second : first;
  HelicopterDelegate* taken = nullptr;
  if (other == first && first->kind == kChompel) {
    if (HelicopterDelegate* hero = freeLoad(first)) {
      if (swappable) {
        // The old load moves aside here and is let go by attach, outside the physics step.
        // Clearing swappable means the hero cannot be swapped out in turn.
        released = carried;
        carried = Load();
        swappable = false;
      }
      anchorFromDelegate = true;
      taken = hero;
      if (!firstFrame) acCatch10.addSteps(1);
    }
  }
  // The other loads need an empty helicopter. Each kind is accepted only on one side of the
  // contact, first or second, so a change in that order would stop the catch.
  if (!taken && carried.empty()) {
    HelicopterDelegate* load = freeLoad(other);
    if (!load) return false;
    const auto* polygon = dynamic_cast<const GeneralPolygon*>(other);
    if (other == first && polygon && polygon->getShapeType() == GeneralPolygon::kCircle) {
      anchorFromDelegate = false;
      swappable = false;
      taken = load;
    } else if (other == first && other->kind == kCandy) {
      anchorFromDelegate = false;
      // Only the candy leaves the helicopter open for a swap with the hero.
      swappable = true;
      taken = load;
    } else if (other == second && (other->kind == kBooka || other->kind == kFireball)) {
      anchorFromDelegate = true;
      swappable = false;
      taken = load;
    }
  }
  if (!taken) return false;
  carried.delegate = taken;
  carried.body = other->body;
  state = kCaught;
  return true;
}

void Helicopter::setAnimation(int32_t type) {
  animation->stopAllTimelines();
  if (type == kShowCatch) {
    ObjectSounds::playOneOf(kCatchSound, 2);
    animation->playTimeline(kCatch);
  } else if (type == kShowCarrying) {
    animation->playTimeline(kCarrying);
  } else if (type == kShowRelease) {
    ObjectSounds::playOneOf(kCatchSound, 2);
    animation->playTimeline(kRelease);
  }
}

bool Helicopter::onJointDestroyed(b2Joint* destroyed) {
  // Box2D frees this joint itself, so a queued pointer to it must go, or update would destroy it a
  // second time.
  dyingJoints.erase(std::remove(dyingJoints.begin(), dyingJoints.end(), destroyed), dyingJoints.end());
  if (destroyed == joint) {
    // Box2D takes the joint with a body: the load is being destroyed without asking to be let
    // go. Forget it without touching it.
    joint = nullptr;
    carried = Load();
    swappable = false;
    releaseTimer = kReleasePause;
    state = kFree;
  }
  return false;
}

void Helicopter::releaseLoad(Load& load) {
  if (load.empty()) return;
  setAnimation(kShowRelease);
  // The delegate is told before the load is cleared below, while the pointer is still there.
  if (load.delegate) load.delegate->onHelicopterDetached();
  // Released from inside a contact callback too: the joint goes on the next update.
  if (joint) dyingJoints.push_back(joint);
  joint = nullptr;
  // During a swap this is still the old load's value, because attach lets the old load go before
  // it saves the new one's damping.
  load.body->SetAngularDamping(savedAngularDamping);
  load = Load();
  releaseTimer = kReleasePause;
  state = kFree;
  LevelWorld::trace(frameTag(scene) + "helicopter releases its load");
}

void Helicopter::dropLoads() {
  // What it carries must not keep a pointer to it.
  for (Load* load : {&carried, &released}) {
    if (load->delegate) load->delegate->onHelicopterDetached();
    *load = Load();
  }
  // The joints are only forgotten, not destroyed: Box2D removes them together with a body they
  // join. This suits a helicopter that is about to lose its own body, as in dealloc.
  joint = nullptr;
  dyingJoints.clear();
  state = kFree;
}

void Helicopter::releaseCarried(HelicopterDelegate* delegate) {
  // A call from an object that is no longer the load does nothing.
  if (delegate && carried.delegate == delegate) releaseLoad(carried);
}

// To be called while the object's body still exists, since releasing a load restores the damping
// on that body. Both the current load and one waiting to be let go are checked.
void Helicopter::forgetObject(SingleBodyObject* object) {
  if (!object || !object->body) return;
  if (released.body == object->body) releaseLoad(released);
  if (carried.body == object->body) releaseLoad(carried);
}

void Helicopter::attach() {
  // Has to come first: releaseLoad sets the state to kFree and plays the release animation, and
  // the lines below replace both.
  if (!released.empty()) releaseLoad(released);
  setAnimation(firstFrame ? kShowCarrying : kShowCatch);
  state = kPulling;
  carried.delegate->onHelicopterAttached(this);
  savedAngularDamping = carried.body->GetAngularDamping();
  // Extra damping calms the load while it is carried: 0.5 becomes 3.5, and even 0 becomes 2.
  carried.body->SetAngularDamping(3.0f * savedAngularDamping + 2.0f);
  LevelWorld::trace(frameTag(scene) + "helicopter catches kind " +
                   std::to_string(static_cast<SingleBodyObject*>(Box2DCompat::getUserData(carried.body))->kind));
}

void Helicopter::pullUp() {
  // A helicopter standing still starts its pending movement once it has a load to pull.
  if (mode == kStill) startPendingMovement();
  b2Body* load = carried.body;
  // Measured down from the helicopter, so the target moves along with it and is worked out anew on
  // each update.
  const b2Vec2 target = body->GetPosition() + b2Vec2(0.0f, kHangDepth);
  const b2Vec2 toTarget = target - load->GetPosition();
  if (toTarget.LengthSquared() >= kCloseEnoughSquared) {
    if (load->GetType() != b2_staticBody) {
      b2Vec2 velocity = toTarget;
      velocity.Normalize();
      load->SetLinearVelocity(kPullSpeed * velocity);
      if (anchorFromDelegate) load->SetAngularVelocity(kUprightGain * normalized(load->GetAngle()));
    }
    return;
  }
  // Snaps the last small gap shut. The angle is normalized because Box2D joint angles count whole
  // turns: a load at 2 pi + 0.2 would otherwise start far outside the swing limit of 1.
  load->SetTransform(target, normalized(load->GetAngle()));
  const b2Vec2 anchor = carried.delegate->getHelicopterAnchor();
  b2RevoluteJointDef def;
  def.bodyA = body;
  def.bodyB = load;
  def.collideConnected = false;
  def.localAnchorA.Set(0.0f, kAnchorOnHelicopter);
  // The delegate's anchor is either a point in the load's own frame or an offset from its centre
  // of mass along the world's axes, which is converted here.
  def.localAnchorB = anchorFromDelegate ? anchor : load->GetLocalPoint(load->GetWorldCenter() + anchor);
  // Zero makes the load hang upright; otherwise the angle at which it was caught becomes the
  // middle of the swing.
  def.referenceAngle = anchorFromDelegate ? 0.0f : load->GetAngle();
  def.enableLimit = true;
  def.lowerAngle = -kSwingLimit;
  def.upperAngle = kSwingLimit;
  def.enableMotor = true;
  // A motor with target speed 0 and little torque acts as friction, so the swinging dies down.
  def.motorSpeed = 0.0f;
  def.maxMotorTorque = kSwingTorque;
  joint = world->CreateJoint(&def);
  state = kHolding;
}

void Helicopter::update(float dt) {
  MovableBodyObject::update(dt);
  updateMovement(dt);
  if (releaseTimer > 0.0f) releaseTimer -= dt;
  // Comes before firstFrame is cleared, which attach reads, and before the queued joints are
  // destroyed, as attach may queue the old load's joint.
  if (state == kCaught) attach();
  firstFrame = false;
  // Box2D does not call the destruction listener for joints destroyed directly, so the list does
  // not change during the loop.
  for (b2Joint* dying : dyingJoints) world->DestroyJoint(dying);
  dyingJoints.clear();
  if (state == kPulling) pullUp();
  b2Body* load = carried.body;
  if (load && load->GetType() != b2_staticBody && load->GetAngularVelocity() >= kSpinLimit) {
    // A spin of 4 drops to 2.6 and then to 1.69, which is under the limit and is left alone.
    load->SetAngularVelocity(load->GetAngularVelocity() * kSpinDamping);
  }
  // Where the load travels, every quarter second.
  if (state != kFree && body && scene && scene->getFrameCounter() % 15 == 0) {
    const b2Vec2 p = body->GetPosition();
    LevelWorld::trace(frameTag(scene) + "helicopter at (" + std::to_string(static_cast<int>(std::lround(p.x * 200.0f))) +
                     ", " + std::to_string(static_cast<int>(std::lround(p.y * 200.0f))) + ")");
  }
}

bool Helicopter::onTouchDown(float touchX, float touchY, int32_t) {
  if (carried.empty() || !body) return false;
  const Vector here = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(body->GetPosition()));
  const Vector load = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(carried.body->GetPosition()));
  // A touch counts when it is near either the helicopter or its load, each with its own radius.
  if (std::hypot(touchX - here.x, touchY - here.y) >= kTouchRadius &&
      std::hypot(touchX - load.x, touchY - load.y) >= kLoadTouchRadius) {
    return false;
  }
  releaseLoad(carried);
  Challenge::markElementUsed(kUsedElementBit);
  return true;
}

void Helicopter::writeState(ObjectState& state, int32_t frame) {
  if (!body) return;
  const b2Vec2 position = body->GetPosition();
  state.mutable_state()->set_x(position.x);
  state.mutable_state()->set_y(position.y);
  // Keeps a copy of what was written, in metres. Only the position goes into the state, so the
  // angle is noted as 0.
  lastSnapshotFrame = frame;
  lastSnapshotX = position.x;
  lastSnapshotY = position.y;
  lastSnapshotAngle = 0.0f;
}
