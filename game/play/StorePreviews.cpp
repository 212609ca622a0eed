/*
 * Makes the moving previews of store items: the row picks the kind of preview and the column the
 * item within it. A finger trace is shown by an imagined pen that follows a fixed curved path,
 * feeds its steps to a real trace object, pauses and begins again. install() hands the maker to
 * the store helper.
 */
#include "game/play/StorePreviews.h"

#include <algorithm>
#include <cmath>

#include "game/effects/FingerTraceLooks.h"
#include "game/effects/LightningFingerTrace.h"
#include "game/effects/TraceParticles.h"
#include "game/play/PreviewCandy.h"
#include "game/play/PreviewChompel.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Particles.h"

namespace {

using Segment = PreviewFingerTraceSystem::Segment;

// Numbers run from 1 to 4 and are not checked. Within a path each segment starts where the
// previous one ends, so the stroke has no gaps.
const std::vector<Segment>& preset(int32_t number) {
  static const std::vector<Segment> kPresets[] = {
      {{{30, 30}, {95, 55}, {65, 75}}, {{65, 75}, {-15, 105}, {80, 90}}, {{80, 90}, {200, 120}, {-5, 155}}},
      {{{10, 20}, {260, 110}, {10, 160}}},
      {{{140, 15}, {-20, 105}, {80, 90}}, {{80, 90}, {200, 120}, {-5, 155}}},
      {{{90, 155}, {25, 130}, {55, 105}}, {{55, 105}, {145, 75}, {50, 70}}, {{50, 70}, {-80, 60}, {150, 25}}}};
  return kPresets[number - 1];
}

// In every look drawTime and pause add up to 1 second, and rebuild() counts on that when it starts
// the clock at 0.8. A drawTime must be above 0, since update() divides by it.
struct TraceLook {
  int32_t path;
  float drawTime, pause;
};

// The trace of a number, set up as the preview shows it, with its path and timing.
FingerTrace* createTrace(int32_t number, TraceLook* look) {
  switch (number) {
    case 5: {
      BubbleFingerTrace* trace = BubbleFingerTrace::create();
      trace->setParticleSize(0.6f, 0.2f);
      *look = {1, 0.5f, 0.5f};
      return trace;
    }
    case 6:
      *look = {2, 0.2f, 0.8f};
      return LightningFingerTrace::create();
    case 7: {
      StarFingerTrace* trace = StarFingerTrace::create();
      trace->setWidth(12);
      if (Particles* sparks = trace->getParticles()) {
        sparks->speed = 250;
        sparks->speedVariance = 20;
        sparks->startScale = {1.45f, 1.45f};
      }
      *look = {3, 0.5f, 0.5f};
      return trace;
    }
    case 8: {
      WinterFingerTrace* trace = WinterFingerTrace::create();
      trace->setWidth(10);
      if (Particles* flakes = trace->getParticles()) flakes->gravity = {0, 300};
      *look = {4, 0.6f, 0.4f};
      return trace;
    }
    case 9: {
      RedFingerTrace* trace = RedFingerTrace::create();
      trace->setWidth(10);
      if (Particles* sparks = trace->getParticles()) sparks->gravity = {0, 300};
      *look = {1, 0.5f, 0.5f};
      return trace;
    }
    default: {
      ClassicFingerTrace* trace = ClassicFingerTrace::create();
      trace->setWidth(12);
      *look = {1, 0.5f, 0.5f};
      return trace;
    }
  }
}

constexpr int32_t kStoreAtlas = 235, kTraceBoxQuad = 124;
constexpr int32_t kHeroRow = 4, kCandyRow = 5, kTraceRow = 6;

}  // namespace

PreviewFingerTraceSystem* PreviewFingerTraceSystem::create() { return qvAutorelease(new PreviewFingerTraceSystem()); }

PreviewFingerTraceSystem* PreviewFingerTraceSystem::initWithType(int32_t traceNumber) {
  initWithKind(kFingerTrace, traceNumber);
  rebuild();
  return this;
}

void PreviewFingerTraceSystem::dealloc() {
  qvClear(trace_);
  BaseElement::dealloc();
}

void PreviewFingerTraceSystem::rebuild() {
  TraceLook look{};
  // Replaces the trace of an earlier build, so rebuild() can be called repeatedly. The starting
  // time set below lies beyond every drawTime, so nothing is drawn until the loop begins anew.
  qvAssign(trace_, createTrace(getNumber(), &look));
  path_ = preset(look.path);
  drawTime_ = look.drawTime;
  pause_ = look.pause;
  // The first stroke starts 0.2 s after the rebuild: the loop's pause is almost over.
  elapsed_ = previousElapsed_ = 0.8f;
  progress_ = 0;
  ++builds_;
}

// The whole part of u picks the segment and the rest is the position on its quadratic curve. On
// the first path, u = 1.5 is the middle of the second segment: the weights are 0.25, 0.5 and 0.25,
// and the point is (28.75, 93.75). A u of exactly 1 stays at the end of the first segment, which
// is also the start of the second. Values outside the path stop at its ends.
Vector PreviewFingerTraceSystem::evaluatePath(float u) const {
  if (path_.empty()) return {};
  std::size_t index = 0;
  while (u > 1 && index + 1 < path_.size()) {
    u -= 1;
    ++index;
  }
  const float t = std::clamp(u, 0.0f, 1.0f);
  const Segment& s = path_[index];
  const float a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
  return {a * s.start.x + b * s.control.x + c * s.end.x, a * s.start.y + b * s.control.y + c * s.end.y};
}

// The pen is kept in drawing coordinates, with the element's own position added. Without a stroke
// the previous point is set to the new one, so the jump leaves no line.
void PreviewFingerTraceSystem::movePen(Vector point, bool stroke) {
  previousPen_ = pen_;
  pen_ = {drawX + point.x, drawY + point.y};
  if (!stroke) previousPen_ = pen_;
  if (stroke && trace_) trace_->addSegment(previousPen_.x, previousPen_.y, pen_.x, pen_.y);
}

void PreviewFingerTraceSystem::update(float dt) {
  BaseElement::update(dt);
  previousElapsed_ = elapsed_;
  elapsed_ += dt;
  const float segments = static_cast<float>(segmentCount());
  if (elapsed_ <= drawTime_) {
    // Three segments in 0.5 seconds make 6 per second, so a frame of 1/60 second moves the pen by
    // 0.1 segment.
    progress_ = std::min(segments, progress_ + dt * segments / drawTime_);
    movePen(evaluatePath(progress_), true);
  } else if (previousElapsed_ <= drawTime_) {
    progress_ = segments;
    movePen(evaluatePath(segments), true);
  }
  if (elapsed_ > drawTime_ + pause_) {
    elapsed_ = 0;
    progress_ = 0;
    // Lifts the pen back to the start; a stroke here would join the end of the path to its
    // beginning.
    movePen(evaluatePath(0), false);
  }
  // The trace keeps running during the pause, when no segments are added.
  if (trace_) trace_->update(dt);
}

void PreviewFingerTraceSystem::draw() {
  preDraw();
  if (trace_) trace_->draw();
  postDraw();
}

namespace StorePreviews {

namespace {
BaseElement* named(BaseElement* preview, int32_t row) {
  preview->setName(QvString::createWithStdString("PROD" + std::to_string(row)));
  return preview;
}
}  // namespace

BaseElement* createItemPreview(int32_t row, int32_t column) {
  BaseElement* preview = nullptr;
  if (row == kHeroRow) {
    preview = PreviewChompel::create()->initWith(column);
  } else if (row == kCandyRow) {
    // Returns early, so the candy is not moved by the 10 that the other previews get.
    return named(PreviewCandyElement::create()->initWithSkin(column), row);
  } else if (row == kTraceRow) {
    preview = PreviewFingerTraceSystem::create()->initWithType(column);
    const Vector box = getQuadSize(makeImageId(kStoreAtlas, kTraceBoxQuad));
    preview->setSize(box.x, box.y);
  }
  // Any other row has no preview here, and the caller gets null.
  if (!preview) return nullptr;
  preview->x += 10;
  return named(preview, row);
}

void install() { StoreHelper::installItemPreviewMaker(createItemPreview); }

}  // namespace StorePreviews
