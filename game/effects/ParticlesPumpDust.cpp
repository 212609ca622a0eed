/*
 * Builds the puff as one autoreleased particle system with all its settings fixed except the quads
 * and the direction; emission is left for the caller to start.
 */
#include "game/effects/ParticlesPumpDust.h"

#include "qvframework/gfx/GLState.h"

ParticlesPumpDust* ParticlesPumpDust::createWith(int32_t firstId, int32_t lastId, float direction) {
  auto* dust = new ParticlesPumpDust();
  dust->initWithImageQuadRange(firstId, lastId, kCapacity);
  dust->duration = 0.3f;
  dust->positionVariance = {5.0f, 5.0f};
  dust->angle = direction;
  dust->angleVariance = 20.0f;
  dust->speed = 800.0f;
  dust->speedVariance = 400.0f;
  // Launch speeds spread from 400 to 1200, and the negative radial pull then brakes the dust.
  dust->radialAccel = -400.0f;
  dust->startScale = {1.7f, 1.7f};
  dust->startScaleVariance = {0.5f, 0.5f};
  dust->endScale = {0.2f, 0.2f};
  dust->life = 1.0f;
  dust->lifeVariance = 0.2f;
  dust->startColor = {1.0f, 1.0f, 1.0f, 0.6f};
  dust->endColor = {0.0f, 0.0f, 0.0f, 0.0f};
  dust->blendMode = GLState::kBlendAdditiveAlpha;
  return qvAutorelease(dust);
}
