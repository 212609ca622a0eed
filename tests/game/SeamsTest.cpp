// The stand-ins of subsystems still to come record what their callers asked of them, and end
// every flow at once so nothing waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ads/AdSeams.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/media/SeamLog.h"
#include "game/media/VideoSeams.h"
#include "game/progress/ProgressPrefs.h"
#include "game/menus/Krel2CloudAccessor.h"
#include "game/social/SocialSeams.h"
#include "game/progress/Missions.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/store/StoreSales.h"
#include "game/store/RoyalBundle.h"
#include "game/menus/store/InAppStore.h"
#include "game/ads/MainAdSystem.h"
#include "game/map/MapSeams.h"
#include "platform/Device.h"
#include "platform/Paths.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// The SeamLog recording is shared by the whole process, so it is cleared before each test; trace
// lines are gathered per test in traced.
class SeamsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SeamLog::clear();
    watch = RoadTrace::watch([this](const std::string& line) { traced.push_back(line); });
  }
  void TearDown() override {
    // The watcher captures this fixture, so it has to be taken off before the fixture is
    // destroyed.
    RoadTrace::unwatch(watch);
    EngineTest::TearDown();
  }

  int32_t watch = 0;
  std::vector<std::string> traced;
};

TEST_F(SeamsTest, StoreOverlaysRecordWhyTheyOpenedAndCloseOnBack) {
  struct Closer : InAppStoreClosedDelegate {
    void onInAppStoreClosed(InAppStore*) override { ++closed; }
    int32_t closed = 0;
  } closer;
  // This link opens no overlay and leaves no trace line, so a caller must be ready for null.
  EXPECT_EQ(InAppStore::createForLink("lk:cartoons"), nullptr);
  InAppStore* blue = InAppStore::createForLink("lk:blueshop");
  ASSERT_NE(blue, nullptr);
  blue->closedDelegate = &closer;
  EXPECT_TRUE(blue->processButtonDown(QV_BASE_BUTTON_BACK));
  blue->processButtonDown(QV_BASE_BUTTON_BACK);  // before its removal: closes nothing twice
  EXPECT_EQ(closer.closed, 1);
  ASSERT_NE(InAppStore::createForLink("lk:greenshop"), nullptr);

  // One close line for two back presses: the first press already closed the overlay and told the
  // delegate.
  EXPECT_THAT(traced, ElementsAre("seam InAppStore initWith 0 3 0", "seam InAppStore close", "seam InAppStore initWith 1 7 0"));
}

TEST_F(SeamsTest, TheStoreStartsWithNoSaleAndNoBundle) {
  EXPECT_EQ(StoreSales::instance()->findRunningSaleFor(U"coins1"_qs), nullptr);
  EXPECT_FALSE(RoyalBundleElement::isBought());
}

TEST_F(SeamsTest, ProgressionRecordsMissionEventsWithoutMissions) {
  std::vector<int32_t> heard;
  Missions::Manager::instance().listener = [&heard](const Missions::Event& event) { heard.push_back(event.id); };
  Missions::report(31, 50);
  Missions::EventArgFloat inWater;
  inWater.value = 0.5f;
  Missions::Manager::instance().processEvent(7, inWater);
  // The listener refers to the local heard and the manager outlives the test, so it must be taken
  // off before returning.
  Missions::Manager::instance().listener = nullptr;
  EXPECT_THAT(heard, ElementsAre(31, 7)) << "listeners still hear every event";
  EXPECT_TRUE(Missions::Manager::instance().missions.empty());
  // An entry holds the event id and its argument: an integer prints as 50, a float with six
  // decimals as 0.500000.
  EXPECT_THAT(SeamLog::calls(), ElementsAre("Missions::Manager processEvent 31 50", "Missions::Manager processEvent 7 0.500000"));
}

TEST_F(SeamsTest, TheRecordingKeepsOnlyTheLatestCalls) {
  // Each report carries a different value, so none is merged as a repeat. Of 2000 calls the last
  // 512 stay, and the oldest of them is 2000 - 512 = 1488.
  for (int32_t i = 0; i < 2000; ++i) Missions::report(0, i);
  ASSERT_EQ(SeamLog::calls().size(), 512u);
  EXPECT_EQ(SeamLog::calls().front(), "Missions::Manager processEvent 0 1488");
  EXPECT_EQ(SeamLog::calls().back(), "Missions::Manager processEvent 0 1999");
  // A ring that wrapped keeps its order after a clear too.
  SeamLog::clear();
  // Event 1 instead of 0 tells these entries from leftovers of the first run.
  for (int32_t i = 0; i < 3; ++i) Missions::report(1, i);
  EXPECT_THAT(SeamLog::calls(), ElementsAre("Missions::Manager processEvent 1 0", "Missions::Manager processEvent 1 1",
                                            "Missions::Manager processEvent 1 2"));
}

TEST_F(SeamsTest, AnEventRepeatedWithNothingBetweenIsRecordedOnceButHeardEachTime) {
  int32_t heard = 0;
  Missions::Manager::instance().listener = [&heard](const Missions::Event&) { ++heard; };
  Missions::EventArgFloat step;
  step.value = 1.0f / 60.0f;
  // Hides the fixture's member of the same name; this list holds just what the local watcher
  // hears.
  std::vector<std::string> traced;
  const int32_t watcher = RoadTrace::watch([&traced](const std::string& line) { traced.push_back(line); });
  // An event equal to the entry just before it is not recorded. Three events 7 leave one entry,
  // event 8 breaks the run, and the last two 7s leave one more: six heard, three recorded.
  for (int32_t frame = 0; frame < 3; ++frame) Missions::Manager::instance().processEvent(7, step);
  Missions::report(8, 1);
  Missions::Manager::instance().processEvent(7, step);
  Missions::Manager::instance().processEvent(7, step);
  RoadTrace::unwatch(watcher);
  Missions::Manager::instance().listener = nullptr;
  EXPECT_EQ(heard, 6);
  EXPECT_THAT(SeamLog::calls(), ElementsAre("Missions::Manager processEvent 7 0.016667",
                                            "Missions::Manager processEvent 8 1",
                                            "Missions::Manager processEvent 7 0.016667"));
  // The trace skips repeats just as the recording does.
  EXPECT_EQ(traced.size(), 3u);
  // After a clear the same event is recorded anew.
  SeamLog::clear();
  // Clearing also forgets the last entry; otherwise this event, equal to it, would be dropped as a
  // repeat.
  Missions::Manager::instance().processEvent(7, step);
  EXPECT_EQ(SeamLog::calls().size(), 1u);
}

TEST_F(SeamsTest, SocialServicesAnswerAtOnceLoggedOut) {
  EXPECT_FALSE(GameCenterBridge::isLoggedIn());
  EXPECT_FALSE(GameCenterBridge::isLoginRequired());
  EXPECT_FALSE(BlitzHelper::isBlitzReady());
  EXPECT_FALSE(BlitzHelper::isTutorialPending());
  EXPECT_EQ(BlitzHelper::getGameCost(), 45);

  EXPECT_FALSE(FacebookNetworkManager::instance()->isLoggedIn());
  // Logged out there is no accessor object, so the questions below are static and answer without
  // one.
  EXPECT_EQ(CloudAccessor::current(), nullptr);
  // No cloud store without an account: nothing to check, nothing asked.
  EXPECT_FALSE(CloudAccessor::isCloudEnabled());
  EXPECT_FALSE(Krel2CloudAccessor::checkCloudConflicts());
  EXPECT_TRUE(SeamLog::calls().empty());
}

// Without an ad source nothing shows: the screen hears the end of its show at once.
TEST_F(SeamsTest, AdsRecordPlacementsAndShowNothing) {
  EXPECT_FALSE(isPaidBuild());
  EXPECT_STREQ(editionKey(false), "krel2_f2p");
  EXPECT_TRUE(isFreeToPlayBuild());
  ExtInterstitial::AdSystem::processEvent(25);
  struct Watcher : ExternalAdsPresenterDelegate {
    void onExternalAdsPreShow(const Params& p) override { heard.push_back("pre " + std::to_string(p.kind)); }
    void onExternalAdsPostShow(const Params& p) override {
      heard.push_back("post " + std::to_string(p.kind) + " " + std::to_string(p.context));
    }
    std::vector<std::string> heard;
  } watcher;
  EXPECT_FALSE(ExternalAdsPresenter::instance()->isAnyAdAvailable());
  // Both callbacks run inside show(), before it returns, so a caller must be ready for the end of
  // the show at that point.
  ExternalAdsPresenter::instance()->show(&watcher, 2, 77);
  // The post call brings back the caller's context 77, but kind 0 instead of the 2 asked for, as
  // nothing was shown.
  EXPECT_THAT(watcher.heard, ElementsAre("pre 2", "post 0 77")) << "the show ends at once with nothing shown";
  EXPECT_FALSE(ExternalAdsPresenter::instance()->isShowing());
  EXPECT_THAT(traced, ElementsAre("ad event 25"));
}

TEST_F(SeamsTest, BannersAndPromotionsHaveNothingToShow) {
  EXPECT_FALSE(AmazonShoppingProvider::instance()->shouldShowTooltip());
  EXPECT_FALSE(PromoConfig::instance()->isSiblingReleased());
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationPaused);
  // The recording holds the event's number, and 6 is the value of kEventApplicationPaused.
  EXPECT_THAT(SeamLog::calls(), ElementsAre("MainAdSystem processEvent 6"));
}

// One answer for the menus, the root and the map: the player view from system 6 on.
TEST_F(SeamsTest, ThePlayerViewIsSupportedFromSystemSixOn) {
  // The version set below holds for the whole process, so the earlier one is kept and put back at
  // the end for later tests.
  const std::string before = Platform::systemVersion();
  // The first entry spells out std::pair to give the braced list its element type; the plain
  // braces after it convert to that.
  for (const auto& [version, supported] : {std::pair{"5.1", false}, {"6.0", true}, {"9.0", true}}) {
    SCOPED_TRACE(version);
    Platform::setSystemVersion(version);
    EXPECT_EQ(isVideoPlayerSupported(), supported);
    EXPECT_EQ(MapSeams::isVideoPlayerSupported(), supported);
  }
  Platform::setSystemVersion(before);
}

}  // namespace
