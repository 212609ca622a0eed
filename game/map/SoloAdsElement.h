#pragma once

#include <cstdint>

#include "game/map/SoloElement.h"

class AnimatedButtonEx;
class Image;

// The map's ad spot (element file 64 "solo_elements.pb", the billboard of timelines 5 idle, 6
// press and 7 bounce): its screen shows a strip of pictures sliding by, cut to the screen's mask
// through the stencil buffer, under the screen's bezel; a tap presses the spot.
class SoloAdsElement : public SoloElement {
 public:
  static constexpr int32_t kElementFile = 64;
  static constexpr int32_t kAtlas = 180;
  static constexpr int32_t kIdle = 5, kPress = 6, kBounce = 7;
  static constexpr int32_t kBoardQuad = 86, kStripQuad = 87, kMaskQuad = 88, kBezelQuad = 89;
  static constexpr float kStripSeconds = 1.6f;

  static SoloAdsElement* create(Vector position, SoloObject* owner);
  SoloElement* initWithPos(Vector position, SoloObject* owner) override;

  AnimatedButtonEx* getButton() const { return button_; }
  Image* getStrip() const { return strip_; }

 private:
  AnimatedButtonEx* button_ = nullptr;  // a child
  Image* strip_ = nullptr;              // drawn by the screen's window
};
