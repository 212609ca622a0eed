// The paid edition's pack pages and level grid drawn on the paid bundle's art, each compared with
// its golden: the first page with the hero on its open box, a closed pack's page with its lock and
// unlock box, the final page, the hero in its hat, the more-games page, a grid with its special
// levels chained, one whose cartoon is still to come, and the popup that ends the game.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/ads/BannerSystem.h"
#include "game/ads/BannerSystemManager.h"
#include "game/media/EpisodeList.h"
#include "game/menus/packs/LevelSelectController.h"
#include "game/menus/packs/PackSelectController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "game/social/GameCenter.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/Device.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/game/menus/StoreProductsSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

class PackSelectGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, 199, IMAGE_PACK_SELECT, IMAGE_LEVEL_SELECT, IMAGE_CHOMPEL_PACK, IMAGE_HUD,
                IMAGE_BUTTON_ROUND, IMAGE_GENERAL_BGR, IMAGE_VIGNETTE, ELEMENT_BUTTON_ROUND, ELEMENT_PACK_SELECT,
                ELEMENT_PACK_LOCK, ELEMENT_PACK_UNLOCK_BOX, ELEMENT_LEVEL_SELECT_LOCK, ELEMENT_CHOMPEL_PACK,
                IMAGE_CHOMPEL_HATS, IMAGE_ENDGAME_POPUP, IMAGE_POPUP, ELEMENT_POPUP});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(1.7e9);
    QvF::Random::seed(5);
    ProgressPrefs::forgetReadCache();
    receiveStoreProducts();
    parent = View::create();
    parent->retain();
  }
  void TearDown() override {
    qvClear(shown);
    qvClear(parent);
    InAppHelper::resetForTests();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  void drawnAs(View* view, const std::string& golden) {
    qvAssign(shown, view);
    for (int frame = 0; frame < 90; ++frame) {
      view->update(1.0f / 60);
      QvAutoreleasePool::drainAndRelease();
    }
    gl.beginFrame();
    view->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "paid_" + golden + ".png"));
  }
  PackSelectController* packsOn(int32_t page) {
    ProgressPrefs::setLastWatchedPack(page);
    auto* packs = qvAutorelease(PackSelectController::create());
    packs->initWithParent(parent);
    return packs;
  }

  Preferences* prefs = nullptr;
  View* parent = nullptr;
  View* shown = nullptr;
};

TEST_F(PackSelectGLTest, ThePackPagesWithTheHeroAClosedPackAndTheFinalPage) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  drawnAs(packsOn(0), "packs_hero");
  drawnAs(packsOn(3), "packs_locked");
  drawnAs(packsOn(6), "packs_final");
}

// The worn hat on the hero's head; buying another one while the pages show changes it at once.
TEST_F(PackSelectGLTest, TheHeroWearsItsHatAndChangesItWhenAnotherIsBought) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  PurchaseHelper::setState(makeProductId(U"hat3"_qs), PurchaseHelper::kActive, false);
  PackSelectController* packs = packsOn(0);
  drawnAs(packs, "packs_hero_hat");
  PurchaseHelper::setState(makeProductId(U"hat3"_qs), PurchaseHelper::kOwned, false);
  PurchaseHelper::setState(makeProductId(U"hatred"_qs), PurchaseHelper::kActive, false);
  drawnAs(packs, "packs_hero_red_hat");
}

// The end of the game counts what the player gathered: clovers, achievements, stars and medals.
TEST_F(PackSelectGLTest, TheGameCompletedPopupCountsWhatWasGathered) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  for (int level = 0; level < 5; ++level) ProgressPrefs::setStars(0, level, 3);
  ProgressPrefs::setStars(1, 0, 2);
  for (int level = 0; level < 3; ++level) ProgressPrefs::setCloverCollected(0, level, true);
  ProgressPrefs::setMedal(0, 0, 2, true);
  ProgressPrefs::setMedal(0, 1, 1, true);
  const GameCenter::Registry kept = GameCenter::registry();
  GameCenter::registry().count = [] { return 12; };
  Krel2Popup* popup = Krel2Popup::createGameCompletedPopup();
  GameCenter::registry() = kept;
  PopupTapping::Closer closer;
  popup->delegate = &closer;
  QvRef<BaseElement> screen(PopupTapping::centredOnScreen(popup, 90));
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "paid_game_completed.png"));
  Button* close = PopupTapping::buttonWithId(popup, Krel2Popup::kCloseButtonId);
  ASSERT_NE(close, nullptr);
  PopupTapping::tapAtItsCentre(screen, close);
  PopupTapping::run(screen, 160);
  EXPECT_EQ(closer.closed, 1);
}

TEST_F(PackSelectGLTest, TheGridWithItsSpecialLevelsChained) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  for (int level = 0; level < 4; ++level) ProgressPrefs::setLevelUnlocked(0, level, true);
  ProgressPrefs::setStars(0, 0, 3);
  ProgressPrefs::setStars(0, 1, 1);
  ProgressPrefs::setMedal(0, 0, 2, true);
  auto* grid = qvAutorelease(LevelSelectController::create());
  grid->initWithPack(parent, 0);
  drawnAs(grid, "grid_chained");
}

// A pack whose cartoon is still to come (listed without its page): the dimmed button under the
// bubble with the cartoon's title.
TEST_F(PackSelectGLTest, TheGridWithItsCartoonStillToCome) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  const std::string version = Platform::systemVersion();
  Platform::setSystemVersion("5.0");  // no video player: the episode list decides
  const std::string list = "<root update='true'><hash value='7'/><list><episode id='EP#1_KREL2_next' number='9' url='' "
                           "image_id=''><text><en>Candy Rain</en></text></episode></list></root>";
  ASSERT_TRUE(EpisodeListManager::instance()->parseBytes(list.data(), list.size()));
  ProgressPrefs::setLevelUnlocked(0, 0, true);
  auto* grid = qvAutorelease(LevelSelectController::create());
  grid->initWithPack(parent, 0);
  EXPECT_FALSE(grid->cartoonAvailable);
  ASSERT_NE(grid->bubble, nullptr);
  drawnAs(grid, "grid_cartoon_to_come");
  EpisodeListManager::instance()->loadBundledList();
  Platform::setSystemVersion(version);
}

// The menu's more-games list as the first page: one game whose picture is here (the bundle's
// small menu scenery stands in for the feeder's picture).
TEST_F(PackSelectGLTest, TheMoreGamesPageInFrontOfThePacks) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  // Made first: on its first use the manager clears what an older version kept in the caches.
  BannerSystemManager* manager = BannerSystemManager::instance();
  std::filesystem::create_directories(Platform::cachesDirectory());
  const std::string picture = Platform::cachesDirectory() + "/bannerimage_1";
  std::filesystem::remove(picture);
  std::filesystem::copy_file(std::string(KREL2_BUNDLE_DIR) + "/chompel_bgr_320_480.png", picture);
  MoreGamesBannerSystem moreGames(kBannerMainMenu);
  const std::string text = "<feeder><banner id='1' type='more_games' location='main_menu' weight='1' image_id='1'>"
                           "<url>https://example.org/game</url><text><en>Another sweet game</en></text></banner></feeder>";
  QvRef<XMLDocument> document(XMLDocument::create());
  ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
  moreGames.applyConfig(document->root);
  manager->registerBannerSystem(&moreGames);
  PackSelectController* packs = packsOn(0);
  EXPECT_EQ(packs->pageOffset, 1);
  drawnAs(packs, "packs_more_games");
  qvClear(shown);
  BannerSystemManager::systemGone(&moreGames);
}

}  // namespace
