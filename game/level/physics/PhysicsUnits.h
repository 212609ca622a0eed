#pragma once

#include <vector>

#include <box2d/box2d.h>

#include "qvframework/core/Vector.h"

// How the level talks to the physics world: 200 pixels a metre, level files in units of two
// pixels, y down in both spaces (gravity (0, 10) pulls towards larger y), Box2D angles in
// radians and element rotations in degrees. Plus the geometry and point queries the level
// objects share.
namespace PhysicsUnits {

constexpr float kPixelsPerMeter = 200.0f;
constexpr float kPixelsPerLevelUnit = 2.0f;
constexpr float kGravityY = 10.0f;
// One world step per displayed frame, whatever the frame time.
constexpr float kStep = 0.0167f;
constexpr int kVelocityIterations = 15;
constexpr int kPositionIterations = 30;

inline float levelToMeters(float v) { return v * kPixelsPerLevelUnit / kPixelsPerMeter; }
inline float radiansToDegrees(float radians) { return radians * 180.0f / b2_pi; }
inline float degreesToRadians(float degrees) { return degrees * b2_pi / 180.0f; }

Vector pixelsToMeters(const Vector& p);
Vector metersToPixels(const Vector& p);
b2Vec2 toB2(const Vector& p);
Vector fromB2(const b2Vec2& p);

// (x cos a - y sin a, y cos a + x sin a) with the exact sine and cosine.
Vector rotatePoint(float x, float y, float angle);
float vectorAngle(const Vector& p);
// The vector points more up or down than sideways.
bool isMostlyVertical(const Vector& p);
// The line through two points as a·x + b·y + c = 0; always true.
bool lineEquation(float x1, float y1, float x2, float y2, float& a, float& b, float& c);

// The first fixture whose shape holds the point (metres), in the broad phase's order, or null.
b2Fixture* getFixtureAt(b2World* world, float x, float y);
b2Fixture* getFixtureAtPixel(b2World* world, float x, float y);
// Every fixture whose shape holds the point, in the broad phase's order.
void getFixturesAt(std::vector<b2Fixture*>& out, b2World* world, float x, float y);
void getFixturesAtPixel(std::vector<b2Fixture*>& out, b2World* world, float x, float y);

// The first joint of the body's joint list that joins it to the other body, or null.
b2Joint* getJointBetween(b2Body* body, b2Body* other);

}  // namespace PhysicsUnits

// Query callbacks, made on the stack for one query.
class SingleFixtureCallback : public b2QueryCallback {
 public:
  explicit SingleFixtureCallback(const b2Vec2& point) : point(point) {}
  bool ReportFixture(b2Fixture* fixture) override;

  b2Vec2 point;
  b2Fixture* found = nullptr;
};

class MultipleFixtureCallback : public b2QueryCallback {
 public:
  MultipleFixtureCallback(const b2Vec2& point, std::vector<b2Fixture*>& found) : point(point), found(found) {}
  bool ReportFixture(b2Fixture* fixture) override;

  b2Vec2 point;
  std::vector<b2Fixture*>& found;
};
