#pragma once

#include <cstdint>

#include "qvframework/visual/Particles.h"

// The blast of a bomb: a burst of the bomb atlas's spark quads flying out fast, pulled back and
// down, shrinking to nothing in a third of a second. Drawn by its own coloured call, never in a
// shared quad batch.
class BombParticles : public Particles {
 public:
  static constexpr int32_t kImage = 129;  // "bomb"
  static constexpr int32_t kFirstQuad = 11, kLastQuad = 14;
  static constexpr int32_t kCount = 8;

  // At (x, y) scene pixels: the particles fly in the scene's own space.
  static BombParticles* createAt(float x, float y);
};
