/*
 * Keeps one process-wide set of transforms, tints and a projection behind static methods. reset
 * has to run first, because it alone puts entries on empty stacks; the other pushes derive their
 * new entry from the current top. Draws read the projection multiplied by the top transform, and
 * nested content undoes its changes by popping what it pushed. Each pop and each read of a top
 * needs a non-empty stack.
 */
#include "qvframework/gfx/RenderStateStack.h"

#include "qvframework/gfx/ScreenMapping.h"

namespace {

struct RenderState {
  std::vector<Matrix3x3> transforms;
  std::vector<RGBAColor> colors;
  Matrix3x3 projection;
};

RenderState& state() {
  static RenderState instance;
  return instance;
}

}  // namespace

Matrix3x3 Matrix3x3::translation(float x, float y) {
  Matrix3x3 t;
  t.m[6] = x;
  t.m[7] = y;
  return t;
}

// Each result column is this matrix applied to a column of b. A scale by 2 times a translation by
// 5 gives m[6] = 10, so x = 1 maps to 2 + 10 = 12, which is 2 × (1 + 5).
Matrix3x3 Matrix3x3::operator*(const Matrix3x3& b) const {
  Matrix3x3 c;
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      c.m[col * 3 + row] = m[row] * b.m[col * 3] + m[3 + row] * b.m[col * 3 + 1] + m[6 + row] * b.m[col * 3 + 2];
    }
  }
  return c;
}

void Matrix3x3::transformPoint(float& x, float& y) const {
  // Both inputs are saved because x is overwritten before y is computed.
  const float px = x;
  const float py = y;
  x = m[0] * px + m[3] * py + m[6];
  y = m[1] * px + m[4] * py + m[7];
}

void RenderStateStack::reset() {
  clear();
  state().transforms.push_back(Matrix3x3::identity());
  state().colors.push_back(RGBAColor());
  const ScreenMapping& screen = ScreenMapping::current();
  const float ox = screen.offset.x;
  const float oy = screen.offset.y;
  const float w = screen.extendedSize.x;
  const float h = screen.extendedSize.y;
  Matrix3x3 p;
  // Before the first screen size is known there is nothing sensible to project to.
  if (w != 0.0f && h != 0.0f) {
    // With ox = 20 and w = 520, x = -20 lands on -1 and x = 500 on 1. The negative y scale turns
    // design coordinates that grow downwards into clip space that grows upwards.
    p.m[0] = 2.0f / w;
    p.m[4] = -2.0f / h;
    p.m[6] = -1.0f + 2.0f * ox / w;
    p.m[7] = 1.0f - 2.0f * oy / h;
    p.m[8] = 1.0f;
  }
  state().projection = p;
}

void RenderStateStack::clear() {
  // Swapping with an empty vector also gives the memory back, where clear() would keep the
  // capacity.
  std::vector<Matrix3x3>().swap(state().transforms);
  std::vector<RGBAColor>().swap(state().colors);
}

void RenderStateStack::translate(float x, float y) { multiplyTop(Matrix3x3::translation(x, y)); }

// Changes the top in place, so a caller that wants the old transform back has to call pushMatrix
// first.
void RenderStateStack::multiplyTop(const Matrix3x3& m) {
  Matrix3x3& top = state().transforms.back();
  top = top * m;
}

void RenderStateStack::pushMultiplied(const Matrix3x3& m) {
  const Matrix3x3 top = state().transforms.back();
  state().transforms.push_back(top * m);
}

void RenderStateStack::pushMatrix() {
  const Matrix3x3 top = state().transforms.back();
  state().transforms.push_back(top);
}

void RenderStateStack::popMatrix() { state().transforms.pop_back(); }

Matrix3x3 RenderStateStack::getTopMatrix() { return state().transforms.back(); }

void RenderStateStack::pushColorMultiplied(float r, float g, float b, float a) {
  const RGBAColor top = state().colors.back();
  state().colors.push_back({top.r * r, top.g * g, top.b * b, top.a * a});
}

RGBAColor RenderStateStack::getColor() { return state().colors.back(); }

void RenderStateStack::popColor() { state().colors.pop_back(); }

Matrix3x3 RenderStateStack::getModelViewProjection() { return state().projection * state().transforms.back(); }

const Matrix3x3& RenderStateStack::getProjection() { return state().projection; }

std::size_t RenderStateStack::matrixDepth() { return state().transforms.size(); }

std::size_t RenderStateStack::colorDepth() { return state().colors.size(); }
