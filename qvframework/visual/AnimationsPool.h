#pragma once

#include "qvframework/core/QvArray.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/TimelineDelegate.h"

// A container of fire-and-forget effects: children that run a timeline or a particle system
// with the pool as delegate are removed at the pool's next update after they finish, in the
// order they finished. Children that loop forever stay.
class AnimationsPool : public BaseElement, public TimelineDelegate, public ParticleSystemDelegate {
 public:
  static AnimationsPool* create();
  AnimationsPool* init() override;
  void dealloc() override;

  // Removes the finished children first, then the normal update.
  void update(float dt) override;

  void timelineFinished(Timeline* timeline) override;
  void particlesFinished(ParticlesSystem* system) override;

 private:
  // Finished elements waiting for the next update; only the pool's own children are removed.
  QvArray<BaseElement>* finished_ = nullptr;
};
