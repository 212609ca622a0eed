// The platform achievement service's client against the reference server's "/scorer": reports
// kept until the service takes them, one at a time, and sent again at the next sign-in.
#include "game/social/GameCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "game/social/GameCenterNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialSeams.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/visual/Image.h"
#include "tests/game/social/SocialTest.h"
#include "tests/support/ServerProcess.h"
#include "tests/tools/server/JsonReply.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameCenterTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    ASSERT_TRUE(server.running());
    BlitzServer::setUrl(server.url());
    BlitzServer::setTimeoutSeconds(1);
  }
  void TearDown() override {
    center->signOut();
    GameCenter::registry() = {};
    SocialTest::TearDown();
  }
  void fault(const std::string& query, const std::string& body = "") {
    ASSERT_TRUE(httplib::Client("127.0.0.1", server.port()).Post("/admin/fault?" + query, body, "text/plain"));
  }
  Json::Value served(const std::string& target) {
    return JsonReply::of(httplib::Client("127.0.0.1", server.port()).Get(target)).body;
  }
  std::string storedFile() { return Platform::readFile(center->storedPath()).value_or(""); }
  // Signs in and waits until the service answered the sign-in's load, so that a fault set next
  // meets the reports.
  void signIn(const std::string& player) {
    center->signIn(player, "Ann");
    const std::string load = "GET /scorer/achievements?player=" + player;
    ASSERT_TRUE(pump([&] {
      const httplib::Result log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
      return log && log->body.find(load) != std::string::npos;
    }));
    pumpFor(0.05);
  }

  GameCenter* center = GameCenter::instance();
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--admin"};
};

TEST_F(GameCenterTest, ReportsGoOneAtATimeAndLeaveTheStoredFileOnceTaken) {
  signIn("G1");
  EXPECT_FALSE(center->reportAchievement("acA", 40));
  EXPECT_TRUE(center->reportAchievement("acB", 120));
  EXPECT_FALSE(center->reportAchievement("acB", 100)) << "completed once";
  EXPECT_FALSE(center->reportAchievement("acA", 10)) << "no news";
  center->reportScore("stars", 30);
  center->reportScore("stars", 20);
  ASSERT_TRUE(traced("scorer score stars 30"));
  EXPECT_THAT(trace, ElementsAre("scorer report acA 40 ok", "scorer report acB 100 ok", "scorer score stars 30"));
  EXPECT_EQ(storedFile(), R"({"achievements":{},"scores":{}})");
  EXPECT_EQ(center->getUnlockedAchievementsCount(), 1);

  const Json::Value kept = served("/scorer/achievements?player=G1")["achievements"];
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["percent"].asDouble(), 40.0);
  EXPECT_TRUE(kept[1]["completed"].asBool());
  EXPECT_EQ(served("/scorer/scores?player=G1")["scores"][0]["value"].asInt64(), 30);
}

// A report the service fails stays stored and holds the ones after it; signing in again (in a
// new process, which reads the files) sends them once.
TEST_F(GameCenterTest, AFailedReportIsKeptAndSentOnceAtTheNextSignIn) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::function<void()> recover;
  };
  const Case cases[] = {
      {"500", [this] { fault("path=/scorer/achievements&status=500"); }, [] {}},
      {"time-out", [this] { fault("path=/scorer/achievements&delay=1500"); }, [] {}},
      {"service down", [this] { server.stop(); }, [this] { ASSERT_TRUE(server.restart()); }},
  };
  int32_t round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string player = "G" + std::to_string(10 + round++);
    signIn(player);
    trace.clear();
    c.fail();
    center->reportAchievement("acA", 50);
    ASSERT_TRUE(traced("scorer report acA 50 failed"));
    center->reportScore("stars", 7);
    pumpFor(0.1);
    EXPECT_THAT(trace, ElementsAre("scorer report acA 50 failed")) << "held until the next sign-in";
    EXPECT_EQ(storedFile(), R"({"achievements":{"acA":50.0},"scores":{"stars":7}})");

    c.recover();
    pumpFor(0.6);  // the late answer of the time-out case lands first
    center->signOut();
    trace.clear();
    center->signIn(player, "Ann");
    ASSERT_TRUE(traced("scorer score stars 7"));
    pumpFor(0.1);
    EXPECT_THAT(trace, ElementsAre("scorer report acA 50 ok", "scorer score stars 7"));
    EXPECT_EQ(storedFile(), R"({"achievements":{},"scores":{}})");
    EXPECT_EQ(served("/scorer/achievements?player=" + player)["achievements"][0]["percent"].asDouble(), 50.0);
  }
}

TEST_F(GameCenterTest, SignInMergesTheServicesAchievementsAndResetForgetsThem) {
  center->signIn("G:2", "Ben");
  center->reportAchievement("acA", 100);
  ASSERT_TRUE(traced("scorer report acA 100 ok"));
  // Another device of the same player: its files are new, the service's list fills them.
  Platform::removePath(center->cachedPath());
  center->signIn("G:2", "Ben");
  ASSERT_TRUE(pump([&] { return center->getUnlockedAchievementsCount() == 1; }));
  EXPECT_TRUE(center->getAchievementForIdentifier("acA")->completed);
  EXPECT_FALSE(center->getAchievementForIdentifier("acZ"));
  EXPECT_FALSE(center->reportAchievement("acA", 100)) << "completed before, on the other device";

  center->resetAchievements();
  ASSERT_TRUE(traced("scorer reset ok"));
  EXPECT_EQ(center->getUnlockedAchievementsCount(), 0);
  EXPECT_EQ(served("/scorer/achievements?player=G:2")["achievements"].size(), 0u);
}

// Every achievement of the service's list reaches the game's registry at each sign-in, news to
// the cache or not; the locked count is the registry's size less the completed ones, all of it
// while nobody is signed in.
TEST_F(GameCenterTest, EachSignInMergesTheServicesListIntoTheRegistryWhichCountsTheLocked) {
  std::vector<std::string> merged;
  GameCenter::registry() = {[] { return 5; }, [&merged](const std::string& id, bool completed, double percent) {
                              merged.push_back(id + (completed ? " completed " : " ") + std::to_string(int(percent)));
                            }};
  EXPECT_EQ(GameCenterBridge::countLockedAchievements(), 5) << "signed out";
  ASSERT_TRUE(httplib::Client("127.0.0.1", server.port())
                  .Post("/scorer/achievements?player=G8", R"({"id":"acB","percent":30})", "application/json"));
  ASSERT_TRUE(httplib::Client("127.0.0.1", server.port())
                  .Post("/scorer/achievements?player=G8", R"({"id":"acA","percent":150})", "application/json"));
  for (const char* round : {"first sign-in", "again, the cache knowing both"}) {
    SCOPED_TRACE(round);
    merged.clear();
    signIn("G8");
    ASSERT_TRUE(pump([&] { return merged.size() == 2; }));
    EXPECT_THAT(merged, ElementsAre("acA completed 100", "acB 30"));
    EXPECT_EQ(GameCenterBridge::countLockedAchievements(), 4);
    EXPECT_EQ(GameCenterBridge::getUnlockedAchievementsCount(), 1);
  }
  center->signOut();
  EXPECT_EQ(GameCenterBridge::countLockedAchievements(), 5);
  GameCenter::registry() = {};
  EXPECT_EQ(GameCenterBridge::countLockedAchievements(), 0) << "no registry installed";
}

TEST_F(GameCenterTest, UnreadableFilesReadAsEmptyAndSignedOutKeepsNothing) {
  center->signIn("G:3", "Cy");
  for (const char* bytes : {"{not json", "[1]", R"({"achievements": {"acA": "x"}, "scores": {"b": 1.5}})"}) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(Platform::writeFileAtomically(center->storedPath(), std::string(bytes)));
    ASSERT_TRUE(Platform::writeFileAtomically(center->cachedPath(), std::string(bytes)));
    trace.clear();
    center->signIn("G:3", "Cy");
    pumpFor(0.1);
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_EQ(center->getUnlockedAchievementsCount(), 0);
  }
  center->signOut();
  EXPECT_FALSE(center->reportAchievement("acA", 100));
  EXPECT_FALSE(center->isSignedIn());
}

// An old system or one of the oldest devices has no service: nobody signs in, no sheet opens,
// nothing is reported and no screen opens.
TEST_F(GameCenterTest, WithoutTheServiceNobodySignsInAndNothingIsReported) {
  struct Case {
    const char* system;
    const char* model;
    bool available;
  };
  const Case cases[] = {{"4.0", "", false},          {"9.0", "iPhone1,2", false}, {"9.0", "iPod1,1", false},
                        {"4.1", "iPhone2,1", true}, {"9.0", "", true}};
  std::vector<GameCenter::Screen> opened;
  center->setScreenPresenter([&opened](GameCenter::Screen screen) { opened.push_back(screen); });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.model);
    Platform::setSystemVersion(c.system);
    Platform::DeviceProfile profile = Platform::deviceProfile();
    profile.model = c.model;
    Platform::setDeviceProfile(profile);
    QvNative::forgetCachedDeviceInfo();
    EXPECT_EQ(GameCenterBridge::isAvailable(), c.available);
    center->signIn("G:6", "Eve");
    EXPECT_EQ(center->isSignedIn(), c.available);
    center->showAchievementsView();
    EXPECT_EQ(opened.size(), c.available ? 1u : 0u);
    center->signOut();
    trace.clear();
    center->authenticate();
    EXPECT_EQ(center->isSignInSheetShown(), c.available);
    if (c.available) center->answerSignInSheet(GameCenter::LoginAnswer::Cancel);
    EXPECT_FALSE(center->reportAchievement("acA", 100));
    EXPECT_EQ(GameCenterBridge::getUnlockedAchievementsCount(), 0);
    EXPECT_EQ(center->getUnlockedAchievementsCount(), -1);
    opened.clear();
  }
  Platform::setSystemVersion("9.0");
  Platform::setDeviceProfile(Platform::standardProfile(Platform::DeviceKind::Phone));
  QvNative::forgetCachedDeviceInfo();
  center->setScreenPresenter(nullptr);
}

// A stored report of 0 % (a file from an older run) leaves the file without being sent.
TEST_F(GameCenterTest, AStoredReportOfNothingIsDroppedUnsent) {
  center->signIn("G:4", "Di");
  ASSERT_TRUE(Platform::writeFileAtomically(center->storedPath(),
                                            std::string(R"({"achievements":{"acA":0,"acB":30},"scores":{}})")));
  trace.clear();
  center->signIn("G:4", "Di");
  ASSERT_TRUE(traced("scorer report acB 30 ok"));
  pumpFor(0.1);
  EXPECT_THAT(trace, ElementsAre("scorer report acB 30 ok"));
  EXPECT_EQ(storedFile(), R"({"achievements":{},"scores":{}})");
}

// Authentication without a signed-in player opens the sign-in sheet, which waits for the player;
// only a sign-in signs the device's player in, and the delegate hears each outcome. An answer
// given while no sheet is open answers the next one.
TEST_F(GameCenterTest, TheSignInSheetWaitsForItsAnswerAndOnlyOkSignsIn) {
  struct Heard : ScorerDelegate {
    void onLoginChanged(bool loggedIn) override { outcomes.push_back(loggedIn); }
    std::vector<bool> outcomes;
  } delegate;
  std::vector<bool>& heard = delegate.outcomes;
  center->setDelegate(&delegate);
  center->signIn("G:0", "Zed");  // whatever an earlier start-up left open is closed
  struct Case {
    GameCenter::LoginAnswer answer;
    const char* traced;
    bool signedIn;
  };
  const Case cases[] = {{GameCenter::LoginAnswer::Cancel, "scorer login cancel", false},
                        {GameCenter::LoginAnswer::Fail, "scorer login failed", false},
                        {GameCenter::LoginAnswer::Ok, "scorer login ok", true}};
  for (bool answeredFirst : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.traced) + (answeredFirst ? ", answered before the sheet" : ""));
      center->signOut();
      trace.clear();
      heard.clear();
      if (answeredFirst) center->answerSignInSheet(c.answer);
      EXPECT_THAT(trace, IsEmpty()) << "no sheet open yet";
      center->authenticate();
      if (!answeredFirst) {
        EXPECT_TRUE(center->isSignInSheetShown());
        EXPECT_THAT(heard, IsEmpty()) << "the sheet waits for the player";
        center->answerSignInSheet(c.answer);
      }
      EXPECT_FALSE(center->isSignInSheetShown());
      EXPECT_THAT(trace, ElementsAre("scorer sheet shown", c.traced));
      EXPECT_EQ(center->isSignedIn(), c.signedIn);
      EXPECT_THAT(heard, ElementsAre(c.signedIn));
    }
  }
  // The device's player is the same at every sign-in, so its stored reports are found again.
  const std::string player = center->playerId();
  EXPECT_EQ(player.rfind("G:", 0), 0u);
  EXPECT_GT(player.size(), 2u);
  center->signOut();
  center->authenticate();
  center->answerSignInSheet(GameCenter::LoginAnswer::Ok);
  EXPECT_EQ(center->playerId(), player);

  // A player already signed in is told at once, without a sheet.
  trace.clear();
  heard.clear();
  center->authenticate();
  EXPECT_THAT(trace, IsEmpty());
  EXPECT_THAT(heard, ElementsAre(true));
  center->setDelegate(nullptr);
}

// Each authentication renews the local player: the signed-in one with its alias, or none; every
// listener hears it, one leaving while told included.
TEST_F(GameCenterTest, TheLocalPlayerFollowsEachAuthentication) {
  struct Heard : NetworkManagerDelegate {
    void onLocalPlayerChanged(GameCenterNetworkManager* manager, Player* player) override {
      names->push_back(player ? player->getId() + " " + player->getName() : "none");
      if (leave) manager->removeDelegate(this);
    }
    std::vector<std::string>* names = nullptr;
    bool leave = false;
  };
  std::vector<std::string> names;
  Heard staying, leaving;
  staying.names = leaving.names = &names;
  leaving.leave = true;
  GameCenterNetworkManager* manager = GameCenterNetworkManager::instance();
  manager->addDelegate(&staying);
  manager->addDelegate(&leaving);
  center->signIn("G:7", "Fay");
  center->authenticate();
  EXPECT_THAT(names, ElementsAre("G:7 Fay", "G:7 Fay"));
  EXPECT_TRUE(manager->isLoggedIn());
  ASSERT_NE(manager->getLocalPlayer(), nullptr);
  EXPECT_EQ(manager->getLocalPlayer()->getName(), "Fay");

  names.clear();
  center->signOut();
  center->authenticate();
  center->answerSignInSheet(GameCenter::LoginAnswer::Cancel);
  EXPECT_THAT(names, ElementsAre("none")) << "the one that left hears no more";
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_EQ(manager->getLocalPlayer(), nullptr);
  manager->removeDelegate(&staying);
}

// The service's screens open only for a signed-in player; the leaderboards show the service's
// best per board, loaded at sign-in (from another device's reports) and raised by each report
// it takes, never by one it failed.
TEST_F(GameCenterTest, TheScreensOpenWhenSignedInAndShowTheServicesBestScores) {
  std::vector<GameCenter::Screen> opened;
  center->setScreenPresenter([&opened](GameCenter::Screen screen) { opened.push_back(screen); });
  center->showAchievementsView();
  center->showLeaderboardsView();
  EXPECT_THAT(opened, IsEmpty()) << "signed out";

  ASSERT_TRUE(httplib::Client("127.0.0.1", server.port())
                  .Post("/scorer/scores?player=G5", R"({"board":"forest","value":40})", "application/json"));
  signIn("G5");
  ASSERT_TRUE(pump([&] { return center->scores().count("forest") > 0; }));
  EXPECT_EQ(center->scores().at("forest"), 40);
  center->reportScore("forest", 55);
  ASSERT_TRUE(traced("scorer score forest 55"));
  EXPECT_EQ(center->scores().at("forest"), 55);
  fault("path=/scorer/scores&status=500");
  center->reportScore("sand", 9);
  ASSERT_TRUE(traced("scorer score sand 9 failed"));
  EXPECT_EQ(center->scores().count("sand"), 0u);

  center->showAchievementsView();
  center->showLeaderboardsView();
  EXPECT_THAT(opened, ElementsAre(GameCenter::Screen::Achievements, GameCenter::Screen::Leaderboards));
  center->setScreenPresenter(nullptr);
}

// The service's players: the photo comes over HTTP into the caches folder under the id made safe
// and shows at once in the next run; whatever goes wrong, the default face (when there is one)
// stands in, nothing is written and a known alias stays.
TEST_F(GameCenterTest, APlayersPhotoIsKeptOnlyWhenItDecodesAndFailuresLeaveTheDefaultFace) {
  std::shared_ptr<GameCenterPlayer> gus = GameCenterPlayer::create();
  gus->initWithIdAlias("G:123", "Gus");
  EXPECT_FALSE(gus->isAvatarLoaded());
  ASSERT_TRUE(pump([&] { return gus->isAvatarLoaded(); }));
  EXPECT_EQ(std::filesystem::path(gus->avatarPath()),
            std::filesystem::path(Platform::cachesDirectory()) / "gcimage_G_123");
  EXPECT_NE(gus->getAvatarImage(), nullptr);
  server.stop();
  std::shared_ptr<GameCenterPlayer> again = GameCenterPlayer::create();
  again->initWithIdAlias("G:123", "Gus");
  EXPECT_TRUE(again->isAvatarLoaded()) << "stored: no request";
  EXPECT_NE(again->getAvatarImage(), nullptr);
  ASSERT_TRUE(server.restart());

  // A photo that does not decode still answers for the player: its name question is settled.
  struct Case {
    const char* name;
    std::function<void()> fail;
    bool answered;
  };
  const Case cases[] = {
      {"500", [this] { fault("path=/scorer/players&status=500&count=2"); }, false},
      {"garbage bytes", [this] { fault("path=/scorer/players&count=2", "GIF89a not really"); }, true},
      {"empty body", [this] { fault("path=/scorer/players&count=2", " "); }, true},
      {"time-out", [this] { fault("path=/scorer/players&delay=1500&count=2"); }, false},
      {"service down", [this] { server.stop(); }, false},
  };
  int32_t round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fail();
    const std::string id = "G:" + std::to_string(200 + round++);
    Image* face = qvAutorelease(new Image());
    std::shared_ptr<GameCenterPlayer> fallback = GameCenterPlayer::create();
    fallback->initWithIdFallback(id, "Player", face);
    ASSERT_TRUE(pump([&] { return fallback->isAvatarLoaded(); }));
    EXPECT_EQ(fallback->getAvatarImage(), face);
    EXPECT_EQ(fallback->getName(), "Player");
    EXPECT_EQ(fallback->isInfoLoaded(), c.answered);
    EXPECT_FALSE(std::filesystem::exists(fallback->avatarPath()));

    // Without a default face the picture stays unsettled (the wheel turns); the alias stays.
    std::shared_ptr<GameCenterPlayer> known = GameCenterPlayer::create();
    known->initWithIdAlias(id + "0", "Known");
    ASSERT_TRUE(pump([&] { return known.use_count() == 1; })) << "the load let go: answered";
    EXPECT_FALSE(known->isAvatarLoaded());
    EXPECT_EQ(known->getName(), "Known");
    EXPECT_FALSE(std::filesystem::exists(known->avatarPath()));
  }
  ASSERT_TRUE(server.restart());
  // An alias learned this run fills in a player known only by its id.
  PlayerNameCache::setName("G:300", "Cached Cy");
  std::shared_ptr<GameCenterPlayer> cy = GameCenterPlayer::create();
  cy->initWithIdFallback("G:300", "Player", nullptr);
  EXPECT_TRUE(cy->isInfoLoaded());
  EXPECT_EQ(cy->getName(), "Cached Cy");
  ASSERT_TRUE(pump([&] { return cy->isAvatarLoaded(); }));
}

}  // namespace
