// The start-up and loading screens drawn on a headless GLES 2.0 context with the bundle's art:
// the start-up bar half full, a loading card in the middle of its jump and the compass over a
// frozen screen. Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>


#include "game/menus/CompassLoadingController.h"
#include "game/menus/LoadingView.h"
#include "game/menus/StartupController.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

class LoadingScreensGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, 176, 247, 141, 42, 53, 185, 230, 232});
  }
};

TEST_F(LoadingScreensGLTest, TheStartUpBarHalfFull) {
  KREL2_REQUIRE_GL(gl);
  StartupController* startup = StartupController::create();
  startup->initWithParent(nullptr);
  startup->progressOverride = 50;
  startup->update(0);
  gl.beginFrame();
  startup->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 330, 640, 300}, KREL2_GAME_GOLDEN_DIR, "startup_bar_half.png"));
  startup->release();
}

TEST_F(LoadingScreensGLTest, ALoadingCardInTheMiddleOfItsJump) {
  KREL2_REQUIRE_GL(gl);
  LoadingView* view = LoadingView::create();
  view->start();
  view->setProgress(100);
  // The half-second wait, then a quarter of a second of the jump.
  for (int32_t frame = 0; frame < 45; ++frame) view->update(1.0f / 60);
  ASSERT_FALSE(view->isFinished());
  gl.beginFrame();
  view->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "loading_card_jump.png"));
}

// The compass screen shows the screen it froze, darkened, even after that screen changes.
TEST_F(LoadingScreensGLTest, TheCompassDarkensTheFrameItFroze) {
  KREL2_REQUIRE_GL(gl);
  auto* frozen = new View();
  frozen->initWithParent(nullptr);
  RectangleElement* paint = RectangleElement::create();
  paint->setSize(640, 960);
  paint->color = RGBAColor{1, 0.8f, 0.2f, 1};
  frozen->addChild(paint);
  gl.beginFrame();
  frozen->draw();
  const GLTestContext::Pixel before = gl.pixelAt(40, 40);

  CompassLoadingElement* compass = CompassLoadingElement::create();
  compass->renderViewToSnapshot(frozen);
  paint->color = RGBAColor{0, 0, 1, 1};  // later changes do not reach the frozen picture
  compass->update(0.3f);
  gl.beginFrame();
  compass->draw();
  const GLTestContext::Pixel after = gl.pixelAt(40, 40);
  EXPECT_LT(after.r, before.r * 0.45);
  EXPECT_LT(after.g, before.g * 0.45);
  EXPECT_GT(after.r, before.r * 0.15) << "the frozen picture shows through the shade";
  EXPECT_LT(after.b, 40) << "the live screen is not drawn";
  frozen->release();
}

}  // namespace
