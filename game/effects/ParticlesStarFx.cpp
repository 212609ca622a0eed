#include "game/effects/ParticlesStarFx.h"

#include "qvframework/core/QvArray.h"

ParticlesStarFx* ParticlesStarFx::createWithTree(BaseElement* tree, int32_t timeline) {
  auto* fx = new ParticlesStarFx();
  QvArray<BaseElement>* parts = QvArray<BaseElement>::create();
  for (int32_t i = 0; tree && i < tree->childrenCount(); ++i) {
    BaseElement* child = tree->getChild(i);
    if (child && child->timelinesCount() > timeline && child->getTimeline(timeline)) parts->addObject(child);
  }
  if (parts->count() == 0) parts->addObject(BaseElement::create());
  fx->initWithElements(parts, kBurstCount);
  fx->partsTimeline = timeline;
  fx->duration = 0.1f;
  fx->life = 0.6f;
  fx->lifeVariance = 0.2f;
  fx->angle = 0.0f;
  fx->angleVariance = 180.0f;
  fx->speed = 160.0f;
  fx->speedVariance = 60.0f;
  fx->startScale = {1.0f, 1.0f};
  fx->startScaleVariance = {0.3f, 0.3f};
  fx->endScale = {0.3f, 0.3f};
  fx->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  fx->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  fx->rotationSpeed = 0.0f;
  fx->rotationSpeedVariance = 180.0f;
  return qvAutorelease(fx);
}

void ParticlesStarFx::initParticle(Particle& particle) {
  ParticlesBaseElement::initParticle(particle);
  if (BaseElement* element = getChild(particleCount)) {
    // The parts were hidden while their picture showed another timeline.
    element->visible = true;
    element->playTimeline(partsTimeline);
  }
}
