/*
 * Builds the surroundings of a game test and takes them down again: a temporary bundle with
 * strings and empty levels, a fixed time zone, a stopped clock and cleared process-wide state.
 * SetUp puts all of this in place before a test calls launch, which creates the application
 * through the installed factory. Singletons outlive a single test, so the run state is forgotten
 * both before and after it. The other helpers write maps, gate states and stored preferences for
 * the game to find, or list the notifications it scheduled.
 */
#include "tests/game/GameTestSupport.h"

#include "game/progress/DailySpinFtpConfig.h"

#include <cstdlib>

#include "game/ads/AdSeams.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/InAppHelper.h"
#include "platform/PaymentQueue.h"
#include "game/GamePreferenceSteps.h"
#include "game/level/model/LevelScoreGate.h"
#include "game/menus/Krel2RootController.h"
#include "game/map/MapStructure.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/resources/SigningSecret.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/progress/Missions.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"
#include "game/social/BlitzConfig.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/app/linux/CommandLine.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/SignedXml.h"

namespace {

// Entries 0 to 530: the reminders use 109 to 380, the age gate 520 to 522.
std::string smallStringsTable() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings locales=\"en\">\n";
  // The entries carry no number of their own, only their position, so the loop starts at 0 and
  // skips none: the eighth element reads "Text 7".
  for (int entry = 0; entry <= 530; ++entry) xml += "<s><en>Text " + std::to_string(entry) + "</en></s>\n";
  return xml + "</strings>\n";
}

}  // namespace

// A malformed time is reported as a non-fatal failure, since a fatal assertion cannot be used in a
// function that returns a value.
double isoSeconds(const std::string& isoTime) {
  double seconds = 0;
  if (!QvF::Linux::parseIsoTime(isoTime, seconds)) ADD_FAILURE() << "bad time " << isoTime;
  return seconds;
}

// Every level of the first pack an empty map, so the level screen has a level to load.
void GameTest::installEmptyLevels() const {
  Platform::makeDirectories(bundleDir.file("maps"));
  std::string list = "<sortedlist><pack id=\"1\">";
  for (int level = 0; level < 5; ++level) list += "<map short=\"empty.xml\"/>";
  Platform::writeFileAtomically(bundleDir.file("maps/sortedlist.xml"), list + "</pack></sortedlist>");
  Platform::writeFileAtomically(bundleDir.file("maps/allmaps.xml"), "<allmaps><map short=\"empty.xml\"/></allmaps>");
  const std::string empty = "<map><layer/></map>";
  Platform::writeFileAtomically(bundleDir.file("maps/empty.xml"), empty);
  // These levels are the ones this bundle ships.
  std::vector<LevelScoreGate::Entry> digests;
  // The digest is taken from the same string that was written to the file, so the two cannot drift
  // apart. Pack and level count from 0 here, while the list's pack id is 1.
  for (int32_t level = 0; level < 5; ++level) digests.push_back({0, level, "empty.xml", md5Hex(empty.data(), empty.size())});
  LevelScoreGate::instance()->useDigests(digests);
}

void GameTest::SetUp() {
  EngineTest::SetUp();
  // The value is copied before setenv replaces it, and the flag tells an unset variable from an
  // empty one, so TearDown can restore either.
  if (const char* zone = std::getenv("TZ")) {
    hadTimeZone_ = true;
    savedTimeZone_ = zone;
  }
  setenv("TZ", "UTC", 1);
  tzset();
  setClock("2024-05-01T12:00:00Z");
  Platform::writeFileAtomically(bundleDir.file("strings.xml"), smallStringsTable());
  installEmptyLevels();
  Platform::setBundleDirectory(bundleDir.path());
  QvNative::ApplicationFunctionality::clearPendingLocalNotification();
  // launch casts the application to Krel2Application without a check, which holds only while this
  // factory is the one in place.
  QvF::Application::setFactory(&Krel2Application::create);
  forgetRunState();
  // Watching starts last, so the trace holds no lines from the preparation above. The callback
  // captures this fixture and must be removed before the fixture goes.
  traceWatcher_ = RoadTrace::watch([this](const std::string& line) { trace.push_back(line); });
}

void GameTest::forgetRunState() {
  PurchaseHelper::forgetDeviceSecret();
  // The store's catalogue and its queue's observers belong to a run; the account stays.
  InAppHelper::resetForTests();
  Platform::Store::reset();
  ExtInterstitial::AdSystem::resetForTests();
  ExternalAdsPresenter::instance()->reset();
  ProgressPrefs::forgetReadCache();
  DailySpinFtpConfig::resetInstance();
  AmazonShoppingProvider::resetInstance();
  // As the application does before it opens its store; the preferences tests open stores alone.
  GamePreferenceSteps::install();
  // This call and the one before it install hooks instead of clearing state, so they are in place
  // again after each reset.
  ProgressPrefs::installStoreSeams();
}

void GameTest::TearDown() {
  // Comes first, so that ending the game adds nothing to the trace.
  RoadTrace::unwatch(traceWatcher_);
  // The game ends while its bundle, clock and singletons are still set up; they are reset only
  // afterwards. A test that has already quit is fine here.
  quit();
  QvF::Application::setFactory(nullptr);
  MapStructure::resetInstance();
  LevelScoreGate::instance()->useDigests({});
  forgetRunState();
  Missions::Config::instance().setContent({});
  Missions::Manager::instance().clear();
  BlitzHelper::setBlitzEnabled(false);
  BlitzConfig::instance() = BlitzConfig();
  BlitzDataProvider::instance()->setActiveGames({});
  QvNative::ApplicationFunctionality::clearPendingLocalNotification();
  Platform::setBundleDirectory("");
  QvF::Clock::setReal();
  if (hadTimeZone_) {
    setenv("TZ", savedTimeZone_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EngineTest::TearDown();
}

void GameTest::installMap(const std::string& body) {
  Platform::writeFileAtomically(QvNative::ApplicationFunctionality::getCachesPath(
                                    QvString::createWithUtf8(MapStructure::kDocumentName, -1))->toStdString(),
                                signXmlBody(Krel2::kConfigSigningSecret, body));
  // Drops the map already held, so the next use reads the document just written.
  MapStructure::resetInstance();
}

void GameTest::installGatesRoad() {
  std::string road = "<map><road>";
  for (int gate = 1; gate <= 4; ++gate) {
    // Gate 1 gives level 1-1 leading to gates_1, which leads to 1-2. The last gate leads to 1-5,
    // which is added after the loop because no gate follows it. The timeout is in minutes: 600 *
    // 60 gives the 36000 of kGateWaitSeconds.
    road += "<level id=\"1-" + std::to_string(gate) + "\" children=\"gates_" + std::to_string(gate) + "\"/>";
    road += "<gates id=\"gates_" + std::to_string(gate) + "\" medals=\"100\" timeout=\"600\" children=\"1-" +
            std::to_string(gate + 1) + "\"/>";
  }
  installMap(road + "<level id=\"1-5\"/></road></map>");
}

// Writes straight to the shared preferences, so a store must exist, as it does after launch.
void GameTest::openGate(int gate) const { Preferences::sharedInstance->setInt(2, QvString::format("MAP_GATES_STATE_%1", gate), false); }

// Gates count from 1 and levels from 0, so gate 1 marks level 0 as won; the status bits already
// set are kept.
void GameTest::startGateWait(int gate, int64_t left) const {
  // Won: bit 1 of the level's status.
  ProgressPrefs::setLevelStatus(0, gate - 1, ProgressPrefs::getLevelStatus(0, gate - 1) | 2);
  // What is stored is the moment the wait began. With left = 60 that is 36000 - 60 = 35940 seconds
  // ago; with left = 36000 it is now.
  Preferences::sharedInstance->setDouble(currentTimeSeconds() - static_cast<double>(kGateWaitSeconds - left),
                     QvString::format("MAP_GATES_TIMEOUT_%1", gate), false);
}

void GameTest::setClock(const std::string& isoTime) { QvF::Clock::setVirtual(isoSeconds(isoTime)); }

Krel2Application* GameTest::launch() {
  app = static_cast<Krel2Application*>(QvF::Application::instance());
  app->onApplicationDidFinishLaunching(640, 960);
  return app;
}

// Deleting a null pointer does nothing, so calling this twice is harmless. Clearing app makes
// prefs() and root() return null until the next launch.
void GameTest::quit() {
  delete QvF::Application::existingInstance();
  app = nullptr;
}

// Replaces the whole preferences file, so call it before launch for the game to start from it.
void GameTest::installStore(const std::string& fixtureName) const {
  const auto text = Platform::readFile(std::string(KREL2_GAME_FIXTURES_DIR) + "/" + fixtureName);
  ASSERT_TRUE(text) << fixtureName;
  ASSERT_TRUE(Platform::writeFileAtomically(Platform::joinPath(Platform::dataDirectory(), "preferences.json"), *text));
}

std::vector<std::string> GameTest::schedule() {
  std::vector<std::string> lines;
  for (const Platform::LocalNotification& n : Platform::LocalNotificationCenter::standard().scheduled()) {
    std::string kinds;
    // Joins the keys of the user info with commas and ignores their values; a single key "5" gives
    // a line starting with "5 ".
    for (const auto& entry : n.userInfo) kinds += (kinds.empty() ? "" : ",") + entry.first;
    lines.push_back(kinds + " " + QvF::Linux::formatIsoTime(n.fireDate) + " " + n.alertBody);
  }
  return lines;
}

Krel2Preferences* GameTest::prefs() const { return app ? app->prefs() : nullptr; }

Krel2RootController* GameTest::root() const { return app ? app->root() : nullptr; }
