#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/Quad.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/Particles.h"

// Where a rain drop's path meets the level: the level answers for its static shapes.
class RainTargets {
 public:
  struct Hit {
    Vector point;   // scene pixels
    Vector normal;  // unit, pointing out of the surface
    BaseElement* object = nullptr;
  };
  virtual ~RainTargets() = default;
  // The closest point of a static level shape on the segment from -> to, if any.
  virtual bool castRain(Vector from, Vector to, Hit& hit) = 0;
};

// The city's rain: long drops falling slanted across the level. Every fifth drop looks where
// its path meets a static shape of the level; it then dies there, sinking into the surface
// with a splash and a burst of drops on its first frame of contact.
class CityEffects : public Particles, public ParticleSystemDelegate {
 public:
  static constexpr int32_t kResource = 146;
  static constexpr int32_t kCount = 120;
  static constexpr int32_t kSplashQuad = 3;
  static constexpr int32_t kFirstDropQuad = 4, kLastDropQuad = 9;
  static constexpr int32_t kRayEvery = 5;
  static constexpr float kSinkTime = 0.2f;  // seconds a hit drop lives past its hit point

  // What a drop that will hit keeps; it moves with its particle when the slots compact.
  struct HitRecord {
    bool hit = false;
    float remaining = 0;  // visible length still above the surface
    int32_t splashes = 0;
    Vector point;
    float surfaceAngle = 0;  // degrees
    Quad texCoords;          // the drop's whole quad, cut anew each frame
    BaseElement* object = nullptr;  // retained; touched only while it is still in the level
  };

  // targets is not retained: the level outlives its rain.
  static CityEffects* createFor(float sceneWidth, RainTargets* targets);
  // A splash on the target at (x, y), turned by angle degrees; it removes itself when done.
  static void splash(BaseElement* target, float x, float y, float angle);

  void dealloc() override;
  void initParticle(Particle& particle) override;
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;
  void removeQuadAt(const Particle& particle, int32_t index) override;
  void particleMoved(int32_t from, int32_t to) override;
  void particlesFinished(ParticlesSystem* system) override;

  const HitRecord& hitAt(int32_t index) const { return hits[static_cast<std::size_t>(index)]; }

  RainTargets* targets = nullptr;
  std::vector<HitRecord> hits;
  int64_t emittedCount = 0;

 private:
  void landDrop(HitRecord& record);
};
