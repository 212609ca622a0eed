/*
 * Keeps a swipe as a list of short-lived pieces and averages its directions. addSegment appends a
 * point with its life, update ages the points and drops spent ones from the front, and finish
 * empties the list. TraceDirections is separate: add grows it, and it stays bounded only if its
 * owner calls trim.
 */
#include "game/effects/FingerTrace.h"

#include <algorithm>
#include <cmath>

FingerTrace* FingerTrace::create() { return qvAutorelease(static_cast<FingerTrace*>((new FingerTrace())->init())); }

FingerTrace* FingerTrace::init() {
  BaseElement::init();
  setTouchMode(kTouchable, false);
  width = 8.0f;
  return this;
}

void FingerTrace::addSegment(float x0, float y0, float x1, float y1) { points.push_back({x0, y0, x1, y1, kPointLife}); }

void FingerTrace::update(float dt) {
  if (isWaiting()) return;
  BaseElement::update(dt);
  for (TracePoint& point : points) point.life -= dt;
  // Only the leading run of spent points goes: the list stays in the order it was drawn.
  const auto alive = std::find_if(points.begin(), points.end(), [](const TracePoint& p) { return p.life > 0.0f; });
  // A newer point that runs out before an older one stays listed until the older one is spent too.
  points.erase(points.begin(), alive);
}

void FingerTrace::finish() { points.clear(); }

float traceDegrees(float dy, float dx) {
  // A segment going straight along +y, (dy, dx) = (5, 0), gives 90.
  return static_cast<float>(static_cast<double>(std::atan2(dy, dx) * 180.0f) / 3.141592653589793);
}

void TraceDirections::add(float dx, float dy) { directions.push_back({dx, dy}); }

void TraceDirections::trim() {
  while (directions.size() > kKept) directions.pop_front();
}

Vector TraceDirections::mean() const {
  if (directions.empty()) return {};
  Vector sum;
  for (const Vector& d : directions) sum = sum + d;
  return sum / static_cast<float>(directions.size());
}

float TraceDirections::meanDegrees() const {
  const Vector m = mean();
  return traceDegrees(m.y, m.x);
}
