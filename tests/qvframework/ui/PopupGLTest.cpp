// A framed popup drawn half-way through its show animation, compared with a golden screenshot
// (KREL2_UPDATE_GOLDEN=1 writes it anew, tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <vector>

#include "qvframework/app/Application.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/View.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr int32_t kFrame = 12;

// A 256 x 128 atlas: a blue top cap (40 high), a cream middle with a dark first row (20 high,
// so the tiling shows) and a darker blue bottom cap (50 high), each 240 wide.
Texture2D* frameAtlas() {
  std::vector<uint8_t> pixels(256 * 128 * 4, 0);
  for (int y = 0; y < 110; ++y) {
    for (int x = 0; x < 240; ++x) {
      uint8_t* p = &pixels[static_cast<size_t>((y * 256 + x) * 4)];
      const bool edge = x < 4 || x >= 236;
      if (y < 40) {
        p[0] = 40, p[1] = 80, p[2] = edge ? 120 : 200;
      } else if (y < 60) {
        const uint8_t shade = y == 40 ? 180 : 235;
        p[0] = edge ? 60 : shade, p[1] = edge ? 60 : shade, p[2] = edge ? 120 : 200;
      } else {
        p[0] = 30, p[1] = 60, p[2] = edge ? 100 : 160;
      }
      p[3] = 255;
    }
  }
  auto* texture = new Texture2D();
  texture->initWithPixels(pixels.data(), kPixelRGBA8888, 256, 128, true, true);
  texture->setQuadsCount(3);
  texture->setQuad({0, 0, 240, 40}, 0);
  texture->setQuad({0, 40, 240, 20}, 1);
  texture->setQuad({0, 60, 240, 50}, 2);
  return qvAutorelease(texture);
}

class PopupGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    app = new QvF::Application();
    app->resourceMgr = (new ResourceMgr())->init();
    Texture2D* atlas = frameAtlas();
    atlas->resourceId = kFrame;
    app->resourceMgr->resources->setObjectAtIndex(atlas, kFrame);
    app->rootController = View::create()->initWithParent(nullptr);
    app->rootController->retain();
  }
  void TearDown() override {
    delete app;
    QvAutoreleasePool::drainAndRelease();
    GLEngineTest::TearDown();
  }

  QvF::Application* app = nullptr;
};

TEST_F(PopupGLTest, FramedPopupHalfWayThroughItsShow) {
  KREL2_REQUIRE_GL(gl);
  Popup* popup = Popup::create()->initWithFrameImages(makeImageId(kFrame, 0), makeImageId(kFrame, 1),
                                                      makeImageId(kFrame, 2), 300);
  RectangleElement* badge = RectangleElement::create();
  badge->setSize(120, 60);
  badge->setAnchor(BaseElement::CENTER);
  badge->ownColor = RGBAColor{1, 0.55f, 0.1f, 1};
  // Over the frame: the content (child 0) lies under the frame pieces.
  popup->addChild(badge);
  popup->showInCurrentView();
  for (int frame = 0; frame < 6; ++frame) app->rootController->update(0.05f);  // 0.3 of the 0.6 s

  app->rootController->draw();
  EXPECT_TRUE(matchesGolden(gl, {150, 300, 340, 360}, KREL2_UI_GOLDEN_DIR, "popup_half_shown.png"));
  // Wider than high at this key frame: 264 of 240 across, the full 300 down.
  EXPECT_TRUE(pixelNear(gl.pixelAt(320 - 131, 480), GLTestContext::Pixel{60, 60, 120, 255}, 40));
  EXPECT_TRUE(pixelNear(gl.pixelAt(320 - 136, 480), GLTestContext::Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(320, 480), GLTestContext::Pixel{255, 140, 26, 255}, 4));
}

}  // namespace
