/*
 * Emits copies of a flash element from points on a ring around the emitter.
 * startSystemWithParticles fixes the angular step, initParticle uses it to place and launch each
 * new ray, and updateQuadWithParticle turns the ray's element to follow its flight. Child elements
 * are looked up by particle index, so child i always belongs to particle i.
 */
#include "game/effects/ChompelEatingRays.h"

#include <cmath>

#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Timeline.h"

namespace {
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;
}  // namespace

ChompelEatingRays* ChompelEatingRays::createAround(BaseElement* flash) {
  auto* rays = new ChompelEatingRays();
  rays->initWithElement(flash, kCapacity);
  Timeline* timeline = flash ? flash->getTimeline(0) : nullptr;
  // Without a flash or a timeline 0 the length is 0, and so are the duration and the base life.
  const float length = timeline ? timeline->calculateLength() : 0.0f;
  rays->duration = length;
  rays->gravity = {0, 500};
  rays->speed = 200;
  rays->speedVariance = 50;
  rays->radialAccel = -200;
  rays->startScale = {0.8f, 0.8f};
  rays->startScaleVariance = {0.2f, 0.2f};
  rays->life = length;
  rays->lifeVariance = 0.3f;
  rays->startColor = {1, 1, 1, 1};
  rays->endColor = {1, 1, 1, 0};
  rays->endColorVariance = {0, 0, 0, 0.5f};
  rays->blendMode = GLState::kBlendPremultiplied;
  return qvAutorelease(rays);
}

int32_t ChompelEatingRays::randomCount() {
  // 5 plus a random 0 to 3, so 5 to 8.
  return kMinCount + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(kMaxCount - kMinCount + 1)));
}

bool ChompelEatingRays::startSystemWithParticles(int32_t n) {
  // Set before the base call, because initParticle reads it as soon as particles are made. Eight
  // rays give a step of about 0.785 radians; a count of 0 skips the division.
  ringStep = n > 0 ? kTwoPi / static_cast<float>(n) : 0.0f;
  return ParticlesBaseElement::startSystemWithParticles(n);
}

void ChompelEatingRays::initParticle(Particle& particle) {
  // The emitter steps out onto the ring for this particle only.
  const Vector saved = sourcePosition;
  const float savedAngle = angle;
  // Only when both coordinates are NaN does the element's own position serve as the centre.
  const Vector centre = (!std::isnan(saved.x) || !std::isnan(saved.y)) ? saved : Vector{x, y};
  // particleCount is the index of the ray being born: ray 2 of 8 stands at about 1.57 radians,
  // give or take 0.3.
  const float a = static_cast<float>(particleCount) * ringStep + kRingAngleJitter * QvF::Random::signedUnit();
  const float r = kRingDistance + kRingDistanceVariance * QvF::Random::signedUnit();
  sourcePosition = {centre.x + std::cos(a) * r, centre.y + std::sin(a) * r};
  // The launch angle equals the angle on the ring, so the ray flies straight away from the centre.
  angle = a * kRadiansToDegrees;
  ParticlesBaseElement::initParticle(particle);
  // Restored so the next ray is measured from the centre and not from this ray's point on the
  // ring.
  sourcePosition = saved;
  angle = savedAngle;
  if (BaseElement* ray = getChild(particleCount)) {
    // A recycled copy was hidden by its flash's end.
    ray->visible = true;
    // Ends whatever a reused copy was still playing before timeline 0 starts.
    ray->stopAllTimelines();
    ray->playTimeline(0);
  }
}

void ChompelEatingRays::updateQuadWithParticle(const Particle& particle, int32_t index) {
  ParticlesBaseElement::updateQuadWithParticle(particle, index);
  if (BaseElement* ray = getChild(index)) {
    // The quarter turn fits art that points up when unrotated: flight to the right gives 0 + 90,
    // flight straight up gives -90 + 90 = 0.
    ray->rotation = std::atan2(particle.velocity.y, particle.velocity.x) * kRadiansToDegrees + 90.0f;
  }
}
