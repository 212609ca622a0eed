// The screen base's overlay, drawn: the first frame captures the screen and shows the picture
// alone, later frames show the picture (not the live screen) under the overlay, and the live
// screen comes back once the overlay removes itself; touches reach only the overlay while it is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  // Touches go to the overlay alone, never through it to the frozen screen beneath.
  std::vector<std::string> touched;
  auto record = [&touched](BaseElement* element, const char* name) {
    element->touchFlags |= BaseElement::kTouchable | BaseElement::kHitEverywhere;
    for (int32_t phase : {BaseElement::kTouchDown, BaseElement::kTouchMove, BaseElement::kTouchUp}) {
      element->setTouchHandler(phase, [&touched, name, phase](float, float, int32_t) {
        touched.push_back(std::string(name) + " " + std::to_string(phase));
        return true;
      });
    }
  };
  record(top, "screen");
  record(overlay, "overlay");
  auto tap = [view] {
    view->onTouchDown(250, 150, 0);
    view->onTouchMove(260, 150, 0);
    view->onTouchUp(260, 150, 0);
  };
  // Each recorded touch names who took it.
  auto allBy = [&touched](const std::string& name) {
    for (const std::string& each : touched) {
      if (each.rfind(name + " ", 0) != 0) return false;
    }
    return !touched.empty();
  };
  tap();
  EXPECT_TRUE(allBy("overlay")) << ::testing::PrintToString(touched);

  overlay->markForRemoval();
  view->update(1.0f / 60);
  EXPECT_EQ(view->overlay, nullptr);
  touched.clear();
  tap();
  EXPECT_TRUE(allBy("screen")) << ::testing::PrintToString(touched);
  drawFrame(view);
  EXPECT_TRUE(pixelNear(gl.pixelAt(50, 50), kYellow));
  EXPECT_TRUE(pixelNear(gl.pixelAt(250, 150), kYellow));
  view->release();
}

}  // namespace
