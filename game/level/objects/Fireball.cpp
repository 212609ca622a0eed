/*
 * Runs a burning ball from its design to its removal. While the state is kBurning, a contact or
 * water calls stop, which halts the body and starts an ending; a following update freezes the body
 * and frees the ropes, and the end of the timeline schedules the removal. The split matters
 * because contacts arrive inside the physics step, where Box2D refuses a change of body type.
 */
#include "game/level/objects/Fireball.h"

#include <algorithm>
#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

namespace {

void say(const SingleBodyObject& fireball, const char* what) {
  if (!fireball.scene) return;
  char line[96];
  std::snprintf(line, sizeof line, "fireball %s at (%.1f, %.1f)", what, fireball.x, fireball.y);
  LevelWorld::trace("frame " + std::to_string(fireball.scene->getFrameCounter()) + ": " + line);
}

}  // namespace

Fireball* Fireball::create() { return qvAutorelease(new Fireball()); }

QvDictionary* Fireball::getDesignDictionary() {
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"fireball"_qs);
  return design ? QvDictionary::createWithDictionary(design) : nullptr;
}

Fireball* Fireball::initWithScene(LevelWorld* owner, const QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"fireball"_qs, attributes);
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) return nullptr;
  setBody(built);
  BaseElement* animation = ObjectAnimation::fromResource(kElementResource);
  animation->setAnchors(CENTER, CENTER);
  ObjectAnimation::setLooping(animation, kBurningTimeline);
  ObjectAnimation::setOwnTimelineDelegate(animation, this);
  animation->playTimeline(kBurningTimeline);
  setView(animation);
  // Registered after the body exists, so an init that fails leaves no entry in the listener;
  // dealloc takes the entry out.
  ContactListener::instance().addPreSolveDelegate(this);
  kind = kFireball;
  state = kBurning;
  return this;
}

void Fireball::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Fireball* fireball = create()->initWithScene(&load.world, attributes);
  if (!fireball) {
    load.refuse(node, "no body could be built from the \"fireball\" design and the node");
    return;
  }
  load.world.addFireball(fireball);
  const QvString* id = Attributes::text(attributes, U"id");
  if (id && id->length() > 0) load.world.enterObjectId(id, fireball);
}

void Fireball::onRopeAttached(Rope* rope) {
  // Each entry holds one retain, given back by onRopeCut or releaseRopes. Once the ropes are
  // released, later ones are ignored, since update would no longer let go of them.
  if (!ropesReleased) ropes.push_back(qvRetain(rope));
}

// Gives back the retain of a rope it knows and ignores others; the answer is false either way.
bool Fireball::onRopeCut(Rope* rope) {
  if (state == kFinished) return false;
  auto found = std::find(ropes.begin(), ropes.end(), rope);
  if (found != ropes.end()) {
    ropes.erase(found);
    rope->release();
  }
  return false;
}

void Fireball::onEnterWater() {
  if (state != kBurning) return;
  stop(kPutOut, kPutOutTimeline);
  ObjectSounds::play(kSoundDrown);
  say(*this, "is put out");
}

bool Fireball::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  // The listener passes the object of the lower kind first, so the wood is expected as first and
  // the fireball as second.
  if (second != this || state != kBurning || !first || first->kind != kGeneralPolygon) return false;
  auto* wood = dynamic_cast<GeneralPolygon*>(first);
  if (!wood || !wood->getBody() || wood->getBody()->GetType() != b2_dynamicBody) return false;
  say(*this, "sets wood on fire");
  wood->burnByFireball();
  Challenge::markElementUsed(kElementBit);
  ObjectSounds::play(kSoundBurn);
  stop(kBurntOut, kBurnOutTimeline);
  return true;
}

void Fireball::stop(State ending, int32_t timeline) {
  if (b2Fixture* fixture = body ? body->GetFixtureList() : nullptr) fixture->SetSensor(true);
  if (body) body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  ObjectAnimation::restart(view, timeline);
  // Set before the art check, since timelineFinished moves the state to kFinished and a later
  // assignment would undo that.
  state = ending;
  // Without its art (a level of the map loads none for fireballs) no ending would ever finish:
  // the fireball leaves at once rather than staying, invisible, for good.
  if (!view || !view->getTimeline(timeline)) timelineFinished(nullptr);
}

void Fireball::timelineFinished(Timeline*) {
  // Only the endings finish: the burning loop never does.
  if (state == kFinished) return;
  // From here the guard above stops a second removal request, whichever caller comes next.
  state = kFinished;
  say(*this, "has gone out");
  if (scene) scene->scheduleObjectRemoval(this);
}

void Fireball::update(float dt) {
  SingleBodyObject::update(dt);
  if (ropesReleased || (state != kBurntOut && state != kPutOut)) return;
  if (body) body->SetType(b2_staticBody);
  // A copy keeps the loop valid even if detachBody leads back to onRopeCut, which erases from
  // ropes.
  const std::vector<Rope*> attached = ropes;
  for (Rope* rope : attached) {
    if (body) rope->detachBody(body);
  }
  releaseRopes();
}

// Drops the retains and closes the list for good: ropesReleased also ends the work in update. A
// second call, as from dealloc, finds an empty list and releases nothing twice.
void Fireball::releaseRopes() {
  for (Rope* rope : ropes) rope->release();
  ropes.clear();
  ropesReleased = true;
}

void Fireball::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  if (auto* helicopter = carried ? dynamic_cast<Helicopter*>(carrier) : nullptr) helicopter->releaseCarried(this);
  releaseRopes();
  SingleBodyObject::dealloc();
}
