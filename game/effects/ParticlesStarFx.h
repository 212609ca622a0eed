#pragma once

#include <cstdint>

#include "qvframework/visual/ParticlesBaseElement.h"

// The sparkle of a picked-up collectable: copies of the parts of an object's picture that own
// one timeline (each particle plays that timeline from a random point of its first half
// second), thrown up and falling back, for as long as that timeline runs. Drawn in one quad
// batch, added onto what lies below; the blend function is given back as it was found. It
// reports particlesFinished to its delegate when the last particle has died.
class ParticlesStarFx : public ParticlesBaseElement {
 public:
  static constexpr int32_t kCapacity = 8;
  static constexpr int32_t kBurstCount = kCapacity;
  static constexpr uint32_t kMaxHeadStartMs = 500;
  static constexpr float kFallbackLength = 0.6f;  // seconds

  // The parts of the element tree owning the timeline are the prototypes; without any the
  // particles are empty elements, so the burst still runs and ends.
  static ParticlesStarFx* createWithTree(BaseElement* tree, int32_t timeline);
  void initParticle(Particle& particle) override;

  int32_t partsTimeline = 0;
};
