/*
 * Emits particles, moves them and retires them inside a fixed array whose first particleCount
 * records are the live ones. Each update runs the emission clock first and then walks the live
 * records, calling updateQuadWithParticle and removeQuadAt so that a subclass can keep its visuals
 * at the same indices. initWithTotalParticles must come first, since it allocates the records and
 * resets some of the settings. Timed emission also needs active, which startSystemWithParticles
 * sets.
 */
#include "qvframework/visual/ParticlesSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/ParticleSystemDelegate.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Example: value 10 with variance 2 and a draw of -0.5 gives 9.
float varied(float value, float variance) { return value + variance * QvF::Random::signedUnit(); }

RGBAColor variedColor(const RGBAColor& value, const RGBAColor& variance) {
  RGBAColor c;
  c.r = varied(value.r, variance.r);
  c.g = varied(value.g, variance.g);
  c.b = varied(value.b, variance.b);
  c.a = varied(value.a, variance.a);
  return c;
}

}  // namespace

ParticlesSystem* ParticlesSystem::initWithTotalParticles(int32_t n) {
  BaseElement::init();
  capacity = std::max(n, 0);
  // The one allocation: emission only reuses records.
  particles.assign(static_cast<std::size_t>(capacity), Particle());
  particleCount = 0;
  sourcePosition = {kNaN, kNaN};
  endScale = {kNaN, kNaN};
  startScale = {1, 1};
  uniformScaleVariance = true;
  setTouchMode(kTouchable, false);
  return this;
}

bool ParticlesSystem::addParticle() {
  if (isFull()) return false;
  // The reference stays valid because the array does not grow here. The count rises only after
  // both hooks, which therefore see particleCount as the new particle's index.
  Particle& particle = particles[static_cast<std::size_t>(particleCount)];
  initParticle(particle);
  updateQuadWithParticle(particle, particleCount);
  ++particleCount;
  return true;
}

Vector ParticlesSystem::scaleOffset(Vector variance) const {
  const float r1 = QvF::Random::signedUnit();
  // The uniform case takes one draw fewer, so switching the flag changes every later value of a
  // seeded run.
  const float r2 = uniformScaleVariance ? r1 : QvF::Random::signedUnit();
  return {r1 * variance.x, r2 * variance.y};
}

void ParticlesSystem::initParticle(Particle& p) {
  // One coordinate that is not NaN is enough to select sourcePosition, so set both: a NaN left in
  // the other would carry into the particle's position.
  p.origin = (!std::isnan(sourcePosition.x) || !std::isnan(sourcePosition.y)) ? sourcePosition : Vector{x, y};
  p.position.x = p.origin.x + positionVariance.x * QvF::Random::signedUnit();
  p.position.y = p.origin.y + positionVariance.y * QvF::Random::signedUnit();
  const float direction = varied(angle, angleVariance) * kDegreesToRadians;
  const float startSpeed = varied(speed, speedVariance);
  p.velocity = {std::cos(direction) * startSpeed, std::sin(direction) * startSpeed};
  p.radialAccel = varied(radialAccel, radialAccelVariance);
  p.tangentialAccel = varied(tangentialAccel, tangentialAccelVariance);
  p.life = varied(life, lifeVariance);
  p.color = variedColor(startColor, startColorVariance);
  const RGBAColor end = variedColor(endColor, endColorVariance);
  // A particle without life dies at the next update: no change per second to divide out.
  const float perSecond = p.life > 0 ? 1.0f / p.life : 0.0f;
  // Example: red going from 1 to 0 over a life of 2 seconds gets a delta of -0.5 per second.
  p.colorDelta = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond, (end.b - p.color.b) * perSecond,
                  (end.a - p.color.a) * perSecond};
  p.scale = startScale + scaleOffset(startScaleVariance);
  if (!std::isnan(endScale.x) || !std::isnan(endScale.y)) {
    p.scaleDelta = ((endScale + scaleOffset(endScaleVariance)) - p.scale) * perSecond;
  } else {
    // The record may hold the delta of a particle that lived here before.
    p.scaleDelta = {0, 0};
  }
  p.rotation = varied(startRotation, startRotationVariance) * kDegreesToRadians;
  p.rotationSpeed = varied(rotationSpeed, rotationSpeedVariance) * kDegreesToRadians;
}

bool ParticlesSystem::startSystemWithParticles(int32_t n) {
  // The visuals of the particles being replaced go first, so none is left drawn.
  for (; particleCount > 0; --particleCount) {
    // Going from the last index down means no other visual has to move into a gap.
    removeQuadAt(particles[static_cast<std::size_t>(particleCount - 1)], particleCount - 1);
  }
  // addParticle refuses once full, so a burst larger than the capacity stops there.
  while (particleCount < n && addParticle()) {
  }
  // The clocks are left alone. After stopSystem elapsed equals duration, so a restart with a
  // finite duration stops again at the next positive time step unless resetSystem is called too.
  active = true;
  return true;
}

void ParticlesSystem::stopSystem() {
  active = false;
  elapsed = duration;
  emitCounter = 0;
}

void ParticlesSystem::resetSystem() {
  elapsed = 0;
  emitCounter = 0;
}

void ParticlesSystem::moveParticle(Particle& p, float dt) const {
  Vector radial, tangential;
  // At the origin there is no outward direction, and normalising a zero offset would divide by
  // zero.
  if (p.position != p.origin) {
    const Vector offset = p.position - p.origin;
    const Vector n = offset / std::sqrt(offset.x * offset.x + offset.y * offset.y);
    radial = n * p.radialAccel;
    // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
    tangential = Vector{-n.y, n.x} * p.tangentialAccel;
  }
  p.velocity = p.velocity + (radial + tangential + gravity) * dt;
  // Uses the velocity just updated, so the order of these two steps affects the path.
  p.position = p.position + p.velocity * dt;
  p.color.r += dt * p.colorDelta.r;
  p.color.g += dt * p.colorDelta.g;
  p.color.b += dt * p.colorDelta.b;
  p.color.a += dt * p.colorDelta.a;
  p.life -= dt;
  p.scale = p.scale + p.scaleDelta * dt;
  p.rotation += dt * p.rotationSpeed;
}

void ParticlesSystem::update(float dt) {
  BaseElement::update(dt);
  // Tested before the particles are processed, so the delegate hears of the last death one update
  // later.
  if (delegate && particleCount == 0 && !active) {
    delegate->particlesFinished(this);
    return;
  }
  if (active) {
    if (emissionRate != 0) {
      emitCounter += dt;
      const float interval = 1.0f / emissionRate;
      // Example: a rate of 20 gives an interval of 0.05; a counter of 0.12 emits two particles and
      // keeps 0.02. While the system is full the counter goes on growing, and the surplus is spent
      // once records are free.
      while (particleCount < capacity && emitCounter > interval) {
        addParticle();
        emitCounter -= interval;
      }
    }
    if (active) {
      elapsed += dt;
      if (duration != kEndless && elapsed > duration) stopSystem();
    }
  }
  int32_t i = 0;
  while (i < particleCount) {
    Particle& p = particles[static_cast<std::size_t>(i)];
    // Written as a negation so that a NaN life counts as dead too.
    if (!(p.life > 0)) {
      // The hook runs while the dead record and the old count are still in place. With 5 live and
      // index 2 dead, record 4 then moves to 2, the count drops to 4 and index 2 is visited again.
      removeQuadAt(p, i);
      const int32_t last = particleCount - 1;
      if (i != last) {
        p = particles[static_cast<std::size_t>(last)];
        particleMoved(last, i);
      }
      --particleCount;
      continue;  // the moved record is processed next
    }
    moveParticle(p, dt);
    updateQuadWithParticle(p, i);
    ++i;
  }
}
