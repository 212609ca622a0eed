#include "game/effects/ChompelEatingRays.h"

#include "qvframework/core/QvRandom.h"

ChompelEatingRays* ChompelEatingRays::createAround(BaseElement* flash) {
  auto* rays = new ChompelEatingRays();
  rays->initWithElement(flash, kMaxCount);
  // One burst, flying out in every direction and fading as it slows.
  rays->duration = 0.05f;
  rays->life = 0.5f;
  rays->lifeVariance = 0.1f;
  rays->angle = 0.0f;
  rays->angleVariance = 180.0f;
  rays->speed = 220.0f;
  rays->speedVariance = 60.0f;
  rays->radialAccel = -200.0f;
  rays->startScale = {0.8f, 0.8f};
  rays->startScaleVariance = {0.2f, 0.2f};
  rays->endScale = {0.3f, 0.3f};
  rays->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  rays->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  return qvAutorelease(rays);
}

int32_t ChompelEatingRays::randomCount() {
  return kMinCount + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(kMaxCount - kMinCount + 1)));
}

void ChompelEatingRays::initParticle(Particle& particle) {
  ParticlesBaseElement::initParticle(particle);
  if (BaseElement* ray = getChild(particleCount)) {
    // A recycled copy was hidden by its flash's end.
    ray->visible = true;
    ray->stopAllTimelines();
    ray->playTimeline(0);
  }
}
