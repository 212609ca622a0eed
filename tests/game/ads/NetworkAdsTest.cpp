// The ad system over the local ad networks' clients and the reference server: fills, creatives,
// the server's faults and a show that fails after the network said it was ready.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/AdSystem.h"
#include "game/ads/NetworkAdSources.h"
#include "platform/AdNetworks.h"
#include "platform/Reachability.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TimerQueue.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using ExtInterstitial::AdSystem;

// Takes what the game's placeholder takes: a creative that decodes as a picture. Shows one ad
// at a time, which the test closes.
struct DecodingPresenter : Platform::Ads::FullScreenPresenter {
  bool present(const Platform::Ads::FullScreenAd& ad, std::function<void()> clicked,
               std::function<void(bool)> closed) override {
    const auto* bytes = reinterpret_cast<const uint8_t*>(ad.creativePng.data());
    if (this->closed || !decodeExternalImage(bytes, ad.creativePng.size())) return false;
    shown.push_back(ad.video ? "video" : "interstitial");
    this->clicked = std::move(clicked);
    this->closed = std::move(closed);
    return true;
  }
  void close(bool early) {
    auto then = std::move(closed);
    closed = nullptr;
    if (then) then(early);
  }
  std::vector<std::string> shown;
  std::function<void()> clicked;
  std::function<void(bool)> closed;
};

struct FixedLogic : MainAdLogic, AdLogicHost {
  FixedLogic() : MainAdLogic(this, nullptr) {}
  int32_t whatToDo(int32_t) override { return action; }
  int32_t getPlayMode() const override { return 1; }
  void cancelAllTouches() override {}
  void onInterstitialAdFinished() override { ExternalAdsPresenter::instance()->onAdFinished(1, 1.0f); }
  void onVideoAdFinished(float value) override { ExternalAdsPresenter::instance()->onAdFinished(2, value); }
  void onVideoFinished(float value) override { videoValues.push_back(value); }
  void showOwnInterstitial() override {}
  int32_t action = kNoAd;
  std::vector<float> videoValues;
};

struct Screen : ExternalAdsPresenterDelegate {
  void onExternalAdsPreShow(const Params& p) override {
    heard.push_back("pre " + std::to_string(p.kind));
    soundsPaused = true;
  }
  void onExternalAdsPostShow(const Params& p) override {
    heard.push_back("post " + std::to_string(p.kind) + " " + std::to_string(int(p.value)));
    soundsPaused = false;
  }
  std::vector<std::string> heard;
  bool soundsPaused = false;
};

class NetworkAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    QvF::Clock::setVirtual(1.8e9);
    QvF::TimerQueue::instance().clear();
    Preferences::sharedInstance = (new Preferences())->init();
    ExternalAdsPresenter::instance()->reset();
    Platform::Ads::setPresenter(&presenter);
    NetworkAdSources::install(server.url(), 1.0f);
    watch = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("ad ", 0) == 0 && line.rfind("ad event", 0) != 0) traced.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(watch);
    AdSystem::resetForTests();
    ExternalAdsPresenter::instance()->reset();
    Platform::Ads::setPresenter(nullptr);
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    QvF::TimerQueue::instance().clear();
    QvF::Clock::setReal();
    while (QvF::MainThread::runPending() > 0) {
    }
    qvClear(Preferences::sharedInstance);
  }
  FixedLogic& start(int32_t action) {
    auto logic = std::make_unique<FixedLogic>();
    logic->action = action;
    FixedLogic& installed = *logic;
    AdSystem::init(std::move(logic));
    return installed;
  }
  // Runs the main loop's answers until the condition holds (false after 5 s of real time).
  template <typename Condition>
  bool pumpUntil(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (QvF::MainThread::runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lets every request under way be answered (or time out) and its answer run.
  void settle() {
    pumpUntil([] { return false; }, std::chrono::milliseconds(1800));
  }
  int admin(const std::string& target, const std::string& body = "") {
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Result result = client.Post(target, body, "text/plain");
    return result ? result->status : 0;
  }
  static std::string site(bool video) {
    const QvF::AppConfiguration& ids = QvF::AppConfiguration::instance();
    return video ? ids.adVideoSitePhone : ids.adInterstitialSitePhone;
  }

  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path()};
  DecodingPresenter presenter;
  std::vector<std::string> traced;
  int32_t watch = 0;
};

TEST_F(NetworkAdsTest, AServedVideoIsShownAndWatchedToTheEndAndThenWaitsForTheReloadTimer) {
  FixedLogic& logic = start(MainAdLogic::kVideoOnly);
  ASSERT_TRUE(pumpUntil([] { return AdSystem::canShowAds(2) && AdSystem::canShowAds(1); }));
  ASSERT_TRUE(AdSystem::processEvent(30));
  EXPECT_EQ(presenter.shown, std::vector<std::string>{"video"});
  presenter.close(false);
  EXPECT_EQ(logic.videoValues, std::vector<float>{100.0f});
  EXPECT_EQ(traced, (std::vector<std::string>{"ad shown video", "ad closed video value 100"}));
  // The spent video is not offered again until the 15 s timer has asked for the next one.
  EXPECT_FALSE(AdSystem::canShowAds(2));
  QvF::Clock::advance(15.5);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  EXPECT_TRUE(pumpUntil([] { return AdSystem::canShowAds(2); }));
}

TEST_F(NetworkAdsTest, AVideoClosedEarlyIsSkippedAndTheRewardedClientServesWhenThePlacementHasNoFill) {
  ASSERT_EQ(admin("/admin/ads?placement=" + site(true) + "&fill=no"), 200);
  FixedLogic& logic = start(MainAdLogic::kVideoOnly);
  ASSERT_TRUE(pumpUntil([] { return AdSystem::canShowAds(2); }));
  ASSERT_TRUE(AdSystem::processEvent(30));
  presenter.close(true);
  EXPECT_EQ(logic.videoValues, std::vector<float>{0.0f});
  EXPECT_EQ(traced.back(), "ad closed video value 0");
}

// The mediation network caches the placement's next interstitial once one was shown.
TEST_F(NetworkAdsTest, AnInterstitialShownIsFollowedByTheNextOne) {
  start(MainAdLogic::kInterstitialOnly);
  ASSERT_TRUE(pumpUntil([] { return AdSystem::canShowAds(1); }));
  ASSERT_TRUE(AdSystem::processEvent(34));
  EXPECT_FALSE(AdSystem::canShowAds(1));
  presenter.close(false);
  EXPECT_EQ(traced, (std::vector<std::string>{"ad shown interstitial", "ad closed interstitial value 1"}));
  EXPECT_TRUE(pumpUntil([] { return AdSystem::canShowAds(1); }));
}

// No fill, a server error, an answer that is no JSON or of another shape, a slow answer past the
// time-out, no server at all, no network: nothing is ready, nothing shows, nothing waits.
TEST_F(NetworkAdsTest, BadAnswersLeaveNothingReadyAndTheEventGoesOn) {
  struct Case {
    const char* name;
    std::string fault;  // the admin target, before the server is asked
    std::string body;
    bool serverDown = false;
    bool offline = false;
  };
  const std::string paths[] = {"/ads/fill", "/ads/video"};
  const Case cases[] = {
      {"no fill", "/admin/ads?placement=" + site(false) + "&fill=no", ""},
      {"error", "/admin/fault?count=9&status=500&path=", ""},
      {"malformed", "/admin/fault?count=9&path=", "{\"fill\": tr"},
      {"another shape", "/admin/fault?count=9&path=", "[true]"},
      {"slow", "/admin/fault?count=9&delay=1500&path=", ""},
      {"no network", "", "", false, true},
      {"no server", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.fault.empty()) {
      const bool perPath = c.fault.back() == '=';
      for (const std::string& path : paths) ASSERT_EQ(admin(c.fault + (perPath ? path : ""), c.body), 200);
      if (!perPath) ASSERT_EQ(admin("/admin/ads?placement=" + site(true) + "&fill=no"), 200);
      if (!perPath) ASSERT_EQ(admin("/admin/ads?game=" + QvF::AppConfiguration::instance().adRewardedVideoGameId + "&fill=no"), 200);
    }
    if (c.offline) Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
    if (c.serverDown) server.stop();
    start(MainAdLogic::kVideoFirst);
    settle();
    EXPECT_FALSE(AdSystem::canShowAds(1));
    EXPECT_FALSE(AdSystem::canShowAds(2));
    EXPECT_FALSE(AdSystem::processEvent(34));
    EXPECT_TRUE(presenter.shown.empty());
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    ASSERT_EQ(c.serverDown ? 200 : admin("/admin/reset"), 200);
  }
}

// The network said ready, yet its creative is no picture: nothing shows, the screen hears the
// post-show with nothing and its sounds come back; the presenter is free for the next ad.
TEST_F(NetworkAdsTest, ACreativeThatFailsAfterReadyStillEndsForTheScreen) {
  ASSERT_EQ(admin("/admin/fault?count=9&path=/ads/creative", "not a picture"), 200);
  start(MainAdLogic::kNoAd);
  ASSERT_TRUE(pumpUntil([] { return AdSystem::canShowAds(1) && AdSystem::canShowAds(2); }));
  Screen screen;
  ExternalAdsPresenter::instance()->show(&screen, 3, 7);
  EXPECT_EQ(screen.heard, (std::vector<std::string>{"pre 3", "post 0 0"}));
  EXPECT_FALSE(screen.soundsPaused);
  EXPECT_FALSE(ExternalAdsPresenter::instance()->isShowing());
  EXPECT_FALSE(AdSystem::mainAdLogic()->presenterRequested);
  EXPECT_EQ(traced, (std::vector<std::string>{"ad failed video", "ad failed interstitial"}));
}

}  // namespace
