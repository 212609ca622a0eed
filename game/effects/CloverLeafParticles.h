#pragma once

#include <array>
#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class Image;
class ParticleSystemDelegate;

// The four leaves of a collected clover: each flies on its own arc, turning and fading, for
// half a second or a little more. The delegate hears once, after the slowest leaf, with no
// system (the leaves are no particle system).
class CloverLeafParticles : public BaseElement {
 public:
  static constexpr int32_t kLeafImage = 148;  // "obj_clover"
  static constexpr int32_t kLeafQuad = 5;
  static constexpr int32_t kLeafCount = 4;

  // One row per leaf: height a and width b of the arc, start rotation c.
  struct LeafPath {
    float a, b, c;
  };
  static constexpr std::array<LeafPath, kLeafCount> kPaths{
      {{120, 120, 45}, {120, -120, -45}, {40, 140, 90}, {40, -140, -90}}};

  static CloverLeafParticles* initWithDelegate(ParticleSystemDelegate* delegate);
  // Every leaf sets off from the clover's place.
  void start();
  void update(float dt) override;
  void dealloc() override;

  // Where leaf i is after progress t (0 … 1) with its arc depth d and turn e.
  static void placeLeaf(BaseElement& leaf, const LeafPath& path, float t, float d, float e);

  struct Leaf {
    Image* image = nullptr;
    float flightTime = 0;  // 0.5 … 0.8 s
    float d = 0;           // 3.0 … 4.5
    float e = 0;           // 100 … 130
    float elapsed = 0;
    bool flying = false;
  };
  std::array<Leaf, kLeafCount> leaves{};
  int32_t leavesFlying = 0;
  ParticleSystemDelegate* delegate = nullptr;
};
