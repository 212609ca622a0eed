#pragma once

#include <cstdint>

#include "qvframework/visual/ParticlesBaseElement.h"

// The sparkle of a picked-up collectable: one short burst of copies of the parts of an
// object's picture that own one timeline (each particle plays that timeline), flying out and
// fading. It reports particlesFinished to its delegate when the last particle has died.
class ParticlesStarFx : public ParticlesBaseElement {
 public:
  static constexpr int32_t kBurstCount = 10;

  // The parts of the element tree owning the timeline are the prototypes; without any the
  // particles are empty elements, so the burst still runs and ends.
  static ParticlesStarFx* createWithTree(BaseElement* tree, int32_t timeline);
  void initParticle(Particle& particle) override;

  int32_t partsTimeline = 0;
};
