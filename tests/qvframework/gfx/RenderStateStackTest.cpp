/*
 * Drives points and colours through the static stacks of RenderStateStack and compares the results
 * with values worked out by hand. Both tests set the ScreenSizeMgr singleton first and call reset
 * afterwards, so that the projection is tested against the new screen. The stacks outlive a test,
 * so what one leaves on them is there until the next reset.
 */
#include <gtest/gtest.h>

#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Screen values as start-up sets them: drawable size, design 640 x 960, fit mode.
void setScreen(int width, int height) {
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(640, 960);
  screen.setScreenSize(width, height);
  screen.setScaleMode(ScreenSizeMgr::kFit);
}

void expectClip(float x, float y, float clipX, float clipY) {
  RenderStateStack::getModelViewProjection().transformPoint(x, y);
  EXPECT_NEAR(x, clipX, 1e-6f);
  EXPECT_NEAR(y, clipY, 1e-6f);
}

TEST(RenderStateStackTest, ProjectionMapsTheVisibleScreenToClipSpace) {
  setScreen(640, 960);
  RenderStateStack::reset();
  expectClip(0, 0, -1, 1);
  expectClip(640, 960, 1, -1);
  expectClip(320, 480, 0, 0);

  // At a width of 640 the design fits at scale 1, which leaves 1136 - 960 = 176 units of height,
  // 88 on each side.
  setScreen(640, 1136);  // taller phone: 88 design units above and below the design area
  RenderStateStack::reset();
  expectClip(0, -88, -1, 1);
  expectClip(640, 960 + 88, 1, -1);
}

TEST(RenderStateStackTest, StacksComposeAndUnwind) {
  setScreen(640, 960);
  RenderStateStack::reset();
  EXPECT_EQ(RenderStateStack::matrixDepth(), 1u);
  EXPECT_EQ(RenderStateStack::colorDepth(), 1u);
  const Matrix3x3 before = RenderStateStack::getTopMatrix();
  RenderStateStack::pushMultiplied(Matrix3x3::translation(5, 0));
  Matrix3x3 rotate;  // 90 degrees clockwise on screen (y down)
  rotate.m[0] = 0;
  rotate.m[1] = 1;
  rotate.m[3] = -1;
  rotate.m[4] = 0;
  // Multiplying the top applies the rotation to points before the translation: (1, 0) turns to (0,
  // 1) and moves to (5, 1). The opposite order would give (6, 0) and then (0, 6).
  RenderStateStack::multiplyTop(rotate);
  float x = 1, y = 0;
  RenderStateStack::getTopMatrix().transformPoint(x, y);  // rotated first, then translated
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_FLOAT_EQ(y, 1);
  RenderStateStack::popMatrix();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(RenderStateStack::getTopMatrix().m[i], before.m[i]);

  RenderStateStack::pushColorMultiplied(1, 1, 1, 0.5f);
  EXPECT_FLOAT_EQ(RenderStateStack::getColor().a, 0.5f);
  RenderStateStack::pushColorMultiplied(1, 0.5f, 1, 0.5f);
  EXPECT_FLOAT_EQ(RenderStateStack::getColor().a, 0.25f);
  EXPECT_FLOAT_EQ(RenderStateStack::getColor().g, 0.5f);
  RenderStateStack::popColor();
  RenderStateStack::popColor();

  RenderStateStack::translate(3, 4);  // on the base entry: lasts until the next reset
  x = 0, y = 0;
  RenderStateStack::getTopMatrix().transformPoint(x, y);
  EXPECT_FLOAT_EQ(x, 3);
  RenderStateStack::reset();
  x = 0, y = 0;
  RenderStateStack::getTopMatrix().transformPoint(x, y);
  EXPECT_FLOAT_EQ(x, 0);
}

}  // namespace
