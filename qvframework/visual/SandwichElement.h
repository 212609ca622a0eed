#pragma once

#include "qvframework/visual/BaseElement.h"

// An animation between two layers of its own: a back layer, the animation and a front layer,
// children in that order, all with the animation's anchors and size, so that effects can be
// drawn behind and in front of the animation while it plays. A copy re-links its three layers to
// its children 0, 1 and 2.
class SandwichElement : public BaseElement {
 public:
  static SandwichElement* create();
  // initWithElement with the animation, which it then remembers as the animation.
  virtual SandwichElement* initWithAnimation(BaseElement* element);
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;
  // The element's properties, children and timelines into the target, whose layers become its
  // children 0, 1 and 2.
  virtual void copyInto(SandwichElement* target, bool withChildren, bool withTimelines, bool shareActionData) const;
  // The element initialiser, then new plain back and front layers around the element.
  virtual SandwichElement* initWithElement(BaseElement* element);

  // Held as children 0, 1 and 2.
  BaseElement* backLayer = nullptr;
  BaseElement* animation = nullptr;
  BaseElement* frontLayer = nullptr;
};
