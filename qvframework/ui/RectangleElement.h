#pragma once

#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"

// A plain rectangle over the element's box, filled or outlined, in its own colour times the
// element's colour.
class RectangleElement : public BaseElement {
 public:
  static RectangleElement* create();
  RectangleElement* init() override;
  void draw() override;
  // The filled flag and the element's properties; the own colour starts white again.
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  bool filled = true;
  RGBAColor ownColor{1, 1, 1, 1};
};
