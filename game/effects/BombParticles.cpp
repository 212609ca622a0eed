/*
 * Builds the configured emitter for one bomb blast at a given point. The result is autoreleased
 * and not yet started, so the caller has to keep it, for example by adding it to a parent, and
 * start it.
 */
#include "game/effects/BombParticles.h"

#include "qvframework/visual/Image.h"

BombParticles* BombParticles::createAt(float px, float py) {
  auto* blast = new BombParticles();
  blast->initWithImageQuadRange(makeImageId(kImage, kFirstQuad), makeImageId(kImage, kLastQuad), kCount);
  blast->duration = 0.36f;
  blast->gravity = {0.0f, 2000.0f};
  blast->positionVariance = {3.0f, 3.0f};
  blast->angle = 0.0f;
  // A variance of a full turn sends particles in all directions.
  blast->angleVariance = 360.0f;
  blast->speed = 1000.0f;
  blast->speedVariance = 200.0f;
  // Negative, so it pulls against the outward speed and brakes the burst.
  blast->radialAccel = -1000.0f;
  blast->startScale = {1.0f, 1.0f};
  blast->startScaleVariance = {0.4f, 0.4f};
  blast->endScale = {0.0f, 0.0f};
  blast->life = 0.36f;
  blast->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  blast->endColor = {0.7f, 0.7f, 0.7f, 0.5f};
  blast->blendMode = 1;
  blast->batched = false;
  blast->batchOpenedOutside = false;
  blast->x = px;
  blast->y = py;
  return qvAutorelease(blast);
}
