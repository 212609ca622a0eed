// The gateway to network ads over fake sources: what a placement event shows, the video source
// and its reload, and the presenter that shows an ad for a screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdSystem.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TimerQueue.h"
#include "tests/support/FakeAdSources.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ExtInterstitial::AdSystem;

// The network logic with its decision fixed by the test; it tells the presenter of an ad's end
// as the root controller does.
struct FixedLogic : MainAdLogic, AdLogicHost {
  FixedLogic() : MainAdLogic(this, nullptr) {}
  int32_t whatToDo(int32_t) override { return action; }
  int32_t getPlayMode() const override { return 1; }
  void cancelAllTouches() override {}
  void onInterstitialAdFinished() override {
    heard.push_back("interstitial finished");
    ExternalAdsPresenter::instance()->onAdFinished(1, 1.0f);
  }
  void onVideoAdFinished(float value) override {
    heard.push_back("video finished " + std::to_string(int(value)));
    ExternalAdsPresenter::instance()->onAdFinished(2, value);
  }
  void showOwnInterstitial() override { heard.push_back("own banner"); }
  int32_t action = kNoAd;
  std::vector<std::string> heard;
};

struct Screen : ExternalAdsPresenterDelegate {
  void onExternalAdsPreShow(const Params& p) override {
    heard.push_back("pre " + std::to_string(p.kind) + " " + std::to_string(int(p.value)) + " " + std::to_string(p.context));
    soundsPaused = true;
  }
  void onExternalAdsPostShow(const Params& p) override {
    heard.push_back("post " + std::to_string(p.kind) + " " + std::to_string(int(p.value)) + " " + std::to_string(p.context));
    soundsPaused = false;
  }
  std::vector<std::string> heard;
  bool soundsPaused = false;
};

class AdSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QvF::Clock::setVirtual(1.8e9);
    QvF::TimerQueue::instance().clear();
    Preferences::sharedInstance = (new Preferences())->init();
    ExternalAdsPresenter::instance()->reset();
    watch = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("ad ", 0) == 0 && line.rfind("ad event", 0) != 0) traced.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(watch);
    AdSystem::resetForTests();
    ExternalAdsPresenter::instance()->reset();
    QvF::TimerQueue::instance().clear();
    QvF::Clock::setReal();
    qvClear(Preferences::sharedInstance);
    EngineTest::TearDown();
  }
  // kinds as FakeAds; the logic answers `action` to every event.
  FixedLogic& start(int32_t kinds, int32_t action, bool videoEndsAtOnce = true) {
    ads.prepare(kinds);
    ads.sources.rewardedVideoLooks.endAtOnce = videoEndsAtOnce;
    auto logic = std::make_unique<FixedLogic>();
    logic->action = action;
    FixedLogic& installed = *logic;
    AdSystem::init(std::move(logic));
    return installed;
  }
  void later(double seconds) {
    QvF::Clock::advance(seconds);
    QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  }
  FakeAds ads;
  // The ad's own trace lines (shown, closed, failed).
  std::vector<std::string> traced;
  int32_t watch = 0;
};

// Each action shows what it names when it can, and answers whether a network ad started.
TEST_F(AdSystemTest, EachActionShowsWhatItNamesWhenItCan) {
  const struct {
    const char* name;
    int32_t kinds, action;
    bool answer;
    int32_t shown;
  } cases[] = {
      {"video first, both ready", 3, MainAdLogic::kVideoFirst, true, 2},
      {"video first, only an interstitial", 1, MainAdLogic::kVideoFirst, true, 1},
      {"video only, only an interstitial", 1, MainAdLogic::kVideoOnly, false, 0},
      {"interstitial only, both ready", 3, MainAdLogic::kInterstitialOnly, true, 1},
      {"either: shown, yet no answer", 3, MainAdLogic::kVideoElseInterstitial, false, 2},
      {"nothing", 3, MainAdLogic::kNothing, false, 0},
      {"no ad", 3, MainAdLogic::kNoAd, false, 0},
      {"nothing ready", 0, MainAdLogic::kVideoFirst, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.kinds, c.action);
    EXPECT_EQ(AdSystem::processEvent(34), c.answer);
    EXPECT_EQ(ads.shownKinds(), c.shown);
  }
}

// Event 30 with a video ready: shown, watched to the end, the logic hears 100; the place is
// remembered for the analytics; the own banner goes to the logic.
TEST_F(AdSystemTest, AVideoWatchedReportsAHundredAndTheOwnBannerGoesToTheLogic) {
  FixedLogic& logic = start(2, MainAdLogic::kVideoOnly);
  EXPECT_TRUE(AdSystem::processEvent(30));
  EXPECT_EQ(Preferences::sharedInstance->getInt(ANLTCS_AD_SHOWN_PLACE), 1);
  EXPECT_THAT(logic.heard, ElementsAre("video finished 100"));
  EXPECT_TRUE(logic.getAutoAdShown());
  logic.action = MainAdLogic::kOwnBanner;
  EXPECT_FALSE(AdSystem::processEvent(27));
  EXPECT_EQ(Preferences::sharedInstance->getInt(ANLTCS_AD_SHOWN_PLACE), 0);
  EXPECT_THAT(logic.heard, ElementsAre("video finished 100", "own banner"));
  EXPECT_THAT(traced, ElementsAre("ad shown video", "ad closed video value 100"));
}

// After a video the next one waits for the 15 s reload timer.
TEST_F(AdSystemTest, AfterAVideoTheNextWaitsForTheReloadTimer) {
  start(2, MainAdLogic::kVideoOnly);
  ASSERT_TRUE(AdSystem::canShowAds(2));
  ASSERT_TRUE(AdSystem::interstitial(2));
  EXPECT_FALSE(AdSystem::canShowAds(2));
  later(14.9);
  EXPECT_FALSE(AdSystem::canShowAds(2));
  later(0.2);
  EXPECT_TRUE(AdSystem::canShowAds(2));
}

// The video placement that cannot load gives way to the rewarded-video client, loaded when it
// is not ready yet.
TEST_F(AdSystemTest, TheVideoComesFromTheRewardedClientWhenThePlacementFailsToLoad) {
  ads.prepare(0);
  ads.sources.rewardedVideoLooks.loads = true;
  AdSystem::init(std::make_unique<FixedLogic>());
  ASSERT_NE(ads.sources.videoInterstitial, nullptr);
  EXPECT_EQ(ads.sources.videoInterstitial->loadsAsked, 1);
  ASSERT_NE(ads.sources.rewardedVideo, nullptr);
  EXPECT_EQ(ads.sources.rewardedVideo->loadsAsked, 1);
  EXPECT_TRUE(AdSystem::canShowAds(2));
  EXPECT_FALSE(AdSystem::canShowAds(1));
}

TEST_F(AdSystemTest, ShutdownSwitchesAdsOffAndDropsEverySource) {
  start(3, MainAdLogic::kVideoFirst);
  AdSystem::shutdown();
  EXPECT_TRUE(AdSystem::isShutDown());
  EXPECT_TRUE(Preferences::sharedInstance->getBool(PREFS_AD_DISABLED));
  EXPECT_FALSE(AdSystem::processEvent(34));
  EXPECT_FALSE(ExternalAdsPresenter::instance()->isAnyAdAvailable());
  later(30);
  EXPECT_FALSE(AdSystem::canShowAds(2));
}

// The presenter: what is available, kind 3 as the available kinds, the screen told before and
// after; an ad it did not ask for ends unheard.
TEST_F(AdSystemTest, ThePresenterTellsTheScreenBeforeAndAfterItsAd) {
  ExternalAdsPresenter* presenter = ExternalAdsPresenter::instance();
  FixedLogic& logic = start(1, MainAdLogic::kNoAd);
  EXPECT_TRUE(presenter->isAnyAdAvailable());
  EXPECT_EQ(presenter->availableAdKinds(), 1);
  Screen screen;
  presenter->show(&screen, 3, 42);
  EXPECT_THAT(screen.heard, ElementsAre("pre 1 0 42", "post 1 1 42"));
  EXPECT_FALSE(presenter->isShowing());
  EXPECT_FALSE(logic.presenterRequested);
  EXPECT_FALSE(logic.getAutoAdShown()) << "asked for by a screen: not automatic";
  presenter->onAdFinished(2, 100.0f);
  EXPECT_THAT(screen.heard, ElementsAre("pre 1 0 42", "post 1 1 42"));

  start(2, MainAdLogic::kNoAd, false);
  screen.heard.clear();
  presenter->show(&screen, 2, 7);
  EXPECT_TRUE(presenter->isShowing());
  ads.sources.rewardedVideo->skipped = true;
  ads.sources.rewardedVideo->end();
  EXPECT_THAT(screen.heard, ElementsAre("pre 2 0 7", "post 2 0 7"));
  EXPECT_THAT(traced, ElementsAre("ad shown interstitial", "ad closed interstitial value 1", "ad shown video",
                                  "ad closed video value 0"))
      << "an ad that ends inside its show is shown before it closes";
}

// A source that said it was ready yet shows nothing: the screen hears the end at once (its
// sounds come back) and the presenter is idle again.
TEST_F(AdSystemTest, AShowThatFailsAfterReadyStillEndsForTheScreen) {
  ExternalAdsPresenter* presenter = ExternalAdsPresenter::instance();
  ads.prepare(2);
  ads.sources.rewardedVideoLooks.showFails = true;
  auto owned = std::make_unique<FixedLogic>();
  FixedLogic& logic = *owned;
  AdSystem::init(std::move(owned));
  ASSERT_TRUE(presenter->isAnyAdAvailable());
  Screen screen;
  presenter->show(&screen, 2, 9);
  EXPECT_THAT(screen.heard, ElementsAre("pre 2 0 9", "post 0 0 9"));
  EXPECT_FALSE(screen.soundsPaused);
  EXPECT_FALSE(presenter->isShowing());
  EXPECT_FALSE(logic.presenterRequested);
  EXPECT_THAT(traced, ElementsAre("ad failed video"));
}

}  // namespace
