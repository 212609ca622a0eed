#pragma once

#include <deque>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

// One piece of a swipe: from (startX, startY) to (endX, endY) in scene coordinates, with the
// seconds it still lives.
struct TracePoint {
  float startX, startY, endX, endY;
  float life;
};

// One finger's trace: the recent pieces of its swipe, each living a tenth of a second. The base
// of every trace look.
class FingerTrace : public BaseElement {
 public:
  static constexpr float kPointLife = 0.1f;

  static FingerTrace* create();
  FingerTrace* init() override;
  void update(float dt) override;
  virtual void addSegment(float x0, float y0, float x1, float y1);
  virtual void finish();
  virtual void setWidth(float w) { width = w; }
  // No points and nothing in the trace's own tree to run: the base update would change nothing.
  // Most traces wait so, for a finger, most of the time.
  bool isWaiting() const {
    return points.empty() && (!children || children->count() == 0) &&
           (!activeTimelines || activeTimelines->count() == 0) && deferredCommandCount() == 0;
  }

  std::vector<TracePoint> points;
  float width = 8.0f;
};

// The directions of a trace's last ten segments: their mean steers the sparks and the glow.
class TraceDirections {
 public:
  static constexpr std::size_t kKept = 10;
  void add(float dx, float dy);
  // The oldest go once more than ten are listed.
  void trim();
  Vector mean() const;
  // The mean's direction in degrees; 0 while none is listed.
  float meanDegrees() const;
  std::size_t size() const { return directions.size(); }

 private:
  std::deque<Vector> directions;
};

// atan2 of (dy, dx) in degrees, as the traces turn their parts.
float traceDegrees(float dy, float dx);
