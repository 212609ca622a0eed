/*
 * Gives the power modes free functions for tying balloons, planting bombs and teleporting the
 * hero. Each call goes on to Balloon, Bomb or Chompel, and no state is kept here. Balloon
 * positions are in pixels, while bomb and hero points are in metres. The hero is looked up anew on
 * each call, so a scene without one gets false or no action.
 */
#include "game/level/scene/PowerUpObjects.h"

#include <cstdio>
#include <string>

#include "game/level/objects/Balloon.h"
#include "game/level/objects/Bomb.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/GameScene.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"

namespace PowerUpObjects {

namespace {

std::string at(float x, float y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", x, y);
  return text;
}

Chompel* firstHero(GameScene& scene) {
  const std::vector<Chompel*>& heroes = scene.getChompels();
  return heroes.empty() ? nullptr : heroes.front();
}

}  // namespace

bool createAttachedBalloon(GameScene& scene, float x, float y, float length, b2Body* body, bool localAnchor,
                           bool flyAway) {
  const Balloon* balloon = Balloon::createAttached(&scene, x, y, length, 0.0f, body, localAnchor, flyAway);
  // A balloon can be created and still be born dead, so a non-null pointer alone does not count as
  // success.
  return balloon && !balloon->isBornDead();
}

float defaultBalloonLength() { return Balloon::getDefaultLength(); }

int32_t balloonsOnCandy(GameScene& scene, b2Body* body) {
  const auto* object = body ? static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(body)) : nullptr;
  // The cast above is unchecked, so kind is tested before the body is treated as a candy's.
  if (!object || object->kind != SingleBodyObject::kCandy) return 0;
  return static_cast<int32_t>(Balloon::tiedTo(scene, body).size());
}

bool createBombAt(GameScene& scene, b2Vec2 point) {
  Bomb* bomb = Bomb::createAt(&scene, point.x, point.y);
  if (!bomb) {
    // The point is scaled back to pixels for the trace.
    GameScene::trace("frame " + std::to_string(scene.getFrameCounter()) + ": no bomb at " +
                     at(point.x * PhysicsUnits::kPixelsPerMeter, point.y * PhysicsUnits::kPixelsPerMeter) + ": the spot is taken");
    return false;
  }
  // The scene's acting objects get the bomb only after creation succeeded.
  scene.getActingObjects().addBomb(scene, bomb);
  return true;
}

bool canPlaceBombAt(GameScene& scene, b2Vec2 point) { return Bomb::canPlaceAt(scene.getWorld(), point.x, point.y); }

bool heroCanTeleportTo(GameScene& scene, b2Vec2 point) {
  const Chompel* hero = firstHero(scene);
  return hero && hero->canTeleportTo(point);
}

void teleportHeroTo(GameScene& scene, b2Vec2 point) {
  if (Chompel* hero = firstHero(scene)) hero->teleportTo(point);
}

bool heroIsEating(GameScene& scene) {
  const Chompel* hero = firstHero(scene);
  return hero && hero->isEating();
}

}  // namespace PowerUpObjects
