/*
 * Runs the banner manager and the daily banner system against a local server process and checks
 * what they request, keep in the caches folder and store in the preferences. A test fills a
 * temporary content folder, creates the singleton with instance(), which sends the first request,
 * and pumps the main thread until a trace line tells that the request ended. The server's log then
 * shows which feeder paths were asked for and how they were answered. A new start of the game is
 * played by resetting the singletons while the caches folder and the preferences stay. A
 * configuration meant for the first request must be offered before instance() is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/ads/DailyBannerSystem.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/server/AdNetwork.h"

namespace {

using ::testing::ElementsAre;

// One banner element of a feeder configuration.
std::string banner(int id, const std::string& type, const std::string& locations, int weight, int imageId) {
  // The values go in unescaped, so they must hold no quote, "&" or "<". Several locations are
  // given in one string, separated by commas. The url child is needed: an element without one is
  // not taken as a banner.
  return "<banner id='" + std::to_string(id) + "' type='" + type + "' location='" + locations + "' weight='" +
         std::to_string(weight) + "' image_id='" + std::to_string(imageId) + "'><url>lk:map</url>" +
         "<text><en>Play " + std::to_string(id) + "</en></text></banner>";
}

// The word "change" is what makes the manager take a reply as a new configuration; with another
// word, or none, the old one stays in force. The hash becomes XML text, so a caller whose hash
// holds "&" has to escape it first.
std::string configWith(const std::string& hash, const std::string& body) {
  return "<feeder><response>change</response><hash>" + hash + "</hash>" + body + "</feeder>";
}

// The daily-gift screen's place for packs, as it would install it: one file per pack in the caches
// folder, ready once the active banner's file is there.
class CachesPackStore : public DailyBannerSystem::PackStore {
 public:
  // Pack 70 becomes "pack_70" in the caches folder. The tests build the same name through cached()
  // to plant packs or look for them, so both must change together.
  std::string packPath(int32_t packId) override {
    return Platform::joinPath(Platform::cachesDirectory(), "pack_" + std::to_string(packId));
  }
  // The active banner is looked up at each call, so the answer follows a change of banner. Without
  // an active banner the answer is false, and so it is while its file is missing, which is what
  // holds back activateBanner() in the tests below.
  bool isActivePackReady() override {
    BaseBanner* active = DailyBannerSystem::instance()->getActiveBanner();
    return active && Platform::pathExists(packPath(active->packId));
  }
};

// Each test gets its own server, content folder and trace, as GoogleTest builds a new fixture
// object per test. The singletons, server address, time-out and device profile are global, so
// SetUp sets what the tests rely on and TearDown puts defaults back.
class BannerSystemManagerTest : public EngineTest {
 protected:
  // The pack store, the preferences and the server address have to be in place before a test first
  // calls instance(), because that call already reads them and sends a request. No singleton is
  // created here, so a test can still prepare files and preferences.
  void SetUp() override {
    EngineTest::SetUp();
    DailyBannerSystem::setPackStore(&packStore);
    ASSERT_TRUE(server.running());
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    // Fixes the game's language, which the first test expects in the query as "lang=fr", apart
    // from the device's own language in "locale".
    prefs->setString(U"fr"_qs, PREFS_LOCALE, false);
    BannerSystemManager::resetInstance();
    BannerSystemManager::setServerUrl(server.url());
    // Kept short so that the case with a delayed reply ends quickly. With a longer limit that
    // reply might arrive in time and be applied.
    BannerSystemManager::setTimeoutSeconds(0.5f);
    // Searching backwards from position 0 can match only at the start, so both conditions are
    // prefix tests. "banner config applied hash h1" is kept, while lines starting with "banner
    // daily " and those of other parts are dropped. The waiting helpers count these lines, so a
    // stray one would end a wait too early.
    watcher = RoadTrace::watch([this](const std::string& line) {
      // The configuration's own lines: the daily banner's come whenever its downloads end.
      if (line.rfind("banner ", 0) == 0 && line.rfind("banner daily ", 0) != 0) trace.push_back(line);
    });
    // An output stream creates no folders: without these two, the writes of pictures and packs
    // would fail silently and the feeder would have nothing to serve.
    std::filesystem::create_directories(content.file("banner_images"));
    std::filesystem::create_directories(content.file("banner_packs"));
  }
  // The watcher goes first because its callback writes into this object. The daily system is
  // dropped while its pack store is still set, and both singletons before the preferences are
  // released. The rest puts the global settings back for tests that run later in the same process.
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    DailyBannerSystem::resetInstance();
    DailyBannerSystem::setPackStore(nullptr);
    BannerSystemManager::resetInstance();
    BannerSystemManager::setServerUrl("");
    BannerSystemManager::setTimeoutSeconds(60.0f);
    Platform::setDeviceProfile(Platform::standardProfile(Platform::DeviceKind::Phone));
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }

  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a following request reads it. A second call replaces the earlier configuration.
  void offer(const std::string& config) const { std::ofstream(content.file("banner_config.xml"), std::ios::binary) << config; }
  // The feeder's file is named by the bare id, such as "banner_images/11", while the manager's
  // downloaded copy is "bannerimage_11" in the caches folder.
  void picture(int imageId, const std::string& bytes) const {
    std::ofstream(content.file("banner_images/" + std::to_string(imageId)), std::ios::binary) << bytes;
  }
  void drawnPicture(int imageId) const { picture(imageId, drawAdCreativePng("feeder-" + std::to_string(imageId), 64, 40)); }
  static std::string cached(const std::string& name) { return Platform::joinPath(Platform::cachesDirectory(), name); }

  // The manager's first request (made by instance()), run to its end.
  BannerSystemManager* start() {
    // Counted before instance(), so that a line traced during the call is not missed. The manager
    // must not exist yet: an existing one is just returned, sends nothing, and the wait would
    // fail.
    const std::size_t before = trace.size();
    BannerSystemManager* manager = BannerSystemManager::instance();
    waitForTrace(before);
    return manager;
  }
  // Needs a manager that is not loading. While it loads, requestConfig() sends nothing, no line is
  // traced and the wait fails; the failed-picture test therefore calls requestConfig() directly.
  void ask() {
    const std::size_t before = trace.size();
    BannerSystemManager::instance()->requestConfig();
    waitForTrace(before);
  }
  // A fatal assertion leaves only the function it stands in. After a failed wait the test body
  // goes on, and its own checks then report the state it finds.
  void waitForTrace(std::size_t before) {
    ASSERT_TRUE(pumpMainThreadUntil([&] { return trace.size() > before; })) << "the feeder request never ended";
  }
  // Tells the server to spoil a reply on the given path, by a status, a delay, a slow transfer or
  // another body. The tests count on a fault being used up by one request: the next one on that
  // path gets the normal answer.
  void fault(const std::string& query, const std::string& body = "") const {
    httplib::Client("127.0.0.1", server.port()).Post("/admin/fault?" + query, body, "text/plain");
  }
  // The feeder requests the server saw since the last call, as "PATH?QUERY STATUS".
  std::vector<std::string> feederRequests() const {
    // The log is read and then emptied, so a call also serves to discard the requests of a
    // preparing step. Call it once the requests of interest have ended. If the log cannot be read,
    // the list is empty.
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Get("/admin/log");
    client.Post("/admin/reset", "", "text/plain");
    std::vector<std::string> lines;
    std::istringstream text(reply ? reply->body : "");
    for (std::string line; std::getline(text, line);) {
      // Cuts the leading "GET " and the last field. In a line "GET /feeder/images?id=11 200 X" the
      // last space is at 28, so 24 characters from position 4 remain: "/feeder/images?id=11 200".
      if (line.rfind("GET /feeder/", 0) == 0) lines.push_back(line.substr(4, line.rfind(' ') - 4));
    }
    return lines;
  }
  // The status stays at the end, which is why expected queries finish in " 200" or " 404". Without
  // a "?" the search gives npos, adding 1 wraps to 0, and the whole text is returned.
  static std::string query(const std::string& request) { return request.substr(request.find('?') + 1); }

  CachesPackStore packStore;
  TempDir content;
  // Must stay declared after content, because members are built in the order of declaration and
  // this one passes content's path to the new process.
  ServerProcess server{KREL2_SERVER, dataDir.path(), "--content " + content.path()};
  Preferences* prefs = nullptr;
  int32_t watcher = 0;
  // Grows through the whole test and is never cleared. Waiting for it to be non-empty therefore
  // works only for a test's first request; later waits compare sizes.
  std::vector<std::string> trace;
};

// The query is compared as a whole, so the order and the encoding of the parameters are checked
// too: the comma of "iPad2,5" must arrive as "%2C". Values that depend on the machine, such as the
// time zone, come from the same getters. No configuration is on offer, hence the status 404, and
// none is kept, hence the hash 0.
TEST_F(BannerSystemManagerTest, TheFirstRequestCarriesTheDeviceAndTheHashZero) {
  Platform::DeviceProfile profile = Platform::standardProfile(Platform::DeviceKind::Phone);
  profile.model = "iPad2,5";
  Platform::setDeviceProfile(profile);
  // The device data may have been cached under the former profile; without this the query could
  // still carry the old model.
  QvNative::forgetCachedDeviceInfo();
  start();
  const std::vector<std::string> requests = feederRequests();
  ASSERT_EQ(requests.size(), 1u);
  const auto text = [](QvString* value) { return value ? value->toStdString() : std::string(); };
  EXPECT_EQ(query(requests[0]),
            std::string("app=") + (QvNative::isIPad() ? "krel2_f2p_hd" : "krel2_f2p") +
                "&platform=iphone&d=curtain:640x400,interstitial:768x1024,more_games:90x90,daily_gift:640x960&fv=3" +
                "&locale=" + text(QvNative::getPreferredLanguage()) + "&lang=fr&store=AppleAppStore&osversion=" +
                text(QvNative::getSystemVersion()) + "&version=" + text(QvNative::getAppShortVersion()) +
                "&tz=" + text(QvNative::getUtcOffsetString()) + "&net=" + std::to_string(QvNative::getReachabilityStatus()) +
                "&model=iPad2%2C5&hash=0&sister_apps= 404");
  EXPECT_THAT(trace, ElementsAre("banner config kept")) << "no configuration offered yet";
  EXPECT_TRUE(BannerSystemManager::instance()->isConfigFailed());
}

// A configuration is on offer, so an empty request log and an empty hash can only mean that
// nothing was sent. The network comes back right after instance() and nothing is pumped, so the
// request must have been given up inside that call.
TEST_F(BannerSystemManagerTest, OfflineNothingIsSentAndTheRequestCountsAsEnded) {
  offer(configWith("h1", ""));
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  BannerSystemManager* manager = BannerSystemManager::instance();
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  EXPECT_TRUE(manager->isConfigFailed());
  EXPECT_FALSE(manager->isLoading());
  EXPECT_TRUE(feederRequests().empty());
  EXPECT_EQ(manager->getHash(), "");
}

// In these rows the class decides the curtain, more-games and daily-gift sizes and the ratio
// decides the interstitial: 1.5 still gives 768x1024, 14/9 (about 1.56) already 640x1136. Classes
// 0 and 7 lie outside the range with a daily-gift size, so that entry is left out altogether.
TEST_F(BannerSystemManagerTest, SizesFollowTheResolutionClassAndTheScreenShape) {
  const struct {
    int32_t resolutionClass;
    float ratio;
    const char* sizes;
  } cases[] = {
      {1, 1.5f, "curtain:320x200,interstitial:768x1024,more_games:60x60,daily_gift:320x480"},
      {3, 1.5f, "curtain:768x400,interstitial:768x1024,more_games:150x150,daily_gift:640x960"},
      {5, 4.0f / 3.0f, "curtain:768x400,interstitial:768x1024,more_games:150x150,daily_gift:1536x2048"},
      {2, 14.0f / 9.0f, "curtain:640x400,interstitial:640x1136,more_games:90x90,daily_gift:640x960"},
      {4, 1136.0f / 640.0f, "curtain:768x400,interstitial:640x1136,more_games:150x150,daily_gift:1200x1600"},
      {0, 1.5f, "curtain:768x400,interstitial:768x1024,more_games:150x150"},
      {7, 1.5f, "curtain:768x400,interstitial:768x1024,more_games:150x150"},
  };
  for (const auto& c : cases) EXPECT_EQ(BannerSystemManager::sizesParameter(c.resolutionClass, c.ratio), c.sizes) << c.resolutionClass;
}

// The hash is the feeder's own text: sent back as it came it would cut the query at "&" and "#".
TEST_F(BannerSystemManagerTest, TheFeedersHashIsSentBackEncodedAndRecognised) {
  // The second hash holds a character of two UTF-8 bytes, which are encoded one by one as
  // "%C3%A9". It also shows that "+" becomes "%2B", while a space becomes "%20" and not "+".
  const std::pair<std::string, std::string> hashes[] = {{"a&b#c d", "a%26b%23c%20d"},
                                                        {"h\xC3\xA9=1?x/y+z", "h%C3%A9%3D1%3Fx%2Fy%2Bz"}};
  for (const auto& [hash, encoded] : hashes) {
    // The caches folder is not emptied between rounds, so the second round starts from the copy
    // kept by the first. Its different hash is then taken as a change.
    BannerSystemManager::resetInstance();
    std::string escaped;
    // Of the characters used here only "&" cannot stand as it is in XML text. Once parsed, the
    // hash is the plain one again, which getHash() must return.
    for (char c : hash) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
    offer(configWith(escaped, ""));
    start();
    EXPECT_EQ(BannerSystemManager::instance()->getHash(), hash);
    // The result is dropped on purpose: this empties the log, so that the request of ask() is the
    // only one counted below.
    feederRequests();
    ask();
    const std::vector<std::string> requests = feederRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(query(requests[0]), ::testing::EndsWith("&hash=" + encoded + "&sister_apps= 200"));
    EXPECT_EQ(trace.back(), "banner config kept") << "the feeder saw its own hash: nothing changed";
    EXPECT_EQ(BannerSystemManager::instance()->getHash(), hash);
  }
}

// Follows one update from the request through the pictures to the systems, which get their banners
// only when the last picture has arrived. Then it checks the two ways a configuration reaches a
// system without a new download: late registration and the kept copy.
TEST_F(BannerSystemManagerTest, ANewConfigurationTakesEffectOncePicturesArriveOneByOne) {
  InterstitialBannerSystem between(kBannerBetweenLevels);
  MoreGamesBannerSystem moreGames(kBannerMainMenu);
  drawnPicture(11);
  drawnPicture(12);
  const std::string config =
      configWith("h1", banner(1, "interstitial", "between_levels,after_load", 5, 11) +
                           banner(2, "more_games", "main_menu", 2, 12) +
                           "<app_list><app>sister_one</app><app>sister_two</app></app_list>"
                           "<hide-coppa-popup value='true'/>"
                           "<bms_game_parameter_interstitials_period>3</bms_game_parameter_interstitials_period>"
                           "<bms_game_parameter_interstitial_frequency>7</bms_game_parameter_interstitial_frequency>"
                           "<bms_game_parameter_show_ad_native>1</bms_game_parameter_show_ad_native>"
                           "<bms_game_parameter_show_ad_video>0</bms_game_parameter_show_ad_video>");
  offer(config);
  BannerSystemManager* manager = BannerSystemManager::instance();
  manager->registerBannerSystem(&between);
  manager->registerBannerSystem(&moreGames);
  EXPECT_TRUE(between.getBanners().empty()) << "nothing applies before the pictures are here";
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !trace.empty(); }));
  EXPECT_THAT(trace, ElementsAre("banner config applied hash h1"));
  std::vector<std::string> requests = feederRequests();
  // One request for the configuration and one for each picture, in the order of the banners. The
  // fixed order shows that pictures are fetched one after the other.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_THAT(query(requests[0]), ::testing::HasSubstr("&hash=0&"));
  EXPECT_EQ(requests[1], "/feeder/images?id=11 200");
  EXPECT_EQ(requests[2], "/feeder/images?id=12 200");
  EXPECT_EQ(Platform::readFile(cached("banner_config.xml")).value_or(""), config) << "kept byte for byte";
  EXPECT_EQ(Platform::readFile(cached("bannerimage_12")), Platform::readFile(content.file("banner_images/12")));
  ASSERT_EQ(between.getBanners().size(), 1u);
  EXPECT_EQ(between.getBanners()[0]->id, 1);
  EXPECT_TRUE(between.getBanners()[0]->isImageReady());
  EXPECT_TRUE(moreGames.hasAcceptedBanner());
  EXPECT_EQ(manager->getInterstitialsPeriod(), 7) << "the frequency wins over the period";
  EXPECT_EQ(manager->getShowAdNative(), 1);
  EXPECT_EQ(manager->getShowAdVideo(), 0);
  EXPECT_EQ(manager->getShowAdInterstitial(), -1) << "never carried";
  EXPECT_TRUE(manager->hasCoppaPopupSetting());
  EXPECT_TRUE(manager->isCoppaPopupHidden());
  EXPECT_THAT(manager->getAppList(), ElementsAre("sister_one", "sister_two"));
  EXPECT_FALSE(manager->isLoading());

  // A system registered afterwards gets the configuration in force at once.
  InterstitialBannerSystem afterLoad(kBannerAfterLoad);
  manager->registerBannerSystem(&afterLoad);
  // Banner 1 lists both "between_levels" and "after_load", so the one element feeds both
  // interstitial systems.
  ASSERT_EQ(afterLoad.getBanners().size(), 1u);
  EXPECT_EQ(manager->getInterstitialSystem(kBannerAfterLoad), &afterLoad);

  // The next start applies the kept copy before asking, and sends its hash back.
  BannerSystemManager::resetInstance();
  // A fresh system registered with the fresh manager. Nothing is pumped before the checks, so its
  // banner and the hash can only come from the copy in the caches folder.
  InterstitialBannerSystem again(kBannerBetweenLevels);
  BannerSystemManager::instance()->registerBannerSystem(&again);
  EXPECT_EQ(again.getBanners().size(), 1u);
  EXPECT_EQ(BannerSystemManager::instance()->getHash(), "h1");
}

// The systems as the root registers them: each typed lookup finds its own kind at a location that
// several kinds share, and nothing where its kind was not registered.
TEST_F(BannerSystemManagerTest, TypedLookupsTellTheKindsApartAtOneLocation) {
  BannerSystemManager* manager = start();
  CurtainBannerSystem menuCurtain(kBannerMainMenu), pauseCurtain(kBannerPauseMenu), mapCurtain(kBannerMapMoreGames);
  InterstitialBannerSystem between(kBannerBetweenLevels), afterLoad(kBannerAfterLoad);
  MoreGamesBannerSystem moreGames(kBannerMainMenu);
  // The list's type is written out because pointers to different classes do not deduce a common
  // one.
  for (BaseBannerSystem* system : std::initializer_list<BaseBannerSystem*>{&menuCurtain, &pauseCurtain, &mapCurtain, &between, &afterLoad, &moreGames}) {
    manager->registerBannerSystem(system);
  }
  const struct {
    int32_t location;
    BaseBannerSystem* curtain;
    BaseBannerSystem* interstitial;
    BaseBannerSystem* moreGames;
  } cases[] = {
      {kBannerMainMenu, &menuCurtain, nullptr, &moreGames},   {kBannerPauseMenu, &pauseCurtain, nullptr, nullptr},
      {kBannerAfterLoad, nullptr, &afterLoad, nullptr},       {kBannerBetweenLevels, nullptr, &between, nullptr},
      {kBannerMapMoreGames, &mapCurtain, nullptr, nullptr},
  };
  // The main menu holds a curtain and a more-games system, so a lookup by location alone could
  // return the wrong kind. A null in the table means that the lookup must find nothing, even where
  // another kind is registered.
  for (const auto& c : cases) {
    EXPECT_EQ(manager->getCurtainSystem(c.location), c.curtain) << c.location;
    EXPECT_EQ(manager->getInterstitialSystem(c.location), c.interstitial) << c.location;
    EXPECT_EQ(manager->getMoreGamesSystem(c.location), c.moreGames) << c.location;
  }
}

// Follows picture 11 through three starts. The first fetches it; the second takes a configuration
// without it and only notes its id in the preferences; the third deletes the file and empties the
// note.
TEST_F(BannerSystemManagerTest, ADroppedPictureGoesAtTheNextStartAndAKeptOneIsNotFetchedAgain) {
  for (int id : {11, 12, 13}) drawnPicture(id);
  offer(configWith("h1", banner(1, "interstitial", "between_levels", 5, 11) + banner(2, "interstitial", "between_levels", 5, 12)));
  start();
  feederRequests();
  // The next start reads the kept copy (its pictures in use), then the feeder offers another.
  BannerSystemManager::resetInstance();
  offer(configWith("h2", banner(2, "interstitial", "between_levels", 5, 12) + banner(3, "interstitial", "between_levels", 5, 13)));
  start();
  EXPECT_EQ(trace.back(), "banner config applied hash h2");
  std::vector<std::string> requests = feederRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_THAT(query(requests[0]), ::testing::HasSubstr("&hash=h1&"));
  EXPECT_EQ(requests[1], "/feeder/images?id=13 200") << "picture 12 is here already";
  EXPECT_TRUE(Platform::pathExists(cached("bannerimage_11"))) << "the banners in force may still show it";
  EXPECT_EQ(prefs->getString(PREFS_PENDING_REMOVING_IMAGES)->toStdString(), "11");
  BannerSystemManager::resetInstance();
  // The feeder still offers h2, which is now the kept hash, so this start brings no new
  // configuration. The deletion thus hangs on the start itself and not on an update.
  start();
  EXPECT_FALSE(Platform::pathExists(cached("bannerimage_11")));
  EXPECT_TRUE(Platform::pathExists(cached("bannerimage_12")));
  EXPECT_TRUE(Platform::pathExists(cached("bannerimage_13")));
  EXPECT_EQ(prefs->getString(PREFS_PENDING_REMOVING_IMAGES)->toStdString(), "");
}

// Every bad answer keeps the configuration in force, ends the request and crashes nothing.
TEST_F(BannerSystemManagerTest, BadAnswersKeepTheConfigurationInForce) {
  drawnPicture(11);
  offer(configWith("h1", banner(1, "interstitial", "between_levels", 5, 11)));
  InterstitialBannerSystem between(kBannerBetweenLevels);
  BannerSystemManager::instance()->registerBannerSystem(&between);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !trace.empty(); }));
  // On offer during all the cases: if a fault did not reach the manager, ask() would apply h2 and
  // the case would fail. It shares picture 11 with h1, so the last request can apply it without a
  // download.
  offer(configWith("h2", banner(2, "interstitial", "between_levels", 5, 11)));
  // The first four cases spoil the content of a reply that does arrive, the others its status or
  // timing. The time-out case leans on the short limit set in SetUp.
  const struct {
    const char* what;
    std::string fault;
    std::string body;
  } cases[] = {
      {"malformed XML", "path=/feeder/csp", "<feeder><response>change</response><banner"},
      {"no response element", "path=/feeder/csp", "<feeder><hash>h3</hash></feeder>"},
      {"another response", "path=/feeder/csp", "<feeder><response>same</response><hash>h4</hash></feeder>"},
      {"not XML at all", "path=/feeder/csp", "\x89PNG garbage"},
      {"a server error", "path=/feeder/csp&status=500", ""},
      {"a time-out", "path=/feeder/csp&delay=1500", ""},
      {"a slow reply", "path=/feeder/csp&trickle=100", ""},
  };
  for (const auto& c : cases) {
    fault(c.fault, c.body);
    ask();
    EXPECT_EQ(trace.back(), "banner config kept") << c.what;
    EXPECT_EQ(BannerSystemManager::instance()->getHash(), "h1") << c.what;
    ASSERT_EQ(between.getBanners().size(), 1u) << c.what;
    EXPECT_EQ(between.getBanners()[0]->id, 1) << c.what;
    // Failed and no longer loading: both matter, since a manager left loading would refuse the
    // next case's request.
    EXPECT_TRUE(BannerSystemManager::instance()->isConfigFailed()) << c.what;
    EXPECT_FALSE(BannerSystemManager::instance()->isLoading()) << c.what;
  }
  // The delayed answer of the time-out case is not taken for the next request's.
  ask();
  EXPECT_EQ(trace.back(), "banner config applied hash h2");
  EXPECT_EQ(between.getBanners()[0]->id, 2);
}

TEST_F(BannerSystemManagerTest, AFailedPictureStopsTheUpdateUntilTheNextStart) {
  drawnPicture(11);
  // Forty bytes hold the PNG signature and header but not the image data. The feeder serves the
  // file with success, so only reading the picture can show the damage.
  picture(12, drawAdCreativePng("feeder-12", 64, 40).substr(0, 40));  // cut short
  offer(configWith("h1", banner(1, "interstitial", "between_levels", 5, 11) + banner(2, "interstitial", "between_levels", 9, 12) +
                             "<banner id='3' type='interstitial' location='between_levels' weight='9' image_id='x'><url>u</url></banner>" +
                             "<banner id='4' type='interstitial' location='between_levels' weight='9'/>"));
  InterstitialBannerSystem between(kBannerBetweenLevels);
  BannerSystemManager::instance()->registerBannerSystem(&between);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !trace.empty(); }));
  // The id that is not a number reads as 0, which the feeder does not have.
  EXPECT_THAT(trace, ElementsAre("banner picture failed"));
  const std::vector<std::string> requests = feederRequests();
  // The configuration and the pictures 11, 12 and 0. The damaged picture 12 does not stop the
  // chain; the 404 for 0 does. Banner 4 has no url and causes no request.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3], "/feeder/images?id=0 404");
  EXPECT_TRUE(between.getBanners().empty()) << "the new configuration is not in force";
  // Unlike a failed configuration request, a failed picture leaves the manager loading, so further
  // requests are ignored until it is created anew.
  EXPECT_TRUE(BannerSystemManager::instance()->isLoading());
  BannerSystemManager::instance()->requestConfig();
  EXPECT_TRUE(feederRequests().empty()) << "still loading: no second request";
  // The next start applies the kept copy; the cut picture is there but never ready.
  BannerSystemManager::resetInstance();
  // The configuration was written to the caches folder before its pictures were complete, so the
  // new manager hands it out at registration. Banners come without regard to their pictures;
  // isImageReady() tells which can be shown.
  BannerSystemManager::instance()->registerBannerSystem(&between);
  ASSERT_EQ(between.getBanners().size(), 3u) << "the banner without a url is none";
  EXPECT_TRUE(between.getBanners()[0]->isImageReady());
  EXPECT_FALSE(between.getBanners()[1]->isImageReady());
  EXPECT_FALSE(between.getBanners()[2]->isImageReady());
}

TEST_F(BannerSystemManagerTest, AnOlderCacheFormatIsClearedAtStart) {
  std::filesystem::create_directories(Platform::cachesDirectory());
  // One name for each pattern to be cleared. The configuration itself is among them, as its old
  // text must not be read as the kept copy. "servconfig.xml" lies in the same folder and must
  // survive, so the folder cannot simply be emptied.
  const std::vector<std::string> old = {"banners_1", "storedConfig_x", "storedBanners_2", "bannerimage_5", "config_v3_a",
                                        "banner_config.xml"};
  for (const std::string& name : old) std::ofstream(cached(name)) << "old";
  std::ofstream(cached("servconfig.xml")) << "kept";
  // The stored version is one below the 4 expected at the end. The clearing and the new version
  // are checked right after instance(), so both must happen inside that call.
  prefs->setInt(3, PREFS_BANNERSYSTEM_VERSION, false);
  BannerSystemManager::instance();
  for (const std::string& name : old) EXPECT_FALSE(Platform::pathExists(cached(name))) << name;
  EXPECT_TRUE(Platform::pathExists(cached("servconfig.xml")));
  EXPECT_EQ(prefs->getInt(PREFS_BANNERSYSTEM_VERSION), 4);
}

// Carries a pack_id where the other kinds carry an image_id. The id is part of the url, so the
// stored url shows which banner was activated: "lk:daily2" for banner 2.
std::string dailyBanner(int id, int weight, int pack) {
  return "<banner id='" + std::to_string(id) + "' type='daily_gift' location='main_menu' weight='" + std::to_string(weight) +
         "' pack_id='" + std::to_string(pack) + "'><url>lk:daily" + std::to_string(id) + "</url></banner>";
}

// The weights are 2, 9 and 9, so banner 2 wins over banner 3 by coming first, and pack 70 is the
// one fetched. Being chosen and being activated differ: getActiveBanner() gives the choice, while
// getActiveBannerId() stays 0 until activateBanner() finds the pack ready.
TEST_F(BannerSystemManagerTest, TheDailyBannerIsTheHeaviestItsPackIsFetchedAndItsShowReportedOnce) {
  std::ofstream(content.file("banner_packs/70"), std::ios::binary) << "pack seventy";
  offer(configWith("h1", dailyBanner(1, 2, 60) + dailyBanner(2, 9, 70) + dailyBanner(3, 9, 80)));
  DailyBannerSystem* daily = DailyBannerSystem::instance();
  // The test never registers the daily system: its instance() does so with the manager, and the
  // configuration request starts from there.
  EXPECT_EQ(BannerSystemManager::instance()->getBannerSystem(kBannerDailyGift, kBannerMainMenu), daily);
  const std::string pack = cached("pack_70");
  ASSERT_TRUE(pumpMainThreadUntil([&] { return Platform::pathExists(pack); }));
  EXPECT_EQ(Platform::readFile(pack).value_or(""), "pack seventy");
  ASSERT_NE(daily->getActiveBanner(), nullptr);
  EXPECT_EQ(daily->getActiveBanner()->id, 2) << "the first of the heaviest";
  EXPECT_EQ(daily->getActiveBannerId(), 0) << "not activated before the daily-gift screen shows it";
  daily->activateBanner();
  // The report runs in the background and its id is stored only after the server accepted it, so
  // the test waits for the stored id and not for the call.
  ASSERT_TRUE(pumpMainThreadUntil([&] { return prefs->getInt(PREFS_LAST_DAILY_BANNER_SENDED) == 2; }));
  EXPECT_EQ(daily->getActiveBannerId(), 2);
  EXPECT_EQ(daily->getLastActivatedBannerId(), 2);
  EXPECT_EQ(prefs->getInt(PREFS_ACTIVE_DAILY_BANNER_PACK), 70);
  EXPECT_EQ(prefs->getString(PREFS_ACTIVE_DAILY_BANNER_URL)->toStdString(), "lk:daily2");
  // A second activation and a new start are the two occasions for a repeated report. Both come
  // before the log is read, and the stored id 2 must hold each of them back.
  daily->activateBanner();
  DailyBannerSystem::resetInstance();
  DailyBannerSystem::instance();
  const std::vector<std::string> requests = feederRequests();
  const auto count = [&](const std::string& request) { return std::count(requests.begin(), requests.end(), request); };
  EXPECT_EQ(count("/feeder/packs?id=70 200"), 1);
  EXPECT_EQ(count("/feeder/events?banner=2 200"), 1) << "reported once, also across starts";
}

TEST_F(BannerSystemManagerTest, TheActivatedDailyBannerStaysAndDroppedPacksGoAtTheNextStartUnlessActive) {
  // The state an earlier run would leave: banner 5 activated, its report sent, pack 50 in use. It
  // must be stored before instance(), which reads it.
  prefs->setInt(5, PREFS_ACTIVE_DAILY_BANNER_ID, false);
  prefs->setInt(50, PREFS_ACTIVE_DAILY_BANNER_PACK, false);
  prefs->setString(U"lk:kept"_qs, PREFS_ACTIVE_DAILY_BANNER_URL, false);
  prefs->setInt(5, PREFS_LAST_DAILY_BANNER_ACTIVATED, false);
  prefs->setInt(5, PREFS_LAST_DAILY_BANNER_SENDED, false);
  std::filesystem::create_directories(Platform::cachesDirectory());
  for (int id : {50, 60, 80}) std::ofstream(cached("pack_" + std::to_string(id))) << "pack";
  // Banner 6 weighs 9 against 1, yet the stored banner 5 stays. Its url comes from the preferences
  // as well: "lk:kept", not the "lk:daily5" offered here.
  offer(configWith("h1", dailyBanner(5, 1, 50) + dailyBanner(6, 9, 60) + dailyBanner(8, 1, 80)));
  DailyBannerSystem* daily = DailyBannerSystem::instance();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !trace.empty(); }));
  ASSERT_NE(daily->getActiveBanner(), nullptr);
  EXPECT_EQ(daily->getActiveBanner()->id, 5) << "the stored banner wins over the heaviest";
  EXPECT_EQ(daily->getActiveBanner()->url, "lk:kept");
  offer(configWith("h2", dailyBanner(9, 1, 90)));
  ask();
  // The new configuration names only pack 90, so 50, 60 and 80 all drop out of it. Pack 50 belongs
  // to the activated banner and is therefore not put on the list.
  EXPECT_EQ(prefs->getString(PREFS_PENDING_REMOVING_PACKS)->toStdString(), "60,80");
  EXPECT_TRUE(Platform::pathExists(cached("pack_60"))) << "deleted at the next start";
  DailyBannerSystem::resetInstance();
  DailyBannerSystem::instance();
  EXPECT_TRUE(Platform::pathExists(cached("pack_50"))) << "the active pack";
  EXPECT_FALSE(Platform::pathExists(cached("pack_60")));
  EXPECT_FALSE(Platform::pathExists(cached("pack_80")));
  const std::vector<std::string> requests = feederRequests();
  // The last reported id equals the activated one, so neither start may send an event.
  for (const std::string& request : requests) EXPECT_EQ(request.rfind("/feeder/events", 0), std::string::npos) << request;
}

// A failed pack download and a failed report change nothing; the next start fetches the pack
// again and sends the report again.
TEST_F(BannerSystemManagerTest, AFailedPackOrReportIsTriedAgainAtTheNextStart) {
  // Reads the log without emptying it, unlike feederRequests(), so it can be polled until the
  // request turns up.
  const auto logged = [&](const std::string& request) {
    auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
    return log && log->body.find("GET " + request) != std::string::npos;
  };
  // The failed request's completion runs too.
  const auto settle = [] {
    // The condition counts its own calls and becomes true at the 201st, which pumps a fixed number
    // of rounds. A failed request changes nothing that could be waited for.
    int rounds = 0;
    pumpMainThreadUntil([&] { return ++rounds > 200; });
  };
  std::ofstream(content.file("banner_packs/70"), std::ios::binary) << "pack seventy";
  offer(configWith("h1", dailyBanner(2, 9, 70)));
  // Both faults are set at once but used in different starts: the pack fault in the first, the
  // event fault in the second, as nothing is reported before a pack allows an activation.
  fault("path=/feeder/packs&status=500");
  fault("path=/feeder/events&status=500");
  DailyBannerSystem* daily = DailyBannerSystem::instance();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return logged("/feeder/packs?id=70 500"); }));
  settle();
  EXPECT_FALSE(Platform::pathExists(cached("pack_70")));
  daily->activateBanner();
  EXPECT_EQ(daily->getActiveBannerId(), 0) << "no pack, no activation";

  DailyBannerSystem::resetInstance();
  // Here the manager is reset too, so the second start is a full one. The last start below resets
  // only the daily system and never calls activateBanner(): the report is repeated from the stored
  // activation.
  BannerSystemManager::resetInstance();
  daily = DailyBannerSystem::instance();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return Platform::pathExists(cached("pack_70")); }));
  daily->activateBanner();
  EXPECT_EQ(daily->getActiveBannerId(), 2);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return logged("/feeder/events?banner=2 500"); }));
  settle();
  // The refused report leaves the stored id at 0, and its difference from the activated id 2 is
  // what makes the next start send it again.
  EXPECT_EQ(prefs->getInt(PREFS_LAST_DAILY_BANNER_SENDED), 0);

  DailyBannerSystem::resetInstance();
  DailyBannerSystem::instance();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return prefs->getInt(PREFS_LAST_DAILY_BANNER_SENDED) == 2; }));
}

// A start without the daily-gift screen's place for packs fetches none, activates none and leaves
// the packs waiting for deletion to a start that has it.
TEST_F(BannerSystemManagerTest, WithoutAPlaceForPacksNoneIsFetchedAndTheDeletionsWait) {
  // Takes away the store that SetUp installed. It has to happen before instance(), since fetching
  // and deleting packs begin there.
  DailyBannerSystem::setPackStore(nullptr);
  prefs->setString(U"60"_qs, PREFS_PENDING_REMOVING_PACKS, false);
  std::filesystem::create_directories(Platform::cachesDirectory());
  std::ofstream(cached("pack_60")) << "pack";
  std::ofstream(content.file("banner_packs/70"), std::ios::binary) << "pack seventy";
  offer(configWith("h1", dailyBanner(2, 9, 70)));
  DailyBannerSystem* daily = DailyBannerSystem::instance();
  ASSERT_TRUE(pumpMainThreadUntil([&] { return !trace.empty(); }));
  // A banner is still chosen without a store; only fetching, activating and deleting depend on it.
  ASSERT_NE(daily->getActiveBanner(), nullptr);
  daily->activateBanner();
  EXPECT_EQ(daily->getActiveBannerId(), 0);
  EXPECT_TRUE(Platform::pathExists(cached("pack_60")));
  // The list must survive a start that could not delete. If it were emptied here, nothing would
  // remember pack 60 later.
  EXPECT_EQ(prefs->getString(PREFS_PENDING_REMOVING_PACKS)->toStdString(), "60");
  for (const std::string& request : feederRequests()) {
    EXPECT_EQ(request.find("/feeder/packs"), std::string::npos) << request;
    EXPECT_EQ(request.find("/feeder/events"), std::string::npos) << request;
  }
  DailyBannerSystem::resetInstance();
  DailyBannerSystem::setPackStore(&packStore);
  DailyBannerSystem::instance();
  // Checked without pumping, so the deletion has to happen while the daily system is created. The
  // manager is not reset, which shows that no new configuration is needed for it.
  EXPECT_FALSE(Platform::pathExists(cached("pack_60"))) << "the next start with a place deletes it";
}

}  // namespace
