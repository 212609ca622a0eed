// The age gate drawn on a headless GLES 2.0 context with the bundle's art: its background, the
// heading, the reel stopped on 12 with the arrow at it, the hint, the information and confirm
// buttons. Regenerate with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include "game/menus/CoppaController.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/ui/Rollbar.h"
#include "qvframework/visual/View.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr float kStep = 1.0f / 60;

class CoppaControllerGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_COPPA_SCREEN, IMAGE_COPPA_BGR, IMAGE_BUTTON_LONG,
                ELEMENT_BUTTON_LONG});
    root = qvRetain(View::create());
  }
  void TearDown() override {
    if (gl.valid()) qvClear(root);
    BundleGLTest::TearDown();
  }

  View* root = nullptr;
};

TEST_F(CoppaControllerGLTest, TheAgeGateShowsTheReelStoppedOnTwelve) {
  KREL2_REQUIRE_GL(gl);
  CoppaController* screen = CoppaController::create();
  screen->initWithParent(root);
  for (int32_t frame = 0; frame < 90; ++frame) screen->update(kStep);  // the reel's opening spin
  screen->agePicker->offset = (12 - 99) * static_cast<double>(screen->agePicker->rowHeight);
  for (int32_t frame = 0; frame < 30; ++frame) screen->update(kStep);
  ASSERT_EQ(screen->agePicker->getValue(), 12);
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "age_gate_twelve.png"));
  screen->release();
}

}  // namespace
