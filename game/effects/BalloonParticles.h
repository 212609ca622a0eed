#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/Particles.h"

// The balloon's small effects: the burst of a pop, the trail of a balloon flying away, the puff
// of a balloon generator, and where the shreds of a pop go. Each burst is started by its owner
// with its own burst count.

// Rubber bits thrown up and out when a balloon pops.
class ParticlesBalloonPop : public Particles {
 public:
  static constexpr int32_t kBurst = 5;
  ParticlesBalloonPop* initWithImages(int32_t firstImageId, int32_t lastImageId);
};

// The trail of a balloon flying away: it follows the element that flies, by that element's
// displacement since the trail was made.
class ParticlesBalloonFly : public Particles {
 public:
  static constexpr int32_t kBurst = 2;
  // (x, y) is where the trail starts; the followed element is retained.
  ParticlesBalloonFly* initWith(int32_t firstImageId, int32_t lastImageId, BaseElement* followed, float x, float y);
  void dealloc() override;
  void update(float dt) override;

  BaseElement* followed = nullptr;
  Vector start;
  Vector followedStart;
};

// The puff of a balloon generator as it turns into balloons.
class ParticlesBalloonCreate : public Particles {
 public:
  static constexpr int32_t kBurst = 12;
  ParticlesBalloonCreate* initWithImage(int32_t imageId);
};

// Where the shreds of a popped balloon lie: a ring of copies of the balloon's animation.
struct PseudoParticlesBalloonRays {
  float distance = 70.0f, distanceVariance = 10.0f;
  int32_t minCount = 6, maxCount = 9;
  float scaleX = 0.7f, scaleXVariance = 0.3f;
  float scaleY = 0.6f, scaleYVariance = 0.3f;
  float angleJitter = 0.3f;  // radians

  struct Ray {
    float angle;     // radians, 0 along x, y pointing down
    float distance;  // pixels from the centre
    float scaleX, scaleY;
  };
  // Draws a count from the range and one ray for each: at k × 2π / n plus the jitter.
  std::vector<Ray> draw() const;
};
