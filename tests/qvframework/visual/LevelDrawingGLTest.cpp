// The level's batch drawers, water and framebuffer texture on a headless GLES 2.0 context:
// polygons with border pieces, rims and the stencil-cut drop shadow, the rippling water mesh,
// a scene rendered into a texture and drawn back, ropes and candy trails from test doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/FramebufferTexture2D.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/Image.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/CandyTrails.h"
#include "qvframework/visual/PolygonBatchDrawer.h"
#include "qvframework/visual/RopeBatchDrawer.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TexturedPolygon.h"
#include "qvframework/visual/WaterDrawer.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

using Pixel = GLTestContext::Pixel;
// Three tests compare their frame with a picture from this directory, so a deliberate change to
// that drawing needs its picture renewed as well.
const std::string kGoldenDir = KREL2_VISUAL_GOLDEN_DIR;
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// An opaque texture of w x h pixels whose colour comes from the pixel position.
template <class ColorOf>
Texture2D* paintedTexture(int32_t w, int32_t h, ColorOf colorOf) {
  // Four bytes per pixel, row after row. With w = 32, pixel (3, 2) starts at byte (2 * 32 + 3) * 4
  // = 268.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const Pixel p = colorOf(x, y);
      uint8_t* out = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
      out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
    }
  }
  // The caller receives the reference made by new and hands it to keep(). The pixel buffer ends
  // with this function while uploads happen later, so the texture cannot lean on it.
  return (new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, w, h, false, true);
}

// Gives the tests a list of the objects they made with new, so that a test that stops at a fatal
// check still releases them.
class LevelDrawingGLTest : public GLEngineTest {
 protected:
  void TearDown() override {
    // Released before the base tear-down, while the graphics context is still there, because
    // textures and buffers own GL names.
    for (QvObject* object : owned) object->release();
    GLEngineTest::TearDown();
  }
  // Takes over the caller's reference. Pass objects made with new. An autoreleased one, such as
  // the result of a create(), would be released once too often.
  template <class T>
  T* keep(T* object) {
    owned.push_back(object);
    return object;
  }
  SmoothCyclePath* outline(float x, float y, const std::string& pairs, int32_t smoothFactor) {
    return keep((new SmoothCyclePath())->initWith(x, y, QvString::createWithStdString(pairs), false, smoothFactor, 0));
  }
  void fillFrame(const RGBAColor& color) { drawRectWithColor(0, 0, 640, 960, color); }

  std::vector<QvObject*> owned;
};

TEST_F(LevelDrawingGLTest, TwoTexturedPolygonsWithBorderPiecesRimAndShadow) {
  // The frame is compared with a stored picture, so random choices must come out the same on each
  // run.
  QvF::Random::seed(7);
  // A checkerboard of 8-pixel squares: pixel (8, 0) gives 1 + 0 = 1 and takes the lighter brown.
  Texture2D* fill = keep(paintedTexture(32, 32, [](int x, int y) {
    return ((x / 8 + y / 8) % 2) ? Pixel{200, 120, 40, 255} : Pixel{150, 80, 20, 255};
  }));
  // Four vertical stripes of 16 pixels, one for each quad set below: x = 37 falls in stripe 37 /
  // 16 = 2, the blue one.
  Texture2D* atlas = keep(paintedTexture(64, 16, [](int x, int) {
    const Pixel colors[4] = {{255, 60, 60, 255}, {60, 255, 60, 255}, {60, 60, 255, 255}, {255, 255, 60, 255}};
    return colors[x / 16];
  }));
  // The count comes first, since the rects and offsets below are written into slots by index.
  atlas->setQuadsCount(4);
  for (int32_t q = 0; q < 4; ++q) atlas->setQuad(QuadRect{static_cast<float>(q * 16), 0, 16, 16}, q);
  // Pieces straddle the outline: 12 of their 16 units stick out of it.
  for (int32_t q = 1; q < 4; ++q) atlas->quadOffsets[static_cast<std::size_t>(q)] = Vector{-8, -12};

  PolygonTheme theme;
  theme.fillTexture = fill;
  theme.shadowColor = RGBAColor{0.2f, 0.2f, 0.6f, 1};
  PolygonBatchDrawer& batch = PolygonBatchDrawer::instance();
  batch.setLocation(theme);
  atlas->upload(false);
  // The name exists only after upload(), and setLocation() has to run earlier because it sets this
  // field from the theme.
  batch.borderTextureName = atlas->name;  // the theme names a catalogue resource; here the atlas is ours

  BaseElement* scene = BaseElement::create();
  const struct {
    float x, y;
    const char* pairs;
    int32_t smoothFactor;
  } shapes[] = {{120, 160, "200,0,200,120,0,120", 1}, {160, 520, "100,-40,200,60,100,160,0,60", 8}};
  // The holder carries the position and the polygon's outline starts at (0, 0), so the result also
  // depends on the parent's placement being applied.
  for (const auto& shape : shapes) {
    TexturedPolygon* polygon = keep((new TexturedPolygon())->init());
    BaseElement* holder = BaseElement::create();
    holder->setPosition(shape.x, shape.y);
    scene->addChild(holder);
    holder->addChild(polygon);
    polygon->setOutline(outline(0, 0, shape.pairs, shape.smoothFactor));
    polygon->setTexture(fill);
    polygon->setBorder(atlas, 0, 1, 2, 2, 3);
    polygon->setColors(1, 1, 0.5f, 1, 0.5f, 1, 1, 1);
    // Contours are given in the parent's frame.
    polygon->addContour(PolygonContour{{{shape.x + 20, shape.y + 60}, {shape.x + 200, shape.y + 40}, {shape.x + 380, shape.y + 90}}, 3});
    // Comes last, once the outline, the colours and the contour it works from are set.
    polygon->buildContours();
  }
  fillFrame(RGBAColor{0.55f, 0.75f, 0.95f, 1});
  // The scene itself is not drawn and the polygons are not handed over here: the batch draws those
  // registered with it.
  batch.drawAll();
  // Counting vertices for each part shows which one went missing, which a failed picture
  // comparison would not say.
  EXPECT_GT(batch.borderVertexCount, 0);
  EXPECT_GT(batch.fillVertexCount, 0);
  EXPECT_GT(batch.rimVertexCount, 0);
  // The batch must leave the stencil test off and blending set for premultiplied colours (source +
  // destination * (1 - alpha)), or whatever is drawn next would inherit its state.
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  EXPECT_EQ(source, GL_ONE);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 80, 640, 860}, kGoldenDir, "textured_polygons.png"));
  // The batch is a singleton and outlives this test, while the fill texture its theme points to is
  // released in TearDown.
  batch.clearLocation();
}

TEST_F(LevelDrawingGLTest, TheThemeGivesTexturesAndShadowAndComesBackAfterAContextLoss) {
  Texture2D* fill = keep(paintedTexture(16, 16, [](int, int) { return kRed; }));
  PolygonTheme theme;
  theme.fillTexture = fill;
  theme.borderResource = 9999;  // no such resource: no border texture
  theme.shadowColor = RGBAColor{0.1f, 0.2f, 0.3f, 1};
  PolygonBatchDrawer& batch = PolygonBatchDrawer::instance();
  batch.setLocation(theme);
  EXPECT_TRUE(fill->hasName());  // uploaded at once
  EXPECT_EQ(batch.fillTextureName, fill->name);
  // Name 0 is GL's way of saying no texture.
  EXPECT_EQ(batch.borderTextureName, 0u);
  EXPECT_FLOAT_EQ(batch.shadowColor.b, 0.3f);

  TexturedPolygon* polygon = keep((new TexturedPolygon())->init());
  polygon->setTexture(fill);
  // setTexture() switches wrapping to repeat so that the fill can tile. GLES 2.0 samples repeating
  // textures only when their sides are powers of two, as 16 is.
  EXPECT_EQ(fill->params.wrapS, GL_REPEAT);
  EXPECT_EQ(fill->params.wrapT, GL_REPEAT);

  // The texture keeps its pixels through the loss only if it still has them: give it new ones.
  ASSERT_TRUE(loseAndRestoreGraphics(gl));
  fill->setPixels(std::vector<uint8_t>(16 * 16 * 4, 255).data(), 16, 16, false, true);
  // The old name belonged to the lost context and means nothing in the new one. Resetting it makes
  // the texture count as not uploaded.
  fill->name = kNoTexture;
  // The batch keeps its own copies of the texture names, so they have to be refreshed after a new
  // upload.
  batch.rebindTextures();
  EXPECT_TRUE(fill->hasName());
  EXPECT_EQ(batch.fillTextureName, fill->name);
  GLint wrap = 0;
  // Wrapping is stored in the GL texture object, and this one is new, so the answer comes from GL
  // rather than from the texture's params.
  glBindTexture(GL_TEXTURE_2D, fill->name);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_REPEAT);

  batch.clearLocation();
  EXPECT_FALSE(batch.hasLocation);
  EXPECT_EQ(batch.fillTextureName, fill->name);  // names and colour stay
  EXPECT_FLOAT_EQ(batch.shadowColor.b, 0.3f);
}

TEST_F(LevelDrawingGLTest, NoPolygonsLeaveTheStencilUntouched) {
  // Mark the left half of the stencil, draw the empty batch, then show what the stencil holds.
  glEnable(GL_STENCIL_TEST);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // GL_ALWAYS with GL_REPLACE for each outcome writes 0x24 wherever the next rectangle covers.
  glStencilFunc(GL_ALWAYS, 0x24, 0xFF);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  // With colour writes off the rectangle marks the stencil and leaves the picture black.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  drawRectWithColor(0, 0, 320, 960, RGBAColor{});
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  // Reset after the marking rectangle so that the count below covers the batch alone.
  DrawStats::reset();

  PolygonBatchDrawer& batch = PolygonBatchDrawer::instance();
  // The batch is shared by all tests, so a polygon left registered elsewhere would make this test
  // meaningless.
  ASSERT_TRUE(batch.registeredPolygons().empty());
  batch.drawAll();
  EXPECT_EQ(DrawStats::current().drawCalls, 0);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));

  glEnable(GL_STENCIL_TEST);
  // White now passes only where 0x24 is still stored: x = 100 lies in the marked half, x = 500
  // does not. Had the batch cleared or rewritten the stencil, the left pixel would be black too.
  glStencilFunc(GL_EQUAL, 0x24, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  drawRectWithColor(0, 0, 640, 960, RGBAColor{1, 1, 1, 1});
  glDisable(GL_STENCIL_TEST);
  EXPECT_TRUE(pixelNear(gl.pixelAt(100, 500), kWhite));
  EXPECT_TRUE(pixelNear(gl.pixelAt(500, 500), kBlack));
}

TEST_F(LevelDrawingGLTest, WaterRipplesBelowItsLevel) {
  // Red grows with x and blue with y (63 * 4 = 252 still fits a byte), so a shifted sample changes
  // colour. The green checks make the bending visible.
  Texture2D* picture = keep(paintedTexture(64, 64, [](int x, int y) {
    return Pixel{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(((x / 4 + y / 4) % 2) * 200), static_cast<uint8_t>(y * 4),
                 255};
  }));
  WaterDrawer* water = keep((new WaterDrawer())->init());
  // The ripple depends on time, so it is set to a fixed moment before the picture is compared.
  water->advanceTime(1.0f);
  water->updateIfChanged(picture, 300);
  EXPECT_TRUE(water->flipped);
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, kGoldenDir, "water_surface.png"));

  // Above the level (plus 50 units) the picture is not bent: frame rows match the mesh exactly.
  const std::vector<Pixel> before = gl.readFrame();
  // Starts a new frame, so the second drawing is not laid over the first.
  gl.beginFrame();
  water->updateIfChanged(picture, 300);
  // Drawing does not move time on, so the same picture and level must give the same frame with no
  // tolerance.
  EXPECT_EQ(countDifferingPixels(before, gl.readFrame(), 0), 0);
  EXPECT_FLOAT_EQ(water->time, 1.0f);
}

TEST_F(LevelDrawingGLTest, WaterRebuildsOnlyWhenItsRegionOrFlipChanges) {
  Texture2D* picture = keep(paintedTexture(32, 32, [](int, int) { return kRed; }));
  picture->setQuadsCount(1);
  // A 16 x 8 quad in a 32 x 32 texture covers 0.5 by 0.25 of it, the extents expected below when
  // the image is used.
  picture->setQuad(QuadRect{0, 0, 16, 8}, 0);
  Image* image = Image::createWithTexture(picture);
  image->setDrawQuad(0);
  WaterDrawer* water = keep((new WaterDrawer())->init());
  // Expected state after each update in a row. Repeating a step builds nothing. Each rebuild for
  // an image adds pi to the time, a rebuild for the bare picture adds none: 0, then pi, still pi
  // after the third build, then 2 pi after the fourth.
  struct Step {
    bool image;
    float time, uExtent, vExtent;
    bool flipped;
    int32_t builds;  // meshes built so far
  } steps[] = {
      {false, 0, 1, 1, true, 1},
      {false, 0, 1, 1, true, 1},
      {true, 3.1415926f, 0.5f, 0.25f, false, 2},
      {true, 3.1415926f, 0.5f, 0.25f, false, 2},
      {false, 3.1415926f, 1, 1, true, 3},
      {true, 2 * 3.1415926f, 0.5f, 0.25f, false, 4},
  };
  for (const Step& step : steps) {
    if (step.image) water->updateForImage(image, 500);
    else water->updateIfChanged(picture, 500);
    EXPECT_FLOAT_EQ(water->time, step.time);
    EXPECT_FLOAT_EQ(water->texRect[2], step.uExtent);
    EXPECT_FLOAT_EQ(water->texRect[3], step.vExtent);
    EXPECT_EQ(water->flipped, step.flipped);
    EXPECT_EQ(water->meshBuilds, step.builds);
  }
  ASSERT_TRUE(loseAndRestoreGraphics(gl));
  water->recreateBuffers();
  // Zeroing the remembered region makes the next update see a change and fill the new buffers.
  EXPECT_EQ(water->texRect[2], 0);
  // The old picture's pixels lived in the lost context only: draw a new one.
  water->updateIfChanged(keep(paintedTexture(32, 32, [](int, int) { return kRed; })), 500);
  EXPECT_TRUE(pixelNear(gl.pixelAt(320, 100), kRed));
}

TEST_F(LevelDrawingGLTest, SceneRenderedIntoAFramebufferTextureAndDrawnBack) {
  FramebufferTexture2D* snapshot = keep((new FramebufferTexture2D())->initWithScreenSize());
  ASSERT_TRUE(snapshot->complete);
  // With the packed format a single renderbuffer serves as both depth and stencil, so the two
  // names are equal.
  if (isGLExtensionSupported("GL_OES_packed_depth_stencil")) {
    EXPECT_EQ(snapshot->stencilRenderbuffer, snapshot->depthRenderbuffer);
  }
  // Corners run top left, top right, bottom right, bottom left, so index 2 is the far corner of
  // the design area.
  EXPECT_EQ(snapshot->screenVertices[2], (Vector{640, 960}));

  // beginRendering(true) clears with the current GL clear colour, so it must be set before the
  // call. It shows up again as blue 128 where nothing was drawn.
  glClearColor(0, 0, 0.5f, 1);
  snapshot->beginRendering(true);
  glClearColor(0, 0, 0, 1);
  drawRectWithColor(40, 60, 200, 100, RGBAColor{1, 0, 0, 1});
  drawSolidCircle(400, 700, 120, 32, RGBAColor{0, 1, 0, 1});
  snapshot->endRendering();
  EXPECT_TRUE(pixelNear(gl.pixelAt(100, 100), kBlack));  // nothing reached the frame

  // Drawing again without clearing keeps the first content.
  snapshot->beginRendering(false);
  drawRectWithColor(300, 60, 100, 100, RGBAColor{1, 1, 1, 1});
  snapshot->endRendering();

  // Brings both passes to the frame at once: red and green come from the first, white from the
  // second.
  snapshot->drawFullScreen();
  EXPECT_TRUE(pixelNear(gl.pixelAt(100, 100), kRed));  // top stays top
  EXPECT_TRUE(pixelNear(gl.pixelAt(400, 700), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(350, 100), kWhite));
  EXPECT_TRUE(pixelNear(gl.pixelAt(600, 300), Pixel{0, 0, 128, 255}));
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, kGoldenDir, "framebuffer_texture.png"));

  // A lost context takes the buffers along; the reload makes new ones to draw into.
  ASSERT_TRUE(loseAndRestoreGraphics(gl));
  // The buffers are usable again but the old picture is not relied on, so the next pass starts
  // with a clear.
  EXPECT_TRUE(snapshot->complete);
  snapshot->beginRendering(true);
  drawRectWithColor(0, 0, 640, 960, RGBAColor{0, 1, 0, 1});
  snapshot->endRendering();
  snapshot->drawFullScreen();
  EXPECT_TRUE(pixelNear(gl.pixelAt(10, 10), kGreen));
}

TEST_F(LevelDrawingGLTest, FramebufferTextureWithSeparateDepthAndStencilBuffers) {
  auto* snapshot = keep(new FramebufferTexture2D());
  // The qualified call runs the base class's initialiser alone, so that the buffers can be set up
  // by the next line with the packed format turned off.
  snapshot->Texture2D::initWithPixels(nullptr, kPixelRGBA8888, 64, 64, true, true);
  snapshot->initBuffersWith(false);
  ASSERT_NE(snapshot->depthRenderbuffer, 0u);
  ASSERT_NE(snapshot->stencilRenderbuffer, 0u);
  EXPECT_NE(snapshot->stencilRenderbuffer, snapshot->depthRenderbuffer);
  // Drivers may refuse separate stencil attachments; the texture then says it is incomplete.
  snapshot->beginRendering(false);
  // GL reports on the framebuffer bound at the moment, so the question has to be asked between
  // beginRendering() and endRendering().
  const bool driverComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  snapshot->endRendering();
  EXPECT_EQ(snapshot->complete, driverComplete);
  // Either answer passes, so the driver's choice is written into the test report.
  RecordProperty("separate_buffers_complete", driverComplete ? "yes" : "no");
}

// On a screen of another shape the design area is centred: the drawn-back quad spans the whole
// extended area, reaching past the design area by the screen offset on each side.
TEST_F(LevelDrawingGLTest, FramebufferTextureCoversTheExtendedAreaOfAnOffsetScreen) {
  struct Case {
    int32_t width, height;
    Vector topLeft, bottomRight;
  };
  // At 768 x 1024 the fit scale is min(768 / 640, 1024 / 960) = 1.0667. The screen is then 768 /
  // 1.0667 = 720 units wide, 80 more than the design, which gives 40 on each side: -40 to 680.
  const Case cases[] = {{640, 1136, {0, -88}, {640, 1048}}, {768, 1024, {-40, 0}, {680, 960}},
                        {640, 960, {0, 0}, {640, 960}}};
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  for (const Case& c : cases) {
    screen.setScreenSize(c.width, c.height);
    FramebufferTexture2D* snapshot = keep((new FramebufferTexture2D())->initWithScreenSize());
    EXPECT_EQ(snapshot->width, c.width);
    EXPECT_EQ(snapshot->height, c.height);
    // The same corner order as screenVertices: clockwise from the top left.
    const Vector corners[4] = {c.topLeft, {c.bottomRight.x, c.topLeft.y}, c.bottomRight, {c.topLeft.x, c.bottomRight.y}};
    for (int i = 0; i < 4; ++i) {
      // The scale 1024 / 960 has no exact float value, hence the small tolerance.
      EXPECT_NEAR(snapshot->screenVertices[i].x, corners[i].x, 1e-3f) << c.width << " x " << c.height << " corner " << i;
      EXPECT_NEAR(snapshot->screenVertices[i].y, corners[i].y, 1e-3f) << c.width << " x " << c.height << " corner " << i;
    }
    EXPECT_EQ(snapshot->screenTexCoords[0], (Vector{0, 1})) << "the picture is upside down in the texture";
    EXPECT_EQ(snapshot->screenTexCoords[2], (Vector{1, 0}));
  }
  // The screen manager is shared, so the usual size is put back for whatever runs next.
  screen.setScreenSize(640, 960);
}

// A rope that rebuilds one triangle at its own place.
class TriangleRope : public BatchedRope {
 public:
  TriangleRope(Vector at, RGBAColor color) : at(at), color(color) {}
  // Makes no GL call: it only refreshes the arrays, which the batch then reads through
  // ropeVertices() and ropeColors(). The counter shows how often the batch asked.
  void draw() override {
    ++draws;
    vertices = {at, at + Vector{60, 0}, at + Vector{0, 60}};
    // One colour for each vertex, so both arrays must keep the same length.
    colors.assign(3, color);
  }
  const std::vector<Vector>& ropeVertices() const override { return vertices; }
  const std::vector<RGBAColor>& ropeColors() const override { return colors; }

  Vector at;
  RGBAColor color;
  int draws = 0;
  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;
};

TEST_F(LevelDrawingGLTest, RopesAreDrawnTogetherInOneCall) {
  TriangleRope red({100, 100}, {1, 0, 0, 1}), green({300, 100}, {0, 1, 0, 1});
  RopeBatchDrawer& batch = RopeBatchDrawer::instance();
  batch.addRope(&red);
  batch.addRope(&green);
  batch.addRope(&red);  // once only
  DrawStats::reset();
  batch.drawAll();
  EXPECT_EQ(DrawStats::current().drawCalls, 1);
  // Two ropes of three vertices each. The repeated addRope() added nothing.
  EXPECT_EQ(batch.vertices.size(), 6u);
  EXPECT_EQ(batch.vertices[3], (Vector{300, 100}));  // registration order
  EXPECT_TRUE(pixelNear(gl.pixelAt(110, 110), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(310, 110), kGreen));
  batch.removeRope(&red);
  // Removing a rope empties the joined array, and the next drawAll() fills it from the ropes that
  // are left.
  EXPECT_TRUE(batch.vertices.empty());
  batch.drawAll();
  // The removed rope is not asked again: red was drawn in the first pass only, green in both.
  EXPECT_EQ(red.draws, 1);
  EXPECT_EQ(green.draws, 2);
  // The ropes live on this test's stack and the batch outlives them, so the last one has to be
  // taken out as well.
  batch.removeRope(&green);
}

class TriangleSkin : public TrailSkin {
 public:
  // Like the ropes, it draws nothing itself. The trail pass reads the arrays, and the counter
  // shows whether a trail was built at all.
  void buildGeometry() override {
    ++builds;
    vertices = {at, at + Vector{40, 0}, at + Vector{0, 40}};
    colors.assign(3, RGBAColor{0, 0, 1, 1});
  }
  const std::vector<Vector>& trailVertices() const override { return vertices; }
  const std::vector<RGBAColor>& trailColors() const override { return colors; }
  Vector at;
  int builds = 0;
  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;
};

// The skin sits at the candy's position and is handed out as a pointer into the candy, so the
// candy must outlive the drawing call.
class FakeCandy : public TrailCandy {
 public:
  FakeCandy(Vector p, int32_t kind, bool full) : position(p), kind(kind), full(full) { skin.at = p; }
  Vector candyPosition() const override { return position; }
  int32_t skinKind() const override { return kind; }
  int32_t overlayCounter() const override { return 0; }
  BaseElement* overlayElement() const override { return nullptr; }
  bool fullDraw() const override { return full; }
  TrailSkin* getSkinElement() override { return &skin; }
  // Notes the flag of each call and draws nothing, so an empty list means that the body was
  // skipped and coloured pixels come from the trail.
  void drawSimplified(bool simplified) override { drawn.push_back(simplified); }

  Vector position;
  int32_t kind;
  bool full;
  TriangleSkin skin;
  std::vector<bool> drawn;
};

TEST_F(LevelDrawingGLTest, CandyTrailsAndBodiesFollowTheFirstCandysSkinKind) {
  // The expected flags passed to drawSimplified(), one entry for each call. The first candy's kind
  // decides for all of them, which is why the candies of a case share one.
  struct Case {
    int32_t kind;
    bool fullDraw;
    std::vector<bool> firstDrawn, secondDrawn;
  } cases[] = {
      {0, true, {false}, {true}},  // the first in full outside the batch, the others simplified
      {1, false, {true}, {true}},
      {3, true, {false}, {false}},
      {7, false, {}, {}},  // kinds without bodies here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    gl.beginFrame();
    // Made anew for each case, so the counters start at zero. The third one stands at x = -301,
    // far enough left to be dropped.
    FakeCandy first({100, 100}, c.kind, c.fullDraw), second({300, 300}, c.kind, false), gone({-301, 100}, c.kind, false);
    drawCandyTrails({&first, &second, &gone});
    EXPECT_EQ(first.drawn, c.firstDrawn);
    EXPECT_EQ(second.drawn, c.secondDrawn);
    EXPECT_TRUE(gone.drawn.empty());
    EXPECT_EQ(gone.skin.builds, 0);  // off screen: no trail either
    EXPECT_EQ(first.skin.builds, 1);
    // The second trail's triangle has its corner at (300, 300) and legs of 40, so this point is
    // inside it (5 + 5 < 40). Trails are expected for kind 7 too, where no body is drawn.
    EXPECT_TRUE(pixelNear(gl.pixelAt(305, 305), Pixel{0, 0, 255, 255}));
  }
  DrawStats::reset();
  drawCandyTrails({});
  EXPECT_EQ(DrawStats::current().drawCalls, 1);  // the empty trail pass
}

}  // namespace
