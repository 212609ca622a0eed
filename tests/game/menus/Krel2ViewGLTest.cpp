// The screen base's overlay, drawn: the first frame captures the screen and shows the picture
// alone, later frames show the picture (not the live screen) under the overlay, and the live
// screen comes back once the overlay removes itself.
#include <gtest/gtest.h>

#include "game/menus/Krel2View.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/support/GLTestContext.h"

namespace {

using Pixel = GLTestContext::Pixel;

const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kYellow{255, 255, 0, 255};

RectangleElement* rectangle(float x, float y, float width, float height, RGBAColor color) {
  RectangleElement* element = RectangleElement::create();
  element->setPosition(x, y);
  element->setSize(width, height);
  element->color = color;
  return element;
}

class Krel2ViewGLTest : public GLEngineTest {
 protected:
  void drawFrame(Krel2View* view) {
    gl.beginFrame();
    view->draw();
  }
};

TEST_F(Krel2ViewGLTest, TheFirstFrameShowsThePictureAloneThenThePictureUnderTheOverlay) {
  KREL2_REQUIRE_GL(gl);
  auto* view = new Krel2View();
  view->initWithParent(nullptr);
  // Top and bottom differ, so a picture drawn upside down shows.
  RectangleElement* top = rectangle(0, 0, 640, 480, RGBAColor{1, 0, 0, 1});
  view->addChild(top);
  view->addChild(rectangle(0, 480, 640, 480, RGBAColor{0, 1, 0, 1}));
  RectangleElement* overlay = rectangle(200, 100, 100, 100, RGBAColor{0, 0, 1, 1});

  view->setOverlay(overlay);
  drawFrame(view);
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 50), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(250, 150), kRed)) << "the overlay waits for the next frame";
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 800), kGreen));

  // The screen beneath changes, yet only its picture is shown while the overlay is up.
  top->color = RGBAColor{1, 1, 0, 1};
  view->update(1.0f / 60);
  drawFrame(view);
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 50), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(250, 150), kBlue));
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 800), kGreen));

  overlay->markForRemoval();
  view->update(1.0f / 60);
  EXPECT_EQ(view->overlay, nullptr);
  drawFrame(view);
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 50), kYellow));
  EXPECT_TRUE(pixelNear(gl.pixelAt(250, 150), kYellow));
  view->release();
}

}  // namespace
