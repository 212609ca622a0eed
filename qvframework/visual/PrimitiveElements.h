#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

// A rectangle of the element's size in its own colour times the inherited one.
class RectangleElement : public BaseElement {
 public:
  static RectangleElement* create();
  RectangleElement* init() override;
  void draw() override;
  // Keeps the filled flag; the own colour starts white again.
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  bool filled = true;
  RGBAColor ownColor;
};

// An ellipse filling the element's rectangle, or the circle of its smaller side as an outline.
class CircleElement : public BaseElement {
 public:
  static CircleElement* create();
  CircleElement* init() override;
  void draw() override;
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  bool filled = true;
  int32_t segments = 32;
};

// A rectangle stretched over the whole screen that swallows every touch below it.
class IgnoringRectangleElement : public RectangleElement {
 public:
  static IgnoringRectangleElement* create();
  IgnoringRectangleElement* init() override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;
};

// The element's box on screen while it draws (after its preDraw), rotation and skew ignored.
ElementRect onScreenBox(const BaseElement* element);

// A box whose children are drawn clipped to it on screen (rotation and skew ignored); inside
// another clip it draws only where both boxes overlap.
class ScissorElementEx : public BaseElement {
 public:
  static ScissorElementEx* create();
  void draw() override;
};
