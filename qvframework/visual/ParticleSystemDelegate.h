#pragma once

class BaseElement;

// Told by a particle system (an element) when its last particle has died and it emits no more.
class ParticleSystemDelegate {
 public:
  virtual ~ParticleSystemDelegate() = default;
  virtual void particlesFinished(BaseElement* system) = 0;
};
