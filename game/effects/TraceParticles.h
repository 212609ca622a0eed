#pragma once

#include <cstdint>

#include "qvframework/visual/Particles.h"

// The sparks of the finger traces and of the hint replay's firefly. The trace emitters run for a
// year and start with no emission: their trace switches the rate on while the finger moves, so
// nothing is emitted (and nothing random drawn) while no finger moves.

// The values that tell one trace emitter from another.
struct TraceSparkLook {
  int32_t resource, firstQuad, lastQuad;
  int32_t total;
  float duration;
  Vector gravity, positionVariance;
  float angle, angleVariance;
  float rotationSpeedVariance;
  float speed, speedVariance;
  float radialAccel;
  float startScale, startScaleVariance, endScale;  // endScale NaN: the scale stays
  float life, lifeVariance;
  RGBAColor startColor, startColorVariance, endColor;
  int32_t blendMode;
  float emissionRate;
};

// A trace emitter of one look; with alongFlight each particle is turned along its velocity.
class TraceSparks : public Particles {
 public:
  TraceSparks* initWithLook(const TraceSparkLook& look, bool alongFlight);
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;

 private:
  bool turnsAlongFlight = false;
};

class LightningTraceParticles : public TraceSparks {
 public:
  static LightningTraceParticles* create();
};

class RedTraceParticles : public TraceSparks {
 public:
  static RedTraceParticles* create();
};

class BubbleTraceParticles : public TraceSparks {
 public:
  static BubbleTraceParticles* create();
};

class WinterTraceParticles : public TraceSparks {
 public:
  static WinterTraceParticles* create();
};

// The firefly's sparks: they follow an element (not retained) and emit 20 a second while active.
class FireflyParticles : public TraceSparks {
 public:
  static FireflyParticles* createFollowing(BaseElement* followed);
  void update(float dt) override;

 private:
  BaseElement* followed = nullptr;
};
