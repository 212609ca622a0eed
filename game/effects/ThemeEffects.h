#pragma once

#include <cstdint>
#include <memory>

#include "qvframework/visual/BaseElement.h"

class CycleAkimaSpline;
class Image;

// An image of a quad placed where its atlas puts it (its offset in the atlas's frame), centred or
// by its top-left corner, with no parent anchor.
Image* quadAtItsPlace(int32_t resource, int32_t quad, bool centred);

// The animated and fixed scenery of the level themes, each built once when a level loads and
// drawn by the level behind or in front of its objects. Sizes are the level's (design) size.

// Light, swaying rays and drifting leaves of the forest.
class ForestEffects : public BaseElement {
 public:
  static constexpr int32_t kResource = 161;
  static constexpr int32_t kLeafCount = 5;
  static ForestEffects* createFor(float width, float height);
  void draw() override;

  Image* glow = nullptr;
  BaseElement* rays = nullptr;
  BaseElement* leaves = nullptr;
};

// Fixed overlay images of a quad range, drawn in one quad batch: the canyon's and the blitz's
// (anchored at their quad offsets), the ventilation's background (centred on their quads).
class CanyonEffects : public BaseElement {
 public:
  static CanyonEffects* createFor(float width, float height, int32_t resource, int32_t firstQuad, int32_t lastQuad,
                                  bool centred = false);
  void draw() override;
};

// The candy shop's two hanging overlays in front of the level, drawn in one quad batch.
class CandyshopEffects : public BaseElement {
 public:
  static constexpr int32_t kResource = 135;
  static CandyshopEffects* createFor(float width, float height);
  void draw() override;
};

// One glowing worm crawling round a closed smooth loop, blinking.
class GlowWorm : public BaseElement {
 public:
  static constexpr int32_t kResource = 245;
  static constexpr int32_t kQuad = 3;
  // Scales in whole percent, speeds in points per second.
  static GlowWorm* createAround(float centreX, float centreY, float maxRadius, int32_t minScale, int32_t maxScale,
                                int32_t minSpeed, int32_t maxSpeed);
  void dealloc() override;
  void update(float dt) override;
  // Moves the phase on by dt, wrapping it into (0, 1].
  void advance(float dt);

  Image* picture = nullptr;
  CycleAkimaSpline* path = nullptr;
  float phase = 0;
  float speed = 0;  // loops per second
  int32_t direction = 1;
};

// The ventilation's worms: six around each of three lamps of the background.
class VentilationForegroundEffects : public BaseElement {
 public:
  static constexpr int32_t kWormsPerLamp = 6;
  // background: the theme's background element, whose scale and place the worms follow.
  static VentilationForegroundEffects* createFor(float width, float height, const BaseElement* background);
};
