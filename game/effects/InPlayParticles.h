#pragma once

#include <cstdint>

#include "qvframework/visual/Particles.h"

// The sparks of a hint: one burst of firefly glints around a point, nothing after it.
class HintParticles : public Particles {
 public:
  static constexpr int32_t kResource = 156;  // the firefly atlas
  static constexpr int32_t kFirstQuad = 1, kLastQuad = 3;
  static constexpr int32_t kCount = 10;
  // Emits its whole burst at (x, y) at once.
  static HintParticles* createAt(float x, float y);
};

// The sparkles the star finger trace leaves: they never stop by themselves (a year long); the
// trace moves the source point and stops them.
class StarTraceParticles : public Particles {
 public:
  static constexpr int32_t kResource = 239;  // the trace atlas
  static constexpr int32_t kFirstQuad = 0, kLastQuad = 4;
  static constexpr int32_t kCapacity = 100;
  static constexpr float kDuration = 31536000;  // 365 days
  static StarTraceParticles* create();
};
