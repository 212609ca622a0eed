#pragma once

#include <cstdint>

#include "qvframework/visual/Particles.h"

// The small particle systems of the level themes: the dust, leaves and drops an impact raises,
// the leaves a forest level starts with, and the junk drifting behind a junkyard level. The
// strength (0.45 ... 1 for impacts) scales the speeds and the outward pull.

// Impact dust of most themes; it slows down every frame.
class CanyonDustParticles : public Particles {
 public:
  static constexpr int32_t kCount = 3;
  static constexpr float kDrag = 0.92f;
  static CanyonDustParticles* createWith(int32_t firstId, int32_t lastId, float angle, float strength);
  void update(float dt) override;
};

// Impact leaves of the forest.
class ForestLeafsParticles : public Particles {
 public:
  static constexpr int32_t kCount = 3;
  static ForestLeafsParticles* createWith(int32_t firstId, int32_t lastId, float angle, float strength);
};

// The burst of leaves a forest level starts with.
class ForestLeafsIntroParticles : public Particles {
 public:
  static constexpr float kSceneStrength = 0.8f;
  static ForestLeafsIntroParticles* createWith(int32_t firstId, int32_t lastId, float angle, float strength,
                                              int32_t count);
};

// Drops thrown up where rain or an impact hits the city; each drop points along its flight.
// Placed at (x, y), it starts itself with all its drops.
class CityRainDropsParticles : public Particles {
 public:
  static constexpr int32_t kCount = 8;
  static CityRainDropsParticles* createWith(int32_t firstId, int32_t lastId, float angle, float strength, float x,
                                           float y);
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;
};

// Junk drifting slowly across the back of a junkyard level, from beyond its left edge.
class JunkyardEffects : public Particles {
 public:
  static constexpr int32_t kResource = 175;
  static constexpr int32_t kCount = 20;
  static JunkyardEffects* createFor(float sceneWidth, float sceneHeight);
};
