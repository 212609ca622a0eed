#pragma once

#include <cstdint>

#include "qvframework/visual/ParticlesBaseElement.h"

// The rays of a bite: copies of the bite's flash element set out on a ring around the hero and
// flying outwards, each playing the flash's timeline 0 and turned along its flight. Its owner
// starts it with randomCount() particles.
class ChompelEatingRays : public ParticlesBaseElement {
 public:
  static constexpr int32_t kMinCount = 5;
  static constexpr int32_t kMaxCount = 8;
  static constexpr int32_t kCapacity = 20;
  static constexpr float kRingDistance = 50, kRingDistanceVariance = 6;
  static constexpr float kRingAngleJitter = 0.3f;  // radians

  // The flash element is the prototype of every ray; its timeline 0 sets the rays' duration.
  static ChompelEatingRays* createAround(BaseElement* flash);
  // Between the minimum and the maximum count, both included.
  static int32_t randomCount();
  // n rays spread evenly on the ring.
  bool startSystemWithParticles(int32_t n) override;
  void initParticle(Particle& particle) override;
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;

  float ringStep = 0;  // radians
};
