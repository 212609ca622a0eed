#include "game/effects/ParticlesStarFx.h"

#include <algorithm>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Timeline.h"

ParticlesStarFx* ParticlesStarFx::createWithTree(BaseElement* tree, int32_t timeline) {
  auto* fx = new ParticlesStarFx();
  QvArray<BaseElement>* parts = QvArray<BaseElement>::create();
  float length = 0;
  for (int32_t i = 0; tree && i < tree->childrenCount(); ++i) {
    BaseElement* child = tree->getChild(i);
    Timeline* own = child && child->timelinesCount() > timeline ? child->getTimeline(timeline) : nullptr;
    if (!own) continue;
    parts->addObject(child);
    length = std::max(length, own->calculateLength());
  }
  if (parts->count() == 0) parts->addObject(BaseElement::create());
  // A picture without the sparkle's timeline still sparkles for a moment before its owner goes.
  if (length <= 0) length = kFallbackLength;
  fx->initWithElements(parts, kCapacity);
  fx->partsTimeline = timeline;
  fx->duration = length;
  fx->gravity = {0, 200};
  fx->positionVariance = {50, 50};
  fx->angle = -90;
  fx->angleVariance = 110;
  fx->speed = 450;
  fx->speedVariance = 100;
  fx->radialAccel = -400;
  fx->startScale = {0.7f, 0.7f};
  fx->startScaleVariance = {0.3f, 0.3f};
  fx->life = length;
  fx->startColor = {1, 1, 1, 1};
  fx->endColor = {1, 1, 1, 1};
  fx->emissionRate = 100;
  fx->batched = true;
  // The element's own blend mode: set before its children draw, the previous one restored after.
  fx->blendMode = GLState::kBlendAdditiveAlpha;
  return qvAutorelease(fx);
}

void ParticlesStarFx::initParticle(Particle& particle) {
  ParticlesBaseElement::initParticle(particle);
  if (BaseElement* element = getChild(particleCount)) {
    // The parts were hidden while their picture showed another timeline.
    element->visible = true;
    element->playTimeline(partsTimeline);
    // Out of step with each other, so the sparkle does not blink as one.
    if (Timeline* own = element->getTimeline(partsTimeline)) {
      own->update(static_cast<float>(QvF::Random::uniform(kMaxHeadStartMs + 1)) / 1000.0f);
    }
  }
}
