/*
 * Turns the contacts reported by Box2D into plain two-sided records for the sound generator. The
 * element also gives itself to the generator as its clock and its source of candy speeds, so data
 * flows both ways between them. It is registered with the shared contact listener in create and
 * must be taken off in dealloc.
 */
#include "game/level/scene/LevelSounds.h"

#include "game/level/scene/GameScene.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/level/scene/UniversalSoundGenerator.h"
#include "game/level/physics/Box2DCompat.h"
#include "qvframework/core/MediaServices.h"

namespace {

ContactSide sideOf(SingleBodyObject* object) {
  ContactSide side;
  side.object = object;
  side.kind = object->kind;
  // An object without a body keeps ContactSide's defaults for isStatic and velocity.
  if (b2Body* body = object->getBody()) {
    side.isStatic = body->GetType() == b2_staticBody;
    side.velocity = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
  }
  return side;
}

}  // namespace

LevelSounds* LevelSounds::create(GameScene* owner) {
  auto* sounds = new LevelSounds();
  sounds->init();
  sounds->scene = owner;
  sounds->generator = UniversalSoundGenerator::create(sounds, sounds, QvF::installedSoundService());
  sounds->addChild(sounds->generator);
  ContactListener::instance().addPreSolveDelegate(sounds);
  return qvAutorelease(sounds);
}

void LevelSounds::dealloc() {
  // Unregistering comes first, while the element is still whole, so the listener keeps no pointer
  // to it.
  ContactListener::instance().removePreSolveDelegate(this);
  BaseElement::dealloc();
}

double LevelSounds::levelTime() const { return scene ? scene->getLevelTime() : 0.0; }

void LevelSounds::listCandies(std::vector<CandyMotion>& candies) const {
  // Cleared before the world check, so a scene without a world gives an empty list, not the last
  // one.
  candies.clear();
  b2World* world = scene ? scene->getWorld() : nullptr;
  if (!world) return;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    auto* object = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(body));
    if (!object || object->kind != kSoundingCandy) continue;
    candies.push_back({body, {body->GetLinearVelocity().x, body->GetLinearVelocity().y}});
  }
}

bool LevelSounds::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) {
  if (!first || !second) return false;
  BeginningContact beginning;
  beginning.a = sideOf(first);
  beginning.b = sideOf(second);
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  // Takes the manifold's first point alone, even when the contact has two.
  beginning.worldPoint = {manifold.points[0].x, manifold.points[0].y};
  generator->preSolve(beginning);
  return false;
}
