#include "qvframework/visual/PrimitiveElements.h"

#include <algorithm>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/ScreenSizeMgr.h"

// ---- RectangleElement ----

RectangleElement* RectangleElement::create() { return qvAutorelease((new RectangleElement())->init()); }

RectangleElement* RectangleElement::init() {
  BaseElement::init();
  filled = true;
  ownColor = RGBAColor{1, 1, 1, 1};
  return this;
}

void RectangleElement::draw() {
  preDraw();
  RenderStateStack::pushColorMultiplied(ownColor.r, ownColor.g, ownColor.b, ownColor.a);
  drawRect(Rect{drawX, drawY, drawX + width, drawY + height}, filled);
  RenderStateStack::popColor();
  postDraw();
}

BaseElement* RectangleElement::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  RectangleElement* copied = RectangleElement::create();
  copied->filled = filled;
  copyPropertiesTo(copied, withChildren, withTimelines, shareActionData);
  return copied;
}

// ---- CircleElement ----

CircleElement* CircleElement::create() { return qvAutorelease((new CircleElement())->init()); }

CircleElement* CircleElement::init() {
  BaseElement::init();
  filled = true;
  segments = 32;
  return this;
}

void CircleElement::draw() {
  preDraw();
  RGBAColor c = RenderStateStack::getColor();
  if (premultiplyColor) {
    c.r *= color.a;
    c.g *= color.a;
    c.b *= color.a;
  }
  if (filled) {
    drawSolidEllipse(drawX + width / 2, drawY + height / 2, width / 2, height / 2, segments, c);
  } else {
    const float r = std::min(width, height) / 2;
    drawCircle(drawX + r, drawY + r, r, segments, c);
  }
  postDraw();
}

BaseElement* CircleElement::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  CircleElement* copied = CircleElement::create();
  copied->filled = filled;
  copied->segments = segments;
  copyPropertiesTo(copied, withChildren, withTimelines, shareActionData);
  return copied;
}

// ---- IgnoringRectangleElement ----

IgnoringRectangleElement* IgnoringRectangleElement::create() {
  return qvAutorelease((new IgnoringRectangleElement())->init());
}

IgnoringRectangleElement* IgnoringRectangleElement::init() {
  RectangleElement::init();
  setAnchors(CENTER, CENTER);
  passColorToChildren = false;
  setTouchMode(kTouchable, true);
  ScreenSizeMgr::instance().anchorElement(this, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight);
  return this;
}

bool IgnoringRectangleElement::onTouchDown(float, float, int32_t) { return true; }
bool IgnoringRectangleElement::onTouchUp(float, float, int32_t) { return true; }
bool IgnoringRectangleElement::onTouchMove(float, float, int32_t) { return true; }
