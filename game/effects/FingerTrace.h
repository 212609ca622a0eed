#pragma once

#include <vector>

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

  std::vector<TracePoint> points;
  float width = 8.0f;
};
