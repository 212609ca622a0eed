#pragma once

#include <cstdint>

#include "qvframework/visual/Image.h"

// The note on a store button that new merchandise is waiting: shown exactly while the
// merchandise provider wants it, checked every frame.
class AmazonTooltip : public Image {
 public:
  // The image of the packed id (resource high, quad low), hidden until the first update.
  static AmazonTooltip* create(int32_t imageId);
  void update(float dt) override;
};
