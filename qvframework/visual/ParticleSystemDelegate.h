#pragma once

class ParticlesSystem;

// Told by a particle system when its last particle has died and it emits no more; told again at
// every update until the system is removed or restarted.
class ParticleSystemDelegate {
 public:
  virtual ~ParticleSystemDelegate() = default;
  virtual void particlesFinished(ParticlesSystem* system) = 0;
};
