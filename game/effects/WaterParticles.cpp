/*
 * Sets up two water effects and adjusts how their particles look on each step. The bubbles are
 * element trees, so their fading is applied to the child elements after the base update. The drops
 * are image quads, so their turn and fade are worked out as each quad is written.
 */
#include "game/effects/WaterParticles.h"

#include <algorithm>
#include <cmath>

#include "qvframework/gfx/GLState.h"

ParticlesWaterBubbles* ParticlesWaterBubbles::createWithElements(QvArray<BaseElement>* templates, bool ambient) {
  auto* bubbles = new ParticlesWaterBubbles();
  bubbles->initWithElements(templates, kCapacity);
  bubbles->duration = ambient ? 10.2f : 1.2f;
  bubbles->positionVariance = {30.0f, 30.0f};
  bubbles->angle = -90.0f;
  bubbles->angleVariance = 12.0f;
  bubbles->speed = 120.0f;
  bubbles->speedVariance = 80.0f;
  bubbles->startScale = {0.75f, 0.75f};
  bubbles->startScaleVariance = {0.25f, 0.25f};
  bubbles->endScale = {0.3f, 0.3f};
  // A bubble lives as long as its emitter runs, 10.2 or 1.2 seconds, so the two change together.
  bubbles->life = bubbles->duration;
  bubbles->startColor = {1.0f, 1.0f, 1.0f, 0.8f};
  bubbles->startColorVariance = {0.0f, 0.0f, 0.0f, 0.4f};
  bubbles->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  bubbles->blendMode = GLState::kBlendPremultiplied;
  bubbles->emissionRate = 10.0f;
  return qvAutorelease(bubbles);
}

void ParticlesWaterBubbles::initParticle(Particle& particle) {
  ParticlesBaseElement::initParticle(particle);
  // The new bubble's element is looked up at particleCount, which relies on the count not yet
  // including it. Its first child's timeline is restarted for each new bubble.
  BaseElement* element = getChild(particleCount);
  if (BaseElement* picture = element ? element->getChild(0) : nullptr) picture->playTimeline(0);
}

void ParticlesWaterBubbles::update(float dt) {
  ParticlesBaseElement::update(dt);
  for (int32_t i = 0; i < particleCount; ++i) {
    BaseElement* element = getChild(i);
    if (!element) continue;
    const float height = -element->y;
    if (height < surfaceOffset - kFadeHeight) continue;
    // Multiplied into the alpha left by the base update, which therefore has to come first. With a
    // surface offset of 100, a bubble at height 88 keeps its alpha, at 94 it has half, and from
    // 100 up it is invisible.
    element->color.a *= std::max(0.0f, 1.0f - (height - surfaceOffset + kFadeHeight) / kFadeHeight);
  }
}

WaterDropsParticles* WaterDropsParticles::createWith(int32_t firstId, int32_t lastId, float direction, float px,
                                                     float py, float strength) {
  auto* drops = new WaterDropsParticles();
  drops->initWithImageQuadRange(firstId, lastId, kCount);
  drops->duration = kLife;
  drops->gravity = {0.0f, 600.0f};
  drops->positionVariance = {30.0f, 10.0f};
  drops->angle = direction;
  drops->angleVariance = 90.0f;
  // Strength scales the speeds and the radial pull but not gravity: at 0.5 the speed is 140 ± 30.
  drops->speed = 280.0f * strength;
  drops->speedVariance = 60.0f * strength;
  drops->radialAccel = 160.0f * strength;
  drops->radialAccelVariance = 30.0f * strength;
  drops->tangentialAccel = 50.0f;
  drops->tangentialAccelVariance = 15.0f;
  drops->startScale = {0.9f, 0.9f};
  drops->startScaleVariance = {0.4f, 0.4f};
  drops->endScale = {0.5f, 0.5f};
  drops->endScaleVariance = {0.15f, 0.15f};
  drops->life = kLife;
  drops->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  drops->blendMode = GLState::kBlendPremultiplied;
  drops->setPosition(px, py);
  // Started last, once the look and position are set, because all ten drops are asked for at once.
  drops->startSystemWithParticles(kCount);
  return qvAutorelease(drops);
}

void WaterDropsParticles::updateQuadWithParticle(const Particle& particle, int32_t index) {
  // Only a copy is changed, so the turn and fade do not feed back into the simulated drop.
  Particle shown = particle;
  shown.rotation = std::atan2(particle.velocity.y, particle.velocity.x) + 3.14159265f / 2.0f;
  // y is the emitter's own height, and larger values lie lower. Above it, a drop with 0.65 of its
  // 1.3 seconds left shows at 0.5. The same value goes into all four channels because the blend
  // mode is premultiplied.
  const float a = particle.position.y > y ? 0.0f : std::max(0.0f, particle.life / kLife);
  shown.color = {a, a, a, a};
  Particles::updateQuadWithParticle(shown, index);
}
