// The physics debug drawer on a headless GLES 2.0 context: shapes in metres drawn in design
// units with the engine's solid primitives, and a small world drawn through Box2D itself.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "game/level/physics/DebugDraw.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

using Pixel = GLTestContext::Pixel;
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

class DebugDrawGLTest : public GLEngineTest {};

TEST_F(DebugDrawGLTest, ASegmentInMetresIsAThickRedLineInDesignUnits) {
  // The constructor takes the scale, 200 design units per metre, so 0.5 m lands at 100.
  DebugDraw draw(200);
  draw.DrawSegment(b2Vec2(0.5f, 1), b2Vec2(1.5f, 1.5f), b2Color(0, 0, 1, 0.2f));
  // (100, 200) to (300, 300): slope 1/2, three pixels wide.
  for (int x : {120, 200, 280}) {
    // The line rises one unit for two across: x = 120 gives y = 210. The probe four pixels away
    // falls outside the three-pixel width and must still be background.
    const int y = 200 + (x - 100) / 2;
    EXPECT_TRUE(pixelNear(gl.pixelAt(x, y), kRed)) << x;
    EXPECT_TRUE(pixelNear(gl.pixelAt(x, y - 4), kBlack)) << x;
  }
  // The wide line needs a change of GL state. The width must be back at 1 afterwards, or later
  // lines would be drawn thick as well.
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
}

TEST_F(DebugDrawGLTest, ShapesHaveTheirOwnColoursWhateverBox2DAsks) {
  DebugDraw draw(200);
  const b2Color ignored(1, 1, 1, 0.5f);
  // Scaled by 200 the square covers 100 to 200 on both axes, so the probe at (150, 150) is its
  // middle. The other probes are likewise the scaled centres of their shapes.
  const b2Vec2 square[4] = {{0.5f, 0.5f}, {1.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
  draw.DrawSolidPolygon(square, 4, ignored);
  draw.DrawSolidCircle(b2Vec2(2, 1), 0.25f, b2Vec2(1, 0), ignored);
  draw.DrawPoint(b2Vec2(2.5f, 3), 10, ignored);
  draw.DrawTransform(b2Transform(b2Vec2(1, 3), b2Rot(0.5f)));
  EXPECT_TRUE(pixelNear(gl.pixelAt(150, 150), kBlue));   // filled blue
  EXPECT_TRUE(pixelNear(gl.pixelAt(400, 200), kGreen));  // the circle, no axis
  EXPECT_TRUE(pixelNear(gl.pixelAt(500, 600), kGreen));  // the point
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 600), kBlack));  // transforms draw nothing
}

TEST_F(DebugDrawGLTest, AWorldDrawsItsBodiesThroughTheDrawer) {
  b2World world(b2Vec2(0, 10));
  DebugDraw draw(200);
  // A Box2D drawer starts with no flags set, and the world would then skip the shapes.
  draw.SetFlags(b2Draw::e_shapeBit);
  world.SetDebugDraw(&draw);

  b2BodyDef boxDef;
  boxDef.type = b2_dynamicBody;
  boxDef.position.Set(1.2f, 1.5f);
  boxDef.angle = 0.3f;
  b2Body* box = world.CreateBody(&boxDef);
  b2PolygonShape boxShape;
  boxShape.SetAsBox(0.4f, 0.25f);
  box->CreateFixture(&boxShape, 1);

  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(0.3f, 3.5f), b2Vec2(2.9f, 4.2f));
  ground->CreateFixture(&edge, 0);

  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.position.Set(2.3f, 2.4f);
  b2Body* ball = world.CreateBody(&ballDef);
  b2CircleShape circle;
  circle.m_radius = 0.3f;
  ball->CreateFixture(&circle, 1);

  // The world is never stepped, so the bodies are drawn exactly where their definitions put them
  // and the image does not depend on the solver.
  world.DebugDraw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_LEVEL_GOLDEN_DIR, "debug_draw_world.png"));
}

}  // namespace
