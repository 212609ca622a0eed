// The paid edition's own steps on the root and the main menu, this program built as that edition
// over the test bundle: the root starts only the services the edition has and opens the secret
// levels earned, the menu keeps the pack pages as child view 2 and rebuilds them when progress or
// words change elsewhere, its store buttons open the overlay, the map's resources stay out of the
// menu and the level, and a finished game's outro comes before its popup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/AdConfig.h"
#include "game/ads/Edition.h"
#include "game/map/ChestConfig.h"
#include "game/media/SeamLog.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuController.h"
#include "game/menus/RootScreens.h"
#include "game/menus/packs/PackSelectController.h"
#include "game/menus/settings/ProgressController.h"
#include "game/menus/settings/ResetController.h"
#include "game/play/GameControllerResources.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/DailySpinConfig.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "game/social/BlitzHelper.h"
#include "game/social/ServerConfigManager.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/menus/MenuTestFixture.h"
#include "tests/qvframework/resources/LocalHttpServer.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

class PaidStepsTest : public MenuTestFixture {
 protected:
  PackSelectController* packPages() const {
    MenuController* screen = menu();
    return screen ? dynamic_cast<PackSelectController*>(screen->getChildView(MenuController::kPackSelectView)) : nullptr;
  }
  std::size_t traced(const std::string& head) const {
    const auto line = std::find_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    return line == trace.end() ? std::string::npos : static_cast<std::size_t>(line - trace.begin());
  }
  // The ids the resource manager holds queued.
  static std::vector<int32_t> queuedIds() {
    std::vector<int32_t> ids;
    ResourceMgr* resources = Krel2ResourceMgr::running();
    for (int32_t i = 0; resources && i < resources->queuedCount; ++i) ids.push_back(resources->queue->objectAtIndex(i)->intValue());
    return ids;
  }
};

// Each process starts with the edition's own Blitz switch: off in this one.
TEST(PaidEditionTest, BlitzIsOffInThePaidEdition) {
  EXPECT_TRUE(isPaidBuild());
  EXPECT_FALSE(BlitzHelper::isBlitzEnabled());
}

// The root of the paid edition: no snapshot loading screen, no map and no store file fetched,
// and a served configuration reaches neither the chests nor the ads (only the edition's spin,
// the store's and the merchandise's consumers listen).
TEST_F(PaidStepsTest, TheRootStartsOnlyThePaidEditionsServices) {
  std::atomic<int> requests{0};
  LocalHttpServer server([&](LocalHttpServer& target) {
    target.server.Get("/config-server/xml-config", [&](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.set_content("<response seq='1'><parameters><ad_config><recovery><video_ad energy='7' money='9'/>"
                           "</recovery></ad_config><chest_config><small><hint min='7' max='7' probab='100'/></small>"
                           "</chest_config></parameters></response>",
                           "text/xml");
    });
  });
  struct Restore {
    ~Restore() {
      ServerConfigManager::setServerUrl("");
      ServerConfigManager::resetInstance();
    }
  } restore;
  ServerConfigManager::resetInstance();
  ServerConfigManager::setServerUrl(server.url(""));
  const int32_t energyBefore = AdConfig::instance().energyFor("video_ad", 5);
  const std::size_t chestsBefore = ChestConfig::instance().table(ChestConfig::kSmall).size();
  ASSERT_NE(chestsBefore, 1u) << "the served table has one entry: it must be told apart";
  launch();
  prefs()->setBool(false, PREFS_PLAY_INTRO, false);
  prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
  frames(kSwitchFrames);
  // The reply is read on the main thread: the frames run its task.
  const auto received = [&] { return std::find(trace.begin(), trace.end(), "server config received seq 1") != trace.end(); };
  for (int round = 0; round < 2000 && !received(); ++round) {
    QvF::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(received());
  EXPECT_EQ(AdConfig::instance().energyFor("video_ad", 5), energyBefore);
  EXPECT_EQ(ChestConfig::instance().table(ChestConfig::kSmall).size(), chestsBefore);

  EXPECT_EQ(root()->getCompassLoadingController(), nullptr);
  EXPECT_EQ(root()->getChildView(kCompassLoadingScreen), nullptr);
  EXPECT_NE(root()->getChildView(kLoadingScreen), nullptr);
  EXPECT_EQ(root()->storeParser, nullptr);
  EXPECT_THAT(trace, Not(Contains(StartsWith("fetch"))));
  EXPECT_FALSE(BlitzHelper::isBlitzEnabled());
  ASSERT_NE(menu(), nullptr);
  EXPECT_NE(packPages(), nullptr) << "the pack pages are the menu's child view 2 from the start";
}

// The pack pages are made anew when the words change (the settings' language) and when the
// stored progress changed elsewhere: a finished restore of purchases, a reset.
TEST_F(PaidStepsTest, ThePackPagesAreBuiltAgainAfterALanguageChangeARestoreAndAReset) {
  ASSERT_NE(launchOnMenu(), nullptr);
  const struct {
    const char* what;
    void (*change)(MenuController*);
  } cases[] = {
      {"language", [](MenuController* screen) { screen->onLanguageChanged(U"de"_qs); }},
      {"restore", [](MenuController*) { qvAutorelease(ProgressController::create())->restoreFinished(); }},
      {"reset", [](MenuController*) { qvAutorelease(ResetController::create())->onButtonPressed(ResetController::kConfirmId); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackSelectController* before = packPages();
    ASSERT_NE(before, nullptr);
    qvRetain(before);
    c.change(menu());
    PackSelectController* after = packPages();
    EXPECT_NE(after, nullptr);
    EXPECT_NE(after, before);
    qvRelease(before);
  }
}

// The Shop button and the candy changer's fallback open the store overlay (item sets, candies)
// with the menu's shop-event preferences; either marks the store opened, so the third gesture
// on the hero no longer bounces the Shop button.
TEST_F(PaidStepsTest, TheShopAndTheCandyFallbackOpenTheOverlay) {
  const struct {
    const char* what;
    const char* opened;
    void (*press)(MenuController*);
  } cases[] = {
      {"shop", "InAppStore initWith 1 7 0", [](MenuController* screen) { screen->onButtonPressed(MenuController::kShop); }},
      {"candy", "InAppStore initWith 1 5 0", [](MenuController* screen) { screen->onCandyChanged(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuController::resetRunFlags();
    MenuController* screen = launchOnMenu();
    ASSERT_NE(screen, nullptr);
    prefs()->removeKey(ANLTCS_SHOP_EVENTS_from, false);
    c.press(screen);
    EXPECT_TRUE(seamCalled(c.opened));
    EXPECT_NE(screen->overlay, nullptr);
    EXPECT_EQ(screen->getActiveChildView(), nullptr) << "no store screen";
    QvString* from = prefs()->getString(ANLTCS_SHOP_EVENTS_from);
    EXPECT_EQ(from ? from->toStdString() : std::string(), "mmenu");
    EXPECT_EQ(prefs()->getInt(ANLTCS_SHOP_EVENTS_box), 0);
    for (int gesture = 0; gesture < 3; ++gesture) screen->onChompelInteraction();
    EXPECT_FALSE(screen->shopButton()->bouncing) << "the store was opened from the menu";
    quit();
  }
}

// The menu queues the pack pages' and, with a spin pending, the spin's resources; neither the
// menu nor the level screen queues the map's pieces, which this edition never shows.
TEST_F(PaidStepsTest, TheMenuAndTheLevelQueueNoneOfTheMapsPieces) {
  launchOnMenu();
  const int32_t* mapPieces = ScreenResourceLists::freeToPlayCommon().data();
  for (bool spinPending : {false, true}) {
    SCOPED_TRACE(spinPending);
    MenuController::unloadMenuResources();
    DailySpinConfig::instance()->available = spinPending;
    MenuController::addMenuResources();
    const auto& lists = MenuController::queuedResourceLists;
    EXPECT_EQ(lists.count(mapPieces), 0u);
    EXPECT_EQ(lists.count(ScreenResourceLists::packSelect().data()), 1u);
    EXPECT_EQ(lists.count(ScreenResourceLists::paidDailySpin().data()), spinPending ? 1u : 0u);
  }
  DailySpinConfig::instance()->available = false;
  MenuController::unloadMenuResources();
  Krel2ResourceMgr::running()->clearQueue();
  GameControllerResources::addLevelResources(1);
  const std::vector<int32_t> queued = queuedIds();
  ASSERT_FALSE(queued.empty());
  // The chests' unlock file and the gates' atlas belong to the map alone.
  for (int32_t mapOnly : {46, 184}) EXPECT_THAT(queued, Not(Contains(mapOnly))) << mapOnly;
  Krel2ResourceMgr::running()->clearQueue();
}

// The first launch shows no interstitial banner, also when the spin closes; the menu then never
// tries again that run.
TEST_F(PaidStepsTest, TheFirstLaunchShowsNoInterstitialAfterTheSpin) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(prefs()->getLaunchesCount(), 1);
  const int32_t children = screen->childrenCount();
  screen->onDailySpinClosed();
  frames(2);
  EXPECT_EQ(screen->childrenCount(), children);
  EXPECT_THAT(trace, Not(Contains(StartsWith("analytics MMENU_INTERSTITIAL"))));
}

// With the game finished, the pack pages play the outro first; its end brings the final page
// and the game-completed popup, and the outro is not owed any more.
TEST_F(PaidStepsTest, TheOutroPlaysBeforeTheCompletedPopup) {
  MenuController* screen = launchOnMenu();
  ASSERT_NE(screen, nullptr);
  ProgressPrefs::setLevelUnlocked(0, 1, true);
  ProgressPrefs::setShouldPlayOutro(true);
  screen->onPlayPressed();
  frames(kSwitchFrames);
  ASSERT_EQ(screen->getActiveChildView(), packPages());
  const std::size_t play = traced("movie play"), finished = traced("movie finished"), popup = traced("popup shown Krel2Popup");
  ASSERT_NE(play, std::string::npos);
  ASSERT_NE(popup, std::string::npos);
  EXPECT_LT(play, finished);
  EXPECT_LT(finished, popup);
  EXPECT_FALSE(ProgressPrefs::isGameFinished());
  frames(300);  // six pages at the pager's top speed
  EXPECT_EQ(packPages()->currentPage, packPages()->finalPage());
}

// At each start the secret levels of a pack open, as bought, when the pack holds 20 challenge
// medals or the game's clovers reach the pack's threshold; other packs stay as they were.
TEST_F(PaidStepsTest, TheStartOpensTheSecretLevelsEarnedByMedalsOrClovers) {
  launch();
  for (int32_t level = 0; level < 20; ++level) ProgressPrefs::setMedal(3, level, 2, true);
  for (int32_t level = 0; level < 19; ++level) ProgressPrefs::setMedal(4, level, 2, true);
  // Three clovers reach pack 0's threshold (its secret levels open at once, not yet as bought),
  // not pack 1's.
  for (int32_t level = 0; level < 3; ++level) ProgressPrefs::setCloverCollected(1, level, true);
  ASSERT_EQ(ProgressPrefs::getSecretLevelsStatus(0), 1);
  prefs()->save();
  quit();
  launch();
  const struct {
    int32_t pack, status;
  } cases[] = {{0, 2}, {1, 0}, {3, 2}, {4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(c.pack), c.status);
    EXPECT_EQ(ProgressPrefs::isLevelUnlocked(c.pack, 23), c.status == 2);
  }
}

}  // namespace
