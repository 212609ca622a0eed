#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/visual/Particles.h"
#include "qvframework/visual/ParticlesBaseElement.h"

// Bubbles rising in water: copies of the water's bubble templates (containers whose first child
// sways and pulses), a few at a time, fading out just below the surface. The owner starts it
// with kBurst particles.
class ParticlesWaterBubbles : public ParticlesBaseElement {
 public:
  static constexpr int32_t kCapacity = 3;
  static constexpr int32_t kBurst = 1;
  // Over this many pixels below the surface a bubble fades out.
  static constexpr float kFadeHeight = 12.0f;

  // Ambient bubbles (from the bottom of the screen) run longer than those of a touch.
  static ParticlesWaterBubbles* createWithElements(QvArray<BaseElement>* templates, bool ambient);
  void initParticle(Particle& particle) override;
  void update(float dt) override;

  // How far above the emitter the surface lies, in pixels.
  float surfaceOffset = 0;
};

// The splash of something falling into water: drops thrown up and out that fall back, turned
// along their flight and fading with their life; a drop is invisible while it is below the
// point of the splash. It starts itself.
class WaterDropsParticles : public Particles {
 public:
  static constexpr int32_t kCount = 10;
  static constexpr float kLife = 1.3f;

  // Quads firstId..lastId, thrown towards angle (degrees, ± 90) from (x, y); strength scales
  // their speeds and their outward pull.
  static WaterDropsParticles* createWith(int32_t firstId, int32_t lastId, float angle, float x, float y,
                                         float strength);
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;
};
