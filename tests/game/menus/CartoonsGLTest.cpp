// The cartoons screen drawn on a headless GLES 2.0 context with the bundle's art and its bundled
// episode list: three cells, the first selected once the screen has run half a second.
// Regenerate the golden with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include "game/media/EpisodeList.h"
#include "game/media/VideoSeams.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/resources/ResourceIds.h"
#include "platform/Paths.h"
#include "qvframework/visual/View.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

class CartoonsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    // The episode list is read from the bundle before the screen asks for it.
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
    EpisodeListManager::instance()->loadBundledList();
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_PLAYER, IMAGE_GENERAL_BGR, IMAGE_VIGNETTE,
                IMAGE_BUTTON_ROUND, ELEMENT_BUTTON_ROUND, IMAGE_PROCESSING_ASSETS});
  }
};

TEST_F(CartoonsGLTest, ThreeEpisodeCellsTheFirstSelected) {
  KREL2_REQUIRE_GL(gl);
  CartoonsController* screen = CartoonsController::create();
  screen->initWithParent(nullptr);
  ASSERT_EQ(screen->cellEpisodes().size(), 3u);
  for (int32_t frame = 0; frame < 40; ++frame) screen->update(1.0f / 60);
  EXPECT_EQ(screen->currentEpisode(), 1);
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "cartoons_three_cells.png"));
  screen->release();
}

// The page panel over the selected episode's video place, as the web view would stand there: the
// page's "Loading video..." in white in its middle, before the video plays. The panel stands in
// the topmost view, so the screen is the root here.
TEST_F(CartoonsGLTest, ThePagePanelSaysLoadingVideo) {
  KREL2_REQUIRE_GL(gl);
  static View* shownRoot = nullptr;
  CartoonsController* screen = CartoonsController::create();
  screen->initWithParent(nullptr);
  shownRoot = screen;
  View::setRootViewProvider([] { return shownRoot; });
  for (int32_t frame = 0; frame < 40; ++frame) screen->update(1.0f / 60);
  EXPECT_TRUE(YouTubeProxy::instance()->isShowing());
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "cartoons_page_panel.png"));
  YouTubeProxy::instance()->close();
  View::setRootViewProvider(nullptr);
  screen->release();
}

}  // namespace
