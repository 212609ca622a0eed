#pragma once

#include <vector>

// The process-wide render state every draw reads: a stack of model-view transforms, a stack of
// tint colours and the orthographic projection from design units to clip space. The frame begin
// resets it, so every frame starts with the identity and opaque white.

struct Matrix3x3 {
  // Column order: a point (x, y) maps to (m[0]x + m[3]y + m[6], m[1]x + m[4]y + m[7]).
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  static Matrix3x3 identity() { return Matrix3x3(); }
  static Matrix3x3 translation(float x, float y);
  // this × other: other acts on a point first.
  Matrix3x3 operator*(const Matrix3x3& other) const;
  void transformPoint(float& x, float& y) const;
};

struct RGBAColor {
  float r = 1, g = 1, b = 1, a = 1;
};

class RenderStateStack {
 public:
  // Empties both stacks, pushes the identity and opaque white, rebuilds the projection from the
  // screen-size manager's offset and extended size.
  static void reset();
  static void clear();
  static void translate(float x, float y);
  static void multiplyTop(const Matrix3x3& m);
  static void pushMultiplied(const Matrix3x3& m);
  static void pushMatrix();
  static void popMatrix();
  static Matrix3x3 getTopMatrix();
  static void pushColorMultiplied(float r, float g, float b, float a);
  static RGBAColor getColor();
  static void popColor();
  // projection × top: the transform of every draw call.
  static Matrix3x3 getModelViewProjection();
  static const Matrix3x3& getProjection();
  static std::size_t matrixDepth();
  static std::size_t colorDepth();
};
