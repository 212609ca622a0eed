#pragma once

#include <cstdint>

#include "qvframework/visual/Image.h"

class TouchElementDelegate;

// The note on a store button that new merchandise is waiting: shown exactly while the
// merchandise provider wants it, checked every frame.
class AmazonTooltip : public Image {
 public:
  // The image of the packed id (resource high, quad low), hidden until the first update.
  static AmazonTooltip* create(int32_t imageId);
  // The screens' tooltip (the HUD's picture) with a touch area over it that reports id to the
  // delegate: a tap on it is a tap on the store button it stands by.
  static AmazonTooltip* createTappable(TouchElementDelegate* delegate, int32_t id);
  void update(float dt) override;
};
