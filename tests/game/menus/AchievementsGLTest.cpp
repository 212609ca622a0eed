// The achievements drawn on a headless GLES 2.0 context with the bundle's art: a banner sliding
// over the map's picture, the achievements screen's top (counter, a new badge) and a row whose
// reward waits to be collected. Regenerate with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "game/menus/AchievementController.h"
#include "game/progress/Achievement.h"
#include "game/progress/AchievementBanner.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/View.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

// Fixed steps of a sixtieth of a second bring the animations to the same point on each run, which
// the comparison with a stored picture relies on.
constexpr float kStep = 1.0f / 60;
// The root view provider is a lambda without captures, so it reaches the fixture's root through
// this variable.
View* installedRoot = nullptr;

class AchievementsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without a context nothing below is set up. TearDown checks the same condition, and each test
    // begins with KREL2_REQUIRE_GL.
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_ACHIEVEMENTS_MENU, IMAGE_MENU_POPUP_ACHIEV,
                IMAGE_MENU_POPUP_ACHIEV_ICONS, IMAGE_MAP_ALL_PACK_BACKGROUND, IMAGE_BUTTON_ROUND, ELEMENT_BUTTON_ROUND,
                ELEMENT_ACHIEVEMENTS_REWARD});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    resetAchievementPercents();
    // One entry is enough: acAir10 becomes the first row and carries a coin reward.
    Krel2AchievementsConfig::Entry entry;
    entry.id = "acAir10";
    entry.rewardKind = Krel2AchievementsConfig::kCoins;
    entry.rewardAmount = 50;
    Krel2AchievementsConfig::instance().setEntries({entry});
    Krel2LocalAchievements::instance()->reset();
    root = qvRetain(View::create());
    installedRoot = root;
    View::setRootViewProvider([] { return installedRoot; });
  }
  void TearDown() override {
    if (gl.valid()) {
      AchievementNotifications::clear();
      // The banner test's fabric is a local of its body and is gone by now, so the pointer to it
      // is dropped.
      AchievementNotificationFabric::setInstance(nullptr);
      // The provider is removed before the root is released, so nobody can be handed a released
      // view.
      View::setRootViewProvider(nullptr);
      installedRoot = nullptr;
      qvClear(root);
      Krel2AchievementsConfig::instance().setEntries({});
      // Done while the shared preferences are still installed.
      resetAchievementPercents();
      Preferences::sharedInstance = nullptr;
      qvClear(prefs);
    }
    BundleGLTest::TearDown();
  }

  Preferences* prefs = nullptr;
  View* root = nullptr;
};

TEST_F(AchievementsGLTest, ABannerSlidesUpOverTheMap) {
  KREL2_REQUIRE_GL(gl);
  View* map = View::create();
  Image* picture = Image::createWithResIDQuad(makeImageId(IMAGE_MAP_ALL_PACK_BACKGROUND, 0));
  picture->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // The larger ratio makes the picture cover the whole screen: one of 320x640 gives max(2, 1.5) =
  // 2 and becomes 640x1280. The smaller ratio would leave bare strips.
  picture->setScale(std::max(640 / picture->width, 960 / picture->height));
  map->setSize(640, 960);
  map->addChild(picture);
  root->addChildView(map);
  root->setActiveChildView(map);
  Krel2AchievementsNotificationFabric fabric;
  // Installed before the push, which needs it to make the banner.
  AchievementNotificationFabric::setInstance(&fabric);
  ASSERT_NE(AchievementNotifications::push(&acBaloons100), nullptr);
  // Forty steps are about 0.67 seconds. Another count would catch the banner at a different moment
  // and no longer match the golden picture.
  for (int32_t frame = 0; frame < 40; ++frame) map->update(kStep);
  gl.beginFrame();
  map->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "achievement_banner_map.png"));
}

TEST_F(AchievementsGLTest, TheScreensTopShowsTheCounterAndANewBadge) {
  KREL2_REQUIRE_GL(gl);
  acTurnTheTables.setSteps(4);
  acRoundupOfFriends.setSteps(3);
  AchievementController* screen = AchievementController::create();
  // The root serves as parent, but the screen is not added to it, so the test updates, draws and
  // releases the screen itself.
  screen->initWithParent(root);
  screen->update(kStep);
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 520}, KREL2_GAME_GOLDEN_DIR, "achievements_top.png"));
  screen->release();
}

TEST_F(AchievementsGLTest, ACompleteRowOffersItsRewardButton) {
  KREL2_REQUIRE_GL(gl);
  acAir10.setSteps(10);
  AchievementController* screen = AchievementController::create();
  screen->initWithParent(root);
  ASSERT_NE(screen->rewardButton(1), nullptr);
  // One second passes before the drawing, so the picture shows the row at that point of its
  // animation.
  for (int32_t frame = 0; frame < 60; ++frame) screen->update(kStep);
  gl.beginFrame();
  screen->draw();
  // Compares a strip 150 high starting at y = 230, which keeps the rest of the screen out of this
  // golden picture.
  EXPECT_TRUE(matchesGolden(gl, {0, 230, 640, 150}, KREL2_GAME_GOLDEN_DIR, "achievements_reward_row.png"));
  screen->release();
}

}  // namespace
