#pragma once

#include "qvframework/visual/BaseElement.h"

// An object's animation between two empty layers of the same place and size, so that effects
// can be drawn behind it (the back layer) and in front of it (the front layer).
class SandwichElement : public BaseElement {
 public:
  // The three layers take the animation's anchors and size.
  static SandwichElement* createWithAnimation(BaseElement* animation);

  BaseElement* backLayer = nullptr;
  BaseElement* animation = nullptr;
  BaseElement* frontLayer = nullptr;
};
