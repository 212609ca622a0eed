// The root controller over the stand-in screens: the switch table, refusals, the screens' life,
// the landing, launch targets, pause during loading and the launches' steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/social/ServerConfigManager.h"
#include "game/map/ChestConfig.h"
#include "game/ads/AdConfig.h"
#include "game/ads/AdSystem.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/ads/Krel2BannerSystemListener.h"
#include "game/media/SeamLog.h"
#include "game/map/MapStructure.h"
#include "game/progress/Missions.h"
#include "tests/game/progress/MissionTestSupport.h"
#include "game/menus/store/StoreViewController.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "game/menus/GameController.h"
#include "game/menus/Krel2RootController.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "platform/Identifiers.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/GameTestSupport.h"
#include "tests/qvframework/resources/LocalHttpServer.h"

namespace {

namespace Functionality = QvNative::ApplicationFunctionality;

class Krel2RootControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    watcher = RoadTrace::watch([this](const std::string& line) {
      if (line.rfind("screen", 0) == 0) road.push_back(line);
    });
  }
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    GameTest::TearDown();
  }
  // Launched and landed (on the menu unless the intro is wanted), past the start-up screen's
  // wait and without its first-launch popup.
  void launchAndLand(bool intro = false) {
    launch();
    prefs()->setBool(intro, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(kSwitchFrames);
    road.clear();
  }
  int32_t active() const { return root()->activeChildView ? root()->getChildViewIndex(root()->activeChildView) : -1; }
  // The number under key in the screen parameters, -1 when none.
  int32_t param(const char32_t* key, std::size_t length) const {
    QvDictionary* params = root()->getScreenParams();
    auto* number = params ? dynamic_cast<QvNumber*>(params->objectForKey(operator""_qs(key, length))) : nullptr;
    return number ? number->intValue() : -1;
  }

  // The menu shows the store: a "skipToTheStore" parameter reached it.
  bool storeOpenOnMenu() const {
    View* menu = active() == 2 ? root()->getChildView(2) : nullptr;
    return menu && dynamic_cast<StoreViewController*>(menu->getActiveChildView());
  }

  std::vector<std::string> road;
  int32_t watcher = 0;
};

TEST_F(Krel2RootControllerTest, EverySwitchTakesTheTransitionAndMusicOfItsPair) {
  const struct {
    int32_t from, to;
    const char* line;
  } cases[] = {
      {2, 3, "screen 2 -> 3 white music stopped"},     {9, 3, "screen 9 -> 3 white music stopped"},
      {3, 9, "screen 3 -> 9 white music stopped"},     {3, 2, "screen 3 -> 2 white music stopped"},
      {3, 3, "screen 3 -> 3 white music kept"},        {3, 10, "screen 3 -> 10 white music stopped"},
      {10, 3, "screen 10 -> 3 white music stopped"},   {2, 7, "screen 2 -> 7 aperture music stopped"},
      {2, 8, "screen 2 -> 8 aperture music stopped"},  {2, 9, "screen 2 -> 9 aperture music kept"},
      {7, 2, "screen 7 -> 2 aperture music stopped"},  {8, 2, "screen 8 -> 2 aperture music stopped"},
      {9, 2, "screen 9 -> 2 aperture music kept"},     {9, 7, "screen 9 -> 7 aperture music stopped"},
      {9, 8, "screen 9 -> 8 aperture music stopped"},  {7, 9, "screen 7 -> 9 aperture music stopped"},
      {8, 9, "screen 8 -> 9 aperture music stopped"},  {9, 10, "screen 9 -> 10 aperture music kept"},
      {10, 9, "screen 10 -> 9 aperture music kept"},   {9, 11, "screen 9 -> 11 aperture music kept"},
      {11, 9, "screen 11 -> 9 aperture music kept"},   {7, 8, "screen 7 -> 8 aperture music stopped"},
      {2, 11, "screen 2 -> 11 aperture music stopped"},
  };
  launchAndLand();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    root()->showChildView(c.from);
    frames(kSwitchFrames);
    ASSERT_EQ(active(), c.from);
    road.clear();
    EXPECT_TRUE(root()->showScreen(c.to, nullptr));
    frames(kSwitchFrames);
    EXPECT_EQ(active(), c.to);
    EXPECT_THAT(road, ::testing::ElementsAre(c.line));
  }
}

// A switch asked for while another runs is refused, said in the trace and answered false, so the
// caller spends nothing for it.
TEST_F(Krel2RootControllerTest, ASwitchDuringATransitionIsRefusedAndTraced) {
  launchAndLand();
  ASSERT_TRUE(root()->showScreen(3, nullptr));  // a white fade
  frames(2);
  EXPECT_FALSE(root()->showScreen(9, nullptr));
  EXPECT_FALSE(root()->showScreenThroughCompass(9, nullptr));
  EXPECT_THAT(road, ::testing::ElementsAre("screen 2 -> 3 white music stopped", "screen refused 2 -> 9",
                                           "screen refused 2 -> 9"));
  frames(kSwitchFrames);
  EXPECT_EQ(active(), 3);
}

// Passing screens are made before they show and removed when hidden; the level screen is made
// once and kept, with its map loader.
TEST_F(Krel2RootControllerTest, PassingScreensComeAndGoTheLevelScreenStays) {
  launchAndLand();
  EXPECT_NE(root()->getChildView(2), nullptr);
  EXPECT_EQ(root()->getChildView(3), nullptr);
  root()->showScreen(9, nullptr);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->getChildView(2), nullptr);
  ASSERT_NE(root()->getChildView(9), nullptr);
  SeamLog::clear();
  root()->showScreen(3, nullptr);
  frames(kSwitchFrames);
  View* level = root()->getChildView(3);
  ASSERT_NE(level, nullptr);
  EXPECT_NE(root()->getChildView(6), nullptr);
  EXPECT_EQ(root()->getChildView(9), nullptr);
  root()->showScreen(9, nullptr);
  frames(kSwitchFrames);
  root()->showScreen(3, nullptr);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->getChildView(3), level);
  EXPECT_THAT(SeamLog::calls(), ::testing::Contains("QvMapLoader load 1 0").Times(1));
}

TEST_F(Krel2RootControllerTest, TheLandingGoesToBlitzATargetTheIntroOrTheMenu) {
  struct Case {
    const char* name;
    bool blitz;
    int32_t target;
    bool intro;
    int32_t screen;
    int32_t store;     // "skipToTheStore", -1 none
    int32_t missions;  // "openMissions", -1 none
  };
  std::vector<Case> cases = {{"blitz", true, 0, true, 10, -1, -1},
                             {"intro", false, 0, true, 3, -1, -1},
                             {"menu", false, 0, false, 2, -1, -1}};
  const int32_t screens[] = {9, 2, 2, 2, 2, 2, 2, 2, 9};
  for (int32_t target = 1; target <= 9; ++target) {
    const bool store = target == 3 || target == 4 || target == 5 || target == 8;
    cases.push_back({"target", false, target, true, screens[target - 1], store ? target : -1, target == 9 ? 1 : -1});
  }
  launchAndLand();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.target));
    root()->showChildView(11);  // away from every landing
    frames(kSwitchFrames);
    root()->setScreenParams(nullptr);
    prefs()->setBool(c.blitz, PREFS_LAUNCH_TO_BLITZ, false);
    prefs()->setBool(c.intro, PREFS_PLAY_INTRO, false);
    prefs()->setInt(4, PREFS_CURRENT_PACK, false);
    Functionality::setPendingLocalNotification(c.target);
    root()->onAfterStart();
    frames(kSwitchFrames);
    EXPECT_EQ(active(), c.screen);
    EXPECT_EQ(storeOpenOnMenu(), c.store >= 0);
    EXPECT_EQ(param(U"skipToTheStore", 14), -1);  // the menu took it
    EXPECT_EQ(param(U"openMissions", 12), c.missions);
    EXPECT_FALSE(prefs()->getBool(PREFS_LAUNCH_TO_BLITZ));
    EXPECT_EQ(root()->pendingLaunchTarget, 0);
    if (c.target) { EXPECT_EQ(Functionality::getPendingLocalNotification(false), 0); }
    if (c.screen == 3) { EXPECT_EQ(prefs()->getInt(PREFS_CURRENT_PACK), 0); }
    Functionality::clearPendingLocalNotification();
  }
}

TEST_F(Krel2RootControllerTest, LaunchTargetsRestartTheScreensTowardsTheirLanding) {
  // A cold start marks the start without a notification, consumed by the landing.
  launch();
  EXPECT_EQ(root()->pendingLaunchTarget, 6);
  prefs()->setBool(false, PREFS_PLAY_INTRO, false);
  prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
  frames(kSwitchFrames);
  EXPECT_EQ(root()->pendingLaunchTarget, 0);
  EXPECT_EQ(active(), 2);

  const struct {
    int32_t kind;
    int32_t screen;
    int32_t store, missions;
  } cases[] = {{3, 2, 8, -1}, {0, 2, -1, -1}, {7, 9, -1, 1}, {22, 9, -1, 1}, {38, 9, -1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const int32_t target = Krel2RootController::notificationToLaunchTarget(c.kind);
    Functionality::setPendingLocalNotification(target);
    EXPECT_TRUE(root()->requestLaunchTarget(target, true));
    frames(kSwitchFrames);
    EXPECT_EQ(active(), c.screen);
    EXPECT_EQ(storeOpenOnMenu(), c.store >= 0);
    EXPECT_EQ(param(U"skipToTheStore", 14), -1);  // the menu took it
    EXPECT_EQ(param(U"openMissions", 12), c.missions);
    EXPECT_EQ(root()->pendingLaunchTarget, 0);
    root()->setScreenParams(nullptr);
  }
  // Kind 2 leads to the map: already there, nothing restarts.
  View* map = root()->getChildView(9);
  EXPECT_FALSE(root()->requestLaunchTarget(Krel2RootController::notificationToLaunchTarget(2), true));
  EXPECT_EQ(root()->getChildView(9), map);
  // One target at a time.
  root()->pendingLaunchTarget = 7;
  EXPECT_FALSE(root()->requestLaunchTarget(9, true));
}

// A pause while the loading screen goes to a level screen not made yet pauses that screen as
// soon as it is made; a level running in front is paused at once, one showing its result never.
TEST_F(Krel2RootControllerTest, APauseDuringLoadingPausesTheLevelScreenWhenItIsMade) {
  launchAndLand();
  ASSERT_EQ(root()->getChildView(3), nullptr);
  root()->showScreen(3, nullptr);
  int guard = 0;
  while (!(active() == 4 && root()->isTransitionInProgress()) && ++guard < 60) frames(1);
  ASSERT_LT(guard, 60);
  root()->onApplicationPause();
  EXPECT_TRUE(root()->pauseGameWhenCreated);
  root()->onApplicationResume();
  frames(kSwitchFrames);
  auto* level = dynamic_cast<GameController*>(root()->getChildView(3));
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->isPaused());
  EXPECT_FALSE(root()->pauseGameWhenCreated);
  GameState::instance().resume();
  ASSERT_FALSE(level->isPaused());
  root()->onApplicationPause();
  EXPECT_TRUE(level->isPaused());
  // Won, the level shows its result: leaving the game does not pause it under the result.
  root()->onApplicationResume();
  GameState::instance().resume();
  GameState::instance().win();
  ASSERT_TRUE(level->isResultScreenVisible());
  root()->onApplicationPause();
  EXPECT_FALSE(level->isPaused());
  EXPECT_FALSE(level->getPauseScreen()->isShown());
}

// The first launch counts a session, writes its cohort and leaves Game Center; the second
// counts again and starts it.
TEST_F(Krel2RootControllerTest, TheFirstAndSecondLaunchesCountSessionsAndStartGameCenterSecond) {
  SeamLog::clear();
  launch();
  EXPECT_EQ(prefs()->getInt(PREFS_SESSION_COUNT), 1);
  EXPECT_NE(prefs()->getInt(PREFS_COHORT_NUMBER), 0);
  EXPECT_TRUE(prefs()->getBool(PREFS_OPEN_PROMOBANNER));
  EXPECT_THAT(SeamLog::calls(), ::testing::Not(::testing::Contains("GameCenterBridge init")));
  prefs()->save();
  quit();
  SeamLog::clear();
  launch();
  EXPECT_EQ(prefs()->getInt(PREFS_SESSION_COUNT), 2);
  EXPECT_THAT(SeamLog::calls(), ::testing::Contains("GameCenterBridge init"));
}

// The launch installs the network ad logic; once ads are off for good, the next launch installs
// the base rule alone.
TEST_F(Krel2RootControllerTest, TheLaunchInstallsTheAdLogicThatTheAdsSwitchAsks) {
  launch();
  EXPECT_NE(ExtInterstitial::AdSystem::mainAdLogic(), nullptr);
  ExtInterstitial::AdSystem::shutdown();
  prefs()->save();
  quit();
  launch();
  ASSERT_NE(ExtInterstitial::AdSystem::adLogic(), nullptr);
  EXPECT_EQ(ExtInterstitial::AdSystem::mainAdLogic(), nullptr);
  EXPECT_EQ(ExtInterstitial::AdSystem::adLogic()->whatToDo(34), ExtInterstitial::AdLogic::kNoAd);
}

// A suspended root runs nothing: the start-up screen does not end.
TEST_F(Krel2RootControllerTest, ASuspendedRootUpdatesNothing) {
  launch();
  prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
  root()->onApplicationPause();
  for (int i = 0; i < 30; ++i) root()->update(1.0f / 60);
  EXPECT_EQ(root()->getChildView(4), nullptr);  // no landing yet
  root()->onApplicationResume();
  frames(kSwitchFrames);
  EXPECT_NE(root()->getChildView(4), nullptr);
}

// Runs main-thread tasks until one ran after the server had answered `served` requests (the
// tracker's reply), for about five seconds at most.
template <typename Served>
bool pumpUntilReplied(Served served) {
  for (int round = 0; round < 5000; ++round) {
    const bool answered = served();
    if (QvF::MainThread::runPending() > 0 && answered) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Runs main-thread tasks until `done` holds after one of them, for about five seconds at most.
template <typename Done>
bool pumpUntil(Done done) {
  for (int round = 0; round < 5000; ++round) {
    QvF::MainThread::runPending();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The install tracker on a local server: nothing is sent without an address (the default); a
// failed answer leaves the install untracked for the next try; an answer of 200 tracks it, kept
// across launches, and later launches send nothing; a reply for another address changes nothing.
TEST_F(Krel2RootControllerTest, TheInstallIsTrackedOnceAgainstTheConfiguredAddress) {
  ASSERT_TRUE(Krel2RootController::installTrackerUrl.empty());
  std::atomic<int> requests{0};
  std::atomic<int> status{500};
  std::mutex queryMutex;
  std::string query;
  LocalHttpServer server([&](LocalHttpServer& target) {
    target.server.Get("/install", [&](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard<std::mutex> lock(queryMutex);
        query = request.target.substr(request.target.find('?') + 1);
      }
      response.status = status.load();
      ++requests;
    });
  });
  launchAndLand();
  EXPECT_FALSE(prefs()->getBool(PREFS_INSTALL_TRACKED));

  struct Restore {
    ~Restore() { Krel2RootController::installTrackerUrl.clear(); }
  } restore;
  Krel2RootController::installTrackerUrl = server.url("/install?");
  root()->loaderFinished(nullptr, QvString::createWithStdString("http://127.0.0.1:1/install?"), true);
  root()->loaderFinished(nullptr, server.qurl("/install?x=1"), false);
  EXPECT_FALSE(prefs()->getBool(PREFS_INSTALL_TRACKED)) << "a foreign or failed reply tracks nothing";

  for (const int answer : {500, 200}) {
    SCOPED_TRACE(answer);
    status = answer;
    const int before = requests.load();
    root()->trackInstall();
    ASSERT_TRUE(pumpUntilReplied([&] { return requests.load() > before; }));
    EXPECT_EQ(prefs()->getBool(PREFS_INSTALL_TRACKED), answer == 200);
    std::lock_guard<std::mutex> lock(queryMutex);
    EXPECT_EQ(query, QvNative::getDeviceParameters()->toStdString());
  }
  quit();
  launchAndLand();
  frames(30);
  EXPECT_TRUE(prefs()->getBool(PREFS_INSTALL_TRACKED));
  EXPECT_EQ(requests.load(), 2);
}

// Activation registers the server configuration's consumers and asks for it; every return to the
// foreground asks again. The chests and the ads read their sections of each reply.
TEST_F(Krel2RootControllerTest, TheServerConfigurationIsAskedAtActivationAndInTheForegroundAndReachesItsConsumers) {
  std::atomic<int> requests{0};
  LocalHttpServer server([&](LocalHttpServer& target) {
    target.server.Get("/config-server/xml-config", [&](const httplib::Request&, httplib::Response& response) {
      const int n = ++requests;
      response.set_content("<response seq='" + std::to_string(n) + "'><parameters><ad_config><recovery>"
                           "<video_ad energy='" + std::to_string(n) + "' money='9'/></recovery></ad_config>"
                           "<chest_config><small><hint min='7' max='7' probab='100'/></small></chest_config></parameters></response>",
                           "text/xml");
    });
  });
  struct Restore {
    ~Restore() {
      ServerConfigManager::setServerUrl("");
      ServerConfigManager::resetInstance();
      AdConfig::instance().clear();
      ChestConfig::instance().parse(nullptr);
    }
  } restore;
  ServerConfigManager::resetInstance();
  ServerConfigManager::setServerUrl(server.url(""));
  const auto traced = [&](const std::string& line) {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
  };
  launchAndLand();
  ASSERT_TRUE(pumpUntil([&] { return traced("server config received seq 1"); }));
  EXPECT_EQ(AdConfig::instance().energyFor("video_ad", 5), 1);
  EXPECT_EQ(ChestConfig::instance().table(ChestConfig::kSmall).size(), 1u);

  root()->onApplicationPause();
  root()->onApplicationResume();
  ASSERT_TRUE(pumpUntil([&] { return traced("server config received seq 2"); }));
  EXPECT_EQ(AdConfig::instance().energyFor("video_ad", 5), 2);
  EXPECT_EQ(prefs()->getString(U"SERVER_CONFIG_SEQ"_qs)->toStdString(), "2");
}

// Activation reads the store and the world map from the bundle (no content server is given),
// registers the banner listener and lets the age gate read the banner system.
TEST_F(Krel2RootControllerTest, ActivationReadsTheBundledCopiesAndRegistersTheBannerListener) {
  MapStructure::resetInstance();
  SeamLog::clear();
  launch();
  EXPECT_THAT(trace, ::testing::IsSupersetOf({"fetch failed store.xml", "fetch failed !_MapSelectController.xml"}));
  EXPECT_THAT(trace, ::testing::Contains(::testing::StartsWith("store config ")));
  EXPECT_NE(root()->storeParser, nullptr);
  ASSERT_NE(root()->bannerListener, nullptr);
  EXPECT_EQ(BannerSystemManager::instance()->getBannerSystem(4, 5), root()->bannerListener.get());
  EXPECT_EQ(root()->bannerListener->type, 4);
  EXPECT_EQ(root()->bannerListener->location, 5);
}

// The listener's callable fills the advertising id into the video-ad link and keeps it; a
// configuration without the link leaves the kept tag alone.
TEST_F(Krel2RootControllerTest, TheBannerListenerKeepsTheVideoAdLinkWithTheAdvertisingId) {
  launch();
  const struct {
    const char* name;
    const char* config;
    std::optional<std::string> advertisingId;
    const char* tag;
  } cases[] = {
      {"filled", "<c><bms_game_parameter_admarvel_vast_link>http://v?a=[advertising_id]&amp;b=[advertising_id]</bms_game_parameter_admarvel_vast_link></c>",
       std::string("AD-1"), "http://v?a=AD-1&b=AD-1"},
      {"no id", "<c><bms_game_parameter_admarvel_vast_link>x[advertising_id]y</bms_game_parameter_admarvel_vast_link></c>",
       std::nullopt, "xy"},
      {"id holding the placeholder", "<c><bms_game_parameter_admarvel_vast_link>[advertising_id]</bms_game_parameter_admarvel_vast_link></c>",
       std::string("[advertising_id]"), "[advertising_id]"},
      {"no link", "<c><other>1</other></c>", std::string("AD-1"), "[advertising_id]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::setAdvertisingIdentifier(c.advertisingId);
    XMLDocument* document = XMLDocument::create();
    ASSERT_TRUE(document->parseBytes(c.config, std::string(c.config).size()));
    root()->bannerListener->applyConfig(document->root);
    QvString* tag = prefs()->getString(PLAYER_VAST_TAG);
    EXPECT_EQ(tag ? tag->toStdString() : "", c.tag);
  }
  Platform::setAdvertisingIdentifier(std::nullopt);
}

// Each frame refills the energy and updates the missions; a suspended root does neither.
TEST_F(Krel2RootControllerTest, TheFrameUpdatesTheMissionsUnlessSuspended) {
  launchAndLand();
  auto& missions = Missions::Manager::instance().missions;
  const int64_t now = Missions::nowSeconds();
  // An update keeps three of four open missions.
  root()->onApplicationPause();
  for (int32_t id = 1; id <= 4; ++id) addActiveMission(missionDefinition(id, now - 10, now + id * 1000));
  frames(5);
  EXPECT_EQ(missions.size(), 4u);
  root()->onApplicationResume();
  frames(1);
  EXPECT_EQ(missions.size(), 3u);
}

// The map's popup choice reads whether the energy was empty, with no refill under way, at launch.
TEST_F(Krel2RootControllerTest, TheEnergyEmptyAtLaunchFlagNeedsNoEnergyAndNoRefillLevelAbove) {
  const struct {
    int32_t current, refuelLevel;
    bool empty;
  } cases[] = {{0, 0, true}, {0, 5, false}, {3, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.refuelLevel));
    launch();
    prefs()->setInt(c.current, ENERGY_CURRENT, false);
    prefs()->setInt(c.refuelLevel, ENERGY_REFUEL_LEVEL, false);
    prefs()->save();
    quit();
    launch();
    EXPECT_EQ(root()->energyEmptyAtLaunch, c.empty);
    quit();
  }
}

}  // namespace
