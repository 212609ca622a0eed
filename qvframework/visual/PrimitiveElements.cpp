/*
 * Draws simple shapes and clips children around BaseElement's preDraw and postDraw: a draw method
 * runs preDraw, issues its shape once position and transform are set, then runs postDraw, which
 * brings in the children. Colour and transform travel through RenderStateStack, while the clipping
 * element changes the GL scissor state directly and has to put it back. Copies start from create
 * and then take over the shared properties.
 */
#include "qvframework/visual/PrimitiveElements.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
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
  // Popped before postDraw, so the rectangle's own tint does not reach the children.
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
  // Scales by the element's own alpha: 0.5 turns a red of 1 into 0.5. The alpha in c stays as it
  // was.
  if (premultiplyColor) {
    c.r *= color.a;
    c.g *= color.a;
    c.b *= color.a;
  }
  if (filled) {
    drawSolidEllipse(drawX + width / 2, drawY + height / 2, width / 2, height / 2, segments, c);
  } else {
    // The outline sits at the top left, not the centre: a 100 by 60 element gets radius 30 around
    // drawX + 30, drawY + 30.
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

ScissorElementEx* ScissorElementEx::create() {
  auto* element = new ScissorElementEx();
  element->init();
  return qvAutorelease(element);
}

ElementRect onScreenBox(const BaseElement* element) {
  // Scales multiply up the parent chain, so scale 2 inside a parent of scale 0.5 leaves a width of
  // 100 at 100.
  float sx = 1, sy = 1;
  for (const BaseElement* e = element; e; e = e->parent) {
    sx *= e->scaleX;
    sy *= e->scaleY;
  }
  const Matrix3x3 m = RenderStateStack::getTopMatrix();
  const float x = element->drawX, y = element->drawY;
  return {m.m[6] + x * m.m[0] + y * m.m[3], m.m[7] + x * m.m[1] + y * m.m[4], element->width * sx, element->height * sy};
}

void ScissorElementEx::draw() {
  preDraw();
  const ElementRect box = onScreenBox(this);
  // Quads batched earlier must go out under the old clip, before the scissor state changes.
  flushQuadBatch();
  const GLboolean wasClipping = glIsEnabled(GL_SCISSOR_TEST);
  GLint outer[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_SCISSOR_BOX, outer);
  glEnable(GL_SCISSOR_TEST);
  setScissorRect(box.x, box.y, box.width, box.height);
  if (wasClipping) {
    GLint own[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, own);
    // Intersects the two boxes: x ranges 0 to 100 and 60 to 200 give x0 60 and width 40. Disjoint
    // boxes would give a negative size, which glScissor rejects, hence the clamp to 0.
    const GLint x0 = std::max(own[0], outer[0]), y0 = std::max(own[1], outer[1]);
    const GLint x1 = std::min(own[0] + own[2], outer[0] + outer[2]), y1 = std::min(own[1] + own[3], outer[1] + outer[3]);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  }
  postDraw();
  // The children's quads may still be batched, so they are sent while the clip is in force.
  flushQuadBatch();
  if (wasClipping) {
    glScissor(outer[0], outer[1], outer[2], outer[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}
