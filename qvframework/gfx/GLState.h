#pragma once

#include <cstdint>
#include <vector>

// The GL blend state that elements switch around themselves. Everything goes through one
// backend: real GL by default, or a recorder in tests and benchmarks, so element trees can be
// drawn without a GL context.
namespace GLState {

// Element blend modes: 0-5 are factor pairs, 6 switches blending off, 7 leaves GL alone.
enum BlendMode : int32_t {
  kBlendAlpha = 0,             // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
  kBlendPremultiplied = 1,     // ONE, ONE_MINUS_SRC_ALPHA (the frame's own blend)
  kBlendAdditiveAlpha = 2,     // SRC_ALPHA, ONE
  kBlendAdditive = 3,          // ONE, ONE
  kBlendScreen = 4,            // ONE_MINUS_DST_COLOR, ONE
  kBlendMultiply = 5,          // DST_COLOR, ONE_MINUS_SRC_ALPHA
  kBlendOff = 6,
  kBlendInherit = 7,
};

struct BlendFactors {
  uint32_t source = 0;
  uint32_t destination = 0;
};

// Factor pair of modes 0-5.
BlendFactors factorsOfMode(int32_t mode);
// The mode 0-5 whose factors equal the current alpha blend factors, or kBlendInherit.
int32_t currentBlendMode();
// The current alpha blend factors, whatever pair they are.
BlendFactors currentBlendFactors();
// 0-5 set the factors, 6 disables GL_BLEND; any other value changes nothing.
void setBlendMode(int32_t mode);
// Sets exactly these factors (a pair found by currentBlendFactors).
void setBlendFactors(BlendFactors factors);
void enableBlending();

// What the functions above call.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void blendFunc(uint32_t source, uint32_t destination) = 0;
  virtual void setBlendingEnabled(bool enabled) = 0;
  // The current GL_BLEND_SRC_ALPHA and GL_BLEND_DST_ALPHA.
  virtual BlendFactors alphaBlendFactors() = 0;
};

// Replaces the backend; null goes back to GL. The caller keeps ownership.
void setBackend(Backend* backend);

// A backend without GL: keeps the state GL would have and lists every change made to it.
class Recorder : public Backend {
 public:
  struct Call {
    enum Kind { kBlendFunc, kEnable, kDisable } kind;
    BlendFactors factors;
  };

  void blendFunc(uint32_t source, uint32_t destination) override;
  void setBlendingEnabled(bool enabled) override;
  BlendFactors alphaBlendFactors() override { return factors; }

  // Starts as the frame begins: premultiplied blending switched on.
  BlendFactors factors = factorsOfMode(kBlendPremultiplied);
  bool blendingEnabled = true;
  std::vector<Call> calls;
};

}  // namespace GLState
