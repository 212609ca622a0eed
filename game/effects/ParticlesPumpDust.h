#pragma once

#include <cstdint>

#include "qvframework/visual/Particles.h"

// The puff of a pump: one fast burst of dust along the nozzle that shrinks and fades; nothing
// follows the burst. The owner starts it with kBurst particles.
class ParticlesPumpDust : public Particles {
 public:
  static constexpr int32_t kCapacity = 10;
  static constexpr int32_t kBurst = 8;

  // Quads firstId..lastId; angle in degrees, the direction the dust flies (± 20).
  static ParticlesPumpDust* createWith(int32_t firstId, int32_t lastId, float angle);
};
