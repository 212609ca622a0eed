#include "game/level/PowerUpObjects.h"

#include <cstdio>
#include <string>

#include "game/level/GameScene.h"

// Stand-ins until the balloon, the bomb and the hero exist: each says what it would have done.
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
  notBuilt(scene, std::string(flyAway ? "loose balloon" : body ? "balloon tied to a body" : "balloon") + " at " +
                      at(x, y));
  return false;
}

float defaultBalloonLength() { return 80.0f; }

int32_t balloonsOnCandy(GameScene&, b2Body*) { return 0; }

bool createBombAt(GameScene& scene, b2Vec2 point) {
  notBuilt(scene, "bomb at " + at(point.x, point.y) + " m");
  return false;
}

bool canPlaceBombAt(GameScene&, b2Vec2) { return false; }

bool heroCanTeleportTo(GameScene&, b2Vec2) { return false; }

void teleportHeroTo(GameScene&, b2Vec2) {}

bool heroIsEating(GameScene&) { return false; }

bool heroPosition(GameScene&, b2Vec2&) { return false; }

}  // namespace PowerUpObjects
