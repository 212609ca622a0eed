/*
 * Collects effects whose timeline or particle system has reported its end and takes them out of
 * the child list. The finish callbacks only queue an element, so the child list keeps its slots
 * until update runs, before it updates the remaining children.
 */
#include "qvframework/visual/AnimationsPool.h"

#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/Timeline.h"

AnimationsPool* AnimationsPool::create() { return qvAutorelease((new AnimationsPool())->init()); }

AnimationsPool* AnimationsPool::init() {
  BaseElement::init();
  finished_ = QvArray<BaseElement>::newArray();
  return this;
}

void AnimationsPool::dealloc() {
  qvClear(finished_);
  BaseElement::dealloc();
}

void AnimationsPool::update(float dt) {
  for (BaseElement* element : *finished_) {
    if (!element || !children) continue;
    // An element queued twice, or no longer held here, is not found and is skipped.
    const int32_t index = children->indexOfObject(element);
    if (index < 0) continue;
    // Later children move down one place, so drawing order is kept.
    if (element->parent == this) element->parent = nullptr;
    children->removeObjectAtIndex(index);
  }
  if (finished_->count() > 0) finished_->removeAllObjects();
  BaseElement::update(dt);
}

void AnimationsPool::timelineFinished(Timeline* timeline) {
  if (timeline && timeline->owner) finished_->addObject(timeline->owner);
}

void AnimationsPool::particlesFinished(ParticlesSystem* system) {
  if (system) finished_->addObject(system);
}
