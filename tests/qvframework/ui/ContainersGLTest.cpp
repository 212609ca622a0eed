// Containers drawn on a headless GLES 2.0 context and compared with golden screenshots: a
// scrolled list clipped to its window, and the number reel. Regenerate the goldens with
// KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "qvframework/app/Application.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/FontTTF.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Rollbar.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/Image.h"
#include "tests/qvframework/ui/RollbarTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

// Ids in the resource manager. The row font names its face by the id of the font file, so the file
// has to be installed first.
constexpr int32_t kFontFile = 20;
constexpr int32_t kRowFont = 21;
constexpr int32_t kRowTexture = 40;
// 0.25 of 255 is 64, the grey expected wherever the list must not draw.
const RGBAColor kGround{0.25f, 0.25f, 0.25f, 1};

using Paint = std::function<GLTestContext::Pixel(int32_t x, int32_t y)>;

class ContainersGLTest : public GLEngineTest {
 protected:
  // Without a GL context this returns early and app stays null, so a test must pass
  // KREL2_REQUIRE_GL before it installs anything.
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    app = new QvF::Application();
    app->resourceMgr = (new ResourceMgr())->init();
    // The shared glyph pages take the screen of whoever asks first, so they are requested only
    // once the application exists.
    FontTextureFactory::instance();
    // The golden images contain glyphs of this face, so another font at this path would change
    // them.
    install(kFontFile, QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_qs));
  }
  // The application goes before the GL teardown because its resources include textures. Deleting a
  // null app does nothing, which covers the early return in SetUp.
  void TearDown() override {
    delete app;
    GLEngineTest::TearDown();
  }
  void install(int32_t id, QvObject* object) { app->resourceMgr->resources->setObjectAtIndex(object, id); }
  void installFont(int32_t id, float size) {
    FontTTF* font = qvAutorelease((new FontTTF())->init());
    font->addFace(kFontFile, size, nullptr, 0, 0);
    install(id, font);
  }
  // A premultiplied RGBA texture painted pixel by pixel, with the given quads.
  Texture2D* installTexture(int32_t id, int32_t width, int32_t height, const Paint& paint,
                            const std::vector<QuadRect>& quads, const std::vector<Vector>& offsets = {}) {
    // Row by row from the top: pixel (x, y) is at y * width + x, the order in which the loops
    // below fill it.
    std::vector<GLTestContext::Pixel> pixels(static_cast<std::size_t>(width * height));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = paint(x, y);
    }
    auto* texture = qvAutorelease((new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, width, height, false, true));
    texture->setQuadsCount(static_cast<int32_t>(quads.size()));
    for (std::size_t i = 0; i < quads.size(); ++i) texture->setQuad(quads[i], static_cast<int32_t>(i));
    // Offsets may be left out, but there must not be more of them than quads, as they are written
    // by quad index.
    for (std::size_t i = 0; i < offsets.size(); ++i) texture->quadOffsets[i] = offsets[i];
    texture->resourceId = id;
    install(id, texture);
    return texture;
  }

  // Owned by the fixture: made in SetUp and deleted in TearDown.
  QvF::Application* app = nullptr;
};

TEST_F(ContainersGLTest, AScrolledListIsClippedToItsWindow) {
  KREL2_REQUIRE_GL(gl);
  installFont(kRowFont, 40);
  // A grey rim 4 pixels wide around white. The row's colour multiplies the texture, so the white
  // part shows that colour unchanged.
  installTexture(kRowTexture, 280, 100, [](int32_t x, int32_t y) {
    const bool edge = x < 4 || y < 4 || x >= 276 || y >= 96;
    const uint8_t v = edge ? 160 : 255;
    return GLTestContext::Pixel{v, v, v, 255};
  }, {{0, 0, 280, 100}});

  // A window of 300 x 400 over a content 1320 high: twelve rows at a step of 110.
  ScrollableContainer* view = ScrollableContainer::create()->initWithWidthHeightContainerWidthHeight(300, 400, 300, 1320);
  // The window now covers x 170-470 and y 200-600 on the screen.
  view->setPosition(170, 200);
  const RGBAColor colors[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 0.9f, 1}};
  for (int32_t i = 0; i < 12; ++i) {
    Image* row = Image::createWithResIDQuad(makeImageId(kRowTexture, 0));
    row->setPosition(10, 10 + 110.0f * static_cast<float>(i));
    row->color = colors[i % 3];
    Text* label = Text::createWithFont(kRowFont, QvString::format("Row %1", i + 1));
    label->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    label->color = RGBAColor{0.1f, 0.1f, 0.1f, 1};
    row->addChild(label);
    view->addChild(row);
  }
  // Rows 2 and 5 are cut by the window's edges.
  view->setScroll(0, 175.4f);
  view->update(0);

  // Fills the whole screen, so that a pixel drawn outside the window stands out against a known
  // colour.
  drawRectWithColor(0, 0, 640, 960, kGround);
  view->draw();
  // Rounding only the drawn position keeps the fraction, so small scroll steps can still add up.
  EXPECT_EQ(view->getScroll().y, 175.4f);  // drawn at whole units, kept exact
  // Inside the window, just below its top: row 2 (green). Just above: the ground.
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 202), GLTestContext::Pixel{77, 204, 102, 255}, 3));
  // The row at content y 120-220 would begin at 120 - 175 + 200 = 145 on the screen, so ground
  // colour at 197 proves that it is cut.
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 197), GLTestContext::Pixel{64, 64, 64, 255}, 3));
  // Likewise below: the row starting at content y 560 would run from 585 to 685, past the lower
  // edge at 600.
  EXPECT_TRUE(pixelNear(gl.pixelAt(200, 603), GLTestContext::Pixel{64, 64, 64, 255}, 3));
  // The compared area reaches 50 units beyond the window on every side, so a leak across any edge
  // shows.
  EXPECT_TRUE(matchesGolden(gl, {120, 150, 400, 500}, KREL2_UI_GOLDEN_DIR, "scroll_list_clipped.png"));
}

TEST_F(ContainersGLTest, TheRollbarShowsItsRowsThroughTheWindow) {
  KREL2_REQUIRE_GL(gl);
  // The reel looks up its font and image under its own fixed ids, so both are installed before it
  // is created.
  installFont(Rollbar::kFont, 30);
  const RollbarAtlasLayout atlas;
  installTexture(Rollbar::kImageResource, 256, 512, [](int32_t x, int32_t y) {
    if (y < 200 && x < 60) {  // the frame's left half: a dark reel with a bright rim
      const bool rim = x < 6 || y < 6 || y >= 194;
      return rim ? GLTestContext::Pixel{200, 170, 60, 255} : GLTestContext::Pixel{30, 40, 90, 255};
    }
    if (y >= 200 && y < 320 && x < 120) {  // the glass: a faint band, brighter at its edges
      // Distance to the nearer edge of the band: row 205 gives 5 and the strong alpha, row 260
      // gives 59 and the faint one.
      const int32_t fromEdge = std::min(y - 200, 319 - y);
      const uint8_t a = fromEdge < 8 ? 120 : 30;
      // Colour equals alpha because the texture is premultiplied: this is white at that opacity.
      return GLTestContext::Pixel{a, a, a, a};
    }
    return GLTestContext::Pixel{0, 0, 0, 0};
  }, atlas.quads, atlas.offsets);

  BaseElement* root = BaseElement::create();
  Rollbar* reel = Rollbar::create();
  root->addChild(reel);
  // Three seconds of updates let the reel come to rest before it is touched.
  for (int i = 0; i < 180; ++i) root->update(1.0f / 60);
  ASSERT_EQ(reel->getValue(), 0);
  // Seven rows down, held still, released between rows: it settles on 7.
  root->onTouchDown(60, 100, 0);
  root->onTouchMove(60, 100 + 7.2f * kRowHeight, 0);
  // A second move to the same point adds no distance, so the finger is at rest when it lifts and
  // the result depends on position alone: 7.2 rows settle on 7.
  root->onTouchMove(60, 100 + 7.2f * kRowHeight, 0);
  root->onTouchUp(60, 100 + 7.2f * kRowHeight, 0);
  for (int i = 0; i < 300; ++i) root->update(1.0f / 60);
  // Stops here on a wrong value, since comparing the picture would then say nothing useful.
  ASSERT_EQ(reel->getValue(), 7);

  drawRectWithColor(0, 0, 640, 960, kGround);
  root->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 160, 240}, KREL2_UI_GOLDEN_DIR, "rollbar.png"));
}

}  // namespace
