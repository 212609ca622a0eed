/*
 * Converts between pixels and metres, answers small geometry questions and finds fixtures or
 * joints in the world. The pixel queries divide by kPixelsPerMeter and pass on to the metre
 * versions, which ask the broad phase for a tiny box and let a stack callback test the real
 * shapes.
 */
#include "game/level/physics/PhysicsUnits.h"

#include <cfloat>
#include <cmath>

namespace PhysicsUnits {
namespace {

// The point widened by the single-precision epsilon, so the broad phase reports only fixtures
// whose boxes hold the point.
b2AABB pointBox(float x, float y) {
  b2AABB box;
  box.lowerBound.Set(x - FLT_EPSILON, y - FLT_EPSILON);
  box.upperBound.Set(x + FLT_EPSILON, y + FLT_EPSILON);
  return box;
}

}  // namespace

Vector pixelsToMeters(const Vector& p) { return {p.x / kPixelsPerMeter, p.y / kPixelsPerMeter}; }
Vector metersToPixels(const Vector& p) { return {p.x * kPixelsPerMeter, p.y * kPixelsPerMeter}; }
b2Vec2 toB2(const Vector& p) { return {p.x, p.y}; }
Vector fromB2(const b2Vec2& p) { return {p.x, p.y}; }

// With y down, a positive angle turns clockwise on screen: (1, 0) by a quarter turn gives (0, 1),
// which points down.
Vector rotatePoint(float x, float y, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {x * c - y * s, y * c + x * s};
}

float vectorAngle(const Vector& p) { return std::atan2(p.y, p.x); }

bool isMostlyVertical(const Vector& p) {
  // The absolute value treats up and down alike. (1, 2) gives about 1.11, between 0.79 and 2.36,
  // so it is vertical; a zero vector gives 0 and is not.
  const double angle = std::fabs(std::atan2(p.y, p.x));
  return angle > M_PI / 4 && angle < 3 * M_PI / 4;
}

bool lineEquation(float x1, float y1, float x2, float y2, float& a, float& b, float& c) {
  // A vertical line has no slope and would divide by zero, so it becomes -x + x1 = 0. Two equal
  // points also end up here. Otherwise (0, 1) and (2, 5) give 2x - y + 1 = 0.
  if (x2 == x1) {
    a = -1.0f, b = 0.0f, c = x1;
  } else {
    a = (y2 - y1) / (x2 - x1), b = -1.0f, c = y1 - a * x1;
  }
  return true;
}

b2Fixture* getFixtureAt(b2World* world, float x, float y) {
  SingleFixtureCallback callback(b2Vec2(x, y));
  world->QueryAABB(&callback, pointBox(x, y));
  return callback.found;
}

b2Fixture* getFixtureAtPixel(b2World* world, float x, float y) {
  return getFixtureAt(world, x / kPixelsPerMeter, y / kPixelsPerMeter);
}

// Appends to out without clearing it, and a body appears once for each of its fixtures that holds
// the point.
void getFixturesAt(std::vector<b2Fixture*>& out, b2World* world, float x, float y) {
  MultipleFixtureCallback callback(b2Vec2(x, y), out);
  world->QueryAABB(&callback, pointBox(x, y));
}

void getFixturesAtPixel(std::vector<b2Fixture*>& out, b2World* world, float x, float y) {
  getFixturesAt(out, world, x / kPixelsPerMeter, y / kPixelsPerMeter);
}

b2Joint* getJointBetween(b2Body* body, b2Body* other) {
  for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
    if (edge->other == other) return edge->joint;
  }
  return nullptr;
}

}  // namespace PhysicsUnits

// Returning true goes on with the query and false ends it. Box2D's edge and chain shapes hold no
// point, so they are not found.
bool SingleFixtureCallback::ReportFixture(b2Fixture* fixture) {
  if (!fixture->TestPoint(point)) return true;
  found = fixture;
  return false;
}

bool MultipleFixtureCallback::ReportFixture(b2Fixture* fixture) {
  if (fixture->TestPoint(point)) found.push_back(fixture);
  return true;
}
