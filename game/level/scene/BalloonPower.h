#pragma once

#include <box2d/box2d.h>

// Where a tap of the balloons power-up ties a balloon: the search over the world's balloon-takers
// (candies, heroes, bookas, fireballs and dynamic scenery polygons).
namespace BalloonPower {

struct AttachPoint {
  b2Body* body = nullptr;
  b2Vec2 point{0, 0};  // metres
};

// A body fixture that may take a balloon.
bool takesBalloon(const b2Fixture* fixture);

// A tap inside a taker ties the balloon just inside the taker's top edge above the tap; a tap
// beside one ties it just inside the nearest outline within the radius; elsewhere no body.
// x and y in metres, the radius in pixels.
AttachPoint findAttachPoint(b2World* world, float x, float y, float radiusPixels);

}  // namespace BalloonPower
