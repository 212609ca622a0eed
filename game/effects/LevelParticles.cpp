#include "game/effects/LevelParticles.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/BuildSettings.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Track.h"

namespace {
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;
constexpr float kDesignWidth = static_cast<float>(QvF::BuildSettings::designWidth);
constexpr float kDesignHeight = static_cast<float>(QvF::BuildSettings::designHeight);
}  // namespace

ParticlesResultScreenStars* ParticlesResultScreenStars::createWithQuads(int32_t firstImageId, int32_t lastImageId) {
  auto* stars = new ParticlesResultScreenStars();
  stars->initWithImageQuadRange(firstImageId, lastImageId, kCapacity);
  stars->savedVelocity.assign(kCapacity, Vector{});
  stars->duration = kDuration;
  stars->rotationSpeed = 300;
  stars->rotationSpeedVariance = 50;
  stars->speed = 500;
  stars->speedVariance = 130;
  stars->startScale = {0.8f, 0.8f};
  stars->startScaleVariance = {0.4f, 0.4f};
  stars->endScale = {1.4f, 1.4f};
  stars->endScaleVariance = {0.4f, 0.4f};
  stars->life = 1;
  stars->startColor = {1, 1, 1, 1};
  stars->endColor = {1, 1, 1, 1};
  stars->blendMode = GLState::kBlendAdditiveAlpha;
  return qvAutorelease(stars);
}

void ParticlesResultScreenStars::start(int32_t n) {
  resetSystem();
  ringStep = n > 0 ? kTwoPi / static_cast<float>(n) : 0.0f;
  startSystemWithParticles(n);
  remainingTime = duration;
}

void ParticlesResultScreenStars::initParticle(Particle& particle) {
  const float a = static_cast<float>(particleCount) * ringStep + 0.05f * QvF::Random::signedUnit();
  const float r = 100.0f + 100.0f * QvF::Random::signedUnit();
  sourcePosition = {kDesignWidth / 2 + std::cos(a) * r, kDesignHeight / 2 - 30 + std::sin(a) * r};
  angle = a * kRadiansToDegrees;
  Particles::initParticle(particle);
  savedVelocity[static_cast<std::size_t>(particleCount)] = particle.velocity;
}

void ParticlesResultScreenStars::particleMoved(int32_t from, int32_t to) {
  savedVelocity[static_cast<std::size_t>(to)] = savedVelocity[static_cast<std::size_t>(from)];
}

void ParticlesResultScreenStars::update(float dt) {
  Particles::update(dt);
  remainingTime -= dt;
  const float lastThird = duration / 3;
  for (int32_t i = 0; i < particleCount; ++i) {
    Particle& p = particles[static_cast<std::size_t>(i)];
    // Every star lives one second: its age is what it has lived of it.
    const float factor = std::max(kMinSlowdown, easeTransition(life - p.life, p.life, TRANSITION_EASE_OUT));
    p.velocity = savedVelocity[static_cast<std::size_t>(i)] * factor;
    const float fade = remainingTime < lastThird ? factor * remainingTime / lastThird : factor;
    p.color = {fade, fade, fade, fade};
    updateQuadWithParticle(p, i);
  }
}

GremlinParticles* GremlinParticles::createWith(int32_t imageId, float givenAngle) {
  auto* dust = new GremlinParticles();
  dust->initWithImageId(imageId, kCount);
  dust->duration = 0.6f;
  dust->gravity = {0, 500};
  dust->positionVariance = {3, 3};
  dust->angle = givenAngle;
  dust->angleVariance = 100;
  dust->speed = 400;
  dust->speedVariance = 85;
  dust->radialAccel = 100;
  dust->radialAccelVariance = 30;
  dust->startScale = {1, 1};
  dust->startScaleVariance = {0.4f, 0.4f};
  dust->endScale = {0, 0};
  dust->life = 0.6f;
  dust->startColor = {1, 1, 1, 1};
  dust->endColor = {0.7f, 0.7f, 0.7f, 0.7f};
  dust->blendMode = GLState::kBlendPremultiplied;
  dust->batched = false;
  dust->batchOpenedOutside = false;
  return qvAutorelease(dust);
}

LeavesDownBackParticles* LeavesDownBackParticles::initWithImages(int32_t firstImageId, int32_t lastImageId) {
  auto* leaves = new LeavesDownBackParticles();
  leaves->initWithImageQuadRange(firstImageId, lastImageId, kCount);
  leaves->duration = 4;
  leaves->gravity = {0, 450};
  leaves->positionVariance = {400, 60};
  leaves->angle = 90;
  leaves->angleVariance = 90;
  leaves->startRotationVariance = 360;
  leaves->rotationSpeedVariance = 600;
  leaves->speed = 320;
  leaves->speedVariance = 50;
  leaves->startScale = {0.48f, 0.48f};
  leaves->startScaleVariance = {0.12f, 0.12f};
  leaves->endScale = {0.36f, 0.36f};
  leaves->endScaleVariance = {0.12f, 0.12f};
  leaves->life = 4;
  leaves->startColor = {1, 1, 1, 1};
  leaves->endColor = {1, 1, 1, 1};
  leaves->blendMode = GLState::kBlendPremultiplied;
  return qvAutorelease(leaves);
}

LeavesDownFrontParticles* LeavesDownFrontParticles::initWithImages(int32_t firstImageId, int32_t lastImageId) {
  auto* leaves = new LeavesDownFrontParticles();
  leaves->initWithImageQuadRange(firstImageId, lastImageId, kCount);
  leaves->duration = 4;
  leaves->gravity = {0, 850};
  leaves->positionVariance = {kDesignWidth / 2 + 90, 50};
  leaves->angle = 90;
  leaves->startRotationVariance = 36;
  leaves->rotationSpeedVariance = 400;
  leaves->speed = 520;
  leaves->speedVariance = 50;
  leaves->startScale = {0.54f, 0.54f};
  leaves->startScaleVariance = {0.18f, 0.18f};
  leaves->endScale = {0.42f, 0.42f};
  leaves->endScaleVariance = {0.24f, 0.24f};
  leaves->life = 4;
  leaves->startColor = {1, 1, 1, 1};
  leaves->endColor = {1, 1, 1, 1};
  leaves->blendMode = GLState::kBlendPremultiplied;
  return qvAutorelease(leaves);
}
