#pragma once

#include <cstdint>

#include "qvframework/visual/TiledImages.h"

// A wave strip: a quad tiled along a width that covers the screen with a tile to spare,
// sliding sideways at a constant speed and wrapping by one tile so it never shows an end.
class XShiftTiledImage : public TiledImage {
 public:
  // speed in pixels per second (negative slides left).
  static XShiftTiledImage* createWithResIDQuad(int32_t imageId, float speed);
  // The element's update, then the slide.
  void update(float dt) override;

  float shift = 0;
  float tileWidth = 0;
  // The screen's left edge (minus its margin).
  float leftLimit = 0;
  float screenWidth = 0;
  float speed = 0;
};

// A bubble picture that sways from side to side as it rises; every copy starts at its own
// random phase.
class HarmonicCurveImage : public Image {
 public:
  static constexpr float kSway = 40.0f;      // pixels
  static constexpr float kFrequency = 5.0f;  // radians per second

  static HarmonicCurveImage* createWithResIDQuad(int32_t imageId);
  void update(float dt) override;
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  float phase = 0;  // seconds
};
