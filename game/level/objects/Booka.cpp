/*
 * Controls a creature that idles, can hold ropes, and leaps away when frightened. Its state goes
 * from kCalm through kFrightened and kLeaving to kRemoved, though leaving the screen jumps
 * straight to kRemoved. scare starts the leap and sets flags, timelineFinished only marks the
 * state, and update does the deferred work of detaching ropes and scheduling the removal. Attached
 * ropes are retained in a list, which also decides when the rope face overlay is shown and faded.
 */
#include "game/level/objects/Booka.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSoundIdle = 250, kSoundScare = 251;
constexpr float kFadeSeconds = 0.5f;
constexpr float kDegrees = 3.14159265f / 180.0f;

std::string frameWord(const LevelWorld* scene) {
  return "frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": ";
}

}  // namespace

void Booka::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Booka* booka = create()->initWithAttributes(&load.world, attributes);
  if (!booka) {
    load.refuse(node, "no body could be built");
    return;
  }
  load.world.addCreature(booka);
  load.enterId(attributes, booka);
}

Booka* Booka::create() { return qvAutorelease(new Booka()); }

QvDictionary* Booka::getDesignDictionary() { return MasterGameDesign::instance().getObjectDesign(U"booka"_qs); }

// Gives the seconds until the next idle sound: 4, plus a random whole number, plus a fraction. A
// whole part of 3 and a fraction of 0.5 give 7.5. The clamp is needed because the largest 32-bit
// values round up to 4294967296 as a float, which would make the fraction exactly 1.
float Booka::drawIdleTimer() {
  const float whole = static_cast<float>(QvF::Random::uniform(7));
  const float fraction = static_cast<float>(QvF::Random::next32()) / 4294967296.0f;
  return 4.0f + whole + std::min(fraction, 0.99999994f);
}

Booka* Booka::initWithAttributes(LevelWorld* owner, QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  QvDictionary* design = getDesignDictionary();
  if (!design) design = QvDictionary::create();
  // The node's entries are laid over the design before the body is built. Without a design, an
  // empty dictionary takes its place and the attributes alone must describe a body.
  design->addEntriesFromDictionary(attributes);
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) return nullptr;
  setBody(built);

  BaseElement* container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  animation = ObjectAnimation::fromResource(kElement);
  animation->setAnchors(CENTER, CENTER);
  // The calm animation has to loop: timelineFinished does not ask which timeline ended, so a calm
  // one that finished would send the booka away.
  ObjectAnimation::setLooping(animation, kCalmLoop);
  animation->playTimeline(kCalmLoop);
  ObjectAnimation::setOwnTimelineDelegate(animation, this);
  container->addChild(animation);

  ropeOverlay = BaseElement::create();
  ropeOverlay->setAnchors(CENTER, CENTER);
  Timeline* fade = Timeline::createWithMaxKeyFrames(2);
  // Timeline 0 of the overlay fades it from opaque to transparent in half a second; onRopeCut
  // plays it when the last rope goes.
  fade->addKeyFrame(0.0f, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  fade->addKeyFrame(kFadeSeconds, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
  ropeOverlay->addTimelineAt(fade, 0);
  ropeOverlay->setEnabled(false);
  ropeFace = ObjectAnimation::fromResource(kElement);
  ropeFace->setAnchors(CENTER, CENTER);
  ObjectAnimation::setLooping(ropeFace, kRopeFaceLoop);
  ropeFace->playTimeline(kRopeFaceLoop);
  ropeOverlay->addChild(ropeFace);
  container->addChild(ropeOverlay);
  setView(container);

  kind = kBooka;
  state = kCalm;
  idleTimer = drawIdleTimer();
  return this;
}

void Booka::dealloc() {
  // Gives back the references of ropes that were never reported cut, including those kept because
  // onRopeCut ignores a removed booka.
  for (Rope* rope : ropes) rope->release();
  ropes.clear();
  SingleBodyObject::dealloc();
}

void Booka::onRopeAttached(Rope* rope) {
  if (ropes.empty()) {
    ropeOverlay->setEnabled(true);
    ropeFace->playTimeline(kRopeFaceLoop);
  }
  // This reference is balanced by the release in onRopeCut or in dealloc.
  ropes.push_back(qvRetain(rope));
}

// Ropes not in the list are ignored. The entry is erased before the release, so the list never
// holds a rope whose last reference may just have gone.
bool Booka::onRopeCut(Rope* rope) {
  if (state == kRemoved) return false;
  auto found = std::find(ropes.begin(), ropes.end(), rope);
  if (found == ropes.end()) return false;
  ropes.erase(found);
  rope->release();
  if (ropes.empty()) ropeOverlay->playTimeline(0);
  return false;
}

void Booka::applyState(const ObjectState& snapshot) {
  // After the fright, snapshots no longer reach the base class, so they cannot override the leap.
  if (!frightened) SingleBodyObject::applyState(snapshot);
}

void Booka::scare() {
  // Ropes are not detached here; cutRopes leaves that to the next update.
  cutRopes = frightened = true;
  ObjectSounds::play(kSoundScare);
  ropeFace->stopAllTimelines();
  ropeFace->playTimeline(kRopeFaceFright);
  animation->stopAllTimelines();
  animation->playTimeline(kFright);
  // A sensor still reports overlaps but gets no collision response, so this fixture no longer
  // stops the booka as it leaps. Only the first fixture in the body's list is changed.
  if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(true);
  // Clearing the old speed makes the leap start from rest. A static body is left alone, and only a
  // dynamic one gets the impulse below.
  if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  const int32_t degrees = kLeapLowest + static_cast<int32_t>(QvF::Random::uniform(kLeapSpread));
  if (body->GetType() == b2_dynamicBody) {
    const float angle = static_cast<float>(degrees) * kDegrees;
    // At 60 degrees the impulse is (0.5, 0.87) times kLeap. It is not scaled by mass, so a heavier
    // body leaps more slowly.
    body->ApplyLinearImpulseToCenter(b2Vec2(kLeap * std::cos(angle), kLeap * std::sin(angle)), true);
  }
  state = kFrightened;
  // Throwers and helicopters no longer take it for a booka.
  kind = kPlain;
  Challenge::markElementUsed(kChallengeBit);
  char line[96];
  std::snprintf(line, sizeof line, "booka frightened at (%.1f, %.1f), leaps at %d degrees", x, y, degrees);
  LevelWorld::trace(frameWord(scene) + line);
}

void Booka::leave() {
  // update calls this on every frame the booka is off screen, so the check keeps the removal from
  // being scheduled twice.
  if (state == kRemoved) return;
  state = kRemoved;
  char line[64];
  std::snprintf(line, sizeof line, "booka leaves at (%.1f, %.1f)", x, y);
  LevelWorld::trace(frameWord(scene) + line);
  if (scene) scene->scheduleObjectRemoval(this);
}

void Booka::update(float dt) {
  SingleBodyObject::update(dt);
  if (isOutOfScreen(kScreenMargin)) leave();
  if (state == kCalm) {
    idleTimer -= dt;
    if (idleTimer <= 0.0f) {
      ObjectSounds::play(kSoundIdle);
      idleTimer = drawIdleTimer();
    }
  }
  if (state == kLeaving) leave();
  if (cutRopes) {
    // Loops over a copy because onRopeCut erases from ropes, which would break the iteration if
    // detaching a rope leads back to it. This runs even in the update in which the booka leaves.
    const std::vector<Rope*> attached = ropes;
    for (Rope* rope : attached) rope->detachBody(body);
    cutRopes = false;
  }
}

void Booka::timelineFinished(Timeline*) {
  // A removed booka must not fall back to kLeaving, or the next update would schedule its removal
  // again.
  if (state != kRemoved) state = kLeaving;
}
