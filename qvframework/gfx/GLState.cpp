/*
 * Turns blend mode numbers into factor pairs and sends each change or query through the one active
 * backend. The functions that change blending first flush the collected quads, so these are drawn
 * under the state they were collected with. Factors and the on/off switch are separate: choosing a
 * pair after kBlendOff has no visible effect until enableBlending runs.
 */
#include "qvframework/gfx/GLState.h"

#include <GLES2/gl2.h>

#include "qvframework/gfx/GLPrimitives.h"

namespace GLState {
namespace {

class GLBackend : public Backend {
 public:
  void blendFunc(uint32_t source, uint32_t destination) override { glBlendFunc(source, destination); }
  void setBlendingEnabled(bool enabled) override {
    if (enabled) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
  }
  BlendFactors alphaBlendFactors() override {
    GLint source = 0;
    GLint destination = 0;
    // glBlendFunc sets the colour and alpha factors alike, so the alpha pair stands for both.
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &source);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &destination);
    return {static_cast<uint32_t>(source), static_cast<uint32_t>(destination)};
  }
};

GLBackend glBackend;
Backend* activeBackend = &glBackend;

// Indexed by mode number, so the order must follow BlendMode; currentBlendMode returns the index
// it finds here.
constexpr BlendFactors kModeFactors[] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_ONE},                 {GL_ONE, GL_ONE},
    {GL_ONE_MINUS_DST_COLOR, GL_ONE},       {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
};
constexpr int32_t kFactorModes = static_cast<int32_t>(sizeof(kModeFactors) / sizeof(kModeFactors[0]));

}  // namespace

BlendFactors factorsOfMode(int32_t mode) {
  if (mode < 0 || mode >= kFactorModes) return {};
  return kModeFactors[mode];
}

int32_t currentBlendMode() {
  const BlendFactors current = activeBackend->alphaBlendFactors();
  for (int32_t mode = 0; mode < kFactorModes; ++mode) {
    if (kModeFactors[mode].source == current.source && kModeFactors[mode].destination == current.destination) return mode;
  }
  // A pair not in the table, such as GL_ONE with GL_ZERO, ends here, and setBlendMode given this
  // result leaves the factors alone.
  return kBlendInherit;
}

BlendFactors currentBlendFactors() { return activeBackend->alphaBlendFactors(); }

void setBlendFactors(BlendFactors factors) {
  flushQuadBatch();
  activeBackend->blendFunc(factors.source, factors.destination);
}

void setBlendMode(int32_t mode) {
  // Comes before the mode is looked at, so even kBlendInherit draws the collected quads.
  flushQuadBatch();
  if (mode >= 0 && mode < kFactorModes) {
    activeBackend->blendFunc(kModeFactors[mode].source, kModeFactors[mode].destination);
  } else if (mode == kBlendOff) {
    activeBackend->setBlendingEnabled(false);
  }
}

void enableBlending() {
  flushQuadBatch();
  activeBackend->setBlendingEnabled(true);
}

void setBackend(Backend* backend) { activeBackend = backend ? backend : &glBackend; }

void Recorder::blendFunc(uint32_t source, uint32_t destination) {
  factors = {source, destination};
  calls.push_back({Call::kBlendFunc, factors});
}

void Recorder::setBlendingEnabled(bool enabled) {
  blendingEnabled = enabled;
  calls.push_back({enabled ? Call::kEnable : Call::kDisable, {}});
}

}  // namespace GLState
