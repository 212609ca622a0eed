/*
 * Sets up the particle systems of the level themes and adds per-frame behaviour to two of them.
 * Dust and both kinds of leaves start from a shared burst template, and their factories then add
 * speeds, pulls and scales. The drops and the junk are configured from scratch. The drops alone
 * are placed and started in their factory; the junk is placed but not started here.
 */
#include "game/effects/ThemeParticles.h"

#include <cmath>

#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr RGBAColor kWhite{1, 1, 1, 1};
constexpr RGBAColor kTransparent{0, 0, 0, 0};

// What the leaves and the dust share: a short burst from one point that shrinks and fades.
template <class T>
T* makeBurst(int32_t firstId, int32_t lastId, int32_t count, float angle, float angleVariance) {
  // Creating the concrete T keeps that class's overrides in effect. The result is not yet
  // autoreleased; each factory does that when it returns.
  auto* system = new T();
  system->initWithImageQuadRange(firstId, lastId, count);
  system->duration = 0.6f;
  system->life = 0.6f;
  system->positionVariance = {1, 1};
  system->angle = angle;
  system->angleVariance = angleVariance;
  system->startRotationVariance = 360;
  system->startColor = kWhite;
  system->endColor = kTransparent;
  system->blendMode = GLState::kBlendPremultiplied;
  return system;
}

void setScales(ParticlesSystem* system, float start, float startVariance, float end, float endVariance) {
  system->startScale = {start, start};
  system->startScaleVariance = {startVariance, startVariance};
  system->endScale = {end, end};
  system->endScaleVariance = {endVariance, endVariance};
}

}  // namespace

CanyonDustParticles* CanyonDustParticles::createWith(int32_t firstId, int32_t lastId, float angle, float s) {
  auto* dust = makeBurst<CanyonDustParticles>(firstId, lastId, kCount, angle, 90);
  // Strength scales both the mean and the spread: 0.45 gives 112.5 ± 18.
  dust->speed = 250 * s;
  dust->speedVariance = 40 * s;
  dust->radialAccel = 40 * s;
  dust->radialAccelVariance = 20 * s;
  setScales(dust, 0.8f, 0.2f, 0.2f, 0.1f);
  return qvAutorelease(dust);
}

void CanyonDustParticles::update(float dt) {
  Particles::update(dt);
  // Runs after the base update, so particleCount already leaves out particles that died in this
  // frame. The drag applies per call and not per second: after ten updates about 0.43 of the
  // launch speed is left, apart from what the radial pull adds.
  for (int32_t i = 0; i < particleCount; ++i) {
    Particle& p = particles[static_cast<std::size_t>(i)];
    p.velocity = p.velocity * kDrag;
  }
}

ForestLeafsParticles* ForestLeafsParticles::createWith(int32_t firstId, int32_t lastId, float angle, float s) {
  auto* leaves = makeBurst<ForestLeafsParticles>(firstId, lastId, kCount, angle, 60);
  // Gravity is not scaled by strength, so leaves from a weak impact fly less far but fall just as
  // fast.
  leaves->gravity = {0, 800};
  leaves->rotationSpeed = 200;
  leaves->rotationSpeedVariance = 300;
  leaves->speed = 200 * s;
  leaves->speedVariance = 40 * s;
  setScales(leaves, 0.8f, 0.1f, 0.4f, 0.1f);
  return qvAutorelease(leaves);
}

ForestLeafsIntroParticles* ForestLeafsIntroParticles::createWith(int32_t firstId, int32_t lastId, float angle,
                                                                 float s, int32_t count) {
  auto* leaves = makeBurst<ForestLeafsIntroParticles>(firstId, lastId, count, angle, 60);
  leaves->gravity = {0, 800};
  leaves->rotationSpeed = 200;
  leaves->rotationSpeedVariance = 300;
  // At a strength of 0.8 this is 280 ± 120, so the leaves start at anything from 160 to 400 and
  // spread widely.
  leaves->speed = 350 * s;
  leaves->speedVariance = 150 * s;
  leaves->tangentialAccel = 60;
  leaves->tangentialAccelVariance = 20;
  leaves->radialAccel = 400 * s;
  leaves->radialAccelVariance = 200 * s;
  setScales(leaves, 0.8f, 0.1f, 0.4f, 0.1f);
  return qvAutorelease(leaves);
}

CityRainDropsParticles* CityRainDropsParticles::createWith(int32_t firstId, int32_t lastId, float angle, float s,
                                                           float px, float py) {
  auto* drops = new CityRainDropsParticles();
  drops->initWithImageQuadRange(firstId, lastId, kCount);
  drops->duration = 0.5f;
  drops->life = 0.5f;
  drops->gravity = {0, 800};
  drops->positionVariance = {1, 1};
  drops->angle = angle;
  drops->angleVariance = 90;
  drops->speed = 320 * s;
  drops->speedVariance = 80 * s;
  drops->tangentialAccel = 60;
  drops->tangentialAccelVariance = 20;
  drops->radialAccel = 300 * s;
  drops->radialAccelVariance = 100 * s;
  // Lets the two axes vary separately: the width stays at 1 while the starting length ranges from
  // 0.7 to 2.1.
  drops->uniformScaleVariance = false;
  drops->startScale = {1, 1.4f};
  drops->startScaleVariance = {0, 0.7f};
  drops->endScale = {1, 0.2f};
  drops->endScaleVariance = {0, 0.2f};
  drops->startColor = {0.8f, 0.8f, 0.8f, 0.8f};
  drops->endColor = kTransparent;
  drops->blendMode = GLState::kBlendPremultiplied;
  // The position is set before the burst starts, so the drops leave from this point.
  drops->setPosition(px, py);
  drops->startSystemWithParticles(kCount);
  return qvAutorelease(drops);
}

void CityRainDropsParticles::updateQuadWithParticle(const Particle& particle, int32_t index) {
  // Works on a copy, so the particle's own rotation stays untouched. The added quarter turn suits
  // a picture that points up: flying straight up gives -π/2 + π/2 = 0, falling straight down gives
  // π.
  Particle shown = particle;
  shown.rotation = std::atan2(particle.velocity.y, particle.velocity.x) + 3.14159265f / 2;
  Particles::updateQuadWithParticle(shown, index);
}

JunkyardEffects* JunkyardEffects::createFor(float, float sceneHeight) {
  auto* junk = new JunkyardEffects();
  junk->initWithImageQuadRange(makeImageId(kResource, 0), makeImageId(kResource, 1), kCount);
  junk->duration = kEndless;
  junk->life = 10;
  junk->positionVariance = {0, 50};
  junk->startRotationVariance = 360;
  junk->rotationSpeed = 40;
  junk->rotationSpeedVariance = 60;
  junk->speed = 200;
  junk->speedVariance = 40;
  junk->startScale = {3, 3};
  junk->startScaleVariance = {0.5f, 0.5f};
  junk->startColor = {0.5f, 0.5f, 0.5f, 0.4f};
  // Equal start and end colours mean the junk does not fade during its life.
  junk->endColor = junk->startColor;
  // At 1.3 a second and a life of 10 seconds about 13 pieces exist at once, which stays below the
  // capacity of 20.
  junk->emissionRate = 1.3f;
  junk->blendMode = GLState::kBlendPremultiplied;
  junk->setPosition(-300, sceneHeight);
  return qvAutorelease(junk);
}
