#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class TouchElementDelegate {
 public:
  virtual ~TouchElementDelegate() = default;
  virtual void onTouchElementHit(int32_t id) = 0;
};

// A touch area that tells its delegate its id when a touch goes down on it.
class TouchElement : public BaseElement {
 public:
  enum HitMode : int32_t { kHitRectangle = 0, kHitOwnTest = 1 };

  static TouchElement* create();

  // Mode 1 also keeps the world matrix the element's own hit test needs.
  void setHitTestMode(int32_t mode);
  // Children first; then the hit test of the mode. A rectangle more than half off screen is
  // never hit, and an invisible parent hides the element from touches.
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;

  int32_t hitMode = kHitRectangle;
  int32_t id = 0;
  // Widen the rectangle of mode 0.
  float marginLeft = 0, marginTop = 0, extraWidth = 0, extraHeight = 0;
  TouchElementDelegate* delegate = nullptr;

 private:
  bool isHit(float touchX, float touchY) const;
};
