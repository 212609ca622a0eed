/*
 * Sets up two ready-made spark systems from ranges of atlas quads. The hint's is a finished effect
 * that starts inside its factory, while the star trace's is only configured: its owner later moves
 * it, turns it, and switches its emission on and off through the rate.
 */
#include "game/effects/InPlayParticles.h"

#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Image.h"

HintParticles* HintParticles::createAt(float px, float py) {
  auto* sparks = new HintParticles();
  sparks->initWithImageQuadRange(makeImageId(kResource, kFirstQuad), makeImageId(kResource, kLastQuad), kCount);
  sparks->duration = 0.3f;
  sparks->positionVariance = {5, 5};
  sparks->angleVariance = 360;
  sparks->speed = 200;
  sparks->speedVariance = 50;
  sparks->startScale = {1.4f, 1.4f};
  sparks->life = 0.7f;
  sparks->lifeVariance = 0.2f;
  sparks->startColor = {1, 1, 1, 0.6f};
  sparks->endColor = {0, 0, 0, 0};
  sparks->blendMode = GLState::kBlendAdditiveAlpha;
  // The source point, like every setting above, must be in place before the next call, which emits
  // the burst from them. kCount is both capacity and burst size, so the whole burst fits.
  sparks->sourcePosition = {px, py};
  sparks->startSystemWithParticles(kCount);
  return qvAutorelease(sparks);
}

StarTraceParticles* StarTraceParticles::create() {
  auto* sparkles = new StarTraceParticles();
  sparkles->initWithImageQuadRange(makeImageId(kResource, kFirstQuad), makeImageId(kResource, kLastQuad), kCapacity);
  sparkles->duration = kDuration;
  sparkles->positionVariance = {5, 5};
  sparkles->angleVariance = 60;
  sparkles->speed = 500;
  sparkles->speedVariance = 200;
  sparkles->rotationSpeed = 600;
  sparkles->rotationSpeedVariance = 180;
  sparkles->radialAccel = -200;
  sparkles->startScale = {2, 2};
  sparkles->startScaleVariance = {0.5f, 0.5f};
  sparkles->endScale = {0.1f, 0.1f};
  sparkles->life = 0.6f;
  sparkles->lifeVariance = 0.2f;
  sparkles->startColor = {1, 1, 1, 1};
  // Only alpha falls to 0, so a sparkle keeps its tint while it fades and shrinks.
  sparkles->endColor = {1, 1, 1, 0};
  sparkles->blendMode = GLState::kBlendAdditiveAlpha;
  return qvAutorelease(sparkles);
}
