#pragma once

#include "qvframework/core/Vector.h"

// An axis-aligned rectangle given by its edges, as the drawing primitives take it.
struct Rect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// A rectangle given by its origin and size, as atlas quads and regions are described.
struct QuadRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// Four corner points (eight floats), in the order top-left, top-right, bottom-left, bottom-right.
struct Quad {
  Vector topLeft;
  Vector topRight;
  Vector bottomLeft;
  Vector bottomRight;

  static Quad fromRect(const Rect& r) { return Quad{{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}}; }
  // The rectangle spanned by the first and the last corner.
  Rect spannedRect() const { return Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}; }
};
