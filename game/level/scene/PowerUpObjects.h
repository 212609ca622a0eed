#pragma once

#include <box2d/box2d.h>

class GameScene;

// What the power modes ask of the level objects they act on: the balloon, the bomb, the hero's
// teleport. The scene's power taps call only these.
namespace PowerUpObjects {

// Balloon::createAttached at (x, y) pixels, tied to body (with localAnchor, at that point of
// it), or loose and flying away. Answers whether a balloon was made that was not born dead.
bool createAttachedBalloon(GameScene& scene, float x, float y, float length, b2Body* body, bool localAnchor,
                           bool flyAway);
// Balloon::getDefaultLength.
float defaultBalloonLength();
// How many living balloons hold the candy of this body by a rope (0 when the body is no candy's).
int32_t balloonsOnCandy(GameScene& scene, b2Body* body);

// Bomb::createAt: a bomb at the point in metres, when the spot allows one; answers whether one
// was made (added to the scene by the bomb).
bool createBombAt(GameScene& scene, b2Vec2 point);
// Bomb::canPlaceAt, for the bomb marker.
bool canPlaceBombAt(GameScene& scene, b2Vec2 point);

// The level's first hero: Chompel::canTeleportTo, Chompel::teleportTo, Chompel::isEating; false
// without a hero.
bool heroCanTeleportTo(GameScene& scene, b2Vec2 point);
void teleportHeroTo(GameScene& scene, b2Vec2 point);
bool heroIsEating(GameScene& scene);

}  // namespace PowerUpObjects
