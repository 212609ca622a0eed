/*
 * Draws the element's box as one rectangle, with its own colour on the colour stack for just that
 * call.
 */
#include "qvframework/ui/RectangleElement.h"

#include "qvframework/gfx/GLPrimitives.h"

RectangleElement* RectangleElement::create() { return qvAutorelease((new RectangleElement())->init()); }

RectangleElement* RectangleElement::init() {
  BaseElement::init();
  filled = true;
  ownColor = RGBAColor{1, 1, 1, 1};
  return this;
}

void RectangleElement::draw() {
  preDraw();
  // Multiplies into the colour in force: an own alpha of 0.5 under an element alpha of 0.5 gives
  // 0.25. The pop must match it.
  RenderStateStack::pushColorMultiplied(ownColor.r, ownColor.g, ownColor.b, ownColor.a);
  drawRect(Rect{drawX, drawY, drawX + width, drawY + height}, filled);
  RenderStateStack::popColor();
  postDraw();
}

BaseElement* RectangleElement::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  RectangleElement* copied = create();
  copied->filled = filled;
  copyPropertiesTo(copied, withChildren, withTimelines, shareActionData);
  return copied;
}
