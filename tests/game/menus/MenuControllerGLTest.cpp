// The main menu drawn on a headless GLES 2.0 context with the bundle's art, seeded, the hero
// wearing a hat. Regenerate the golden with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <vector>

#include "game/menus/MenuController.h"
#include "game/resources/ResourceIds.h"
#include "game/resources/ScreenResourceLists.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

class MenuControllerGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    std::vector<int32_t> ids = {STRINGS_TABLE, FONT_BIG, FONT_SMALL, 213, 241};
    for (int32_t id : ScreenResourceLists::mainMenu()) {
      if (id >= 0) ids.push_back(id);
    }
    openBundle(ids);
  }
};

TEST_F(MenuControllerGLTest, TheMenuWithTheHeroInItsHat) {
  KREL2_REQUIRE_GL(gl);
  QvF::Random::seed(7);
  MenuController::resetRunFlags();
  MenuController* menu = MenuController::create();
  menu->initWithParent(nullptr);
  menu->hero()->setHat(makeProductId(QvString::createWithStdString("hat2")));
  // Past the greeting, before the first hint.
  for (int32_t frame = 0; frame < 100; ++frame) menu->update(1.0f / 60);
  gl.beginFrame();
  menu->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "main_menu.png"));
  menu->release();
}

}  // namespace
