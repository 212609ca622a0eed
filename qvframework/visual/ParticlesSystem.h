#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"

class ParticleSystemDelegate;

// One particle: where it came from, how it moves, and how its colour and scale change over the
// seconds of life it has left.
struct Particle {
  Vector origin;
  Vector position;
  Vector velocity;
  RGBAColor color{0, 0, 0, 0};
  RGBAColor colorDelta{0, 0, 0, 0};
  float radialAccel = 0;
  float tangentialAccel = 0;
  float rotation = 0;       // radians
  float rotationSpeed = 0;  // radians per second
  Vector scale;
  Vector scaleDelta;
  float life = 0;
  float width = 0, height = 0;
};

// An emitter of particles in bursts or at a steady rate: a fixed block of particle records,
// the live ones first, moved under gravity, radial and tangential acceleration. The concrete
// systems decide what a particle looks like (updateQuadWithParticle, removeQuadAt). Every random
// draw goes through the engine's random source, so seeded runs repeat.
class ParticlesSystem : public BaseElement {
 public:
  static constexpr float kEndless = -1;

  virtual ParticlesSystem* initWithTotalParticles(int32_t capacity);
  // False when full; otherwise the next free record becomes a new particle.
  virtual bool addParticle();
  virtual void initParticle(Particle& particle);
  // A burst of n particles (never more than the capacity) replacing the live ones, then active.
  virtual bool startSystemWithParticles(int32_t n);
  // No more emission; live particles go on until they die.
  virtual void stopSystem();
  // Rewinds the clocks only.
  virtual void resetSystem();
  virtual bool isFull() const { return particleCount == capacity; }
  virtual void updateQuadWithParticle(const Particle& particle, int32_t index) = 0;
  // Drops the visual at index; the last live one (if another) takes its place.
  virtual void removeQuadAt(const Particle& particle, int32_t index) = 0;
  // The record at from (the last live one) now lives at to: systems keeping their own data per
  // particle move it along.
  virtual void particleMoved(int32_t from, int32_t to) {
    (void)from;
    (void)to;
  }

  // Emission, the duration clock, then every particle moved (dead ones removed first).
  void update(float dt) override;

  const Particle& particleAt(int32_t index) const { return particles[static_cast<std::size_t>(index)]; }

  bool active = false;
  float duration = 0;
  float elapsed = 0;
  Vector gravity;
  Vector positionVariance;
  // NaN in both: the element's own position.
  Vector sourcePosition;
  float angle = 0, angleVariance = 0;
  float startRotation = 0, startRotationVariance = 0;
  float rotationSpeed = 0, rotationSpeedVariance = 0;
  float speed = 0, speedVariance = 0;
  float tangentialAccel = 0, tangentialAccelVariance = 0;
  float radialAccel = 0, radialAccelVariance = 0;
  Vector startScale{1, 1};
  Vector startScaleVariance;
  // NaN: the scale stays as it started.
  Vector endScale;
  Vector endScaleVariance;
  bool uniformScaleVariance = true;
  float life = 0, lifeVariance = 0;
  RGBAColor startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};
  RGBAColor endColor{0, 0, 0, 0}, endColorVariance{0, 0, 0, 0};
  std::vector<Particle> particles;
  int32_t particleCount = 0;
  int32_t capacity = 0;
  // Particles per second; 0 emits bursts only.
  float emissionRate = 0;
  float emitCounter = 0;
  ParticleSystemDelegate* delegate = nullptr;

 private:
  // The random offset of a scale variance: one factor for both axes when uniform.
  Vector scaleOffset(Vector variance) const;
  void moveParticle(Particle& particle, float dt) const;
};
