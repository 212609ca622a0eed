#pragma once

#include <cstdint>

#include "qvframework/visual/ParticlesBaseElement.h"

// The rays of a bite: copies of the bite's flash element thrown out all around the hero, each
// playing the flash's own timeline. Its owner starts it with randomCount() particles.
class ChompelEatingRays : public ParticlesBaseElement {
 public:
  static constexpr int32_t kMinCount = 5;
  static constexpr int32_t kMaxCount = 8;

  // The flash element is the prototype of every ray.
  static ChompelEatingRays* createAround(BaseElement* flash);
  // Between the minimum and the maximum count, both included.
  static int32_t randomCount();
  void initParticle(Particle& particle) override;
};
