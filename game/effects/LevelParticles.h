#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/Particles.h"
#include "qvframework/visual/ParticlesBaseElement.h"

// The confetti of a result screen: paper pieces from "result_confetti.pb" (one kind per
// timeline 0, 1 and 2, each looping) thrown up and falling, every piece fluttering out of step.
class ParticlesResultScreenConfetti : public ParticlesBaseElement {
 public:
  static constexpr int32_t kCapacity = 24;
  static constexpr int32_t kKinds = 3;
  static constexpr float kDuration = 3.5f;
  // Without the element file loaded the pieces are empty elements: the throw still runs and ends.
  static ParticlesResultScreenConfetti* create();
  void initParticle(Particle& particle) override;
};

// The star burst of a result screen: a ring of stars around the screen's centre that shoot out,
// slow down as they age and fade out over the last third of the burst.
class ParticlesResultScreenStars : public Particles {
 public:
  static constexpr int32_t kCapacity = 35;
  static constexpr float kDuration = 1.4f;
  static constexpr float kMinSlowdown = 0.1f;
  static ParticlesResultScreenStars* createWithQuads(int32_t firstImageId, int32_t lastImageId);
  // Restarts clean: n stars evenly on the ring.
  void start(int32_t n);
  void initParticle(Particle& particle) override;
  void particleMoved(int32_t from, int32_t to) override;
  void update(float dt) override;

  float ringStep = 0;  // radians
  float remainingTime = 0;
  // The start velocity of each live particle, by slot.
  std::vector<Vector> savedVelocity;
};

// The dust a spawned gremlin lands in: five grey puffs around the given direction.
class GremlinParticles : public Particles {
 public:
  static constexpr int32_t kCount = 5;
  // angle in degrees; drawn by its own coloured call, never in a shared quad batch.
  static GremlinParticles* createWith(int32_t imageId, float angle);
};

// The promotion banner's leaf showers: a slow wide one behind the banner and a fast one in front.
class LeavesDownBackParticles : public Particles {
 public:
  static constexpr int32_t kCount = 6;
  // The quads from the first image to the second.
  static LeavesDownBackParticles* initWithImages(int32_t firstImageId, int32_t lastImageId);
};

class LeavesDownFrontParticles : public Particles {
 public:
  static constexpr int32_t kCount = 3;
  static LeavesDownFrontParticles* initWithImages(int32_t firstImageId, int32_t lastImageId);
};
