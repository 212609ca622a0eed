// Costs of the scene graph's per-frame passes over a 1,000-element tree: update (children,
// timelines) and draw (draw positions, transforms, colours), with the drawing primitive replaced
// by a counter so no GL context is needed.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Shared by the whole file: DrawTree zeroes it before its loop, while UpdateAndDrawFrame lets it
// grow and does not report it.
int64_t quadsDrawn = 0;

// Stands in for an image: one primitive per draw.
class CountingQuad : public BaseElement {
 public:
  // The quad comes back autoreleased, so the caller must add it to a parent before the pool is
  // drained.
  static CountingQuad* create() {
    auto* quad = new CountingQuad();
    quad->init();
    return qvAutorelease(quad);
  }
  void draw() override {
    preDraw();
    ++quadsDrawn;
    postDraw();
  }
};

// Counts blend changes instead of making them.
class CountingBlend : public GLState::Backend {
 public:
  // Keeps the factors so that alphaBlendFactors answers with the last ones set, as a real backend
  // would.
  void blendFunc(uint32_t source, uint32_t destination) override {
    factors = {source, destination};
    ++changes;
  }
  // Adds to the same counter as blendFunc, so the reported blend changes are factor changes and
  // switches together.
  void setBlendingEnabled(bool) override { ++changes; }
  GLState::BlendFactors alphaBlendFactors() override { return factors; }
  GLState::BlendFactors factors = GLState::factorsOfMode(GLState::kBlendPremultiplied);
  int64_t changes = 0;
};

// The seed stretches the first leg by 0 to 0.06 s so that the quads do not all pulse in step.
// buildTree passes its running count: the first animated quad gets 8 (8 % 7 = 1, so 0.41 s), the
// next gets 19 (19 % 7 = 5, so 0.45 s).
Timeline* pulse(int32_t seed) {
  Timeline* t = Timeline::createWithMaxKeyFrames(3);
  t->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
  t->addKeyFrame(0.4f + 0.01f * static_cast<float>(seed % 7), keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN_OUT), 1.2f, 1.2f);
  t->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1, 1);
  t->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  t->addKeyFrame(0.7f, keyFrameType(TRACK_COLOR), 1, 1, 1, 0.5f);
  t->setLoopType(LOOP_PING_PONG);
  return t;
}

// Root, 9 panels (turned, scaled, one additive), 10 rows each, 10 quads per row: 1,000 elements,
// one quad in ten animated by a looping timeline.
BaseElement* buildTree() {
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(640, 960);
  screen.setScaleMode(ScreenSizeMgr::kFit);
  screen.setScreenSize(640, 1136);
  // Made with new and not autoreleased, unlike the panels, rows and quads, so the caller owns this
  // reference and must release it.
  BaseElement* root = (new BaseElement())->init();
  root->setSize(640, 960);
  // Starts at 1 for the root and serves as the seed for pulse. The total is 1 + 9 * (1 + 10 * (1 +
  // 10)) = 1,000, which the benchmarks repeat as a literal: change them together with the loops.
  int32_t count = 1;
  for (int p = 0; p < 9; ++p) {
    BaseElement* panel = BaseElement::create();
    panel->setSize(200, 300);
    panel->setPosition(static_cast<float>(p % 3) * 210, static_cast<float>(p / 3) * 310);
    panel->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
    panel->rotation = static_cast<float>(p) * 3;
    panel->setScale(0.9f + 0.02f * static_cast<float>(p));
    panel->color = {1, 1, 1, 0.9f};
    if (p == 4) panel->blendMode = GLState::kBlendAdditive;
    root->addChild(panel);
    ++count;
    for (int r = 0; r < 10; ++r) {
      BaseElement* row = BaseElement::create();
      row->setSize(200, 28);
      row->setPosition(0, static_cast<float>(r) * 30);
      row->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
      panel->addChild(row);
      ++count;
      for (int q = 0; q < 10; ++q) {
        CountingQuad* quad = CountingQuad::create();
        quad->setSize(18, 18);
        // The position is the quad's centre in a cell 20 wide: q = 9 sits at 190 and ends at 199,
        // inside the row's 200.
        quad->setPosition(static_cast<float>(q) * 20 + 10, 0);
        quad->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::VCENTER);
        quad->setTouchMode(BaseElement::kOwnTouchNeedsHit, q == 0);
        if (q == 5) quad->addTimelineAndPlay(pulse(count));
        row->addChild(quad);
        ++count;
      }
    }
  }
  // Drops the references the pool holds from building, outside the timed loops; the elements live
  // on through their parents.
  QvAutoreleasePool::drainAndRelease();
  return root;
}

void UpdateTree(benchmark::State& state) {
  BaseElement* root = buildTree();
  for (auto _ : state) root->update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
  root->release();
}

void DrawTree(benchmark::State& state) {
  CountingBlend blend;
  GLState::setBackend(&blend);
  BaseElement* root = buildTree();
  // The library may call this function several times while it settles the iteration count, so
  // quads left from an earlier call would inflate the average. The blend counter is a local and
  // starts at zero anyway.
  quadsDrawn = 0;
  for (auto _ : state) {
    RenderStateStack::reset();
    root->draw();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  // The tree holds 900 quads, so this reads 900 when each is drawn once per frame.
  state.counters["quads/frame"] = static_cast<double>(quadsDrawn) / static_cast<double>(state.iterations());
  state.counters["blend changes/frame"] = static_cast<double>(blend.changes) / static_cast<double>(state.iterations());
  root->release();
  // The backend is a local of this function, so the pointer to it must be cleared before
  // returning.
  GLState::setBackend(nullptr);
}

// Updating first means that the draw meets scales and colours the timelines have just moved; in
// DrawTree they stand still.
void UpdateAndDrawFrame(benchmark::State& state) {
  CountingBlend blend;
  GLState::setBackend(&blend);
  BaseElement* root = buildTree();
  for (auto _ : state) {
    root->update(1.0f / 60);
    RenderStateStack::reset();
    root->draw();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  root->release();
  GLState::setBackend(nullptr);
}

}  // namespace

BENCHMARK(UpdateTree);
BENCHMARK(DrawTree);
BENCHMARK(UpdateAndDrawFrame);
