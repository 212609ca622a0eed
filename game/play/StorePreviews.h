#pragma once

#include <cstdint>
#include <vector>

#include "game/play/PreviewElement.h"
#include "qvframework/core/Vector.h"

class FingerTrace;

// A finger trace drawing itself along a short path and pausing, over and over: the store's
// picture of a trace item. Trace numbers 5 bubbles, 6 lightning, 7 stars, 8 winter, 9 red;
// anything else the classic trace.
class PreviewFingerTraceSystem : public PreviewElement {
 public:
  // One quadratic Bezier piece of a path: start, control, end.
  struct Segment {
    Vector start, control, end;
  };

  static PreviewFingerTraceSystem* create();
  PreviewFingerTraceSystem* initWithType(int32_t traceNumber);
  void dealloc() override;
  // Nothing when the number is the one shown already.
  void setType(int32_t traceNumber) { setNumber(traceNumber); }
  // The path's point at u (0 .. the segment count): segment floor(u), local u - floor(u), the
  // end of a segment at whole u.
  Vector evaluatePath(float u) const;
  void update(float dt) override;
  void draw() override;

  int32_t getType() const { return getNumber(); }
  float getProgress() const { return progress_; }
  int32_t segmentCount() const { return static_cast<int32_t>(path_.size()); }
  // How often the trace was made: the tests see that the same number rebuilds nothing.
  int32_t getBuildCount() const { return builds_; }

 protected:
  void rebuild() override;

 private:
  void movePen(Vector point, bool stroke);

  FingerTrace* trace_ = nullptr;  // retained; drawn by this element, not a child
  Vector previousPen_, pen_;
  float drawTime_ = 0.5f, pause_ = 0.5f;
  float elapsed_ = 0, previousElapsed_ = 0, progress_ = 0;
  std::vector<Segment> path_;
  int32_t builds_ = 0;
};

namespace StorePreviews {
// The live preview of a store item by its row and column: row 4 the hero wearing hat number
// column (5 .. 10; 4 none), row 5 the candy of skin number column (4 .. 9), row 6 the trace of
// number column; null for the others.
BaseElement* createItemPreview(int32_t row, int32_t column);
// Lets the store's icons ask for previews (StoreHelper::createIcon).
void install();
}  // namespace StorePreviews
