/*
 * Gives the power modes their actions on the level. Only the bomb acts: it is created at a point
 * in metres and handed to the scene's acting objects. The balloon call just traces its request,
 * and the hero calls answer with fixed values that make the caller refuse a teleport.
 */
#include "game/level/PowerUpObjects.h"

#include <cstdio>
#include <string>

#include "game/level/Bomb.h"
#include "game/level/GameScene.h"
#include "game/level/PhysicsUnits.h"

// Stand-ins until the balloon and the hero exist: each says what it would have done.
namespace PowerUpObjects {

namespace {

std::string at(float x, float y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", x, y);
  return text;
}

void notBuilt(GameScene& scene, const std::string& what) {
  GameScene::trace("frame " + std::to_string(scene.getFrameCounter()) + ": " + what + " (not built yet)");
}

}  // namespace

bool createAttachedBalloon(GameScene& scene, float x, float y, float, b2Body* body, b2Vec2, bool flyAway) {
  // A loose balloon is named as such even when a body is passed, because flyAway is tested first.
  notBuilt(scene, std::string(flyAway ? "loose balloon" : body ? "balloon tied to a body" : "balloon") + " at " +
                      at(x, y));
  // False tells tryPowerTap that no balloon lives, so no power-up is spent.
  return false;
}

float defaultBalloonLength() { return 80.0f; }

int32_t balloonsOnCandy(GameScene&, b2Body*) { return 0; }

bool createBombAt(GameScene& scene, b2Vec2 point) {
  Bomb* bomb = Bomb::createAt(&scene, point.x, point.y);
  if (!bomb) {
    // The point is in metres, so it is scaled to pixels to match the other traces.
    GameScene::trace("frame " + std::to_string(scene.getFrameCounter()) + ": no bomb at " +
                     at(point.x * PhysicsUnits::kPixelsPerMeter, point.y * PhysicsUnits::kPixelsPerMeter) + ": the spot is taken");
    return false;
  }
  scene.getActingObjects().addBomb(scene, bomb);
  return true;
}

bool canPlaceBombAt(GameScene& scene, b2Vec2 point) { return Bomb::canPlaceAt(scene.getWorld(), point.x, point.y); }

bool heroCanTeleportTo(GameScene&, b2Vec2) { return false; }

void teleportHeroTo(GameScene&, b2Vec2) {}

bool heroIsEating(GameScene&) { return false; }

bool heroPosition(GameScene&, b2Vec2&) { return false; }

}  // namespace PowerUpObjects
