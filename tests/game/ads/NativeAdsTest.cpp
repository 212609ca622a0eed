// Native banners: the screen events' decisions over a provider that counts what it is asked, the
// switch and the no-ads bundle, the title's clean-up, the frames and the close button; then the
// mediation network's native ads over the reference server: download, icon, impression, click
// and its page, the 25 s refresh and the answers that leave nothing to show.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/BannerSystemManager.h"
#include "game/ads/MainAdSystem.h"
#include "game/ads/MediatedNativeAd.h"
#include "game/ads/NativeAds.h"
#include "game/ads/NetworkAdSources.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/AdNetworks.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TimerQueue.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using Platform::NetworkStatus;

View* screenView = nullptr;
View* currentScreen() { return screenView; }

// Counts what it is asked; builds a banner with both fades while it has an ad.
struct CountingProvider : NativeAd {
  CountingProvider() : NativeAd("counting") {}
  BaseElement* createElement() override {
    if (!ready) return nullptr;
    BaseElement* banner = BaseElement::create();
    banner->setSize(100, 40);
    for (int32_t i = 0; i < 2; ++i) {
      Timeline* fade = Timeline::createWithMaxKeyFrames(2);
      fade->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, i == 0 ? 0.0f : 1.0f);
      fade->addKeyFrame(0.2f, keyFrameType(TRACK_COLOR), 1, 1, 1, i == 0 ? 1.0f : 0.0f);
      fade->loopCount = 0;
      fade->delegate = this;
      banner->addTimelineAt(fade, i);
    }
    return banner;
  }
  void fetch() override { ++fetches; }
  bool isReady() const override { return ready; }
  void show() override { ++shows; }
  void hide() override { ++hides; }
  bool ready = false;
  int fetches = 0, shows = 0, hides = 0;
};

struct Bundle : NativeBannerHost {
  bool ownsNoAdsBundle() const override { return owned; }
  void offerNoAdsBundle() override { ++offers; }
  bool owned = false;
  int offers = 0;
};

// Shows a native ad's page as the game's placeholder would: only a picture.
struct PagePresenter : Platform::Ads::FullScreenPresenter {
  bool present(const Platform::Ads::FullScreenAd& ad, std::function<void()>, std::function<void(bool)> closed) override {
    const auto* bytes = reinterpret_cast<const uint8_t*>(ad.creativePng.data());
    if (!decodeExternalImage(bytes, ad.creativePng.size())) return false;
    seconds.push_back(ad.seconds);
    this->closed = std::move(closed);
    return true;
  }
  std::vector<double> seconds;
  std::function<void(bool)> closed;
};

class NativeAdsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QvF::Clock::setVirtual(1.8e9);
    QvF::TimerQueue::instance().clear();
    Preferences::sharedInstance = (new Preferences())->init();
    screenView = View::create();
    qvRetain(screenView);
    View::setRootViewProvider(currentScreen);
    MainAdSystem::resetForTests();
    MainAdSystem::setHost(&bundle);
    MediatedNativeAd::instance().resetForTests();
    NativeAdsMgr::instance().unregisterAllForTests();
    setSwitch("1");
    Platform::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    watch = RoadTrace::watch([this](const std::string& line) {
      if (line.find(" native") != std::string::npos) traced.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(watch);
    MainAdSystem::resetForTests();
    MainAdSystem::setHost(nullptr);
    MediatedNativeAd::instance().resetForTests();
    NativeAdsMgr::instance().unregisterAllForTests();
    Platform::Ads::setPresenter(nullptr);
    Platform::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    View::setRootViewProvider(nullptr);
    qvClear(screenView);
    QvF::TimerQueue::instance().clear();
    QvF::Clock::setReal();
    while (QvF::MainThread::runPending() > 0) {
    }
    BannerSystemManager::resetInstance();
    qvClear(Preferences::sharedInstance);
    EngineTest::TearDown();
  }
  // The banner service's native switch as a kept configuration carries it; "" leaves it out.
  static void setSwitch(const std::string& value) {
    const std::string element =
        value.empty() ? "" : "<bms_game_parameter_show_ad_native>" + value + "</bms_game_parameter_show_ad_native>";
    // A first manager marks the caches' format, so the next one keeps the file.
    BannerSystemManager::setServerUrl("");
    BannerSystemManager::instance();
    Platform::makeDirectories(Platform::cachesDirectory());
    Platform::writeFileAtomically(Platform::joinPath(Platform::cachesDirectory(), "banner_config.xml"),
                                  "<feeder><response>change</response><hash>h</hash>" + element + "</feeder>");
    BannerSystemManager::resetInstance();
    ASSERT_EQ(BannerSystemManager::instance()->getShowAdNative(), value.empty() ? -1 : std::stoi(value));
  }
  CountingProvider& counting() {
    NativeAdsMgr::instance().registerProvider(&provider);
    return provider;
  }
  // The banner in the screen, shown after a loaded ad.
  BaseElement* showLoaded(int32_t event) {
    provider.ready = true;
    MainAdSystem::onNativeAdLoaded();
    MainAdSystem::processEvent(event);
    return MainAdSystem::currentBanner();
  }

  CountingProvider provider;
  Bundle bundle;
  std::vector<std::string> traced;
  int32_t watch = 0;
};

TEST_F(NativeAdsTest, TheTitleLosesItsEntitiesAndLongTitlesAreCut) {
  const std::string sixty = "Sweet candy rope garden adventure with many friends and more!";
  ASSERT_EQ(sixty.size(), 61u);
  ASSERT_NE(sixty[50], ' ');
  const struct {
    std::string title, shown;
  } cases[] = {
      {"Bakers &amp;amp; Builders", "Bakers & Builders"},
      {"&lt;b&gt; &quot;Boats&quot; &apos;n&apos; more", "<b> \"Boats\" 'n' more"},
      {"&amp;lt; stays a less-than", "< stays a less-than"},
      {"Plain", "Plain"},
      {"", ""},
      {std::string(50, 'x'), std::string(50, 'x')},
      {sixty, sixty.substr(0, 49) + "..."},
      // Spaces at index 50 are skipped back to the word before them, whose last letter goes too.
      {std::string(45, 'a') + "      " + std::string(10, 'b'), std::string(43, 'a') + "..."},
      {std::string(60, ' '), std::string(49, ' ') + "..."},
      // Characters, not bytes: a cut never splits one.
      {std::string(60, 'e') + "\xC3\xA9", std::string(49, 'e') + "..."},
      {std::string(49, 'e') + "\xC3\xA9\xC3\xA9" + std::string(9, 'e'), std::string(49, 'e') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(nativeAdTitle(c.title), c.shown) << c.title;
}

// Every event's decision, on Wi-Fi and on cellular: what is fetched, shown or taken away.
TEST_F(NativeAdsTest, EachScreenEventFetchesShowsOrRemovesTheBanner) {
  CountingProvider& p = counting();
  struct Case {
    const char* name;
    NetworkStatus network;
    std::vector<int32_t> events;
    int fetches;
    bool shown;
  };
  const Case cases[] = {
      {"candy eaten on Wi-Fi", NetworkStatus::ReachableViaWiFi, {4}, 1, false},
      {"candy eaten on cellular", NetworkStatus::ReachableViaCellular, {4}, 0, false},
      {"15 s on cellular", NetworkStatus::ReachableViaCellular, {5}, 1, false},
      {"15 s on Wi-Fi", NetworkStatus::ReachableViaWiFi, {5}, 0, false},
      {"offline", NetworkStatus::NotReachable, {4, 5}, 0, false},
      {"pause without an ad asks for one", NetworkStatus::ReachableViaWiFi, {2}, 1, false},
      {"result with a loaded ad", NetworkStatus::ReachableViaWiFi, {-1, 27}, 0, true},
      {"pause with a loaded ad", NetworkStatus::ReachableViaWiFi, {-1, 2}, 0, true},
      {"not posted but shows", NetworkStatus::ReachableViaWiFi, {-1, 14}, 0, true},
      {"pause left", NetworkStatus::ReachableViaWiFi, {-1, 2, 3}, 0, false},
      {"result left", NetworkStatus::ReachableViaWiFi, {-1, 27, 15}, 0, false},
      {"own interstitial forgets the ad", NetworkStatus::ReachableViaWiFi, {-1, 27, 0, 27}, 1, false},
      {"unknown events", NetworkStatus::ReachableViaWiFi, {10, 99, -5}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainAdSystem::resetForTests();
    p.fetches = 0;
    p.ready = false;
    Platform::setNetworkStatus(c.network);
    for (int32_t event : c.events) {
      if (event == -1) {
        p.ready = true;
        MainAdSystem::onNativeAdLoaded();
      } else {
        MainAdSystem::processEvent(event);
      }
    }
    EXPECT_EQ(p.fetches, c.fetches);
    EXPECT_EQ(MainAdSystem::currentBanner() != nullptr, c.shown);
  }
}

TEST_F(NativeAdsTest, TheBannerShowsWhereThePlaceSaysAndLogsItsPlace) {
  counting();
  BaseElement* banner = showLoaded(MainAdSystem::kEventResultShown);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->parent, screenView);
  EXPECT_TRUE(banner->isTimelinePlaying(NativeAd::kFadeIn));
  EXPECT_EQ(Preferences::sharedInstance->getInt(ANLTCS_AD_SHOWN_PLACE), 1);
  EXPECT_EQ(provider.shows, 1);
  // The pause screen replaces the place; a tap keeps it.
  MainAdSystem::processEvent(MainAdSystem::kEventPauseOpened);
  EXPECT_EQ(Preferences::sharedInstance->getInt(ANLTCS_AD_SHOWN_PLACE), 2);
  MainAdSystem::processEvent(MainAdSystem::kEventBannerPressed);
  EXPECT_EQ(Preferences::sharedInstance->getInt(ANLTCS_AD_SHOWN_PLACE), 2);

  // Left with animation, the banner fades out and goes when its fade ends.
  BaseElement* shown = MainAdSystem::currentBanner();
  QvRef<BaseElement> keep(shown);
  MainAdSystem::closeBanner();
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
  EXPECT_FALSE(MainAdSystem::isAdLoaded());
  EXPECT_TRUE(shown->isTimelinePlaying(NativeAd::kFadeOut));
  EXPECT_FALSE(shown->isMarkedForRemoval());
  shown->update(0.3f);
  EXPECT_TRUE(shown->isMarkedForRemoval());
  EXPECT_EQ(traced, (std::vector<std::string>{"ad shown native", "ad closed native value 0", "ad shown native",
                                              "ad closed native value 0"}));
}

// A new ad replaces the banner shown; the application's pause takes it away and its return brings
// it back once the restore has run.
TEST_F(NativeAdsTest, ANewAdReplacesTheBannerAndAPauseBringsItBackAfterward) {
  counting();
  BaseElement* first = showLoaded(MainAdSystem::kEventPauseOpened);
  ASSERT_NE(first, nullptr);
  MainAdSystem::onNativeAdLoaded();
  ASSERT_NE(MainAdSystem::currentBanner(), nullptr);
  EXPECT_NE(MainAdSystem::currentBanner(), first);
  EXPECT_TRUE(first->isMarkedForRemoval()) << "replaced at once";

  MainAdSystem::processEvent(MainAdSystem::kEventApplicationPaused);
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationResumed);
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr) << "the first return arms the restore only";
  MainAdSystem::processEvent(MainAdSystem::kEventRestoreFinished);
  EXPECT_NE(MainAdSystem::currentBanner(), nullptr);
}

// The root going with its screens: the banner is let go at once, without a fade or a trace, and
// a restore after it shows nothing in the screen that went.
TEST_F(NativeAdsTest, TheRootGoingLetsTheBannerGoAndForgetsItsScreen) {
  counting();
  BaseElement* banner = showLoaded(MainAdSystem::kEventPauseOpened);
  ASSERT_NE(banner, nullptr);
  const QvRef<BaseElement> watched(banner);
  const int32_t held = banner->count;
  traced.clear();
  MainAdSystem::forgetScreens();
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
  EXPECT_EQ(banner->count, held - 1) << "the ad system's reference is given back";
  EXPECT_FALSE(banner->isTimelinePlaying(NativeAd::kFadeOut));
  EXPECT_TRUE(traced.empty());

  ASSERT_NE(showLoaded(MainAdSystem::kEventPauseOpened), nullptr);
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationPaused);
  MainAdSystem::forgetScreens();
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationResumed);
  MainAdSystem::processEvent(MainAdSystem::kEventRestoreFinished);
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
}

// The switch absent or 0, or the no-ads bundle owned: nothing shows, a shown banner goes at the
// next event, and nothing is fetched.
TEST_F(NativeAdsTest, TheSwitchOffOrTheBundleOwnedShowNothingAndRemoveAShownBanner) {
  CountingProvider& p = counting();
  struct Case {
    const char* name;
    std::string switchValue;
    bool owned;
  };
  const Case cases[] = {{"switch absent", "", false}, {"switch 0", "0", false}, {"switch 2", "2", false},
                        {"bundle owned", "1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSwitch("1");
    bundle.owned = false;
    MainAdSystem::resetForTests();
    ASSERT_NE(showLoaded(MainAdSystem::kEventResultShown), nullptr);
    setSwitch(c.switchValue);
    bundle.owned = c.owned;
    p.fetches = 0;
    MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
    EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
    for (int32_t event : {2, 27, 4, 14}) EXPECT_FALSE(MainAdSystem::processEvent(event));
    MainAdSystem::onNativeAdLoaded();
    EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
    EXPECT_EQ(p.fetches, 0);
  }
}

// ---- The mediation network's native ads -------------------------------------------------------

class MediatedNativeAdTest : public NativeAdsTest {
 protected:
  void SetUp() override {
    NativeAdsTest::SetUp();
    ASSERT_TRUE(server.running());
    NetworkAdSources::install(server.url(), 1.0f);
    Platform::Ads::setPresenter(&pages);
  }
  // Runs the main loop's answers for a while of real time.
  static void runFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      if (QvF::MainThread::runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static KREL2NativeAd* wrapper() { return MediatedNativeAd::instance().wrapper(); }
  static int32_t state() { return wrapper() ? wrapper()->state() : -1; }
  bool settled() {
    return pumpMainThreadUntil([] { return state() == KREL2NativeAd::kValid || state() == KREL2NativeAd::kFailed; });
  }
  int admin(const std::string& target, const std::string& body = "") {
    const httplib::Result result = httplib::Client("127.0.0.1", server.port()).Post(target, body, "text/plain");
    return result ? result->status : 0;
  }
  // The server's count of impressions or clicks over every ad.
  int reported(const std::string& what) {
    const httplib::Result result = httplib::Client("127.0.0.1", server.port()).Get("/admin/ads/native");
    Json::Value body;
    Json::Reader().parse(result ? result->body : "", body);
    int total = 0;
    for (const Json::Value& count : body[what]) total += count.asInt();
    return total;
  }
  // A tap at a fraction of the banner's size (the atlas is not loaded here, nor is it drawn: the
  // banner gets a size and a place of its own).
  static void tapBanner(BaseElement* banner, float fx, float fy) {
    banner->setSize(300, 100);
    banner->calculateDrawPosition(true);
    banner->worldMatrix = Matrix3x3::identity();  // drawn without a transform
    const float x = banner->drawX + banner->width * fx, y = banner->drawY + banner->height * fy;
    banner->onTouchDown(x, y, 0);
    banner->onTouchUp(x, y, 0);
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path()};
  PagePresenter pages;
};

TEST_F(MediatedNativeAdTest, AFetchedAdShowsOnTheResultScreenAndReportsOneImpressionAndItsClicks) {
  MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
  EXPECT_EQ(state(), KREL2NativeAd::kDownloading);
  ASSERT_TRUE(settled());
  ASSERT_EQ(state(), KREL2NativeAd::kValid);
  EXPECT_TRUE(NativeAdsMgr::instance().isReady());
  const NativeAdRecord* record = MediatedNativeAd::instance().record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->title, "Garden Hop");
  EXPECT_EQ(record->adId, md5Hex(record->title.data(), record->title.size()));
  ASSERT_NE(record->icon, nullptr);
  EXPECT_EQ(record->icon->width, 128);

  EXPECT_FALSE(MainAdSystem::processEvent(MainAdSystem::kEventPauseLeft));
  EXPECT_TRUE(MainAdSystem::processEvent(MainAdSystem::kEventResultShown));
  BaseElement* banner = MainAdSystem::currentBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(wrapper()->impressionLogged());
  // Shown again, the same download reports no second impression.
  MainAdSystem::processEvent(MainAdSystem::kEventResultLeft);
  MainAdSystem::processEvent(MainAdSystem::kEventResultShown);
  banner = MainAdSystem::currentBanner();
  ASSERT_NE(banner, nullptr);

  // Above the click area (the upper 40 %) or left of it (the left 10 %) a tap is no click.
  tapBanner(banner, 0.5f, 0.3f);
  tapBanner(banner, 0.05f, 0.9f);
  runFor(std::chrono::milliseconds(200));
  EXPECT_EQ(pages.closed, nullptr);
  EXPECT_EQ(reported("click"), 0);
  tapBanner(banner, 0.9f, 0.9f);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return pages.closed != nullptr; }));
  EXPECT_EQ(pages.seconds, std::vector<double>{Platform::Ads::MediationNativeAd::kPageSeconds});
  EXPECT_TRUE(pumpMainThreadUntil([&] { return reported("click") == 1; }));
  EXPECT_EQ(reported("impression"), 1);
  // While the page shows no refresh comes; closed after the refresh was due, the next download
  // waits 3 s.
  QvF::Clock::advance(30);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  EXPECT_EQ(state(), KREL2NativeAd::kValid);
  pages.closed(true);
  QvF::Clock::advance(2.9);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  EXPECT_EQ(state(), KREL2NativeAd::kValid);
  QvF::Clock::advance(0.2);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  EXPECT_EQ(state(), KREL2NativeAd::kDownloading);
  EXPECT_FALSE(wrapper()->impressionLogged());
}

TEST_F(MediatedNativeAdTest, TheAdIsDownloadedAgainEveryTwentyFiveSecondsAndReplacesTheBanner) {
  MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
  ASSERT_TRUE(settled());
  MainAdSystem::processEvent(MainAdSystem::kEventResultShown);
  BaseElement* first = MainAdSystem::currentBanner();
  ASSERT_NE(first, nullptr);
  EXPECT_DOUBLE_EQ(wrapper()->timerEvent(), QvF::Clock::now() + KREL2NativeAd::kRefreshSeconds);
  QvF::Clock::advance(24.9);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  EXPECT_EQ(state(), KREL2NativeAd::kValid);
  QvF::Clock::advance(0.2);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  EXPECT_EQ(state(), KREL2NativeAd::kDownloading);
  ASSERT_TRUE(settled());
  EXPECT_EQ(MediatedNativeAd::instance().record()->title, "Bakers &amp;amp; Builders: a town of cakes");
  ASSERT_NE(MainAdSystem::currentBanner(), nullptr);
  EXPECT_NE(MainAdSystem::currentBanner(), first);
}

// The close button's every third press offers the no-ads bundle; every press takes the banner
// away. The banners take the frames 9, 11, 10 in turn.
TEST_F(MediatedNativeAdTest, TheCloseButtonOffersTheBundleEveryThirdPressAndTheFramesTakeTurns) {
  MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
  ASSERT_TRUE(settled());
  std::vector<int> offersAfter;
  std::vector<int32_t> frames;
  for (int press = 1; press <= 9; ++press) {
    // The pause screen asks first; later the ad, loaded again as after a refresh, shows itself.
    if (press == 1) {
      ASSERT_TRUE(MainAdSystem::processEvent(MainAdSystem::kEventPauseOpened));
    } else {
      MainAdSystem::onNativeAdLoaded();
    }
    BaseElement* banner = MainAdSystem::currentBanner();
    ASSERT_NE(banner, nullptr);
    // The touch element's layout holds the plate, then the frame.
    BaseElement* layout = banner->getChild(0)->getChild(0);
    frames.push_back(static_cast<Image*>(layout->getChild(1))->quad);
    auto* close = dynamic_cast<Button*>(banner->getChild(1)->getChild(0));
    ASSERT_NE(close, nullptr);
    close->delegate->onButtonPressed(close->buttonID);
    EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
    offersAfter.push_back(bundle.offers);
  }
  EXPECT_EQ(offersAfter, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
  EXPECT_EQ(frames, (std::vector<int32_t>{9, 11, 10, 9, 11, 10, 9, 11, 10}));
  EXPECT_EQ(Preferences::sharedInstance->getInt(PREFS_DISABLE_AD_POPUP_VIEWS), 9);
  Preferences::sharedInstance->setInt(9999, PREFS_DISABLE_AD_POPUP_VIEWS, false);
  MainAdSystem::onNativeAdLoaded();
  ASSERT_NE(MainAdSystem::currentBanner(), nullptr);
  auto* close = dynamic_cast<Button*>(MainAdSystem::currentBanner()->getChild(1)->getChild(0));
  close->delegate->onButtonPressed(close->buttonID);
  EXPECT_EQ(Preferences::sharedInstance->getInt(PREFS_DISABLE_AD_POPUP_VIEWS), 0) << "counted modulo 10000";
}

// Answers that give nothing to show: the banner stays away, the next event fetches again.
TEST_F(MediatedNativeAdTest, BadAnswersShowNothingAndTheNextEventFetchesAgain) {
  const std::string site = QvF::AppConfiguration::instance().adNativeSitePhone;
  struct Case {
    const char* name;
    std::string target, body;
  };
  const Case cases[] = {
      {"no fill", "/admin/ads?native=" + site + "&fill=no", ""},
      {"malformed", "/admin/fault?count=1&path=/ads/native", "{\"fill\": tr"},
      {"another shape", "/admin/fault?count=1&path=/ads/native", "[1]"},
      {"error", "/admin/fault?count=1&status=500&path=/ads/native", ""},
      {"slow past the time-out", "/admin/fault?count=1&delay=1500&path=/ads/native", ""},
      {"icon no picture", "/admin/fault?count=1&path=/ads/native/icon", "not a picture"},
      {"icon missing", "/admin/fault?count=1&status=404&path=/ads/native/icon", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainAdSystem::resetForTests();
    MediatedNativeAd::instance().resetForTests();
    traced.clear();
    ASSERT_EQ(admin(c.target, c.body), 200);
    MainAdSystem::processEvent(MainAdSystem::kEventPauseOpened);  // asks for an ad
    ASSERT_TRUE(settled());
    EXPECT_EQ(state(), KREL2NativeAd::kFailed);
    EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
    EXPECT_EQ(traced, std::vector<std::string>{"ad failed native"});
    MainAdSystem::processEvent(MainAdSystem::kEventPauseLeft);
    ASSERT_EQ(admin("/admin/reset"), 200);
    MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
    ASSERT_TRUE(settled());
    EXPECT_EQ(state(), KREL2NativeAd::kValid);
    EXPECT_EQ(MainAdSystem::currentBanner(), nullptr) << "fetched, not shown outside the screens";
  }
}

// An icon that arrives after the pause screen closed shows nothing; one shown banner disappears
// when the next download fails.
TEST_F(MediatedNativeAdTest, AnAdArrivingAfterThePauseClosedShowsNothingAndAFailureRemovesTheBanner) {
  ASSERT_EQ(admin("/admin/fault?count=1&delay=300&path=/ads/native/icon"), 200);
  MainAdSystem::processEvent(MainAdSystem::kEventPauseOpened);
  MainAdSystem::processEvent(MainAdSystem::kEventPauseLeft);
  ASSERT_TRUE(settled());
  EXPECT_EQ(state(), KREL2NativeAd::kValid);
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);

  MainAdSystem::processEvent(MainAdSystem::kEventResultShown);
  BaseElement* banner = MainAdSystem::currentBanner();
  ASSERT_NE(banner, nullptr);
  QvRef<BaseElement> keep(banner);
  ASSERT_EQ(admin("/admin/fault?count=1&path=/ads/native/icon", "not a picture"), 200);
  QvF::Clock::advance(KREL2NativeAd::kRefreshSeconds + 0.1);
  QvF::TimerQueue::instance().runDue(QvF::Clock::now());
  ASSERT_TRUE(settled());
  EXPECT_EQ(state(), KREL2NativeAd::kFailed);
  EXPECT_EQ(MainAdSystem::currentBanner(), nullptr);
  EXPECT_TRUE(banner->isTimelinePlaying(NativeAd::kFadeOut));
}

// The wrapper gone while its icon is on the network's thread: the answer finds nothing to call.
TEST_F(MediatedNativeAdTest, AWrapperReplacedWhileItsIconIsUnderWayHearsNothing) {
  ASSERT_EQ(admin("/admin/fault?count=1&delay=300&path=/ads/native/icon"), 200);
  MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
  runFor(std::chrono::milliseconds(100));
  MediatedNativeAd::instance().resetForTests();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  while (QvF::MainThread::runPending() > 0) {
  }
  EXPECT_EQ(MediatedNativeAd::instance().record(), nullptr);
  EXPECT_FALSE(MainAdSystem::isAdLoaded());
}

}  // namespace
