/*
 * Configures three balloon particle emitters and computes a random ring of placements for the
 * shreds. The init methods only fill in the emitter's fields and return it; none of them starts
 * emission. The flying trail also keeps a reference to an element and moves its emitter along with
 * it on each update. The ring is plain data drawn anew on each call and uses none of the emitters.
 */
#include "game/effects/BalloonParticles.h"

#include <cmath>

#include "qvframework/core/QvRandom.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Spreads evenly to both sides of the value: 70 with a variance of 10 gives 60 to 80.
float varied(float value, float variance) { return value + variance * QvF::Random::signedUnit(); }

}  // namespace

ParticlesBalloonPop* ParticlesBalloonPop::initWithImages(int32_t firstImageId, int32_t lastImageId) {
  initWithImageQuadRange(firstImageId, lastImageId, 30);
  duration = 0.5f;
  gravity = {0.0f, 3000.0f};
  positionVariance = {30.0f, 30.0f};
  // Degrees with y pointing down, so 270 is straight up. The positive gravity then pulls the bits
  // back down.
  angle = 270.0f;
  angleVariance = 110.0f;
  speed = 1000.0f;
  speedVariance = 500.0f;
  startRotationVariance = 360.0f;
  rotationSpeed = 400.0f;
  rotationSpeedVariance = 100.0f;
  radialAccel = -1000.0f;
  startScale = {0.8f, 0.8f};
  startScaleVariance = {0.3f, 0.3f};
  endScale = {0.2f, 0.2f};
  endScaleVariance = {0.01f, 0.01f};
  life = 0.7f;
  startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  endColor = {0.0f, 0.0f, 0.0f, 0.0f};
  blendMode = 1;
  emissionRate = 0.5f;
  return this;
}

ParticlesBalloonFly* ParticlesBalloonFly::initWith(int32_t firstImageId, int32_t lastImageId, BaseElement* element,
                                                   float startX, float startY) {
  initWithImageQuadRange(firstImageId, lastImageId, 30);
  duration = 0.7f;
  gravity = {0.0f, 100.0f};
  positionVariance = {30.0f, 30.0f};
  angle = 90.0f;
  angleVariance = 110.0f;
  speed = 40.0f;
  speedVariance = 10.0f;
  life = 0.6f;
  lifeVariance = 0.2f;
  startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  startColorVariance = {0.0f, 0.0f, 0.2f, 0.1f};
  endColor = {0.0f, 0.0f, 0.0f, 0.0f};
  blendMode = 1;
  emissionRate = 20.0f;
  // Takes a reference to the element, so it stays valid for update even if its other owners let
  // go. dealloc gives it back.
  qvAssign(followed, element);
  start = {startX, startY};
  // Without an element, update never moves the emitter and it stays at the start point.
  followedStart = followed ? Vector{followed->x, followed->y} : Vector{0.0f, 0.0f};
  setPosition(startX, startY);
  return this;
}

void ParticlesBalloonFly::dealloc() {
  qvClear(followed);
  Particles::dealloc();
}

void ParticlesBalloonFly::update(float dt) {
  // Start plus displacement: a trail started at (100, 200) whose element went from (40, 50) to
  // (45, 20) sits at (105, 170). The move comes before the base update, so that step already works
  // from the new place.
  if (followed) setPosition(start.x + followed->x - followedStart.x, start.y + followed->y - followedStart.y);
  Particles::update(dt);
}

ParticlesBalloonCreate* ParticlesBalloonCreate::initWithImage(int32_t imageId) {
  initWithImageId(imageId, 12);
  duration = 2.0f;
  gravity = {0.0f, 500.0f};
  positionVariance = {50.0f, 50.0f};
  // The same upward direction as 270.
  angle = -90.0f;
  angleVariance = 110.0f;
  speed = 500.0f;
  speedVariance = 100.0f;
  radialAccel = -400.0f;
  startScale = {0.7f, 0.7f};
  startScaleVariance = {0.3f, 0.3f};
  life = 2.0f;
  startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  endColor = {0.0f, 0.0f, 0.0f, 0.0f};
  blendMode = 3;
  return this;
}

std::vector<PseudoParticlesBalloonRays::Ray> PseudoParticlesBalloonRays::draw() const {
  // With the default range 6 to 9 this is 6 plus a random 0 to 3; the + 1 makes the maximum
  // reachable.
  const int32_t n = minCount + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(maxCount - minCount + 1)));
  std::vector<Ray> rays;
  for (int32_t k = 0; k < n; ++k) {
    Ray ray;
    // With the defaults, nine rays stand about 0.70 radians apart and each strays by at most 0.3,
    // so neighbours can close up but never swap places.
    ray.angle = kTwoPi * static_cast<float>(k) / static_cast<float>(n) + varied(0.0f, angleJitter);
    ray.distance = varied(distance, distanceVariance);
    ray.scaleX = varied(scaleX, scaleXVariance);
    ray.scaleY = varied(scaleY, scaleYVariance);
    rays.push_back(ray);
  }
  return rays;
}
