#pragma once

// The process-wide render state every draw reads: the transform and colour stacks and the
// projection. (First cut: the frame reset; the stacks are completed with the scene graph.)

struct Matrix3x3 {
  // Column order: a point (x, y) maps to (m[0]x + m[3]y + m[6], m[1]x + m[4]y + m[7]).
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct RGBAColor {
  float r = 1, g = 1, b = 1, a = 1;
};

class RenderStateStack {
 public:
  // Empties both stacks, pushes the identity and opaque white, rebuilds the projection.
  static void reset();
};
