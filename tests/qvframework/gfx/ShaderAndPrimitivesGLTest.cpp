// Shaders and drawing primitives on a headless GLES 2.0 context, checked by reading pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TestSupport.h"

namespace {

using Pixel = GLTestContext::Pixel;

class PrimitivesGLTest : public GLEngineTest {
 protected:
  // A texture of one colour per pixel, premultiplied, linear filtering.
  Texture2D* solidTexture(int32_t width, int32_t height, Pixel color) {
    std::vector<Pixel> pixels(static_cast<std::size_t>(width) * height, color);
    return qvAutorelease((new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, width, height, true, true));
  }
};

TEST_F(PrimitivesGLTest, EveryProgramCompilesLinksAndFindsItsNames) {
  SolidShader* solid = SolidShader::instance();
  ColoredShader* colored = ColoredShader::instance();
  TexturedShader* textured = TexturedShader::instance(false);
  TexturedShader* masked = TexturedShader::instance(true);
  ColoredTexturedShader* coloredTextured = ColoredTexturedShader::instance();
  FontShader* font = FontShader::instance();
  WaterShader* water = WaterShader::instance();
  for (Shader* shader : std::vector<Shader*>{solid, colored, textured, masked, coloredTextured, font, water}) {
    EXPECT_NE(shader->program, 0u);
  }
  EXPECT_GE(solid->aPosition, 0);
  EXPECT_GE(solid->uColor, 0);
  EXPECT_GE(colored->aColor, 0);
  for (TexturedShader* t : {textured, masked, static_cast<TexturedShader*>(font)}) {
    EXPECT_GE(t->aPosition, 0);
    EXPECT_GE(t->aTexCoord, 0);
    EXPECT_GE(t->uTexture, 0);
    EXPECT_GE(t->uColor, 0);
    EXPECT_GE(t->uTransform, 0);
  }
  EXPECT_GE(coloredTextured->aColor, 0);
  EXPECT_EQ(coloredTextured->uColor, -1);
  EXPECT_GE(water->uTime, 0);
  EXPECT_GE(water->uTexCoord, 0);

  EXPECT_NE(textured, masked);
  EXPECT_EQ(TexturedShader::instance(true), masked);
  EXPECT_EQ(TexturedShader::instance(false), textured);
  EXPECT_NE(std::string(masked->fragmentSource).find("#define MASK\n"), std::string::npos);
  EXPECT_EQ(std::string(masked->fragmentSource).find("NO_MASK"), std::string::npos);
  EXPECT_NE(std::string(textured->fragmentSource).find("#define NO_MASK\n"), std::string::npos);
}

// A start-up screen prepares the kinds ahead of their first draw; one prepared while no context
// is current would keep program 0 and draw nothing for the rest of the run.
TEST_F(PrimitivesGLTest, KindsPreparedAheadBuildOnlyWithAContext) {
  gl.destroy();
  EXPECT_FALSE(Shader::prepareNextKind());
  gl.recreate();
  for (int32_t call = 0; call < 100 && Shader::prepareNextKind(); ++call) {
  }
  for (Shader* shader : std::vector<Shader*>{SolidShader::instance(), ColoredShader::instance(),
                                             TexturedShader::instance(false), TexturedShader::instance(true),
                                             ColoredTexturedShader::instance(), FontShader::instance(),
                                             WaterShader::instance()}) {
    EXPECT_NE(shader->program, 0u);
  }
}

TEST_F(PrimitivesGLTest, UseSwitchesProgramsOnlyWhenTheyChange) {
  Shader::use(SolidShader::instance());
  const int32_t before = DrawStats::current().programSwitches;
  Shader::use(SolidShader::instance());
  EXPECT_EQ(DrawStats::current().programSwitches, before);
  Shader::use(ColoredShader::instance());
  EXPECT_EQ(DrawStats::current().programSwitches, before + 1);
  Shader::rebuildAll();
  Shader::use(ColoredShader::instance());
  EXPECT_EQ(DrawStats::current().programSwitches, before + 2);
  EXPECT_EQ(Shader::currentProgram(), ColoredShader::instance()->program);
}

TEST_F(PrimitivesGLTest, SolidShapesLandWhereTheyAreDrawn) {
  RenderStateStack::pushColorMultiplied(1, 0, 0, 1);
  drawRect(Rect{10, 20, 50, 60}, true);
  RenderStateStack::popColor();
  drawRectWithColor(100, 100, 20, 20, RGBAColor{0, 0, 1, 1});
  drawSolidCircle(300, 300, 40, 32, RGBAColor{0, 1, 0, 1});
  RenderStateStack::translate(200, 0);
  const Vector triangle[3] = {{0, 500}, {60, 500}, {0, 560}};
  const RGBAColor colors[3] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  drawColoredPolygon(triangle, colors, 3, GL_TRIANGLES);

  EXPECT_TRUE(pixelNear(gl.pixelAt(30, 40), Pixel{255, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(9, 40), Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(110, 110), Pixel{0, 0, 255, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(300, 300), Pixel{0, 255, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(300, 345), Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(210, 510), Pixel{255, 255, 255, 255}));  // moved by the transform
  EXPECT_TRUE(pixelNear(gl.pixelAt(10, 510), Pixel{0, 0, 0, 255}));
  EXPECT_EQ(DrawStats::current().drawCalls, 4);
}

TEST_F(PrimitivesGLTest, MaskedTexturesDropNearlyTransparentTexels) {
  // Alpha 0.03, premultiplied: the unmasked shader blends it in, the masked one drops it.
  Texture2D* faint = solidTexture(8, 8, Pixel{8, 8, 8, 8});
  faint->drawAt(0, 0, false);
  faint->drawAt(20, 0, true);
  EXPECT_EQ(gl.pixelAt(4, 4).r, 8);
  EXPECT_EQ(gl.pixelAt(24, 4).r, 0);
}

TEST_F(PrimitivesGLTest, FontShaderMixesGlyphAndOutlineCoverage) {
  // Glyph pages: luminance is the glyph, alpha the outline.
  const uint8_t page[8] = {255, 77, 0, 255, 0, 0, 0, 0};  // texels (L, A): (1, 0.3), (0, 1), (0, 0), (0, 0)
  auto* texture = qvAutorelease((new Texture2D())->initWithPixels(page, kPixelLA88, 4, 1, true, true));
  drawRectWithColor(0, 0, 200, 20, RGBAColor{1, 1, 1, 1});
  RenderStateStack::pushColorMultiplied(1, 0.5f, 0, 1);
  auto texel = [&](int i, float x) {
    const float u = (static_cast<float>(i) + 0.5f) / 4;
    const Vector positions[4] = {{x, 0}, {x + 20, 0}, {x, 20}, {x + 20, 20}};
    const float v = 0.25f;  // the page is padded to two rows: the middle of the first
    const Vector coords[4] = {{u, v}, {u, v}, {u, v}, {u, v}};
    drawTexturedArrays(positions, coords, 4, GL_TRIANGLE_STRIP, texture->name, FontShader::instance());
  };
  texel(0, 0);
  texel(1, 40);
  texel(2, 80);
  RenderStateStack::popColor();
  EXPECT_TRUE(pixelNear(gl.pixelAt(10, 10), Pixel{255, 127, 0, 255}));  // the tint, whatever the outline
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 10), Pixel{0, 0, 0, 255}));      // outline only: black
  EXPECT_TRUE(pixelNear(gl.pixelAt(90, 10), Pixel{255, 255, 255, 255}));  // nothing: transparent
}

TEST_F(PrimitivesGLTest, AQuadBatchIsOneDrawWithTheLastTexture) {
  Texture2D* red = solidTexture(16, 16, Pixel{255, 0, 0, 255});
  Texture2D* blue = solidTexture(16, 16, Pixel{0, 0, 255, 255});
  DrawStats::reset();
  beginQuadBatch();
  drawTexturedQuad(Rect{0, 0, 1, 1}, Rect{0, 0, 16, 16}, red->name, false);
  RenderStateStack::translate(100, 0);  // collected quads carry the transform of their moment
  drawTexturedQuad(Rect{0, 0, 1, 1}, Rect{0, 0, 16, 16}, blue->name, false);
  EXPECT_EQ(DrawStats::current().drawCalls, 0);
  RenderStateStack::reset();
  endQuadBatch();
  EXPECT_EQ(DrawStats::current().drawCalls, 1);
  EXPECT_EQ(DrawStats::current().verticesDrawn, 12);
  EXPECT_TRUE(pixelNear(gl.pixelAt(8, 8), Pixel{0, 0, 255, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(108, 8), Pixel{0, 0, 255, 255}));

  beginQuadBatch();
  endQuadBatch();
  EXPECT_EQ(DrawStats::current().drawCalls, 1);
  EXPECT_FALSE(isQuadBatching());
}

// Overlapping quads of two atlases, drawn in the order red, red, blue, red, and a solid shape
// and a blend change in between: automatic batching joins only neighbours of one texture, and
// what lies on top stays on top.
TEST_F(PrimitivesGLTest, AutomaticBatchingJoinsNeighboursOfOneTextureAndKeepsTheOrder) {
  Texture2D* red = solidTexture(16, 16, Pixel{255, 0, 0, 255});
  Texture2D* blue = solidTexture(16, 16, Pixel{0, 0, 255, 255});
  const Rect whole{0, 0, 1, 1};
  auto drawScene = [&] {
    RenderStateStack::reset();
    drawTexturedQuad(whole, Rect{0, 0, 40, 40}, red->name, false);
    RenderStateStack::translate(30, 0);  // each quad keeps the transform of its moment
    drawTexturedQuad(whole, Rect{0, 0, 40, 40}, red->name, false);
    drawTexturedQuad(whole, Rect{20, 0, 60, 40}, blue->name, false);  // over the second red
    drawTexturedQuad(whole, Rect{40, 0, 80, 40}, red->name, false);   // over the blue
    drawRectOutline(200, 200, 10, 10, RGBAColor{0, 1, 0, 1});
    drawTexturedQuad(whole, Rect{0, 100, 40, 140}, red->name, false);
    GLState::setBlendMode(GLState::kBlendAdditive);
    drawTexturedQuad(whole, Rect{20, 100, 60, 140}, red->name, false);
  };

  gl.beginFrame();
  DrawStats::reset();
  drawScene();
  const std::vector<Pixel> immediate = gl.readFrame();
  EXPECT_EQ(DrawStats::current().drawCalls, 7);
  GLState::setBlendMode(GLState::kBlendPremultiplied);

  gl.beginFrame();
  DrawStats::reset();
  beginAutoBatching();
  drawScene();
  // red+red | blue | red | outline | red (out before the blend change); the additive red waits.
  EXPECT_EQ(DrawStats::current().drawCalls, 5);
  endAutoBatching();
  EXPECT_EQ(DrawStats::current().drawCalls, 6);
  GLState::setBlendMode(GLState::kBlendPremultiplied);
  const std::vector<Pixel> batched = gl.readFrame();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < batched.size(); ++i) differing += !pixelNear(batched[i], immediate[i]);
  EXPECT_EQ(differing, 0u);
  EXPECT_TRUE(pixelNear(gl.pixelAt(55, 20), Pixel{0, 0, 255, 255}));   // blue over the second red
  EXPECT_TRUE(pixelNear(gl.pixelAt(75, 20), Pixel{255, 0, 0, 255}));   // the last red over the blue

  // Outside automatic batching a quad is drawn at once.
  DrawStats::reset();
  drawTexturedQuad(whole, Rect{0, 300, 10, 310}, red->name, false);
  EXPECT_EQ(DrawStats::current().drawCalls, 1);
}

TEST_F(PrimitivesGLTest, TiledQuadsRepeatAndCutAtTheEdges) {
  // Source texel (x, y) has red 6x and green 6y.
  std::vector<Pixel> pixels(40 * 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) pixels[static_cast<std::size_t>(y * 40 + x)] = Pixel{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 6), 0, 255};
  }
  auto* texture = qvAutorelease((new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 40, 40, true, true));
  drawTiledQuad(texture, -1, 0, 0, 100, 30, 0, 0);
  EXPECT_EQ(DrawStats::current().drawCalls, 3);
  EXPECT_TRUE(pixelNear(gl.pixelAt(85, 10), Pixel{30, 60, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(99, 29), Pixel{114, 174, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(100, 10), Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 30), Pixel{0, 0, 0, 255}));

  drawTiledQuad(texture, -1, 0, 100, 100, 30, 10, 0);  // first column starts 10 into the source
  EXPECT_TRUE(pixelNear(gl.pixelAt(0, 105), Pixel{60, 30, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(30, 105), Pixel{0, 30, 0, 255}));
}

TEST_F(PrimitivesGLTest, ScissorBoxIsInPixelsFromTheBottom) {
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const Vector scale = screen.scale, offset = screen.offset, size = screen.screenSize;
  screen.scale = {2, 2};
  screen.offset = {0, 0};
  screen.screenSize = {640, 960};
  setScissorRect(10, 20, 100, 50);
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  screen.scale = scale;
  screen.offset = offset;
  screen.screenSize = size;
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{20, 820, 200, 100}));
}

TEST_F(PrimitivesGLTest, ExtensionsComeFromTheContext) {
  EXPECT_TRUE(isGLExtensionSupported("GL_OES_packed_depth_stencil"));
  EXPECT_FALSE(isGLExtensionSupported("GL_OES_packed"));
}

TEST(BezierTest, EvaluatesByRepeatedInterpolation) {
  const Vector points[3] = {{0, 0}, {1, 0}, {1, 1}};
  const Vector mid = bezierPoint(points, 3, 0.5f);
  EXPECT_FLOAT_EQ(mid.x, 0.75f);
  EXPECT_FLOAT_EQ(mid.y, 0.25f);
  const Vector line = bezierPoint(points, 2, 0.25f);
  EXPECT_FLOAT_EQ(line.x, 0.25f);
  const Vector none = bezierPoint(points, 1, 0.5f);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

namespace {

// The curve as first described: interpolate into a list of one point fewer, and recurse.
Vector recursiveBezier(const std::vector<Vector>& points, float t) {
  if (points.size() < 2) return Vector{};
  if (points.size() == 2) return Vector{(1 - t) * points[0].x + t * points[1].x, (1 - t) * points[0].y + t * points[1].y};
  std::vector<Vector> reduced(points.size() - 1);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    reduced[i] = {(1 - t) * points[i].x + t * points[i + 1].x, (1 - t) * points[i].y + t * points[i + 1].y};
  }
  return recursiveBezier(reduced, t);
}

// A rope's anchors in pixels: a wobbly hang of count points.
std::vector<Vector> hangingPoints(int count) {
  std::vector<Vector> points;
  for (int i = 0; i < count; ++i) {
    const float f = static_cast<float>(i);
    points.push_back({300.0f + 40.0f * std::sin(f * 0.37f) + 3.0f * f, 100.0f + 9.5f * f + 7.0f * std::cos(f * 1.3f)});
  }
  return points;
}

// The same recursion in doubles: the curve's points all but exactly.
Vector exactBezier(const std::vector<Vector>& points, float t) {
  if (points.size() < 2) return Vector{};
  std::vector<double> x, y;
  for (const Vector& p : points) x.push_back(p.x), y.push_back(p.y);
  for (std::size_t n = points.size(); n > 1; --n) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      x[i] = (1 - static_cast<double>(t)) * x[i] + t * x[i + 1];
      y[i] = (1 - static_cast<double>(t)) * y[i] + t * y[i + 1];
    }
  }
  return {static_cast<float>(x[0]), static_cast<float>(y[0])};
}

}  // namespace

TEST(BezierTest, InPlaceInterpolationEqualsTheRecursion) {
  for (int count : {3, 4, 31, 61}) {
    const std::vector<Vector> points = hangingPoints(count);
    for (float t : {0.0f, 1.0f / 3, 0.5f, 0.77f, 1.0f}) {
      const Vector expected = recursiveBezier(points, t), actual = bezierPoint(points.data(), count, t);
      EXPECT_EQ(actual.x, expected.x) << count << " points at " << t;
      EXPECT_EQ(actual.y, expected.y) << count << " points at " << t;
    }
  }
}

// Many parameters at once, as a rope samples its curve: the curve's points to float precision,
// so within the float recursion's own rounding (which grows by a ten-thousandth of a pixel per
// point at these sizes) of its points; the ends exactly, whatever the number of points.
TEST(BezierTest, ManyPointsAtOnceMatchTheRecursion) {
  for (int count : {1, 2, 3, 5, 31, 61, 121, 257}) {
    SCOPED_TRACE(count);
    const std::vector<Vector> points = hangingPoints(count);
    std::vector<float> ts;
    const int samples = 3 * std::max(1, count - 1);
    for (int j = 0; j <= samples; ++j) ts.push_back(static_cast<float>(j) / static_cast<float>(samples));
    ts.push_back(0.4999f);
    ts.push_back(0.5001f);
    std::vector<Vector> out(ts.size());
    bezierPoints(points.data(), count, ts.data(), static_cast<int32_t>(ts.size()), out.data());
    float fromRecursion = 0, fromExact = 0;
    for (std::size_t j = 0; j < ts.size(); ++j) {
      const Vector recursive = recursiveBezier(points, ts[j]), exact = exactBezier(points, ts[j]);
      fromRecursion = std::max({fromRecursion, std::fabs(out[j].x - recursive.x), std::fabs(out[j].y - recursive.y)});
      fromExact = std::max({fromExact, std::fabs(out[j].x - exact.x), std::fabs(out[j].y - exact.y)});
    }
    EXPECT_LE(fromExact, 5e-4f);  // two float steps at these coordinates
    EXPECT_LE(fromRecursion, 1e-4f * static_cast<float>(std::max(count, 10)));
    if (count >= 2) {
      EXPECT_EQ(out.front().x, points.front().x);
      EXPECT_EQ(out.front().y, points.front().y);
      EXPECT_EQ(out[static_cast<std::size_t>(samples)].x, points.back().x);
      EXPECT_EQ(out[static_cast<std::size_t>(samples)].y, points.back().y);
    }
  }
}

}  // namespace
