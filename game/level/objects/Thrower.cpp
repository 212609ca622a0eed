/*
 * Catches suitable objects that touch the thrower, holds one with a locked joint and flings it on
 * a tap. The contact callbacks only take notes: preSolve stores a `candidate`, or queues the
 * object in `touching` while something is held, and update turns the note into a joint through
 * tryCatch. A tap leads to throwHeld, while release, handOver and forgetCandidate end the hold
 * without an impulse. Joints let go while the world is stepping wait in `dyingJoints` for the next
 * update. The object pointers are not retained, so the forget methods have to run before those
 * objects go.
 */
#include "game/level/objects/Thrower.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/BaseElementHelper.h"

namespace {

constexpr int32_t kCatchSound = 287;  // two takes
constexpr int32_t kThrowSound = 289;  // two takes

// The object at the top of the chain of throwers holding it, short of `stop`.
SingleBodyObject* topOfHolders(SingleBodyObject* object, const Thrower* stop) {
  while (object->holder && object->holder != stop) object = object->holder;
  // With a candy held by thrower A and B as `stop`, the walk goes from the candy to A, so B takes
  // A together with its load instead of pulling the candy out.
  return object;
}

}  // namespace

Thrower* Thrower::create() { return qvAutorelease(new Thrower()); }

QvDictionary* Thrower::getDesignDictionary() { return MasterGameDesign::instance().getObjectDesign(U"thrower"_qs); }

Thrower* Thrower::initWithAttributes(LevelWorld* owner, QvDictionary* attributes) {
  if (!initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"thrower"_qs, attributes);
  Attributes::set(design, U"normalizeShape", U"true");
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: level node thrower: no usable \"thrower\" design or shape: no thrower\n");
    return nullptr;
  }
  setBody(built);

  // The same resource is loaded twice because ray and body run different timelines at the same
  // time: on a catch the ray plays kRayOn while the body plays kCatch.
  ray = ObjectAnimation::fromResource(kElement);
  ray->setAnchors(CENTER, CENTER);
  ray->visible = false;
  ObjectAnimation::setLooping(ray, kRayLoop);
  ObjectAnimation::chain(ray, kRayOn, kRayLoop);
  ObjectAnimation::hideAfter(ray, kRayOff);
  bodyView = ObjectAnimation::fromResource(kElement);
  bodyView->setAnchors(CENTER, CENTER);
  ObjectAnimation::setLooping(bodyView, kIdle);
  ObjectAnimation::setLooping(bodyView, kHolding);
  ObjectAnimation::chain(bodyView, kCatch, kHolding);
  ObjectAnimation::chain(bodyView, kThrow, kIdle);
  bodyView->playTimeline(kIdle);
  BaseElement* container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  container->addChild(ray);
  container->addChild(bodyView);
  setView(container);

  kind = kThrower;
  cooldown = 0;
  held = candidate = nullptr;
  // Power comes from the shared "thrower_design", not from the merged node attributes, so a level
  // node cannot override it here.
  power = Attributes::number(MasterGameDesign::instance().getDesign(U"thrower_design"_qs), U"power");
  // The registrations come after the failure returns, so a thrower without a body is never
  // registered. dealloc has to undo the same three.
  ContactListener::instance().addPreSolveDelegate(this);
  ContactListener::instance().addFinishedDelegate(this);
  DestructionListener::instance().addDelegate(this);
  return this;
}

void Thrower::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Thrower* thrower = Thrower::create()->initWithAttributes(&load.world, attributes);
  if (!thrower) {
    load.refuse(node, "no body could be built");
    return;
  }
  load.world.addThrower(thrower);
  load.enterId(attributes, thrower);
}

void Thrower::dealloc() {
  // Unregistering comes before the base teardown, so callbacks raised while the body goes no
  // longer reach this object.
  ContactListener::instance().removePreSolveDelegate(this);
  ContactListener::instance().removeFinishedDelegate(this);
  DestructionListener::instance().removeDelegate(this);
  SingleBodyObject::dealloc();
}

bool Thrower::catches(const SingleBodyObject* object) {
  switch (object->kind) {
    case kGeneralPolygon: {
      const auto* polygon = dynamic_cast<const GeneralPolygon*>(object);
      return polygon && polygon->getShapeType() == GeneralPolygon::kCircle;
    }
    case kCandy: case kChompel: case kThrower: case kBooka: case kGremlin: case kFireball:
      return true;
    default:
      return false;
  }
}

float Thrower::holdOffsetFor(const SingleBodyObject* object) {
  switch (object->kind) {
    case kGeneralPolygon: {
      const b2Fixture* fixture = object->body ? object->body->GetFixtureList() : nullptr;
      // A disc of radius 0.5 m gets 0.44 m. Without a body or fixture the result is -0.06 m.
      return (fixture ? fixture->GetShape()->m_radius : 0.0f) - 0.06f;
    }
    case kCandy: case kBooka: return 0.1f;
    case kChompel: return 0.23f;
    case kGremlin: return 0.17f;
    case kFireball: return 0.15f;
    // A held thrower has no case of its own and takes this value.
    default: return 0.26f;
  }
}

bool Thrower::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  SingleBodyObject* other = first == this ? second : second == this ? first : nullptr;
  if (!other || !catches(other)) return false;
  if (held) {
    // Box2D calls PreSolve again on each step a contact lasts, so the search keeps a single entry
    // per object and its first place in the queue.
    if (std::find(touching.begin(), touching.end(), other) == touching.end()) touching.push_back(other);
    return false;
  }
  // There is room for one candidate: a later contact before the next update replaces it.
  candidate = topOfHolders(other, this);
  return true;
}

bool Thrower::contactFinished(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if ((first != this && second != this) || touching.empty()) return false;
  // One of the pair is this thrower, which preSolve never queues, so testing both removes just the
  // other object. `candidate` is left alone because update checks its contact itself.
  touching.erase(std::remove_if(touching.begin(), touching.end(),
                                [&](SingleBodyObject* o) { return o == first || o == second; }),
                 touching.end());
  return false;
}

bool Thrower::onJointDestroyed(b2Joint* joint) {
  // Box2D reports joints that die along with a body. Dropping the pointer here keeps update from
  // destroying the same joint again.
  dyingJoints.erase(std::remove(dyingJoints.begin(), dyingJoints.end(), joint), dyingJoints.end());
  return false;
}

namespace {

// Puts the object where the thrower holds it, turned like the thrower and at rest; a held
// thrower brings what it holds along.
void placeOn(const b2Body* base, SingleBodyObject* object, float depth) {
  b2Body* moved = object->body;
  if (!moved) return;
  const float angle = base->GetAngle();
  // The y axis points down, so at angle 0 an offset of (0, -depth) lies above the thrower's
  // centre.
  const Vector offset = PhysicsUnits::rotatePoint(0.0f, -depth, angle);
  moved->SetTransform(base->GetPosition() + b2Vec2(offset.x, offset.y), angle);
  if (moved->GetType() != b2_staticBody) moved->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  if (object->kind != SingleBodyObject::kThrower) return;
  auto* thrower = static_cast<Thrower*>(object);
  // Each link is placed relative to the thrower just moved, so the chain is handled from the
  // outside in. The recursion ends because tryCatch refuses loops.
  if (thrower->held) placeOn(moved, thrower->held, thrower->held->kind == SingleBodyObject::kThrower ? 0.0f : thrower->holdOffset);
}

}  // namespace

bool Thrower::tryCatch(SingleBodyObject* object) {
  if (held || cooldown > 0.0f || !object->body || !body) return false;
  // Follows what the object itself holds. If A holds B and B tries to catch A, the walk meets A,
  // then B, and refuses; a closed loop would keep placeOn from ending.
  for (SingleBodyObject* link = object; link && link->kind == kThrower; link = static_cast<Thrower*>(link)->held) {
    if (link == this) return false;
  }
  ObjectSounds::playOneOf(kCatchSound, 2);
  holdOffset = holdOffsetFor(object);
  held = object;
  object->setHolder(this);
  // A held thrower sits on the centre; the joint lifts it to its depth.
  placeOn(body, object, object->kind == kThrower ? 0.0f : holdOffset);

  b2RevoluteJointDef joint;
  joint.bodyA = body;
  joint.bodyB = object->body;
  joint.localAnchorA.Set(0.0f, 0.0f);
  // Pins the point `holdOffset` below the object's centre to the thrower's centre. For a candy at
  // angle 0, placeOn puts its centre at y -0.1 and this anchor at +0.1 brings it back to 0, so the
  // joint starts out satisfied.
  joint.localAnchorB.Set(0.0f, holdOffset);
  joint.referenceAngle = object->body->GetAngle() - body->GetAngle();
  // The held object makes no contacts with its own thrower, so it does not land in `touching`.
  joint.collideConnected = false;
  // Equal limits of 0 around the present relative angle lock the joint, so the object turns with
  // the thrower.
  joint.enableLimit = true;
  joint.lowerAngle = joint.upperAngle = 0.0f;
  world->CreateJoint(&joint);

  if (scene && scene->getRecorder()) scene->getRecorder()->forceSnapshot = true;
  ray->visible = true;
  ObjectAnimation::restart(ray, kRayOn);
  ObjectAnimation::restart(bodyView, kCatch);
  LevelWorld::trace("frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": thrower catches kind " +
                   std::to_string(object->kind));
  return true;
}

bool Thrower::touchesBody(const SingleBodyObject* object) const {
  if (!object->body || !body) return false;
  for (const b2ContactEdge* edge = object->body->GetContactList(); edge; edge = edge->next) {
    // The contact list also has pairs whose bounding boxes merely overlap, hence the IsTouching
    // test.
    if (edge->other == body && edge->contact->IsTouching()) return true;
  }
  return false;
}

void Thrower::update(float dt) {
  SingleBodyObject::update(dt);
  BaseElementHelper::moveTowards(&cooldown, 0.0f, 1.0f, dt);
  // Must run while the world is not stepping. Old joints go before any catch, so an object caught
  // again does not carry two joints to this thrower.
  for (b2Joint* joint : dyingJoints) world->DestroyJoint(joint);
  dyingJoints.clear();
  // A candidate refused during the cooldown is tried again on each update as long as its own body
  // touches; after a catch or a lost contact it is dropped.
  if (candidate && (tryCatch(candidate) || !touchesBody(candidate))) candidate = nullptr;
  if (held || touching.empty()) return;
  // Only the front of the queue is tried, and a refused object keeps its place until its contact
  // ends.
  if (tryCatch(touching.front())) touching.erase(touching.begin());
}

bool Thrower::onTouchDown(float touchX, float touchY, int32_t) {
  if (!held || !body) return false;
  const Vector at = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(body->GetPosition()));
  // Both points are in pixels here. A tap 54 across and 72 down is exactly 90 away and already
  // misses.
  if (std::hypot(touchX - at.x, touchY - at.y) >= kTouchRadius) return false;
  throwHeld();
  Challenge::markElementUsed(kUsedElementBit);
  return true;
}

void Thrower::dropJointTo(SingleBodyObject* object) {
  b2Joint* joint = object->body && body ? PhysicsUnits::getJointBetween(body, object->body) : nullptr;
  if (!joint) return;
  // Box2D forbids destroying a joint while it steps (a hero eating the held candy in a contact
  // callback): it goes after the step, unless its body goes first.
  if (world->IsLocked()) {
    dyingJoints.push_back(joint);
  } else {
    world->DestroyJoint(joint);
  }
}

void Thrower::playThrowAnimations() {
  cooldown = kCooldownAfterThrow;
  ObjectAnimation::restart(ray, kRayOff);
  ObjectAnimation::restart(bodyView, kThrow);
}

void Thrower::throwHeld() {
  if (!held) return;
  ObjectSounds::playOneOf(kThrowSound, 2);
  SingleBodyObject* thrown = held;
  thrown->clearHolder();
  // The joint goes before the impulse, so outside a step the impulse moves the object alone.
  dropJointTo(thrown);
  b2Body* flying = thrown->body;
  if (flying && flying->GetType() == b2_dynamicBody) {
    const float angle = body->GetAngle();
    // Scaling by mass makes the gain in speed equal to `power` for light and heavy objects: 2 kg
    // at power 5 gets an impulse of 10 and gains 5 m/s. At angle 0 the direction is (0, -1),
    // straight up.
    const b2Vec2 impulse = flying->GetMass() * power * b2Vec2(std::sin(angle), -std::cos(angle));
    flying->ApplyLinearImpulse(impulse, flying->GetWorldCenter(), true);
  }
  held = nullptr;
  playThrowAnimations();
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.2f", flying ? flying->GetLinearVelocity().Length() : 0.0f);
  LevelWorld::trace("frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": thrower throws kind " +
                   std::to_string(thrown->kind) + " at " + speed + " m/s");
}

void Thrower::release(SingleBodyObject* object, bool animate) {
  if (!object || object != held) return;
  dropJointTo(object);
  if (animate) {
    playThrowAnimations();
  } else {
    // No cooldown here, so the next update may catch at once; handOver relies on this for the
    // eater.
    cooldown = 0.0f;
  }
  held = nullptr;
}

void Thrower::handOver(SingleBodyObject* eater) {
  // The hold must end first, since tryCatch refuses while `held` is set. The eater is only noted,
  // and update makes the joint later, because this may run inside a contact callback.
  release(held, false);
  candidate = eater ? topOfHolders(eater, this) : nullptr;
}

void Thrower::forgetCandidate(SingleBodyObject* object) {
  if (candidate == object) candidate = nullptr;
  // The object may die: no pointer to it may stay behind for a later catch.
  touching.erase(std::remove(touching.begin(), touching.end(), object), touching.end());
  // Needs the object still alive, because release reads its body to find the joint.
  if (held == object) release(object, false);
}

void Thrower::forgetAll() {
  held = candidate = nullptr;
  touching.clear();
  dyingJoints.clear();
}

void Thrower::drawLayer(int32_t pass) {
  // `ray->visible` also records whether the ray is on, so it is saved and put back after each
  // pass. Pass 0 draws nothing while the ray is off.
  const bool rayShowing = ray->visible;
  if (pass == 1) {
    ray->visible = false;
    draw();
  } else if (pass == 0 && rayShowing) {
    bodyView->visible = false;
    draw();
    bodyView->visible = true;
  }
  ray->visible = rayShowing;
}
