// The game-server client and the data provider against the reference server (build/krel2-server):
// the exact requests, the turn cycle, and what each bad answer leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzGameManager.h"
#include "game/social/BlitzHelper.h"
#include "game/social/BlitzServer.h"
#include "game/social/SocialProgressProvider.h"
#include "game/social/UuidRequester.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/support/ServerProcess.h"
#include "tests/game/social/BlitzTest.h"

namespace {

using ::testing::ElementsAre;

// Hears everything the provider tells, in order.
struct Listener : BlitzDataProviderDelegate {
  void onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& g) override {
    heard.push_back("active " + std::to_string(g.size()));
  }
  void onArchivedGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& g) override {
    heard.push_back("archived " + std::to_string(g.size()));
  }
  void onPlayersChanged(BlitzDataProvider*, const std::vector<Blitz::Player>& p) override {
    heard.push_back("players " + std::to_string(p.size()));
  }
  void onInvitationResult(BlitzDataProvider*, const Blitz::Game& g, bool ok) override {
    heard.push_back(std::string("invitation ") + (ok ? "ok " : "failed ") + std::to_string(g.id));
  }
  void onTurnSubmitted(BlitzDataProvider*, const Blitz::Game& g, bool ok) override {
    heard.push_back(std::string("turn ") + (ok ? "ok " : "failed ") + std::to_string(g.id));
  }
  void onRewardReceived(BlitzDataProvider*, const Blitz::Game& g, bool ok) override {
    heard.push_back(std::string("reward ") + (ok ? "ok " : "failed ") + std::to_string(g.id));
  }
  void onProfileVisibilityChanged(BlitzDataProvider*, int32_t mode, bool ok) override {
    heard.push_back("profile " + std::to_string(mode) + (ok ? " ok" : " failed"));
  }
  std::vector<std::string> heard;
};

class BlitzSyncTest : public BlitzTest {
 protected:
  void SetUp() override {
    BlitzTest::SetUp();
    ASSERT_TRUE(server.running());
    prefs->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    prefs->setString(U"en"_qs, PREFS_LOCALE, false);
    BlitzServer::setUrl(server.url());
    BlitzServer::setTimeoutSeconds(2);
    savedEconomy = BlitzHelper::economy();
    BlitzHelper::economy().coinsForScore = [](int32_t score) { return score / 100; };
    BlitzHelper::economy().payCoins = [this](int32_t coins) { paid += coins; };
    watcher = RoadTrace::watch([this](const std::string& line) { trace.push_back(line); });
    provider()->addDelegate(&listener);
    BlitzGameManager::instance()->addDelegate(provider());
  }
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    // Replies still on their way land before the objects they report to go.
    pumpFor(0.1);
    BlitzHelper::economy() = savedEconomy;
    BlitzServer::setUrl("");
    BlitzServer::setTimeoutSeconds(60);
    BlitzTest::TearDown();
  }
  static BlitzDataProvider* provider() { return BlitzDataProvider::instance(); }
  size_t traced(const std::string& line) const { return std::count(trace.begin(), trace.end(), line); }
  bool replied(const std::string& path, int count = 1) {
    return pump([&] {
      size_t replies = 0;
      for (const std::string& line : trace) replies += line.rfind("blitz reply " + path + " ", 0) == 0;
      return replies >= static_cast<size_t>(count);
    });
  }
  std::vector<std::string> serverLog() {
    std::vector<std::string> lines;
    auto result = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
    std::istringstream text(result ? result->body : "");
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  size_t logged(const std::string& prefix) {
    size_t count = 0;
    for (const std::string& line : serverLog()) count += line.rfind(prefix, 0) == 0;
    return count;
  }
  void fault(const std::string& query, const std::string& body = "") {
    ASSERT_TRUE(httplib::Client("127.0.0.1", server.port()).Post("/admin/fault?" + query, body, "text/plain"));
  }
  // Another device, registered by raw requests: its secure id.
  std::string otherDevice(const std::string& mac) {
    auto reply = httplib::Client("127.0.0.1", server.port()).Post("/registration?mac=" + mac, "", "text/plain");
    const std::string body = reply ? reply->body : "";
    const auto start = body.find(":\"") + 2;
    return body.substr(start, 32);
  }
  // This device registered and in a match against another device (player 1 invites us).
  Blitz::Game matchFromOther() {
    const std::string other = otherDevice("other");
    provider()->sync();
    EXPECT_TRUE(pump([&] { return traced("blitz lists 0 0 1") > 0; }));
    httplib::Client("127.0.0.1", server.port())
        .Post("/invitation?secure_id=" + other + "&player_id=2", R"({"levels":[{"name":"a.xml","challenge":1}]})",
              "application/json");
    trace.clear();
    provider()->sync();
    EXPECT_TRUE(pump([&] { return traced("blitz lists 1 0 1") > 0; }));
    return provider()->getActiveGames().at(0);
  }
  // Match 1 played on both sides: this device's 1200/30 through the provider, the other's 900/20
  // by a raw request.
  void playBothTurns() {
    provider()->finishTurn(played(matchFromOther(), 1200, 30));
    ASSERT_TRUE(replied("/gameturn"));
    // The lists a taken turn asks for.
    ASSERT_TRUE(pump([&] { return traced("blitz lists 1 0 1") > 1; }));
    httplib::Client("127.0.0.1", server.port())
        .Post("/gameturn?secure_id=" + otherDevice("other") + "&gameid=1", R"({"turndata":{"score":"900","fruits":"20"}})",
              "application/json");
  }
  Blitz::Game played(Blitz::Game game, int32_t score, int32_t fruits) {
    game.me.blitzScore = score;
    game.me.blitzFruits = fruits;
    return game;
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1700000000"};
  BlitzHelper::Economy savedEconomy;
  Listener listener;
  std::vector<std::string> trace;
  int32_t watcher = 0;
  int32_t paid = 0;
};

TEST_F(BlitzSyncTest, TheCommonQueryCarriesTheEncodedSecureIdAndNoTokenOfARestrictedPlayer) {
  const std::string mac = BlitzServer::macDigest();
  const std::string version = QvNative::getAppShortVersion()->toStdString();
  const std::string tail = "protocol=4&mac=" + mac + "&application=krel2_f2p&version=" + version + "&language=en";
  EXPECT_EQ(BlitzGameManager::instance()->commonQuery(), tail);
  prefs->setString(U"a&b#c d"_qs, PREFS_USER_ID, false);
  prefs->setString(U"tok"_qs, PREFS_PUSH_TOKEN, false);
  EXPECT_EQ(BlitzGameManager::instance()->commonQuery(), "secure_id=a%26b%23c%20d&" + tail + "&device_token=tok");
  prefs->setBool(true, PREFS_COPPA_RESTRICTED, false);
  EXPECT_EQ(BlitzGameManager::instance()->commonQuery(), "secure_id=a%26b%23c%20d&" + tail);
  EXPECT_EQ(BlitzGameManager::profileBody(true), "{ \"hidden\": \"false\" }");
  Blitz::Game game;
  game.me.blitzScore = 1200;
  game.me.blitzFruits = 30;
  EXPECT_EQ(BlitzGameManager::turnBody(game),
            "{\n   \"turndata\" : \n   {\n      \"fruits\" : \"30\",\n      \"score\" : \"1200\"\n   }\n}");
}

// The progress service's two addresses: every part in its place, the secure id encoded, the
// offset from UTC of the device's zone, no push token for a restricted player.
TEST_F(BlitzSyncTest, TheRegistrationAndExperienceQueriesCarryTheirPartsInOrder) {
  const std::string mac = BlitzServer::macDigest();
  const std::string version = QvNative::getAppShortVersion()->toStdString();
  const std::string country = QvNative::getCountryCode()->toStdString();
  prefs->setString(U"a&b"_qs, PREFS_USER_ID, false);
  prefs->setString(U"tok"_qs, PREFS_PUSH_TOKEN, false);
  prefs->setInt(12, PREFS_USER_AGE, false);
  const char* savedZone = std::getenv("TZ");
  const std::string zoneBefore = savedZone ? savedZone : "";
  struct Case {
    const char* zone;
    const char* offset;
    bool restricted;
  };
  for (const Case& c : {Case{"XYZ-3", "+0300", false}, Case{"XYZ+5:30", "-0530", true}, Case{"UTC0", "+0000", false}}) {
    SCOPED_TRACE(c.zone);
    setenv("TZ", c.zone, 1);
    tzset();
    prefs->setBool(c.restricted, PREFS_COPPA_RESTRICTED, false);
    const std::string token = c.restricted ? "" : "&device_token=tok";
    const std::string head = "secure_id=a%26b&blitz_protocol=2&protocol=4&mac=" + mac +
                             "&application=krel2_f2p&version=" + version;
    EXPECT_EQ(SocialProgressProvider::registrationUrl(),
              server.url() + "/registration?" + head + "&language=en&age=12&country=" + country + "&timezone=" +
                  c.offset + "&platform=iphone&have_bought=0" + token);
    EXPECT_EQ(SocialProgressProvider::experienceUrl(), server.url() + "/experience?" + head + token);
  }
  if (savedZone) {
    setenv("TZ", zoneBefore.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  // Without a stored secure id the query starts with the protocol's version.
  prefs->removeKey(PREFS_USER_ID, false);
  EXPECT_EQ(SocialProgressProvider::experienceUrl(),
            server.url() + "/experience?blitz_protocol=2&protocol=4&mac=" + mac + "&application=krel2_f2p&version=" +
                version + "&device_token=tok");
}

TEST_F(BlitzSyncTest, WithoutASecureIdTheListsWaitForOneRegistration) {
  std::vector<bool> answers;
  // Two callers while the registration is on its way: one request answers both, in order.
  UuidRequester::instance()->requestSecureId([&answers](bool ok) { answers.push_back(ok); });
  provider()->sync();
  ASSERT_TRUE(replied("/background"));
  EXPECT_THAT(answers, ElementsAre(true));
  EXPECT_EQ(logged("POST /registration?blitz_protocol=2&protocol=4&mac=" + BlitzServer::macDigest()), 1u);
  EXPECT_EQ(logged("POST /background?secure_id=" + BlitzServer::storedSecureId() + "&protocol=4"), 1u);
  EXPECT_THAT(listener.heard, ElementsAre("active 0", "archived 0", "archived 0", "players 0"));
  // Stored: answered at once, nothing sent.
  UuidRequester::instance()->requestSecureId([&answers](bool ok) { answers.push_back(ok); });
  EXPECT_THAT(answers, ElementsAre(true, true));
  EXPECT_EQ(logged("POST /registration"), 1u);
}

// A registration answered without a usable secure id fails every waiting caller and stores
// nothing; the next request registers again.
TEST_F(BlitzSyncTest, ARegistrationWithoutATextSecureIdFailsItsCallersAndTheNextTriesAgain) {
  for (const char* reply : {"{}", R"({"secure_id": 5})", R"({"secure_id": null})", "[]", "not json"}) {
    SCOPED_TRACE(reply);
    fault("path=/registration", reply);
    std::vector<bool> answers;
    UuidRequester::instance()->requestSecureId([&answers](bool ok) { answers.push_back(ok); });
    UuidRequester::instance()->requestSecureId([&answers](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    EXPECT_THAT(answers, ElementsAre(false, false));
    EXPECT_EQ(BlitzServer::storedSecureId(), "");
  }
  std::vector<bool> answers;
  UuidRequester::instance()->requestSecureId([&answers](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pump([&] { return !answers.empty(); }));
  EXPECT_THAT(answers, ElementsAre(true));
  EXPECT_EQ(BlitzServer::storedSecureId().size(), 32u);
  EXPECT_EQ(logged("POST /registration"), 6u);
}

TEST_F(BlitzSyncTest, ATurnIsSentOnceAndTheSecondWaitsForTheFirstsReply) {
  Blitz::Game game = matchFromOther();
  EXPECT_EQ(game.opponent.playerId, 1);
  Blitz::Game second = game;
  second.id = 77;  // a match the server does not know: refused for good
  fault("path=/gameturn&game=other-id&delay=200");
  provider()->finishTurn(played(game, 900, 20));
  provider()->finishTurn(played(second, 5, 5));
  EXPECT_EQ(provider()->getTurnsToSend().size(), 2u);
  ASSERT_TRUE(replied("/gameturn", 2));
  // The first reply named another match: the turn sent is the one taken off, never sent again.
  EXPECT_TRUE(provider()->getTurnsToSend().empty());
  EXPECT_EQ(logged("POST /gameturn"), 2u);
  EXPECT_EQ(logged("POST /gameturn?secure_id=" + BlitzServer::storedSecureId() + "&protocol=4"), 2u);
  EXPECT_EQ(traced("blitz reply /gameturn 404"), 1u);
  EXPECT_EQ(traced("blitz dropped /gameturn 77"), 1u);
  EXPECT_EQ(traced("blitz dropped /gameturn " + std::to_string(game.id)), 0u);
  EXPECT_EQ(prefs->getInt(PREFS_BLITZ_TIMES_PLAYED), 2);
  // The refused one is dropped and the lists refreshed.
  ASSERT_TRUE(pump([&] { return traced("blitz lists 1 0 1") > 1; }));
  EXPECT_EQ(traced("blitz queue 0 0"), 1u);
}

// The requests of an invitation, a rejection and the profile, exactly as the server gets them.
TEST_F(BlitzSyncTest, InvitationsRejectionsAndTheProfileSendTheirExactRequests) {
  const Blitz::Game invited = matchFromOther();  // match 1, from player 1 to this device
  const std::string query = BlitzGameManager::instance()->commonQuery();

  // An invitation names the opponent by player id; its levels are drawn here, none without a level file.
  TempDir maps;
  std::ofstream(maps.file("blitz_maps.xml")) << "<maps><group><m short=\"a.xml\"/></group></maps>";
  BlitzHelper::setMapsFile(maps.file("blitz_maps.xml"));
  listener.heard.clear();
  provider()->startGame(1, false);
  BlitzHelper::setMapsFile(maps.file("missing.xml"));
  provider()->startGame(1, false);
  BlitzHelper::setMapsFile("");
  ASSERT_TRUE(replied("/invitation", 2));
  const std::string invitation = "POST /invitation?" + query + "&player_id=1 200 ";
  EXPECT_EQ(logged(invitation + R"({"levels":[{"challenge":1,"name":"a.xml"}]})"), 1u);
  EXPECT_EQ(logged(invitation + R"({"levels":[]})"), 1u);
  EXPECT_THAT(listener.heard, ::testing::UnorderedElementsAre("invitation ok 2", "invitation ok 3"));
  EXPECT_TRUE(provider()->isGameCreatedHere(2) && provider()->isGameCreatedHere(3));
  EXPECT_FALSE(provider()->isGameCreatedHere(invited.id));

  // A rejection leaves the running matches at once; one the server refuses for good is dropped
  // and keeps nothing behind it waiting.
  listener.heard.clear();
  trace.clear();
  Blitz::Game unknown = invited;
  unknown.id = 77;
  provider()->rejectGame(unknown);
  provider()->rejectGame(invited);
  EXPECT_THAT(listener.heard, ElementsAre("active 1", "active 0"));
  ASSERT_TRUE(replied("/reject", 2));
  ASSERT_TRUE(pump([&] { return traced("blitz lists 2 0 1") > 0; }));
  EXPECT_EQ(logged("POST /reject?" + query + "&gameid=77 404 "), 1u);
  EXPECT_EQ(logged("POST /reject?" + query + "&gameid=1 200 "), 1u);
  EXPECT_EQ(traced("blitz dropped /reject 77"), 1u);
  EXPECT_EQ(traced("blitz dropped /reject 1"), 0u);
  EXPECT_TRUE(provider()->getRejectionsToSend().empty());
  for (const Blitz::Game& game : provider()->getActiveGames()) EXPECT_NE(game.id, invited.id);

  // The profile: one request at a time, its body spaced as the server reads it.
  listener.heard.clear();
  provider()->setProfileVisibility(2);
  provider()->setProfileVisibility(1);
  EXPECT_THAT(listener.heard, ElementsAre("profile 0 failed"));
  ASSERT_TRUE(replied("/profile"));
  EXPECT_EQ(logged("POST /profile"), 1u);
  EXPECT_EQ(logged("POST /profile?" + query + R"( 200 { "hidden": "false" })"), 1u);
  ASSERT_GE(listener.heard.size(), 2u);
  EXPECT_EQ(listener.heard[1], "profile 2 ok");
}

TEST_F(BlitzSyncTest, BadTurnRepliesKeepOrDropTheTurnAndTheServerRecordsItOnce) {
  struct Case {
    const char* what;
    std::string fault, body;
    bool keptAfterFirst;
  };
  const Case cases[] = {
      {"server error", "status=500", "", true},
      {"time-out", "delay=3000", "", true},
      {"the server's own time-out", "status=408", "", true},
      {"too many requests", "status=429", "", true},
      {"malformed JSON", "", "{\"game\": ", true},
      {"a top-level array", "", "[1]", true},
      {"a huge id", "game=huge-id", "", true},
      {"an unknown state", "game=unknown-state", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Client("127.0.0.1", server.port()).Post("/admin/reset", "", "text/plain");
    prefs->removeKey(PREFS_USER_ID, false);
    BlitzDataProvider::resetInstance();
    provider()->addDelegate(&listener);
    BlitzGameManager::instance()->addDelegate(provider());
    trace.clear();
    const Blitz::Game game = matchFromOther();
    fault("path=/gameturn&" + c.fault, c.body);
    const int32_t timesPlayed = prefs->getInt(PREFS_BLITZ_TIMES_PLAYED);
    provider()->finishTurn(played(game, 900, 20));
    ASSERT_TRUE(replied("/gameturn"));
    EXPECT_EQ(prefs->getInt(PREFS_BLITZ_TIMES_PLAYED), timesPlayed + 1) << "every reply counts";
    EXPECT_EQ(provider()->getTurnsToSend().size(), c.keptAfterFirst ? 1u : 0u);
    EXPECT_EQ(traced("blitz dropped /gameturn " + std::to_string(game.id)), c.keptAfterFirst ? 0u : 1u);
    // The next syncs: the lists first, then the turn again (refused once the server has it).
    provider()->sync();
    ASSERT_TRUE(pump([&] { return traced("blitz lists 1 0 1") > 1; }));
    provider()->sync();
    pump([&] { return provider()->getTurnsToSend().empty(); });
    EXPECT_TRUE(provider()->getTurnsToSend().empty());
    pumpFor(0.1);
    // Exactly one turn on the server, whatever the replies said.
    auto matches = httplib::Client("127.0.0.1", server.port()).Get("/admin/matches");
    ASSERT_TRUE(matches);
    EXPECT_NE(matches->body.find("\"blitzScore\":900"), std::string::npos) << matches->body;
  }
}

TEST_F(BlitzSyncTest, TheRewardIsPaidOnceFromItsReplyAndAFailedOneIsCollectedLater) {
  playBothTurns();
  trace.clear();
  provider()->sync();
  ASSERT_TRUE(pump([&] { return traced("blitz lists 1 0 1") > 0; }));
  const Blitz::Game finished = provider()->getActiveGames().at(0);
  ASSERT_TRUE(BlitzHelper::isRewardPending(finished));

  // The reward answered late: not paid, and asked in the ledger.
  fault("path=/reward&delay=3000");
  provider()->requestReward(finished);
  EXPECT_TRUE(prefs->getBool(U"PREFS_BLITZ_REWARD_ASKED_1"_qs));
  ASSERT_TRUE(replied("/reward"));
  EXPECT_EQ(traced("blitz reply /reward 0"), 1u);
  EXPECT_EQ(paid, 0);
  // The server rewarded it after the time-out: the lists show it, and it is paid then, once.
  pumpFor(1.5);
  provider()->sync();
  ASSERT_TRUE(pump([&] { return traced("blitz paid 1 coins +12") > 0; }));
  EXPECT_EQ(paid, 12);  // 0.6 of 2100 / 100
  EXPECT_EQ(BlitzHelper::getTimesWon(), 1);
  provider()->sync();
  ASSERT_TRUE(pump([&] { return traced("blitz lists 0 1 1") > 1; }));
  provider()->requestReward(finished);
  ASSERT_TRUE(replied("/reward", 2));
  EXPECT_EQ(paid, 12);
  EXPECT_EQ(traced("blitz paid 1 coins +12"), 1u);
  EXPECT_TRUE(provider()->isRewardPaid(1));
}

// A reward asked just before the program stopped, whose ask never reached the server: the next
// start's lists show the match still waiting for it, and it is asked again and paid once.
TEST_F(BlitzSyncTest, ARewardAskedBeforeAStopIsAskedAgainWhenTheListsShowItWaiting) {
  playBothTurns();
  // What the stopped program left: the ask in the ledger, nothing sent.
  prefs->setBool(true, U"PREFS_BLITZ_REWARD_ASKED_1"_qs, true);
  BlitzDataProvider::resetInstance();
  provider()->addDelegate(&listener);
  BlitzGameManager::instance()->addDelegate(provider());
  trace.clear();
  provider()->sync();
  ASSERT_TRUE(pump([&] { return traced("blitz paid 1 coins +12") > 0; }));
  EXPECT_EQ(traced("blitz reward asked again 1"), 1u);
  EXPECT_EQ(paid, 12);
  // The reply's lists find nothing more to ask.
  ASSERT_TRUE(pump([&] { return traced("blitz lists 0 1 1") > 0; }));
  pumpFor(0.2);
  EXPECT_EQ(logged("POST /reward"), 1u);
  EXPECT_EQ(paid, 12);
}

TEST_F(BlitzSyncTest, ListRepliesDropWhatNothingCouldAddressAndFailuresChangeNothing) {
  provider()->sync();
  ASSERT_TRUE(replied("/background"));
  listener.heard.clear();
  fault("path=/background", R"({"gamesActive": [{"id": 5}, {"id": 3000000000, "state": "STARTED"}]})");
  provider()->sync();
  ASSERT_TRUE(replied("/background", 2));
  EXPECT_THAT(listener.heard, ElementsAre("active 0", "archived 0", "archived 0", "players 0"));
  listener.heard.clear();
  int replies = 2;
  for (const char* body : {"[]", "{\"gamesActive\": "}) {
    fault("path=/background", body);
    provider()->sync();
    ASSERT_TRUE(replied("/background", ++replies));
  }
  EXPECT_THAT(listener.heard, ElementsAre());
}

TEST_F(BlitzSyncTest, TheQueuesSurviveARestartOnlyWithTheirDigest) {
  BlitzServer::setUrl("");  // nothing answers: the turn stays
  Blitz::Game game;
  game.id = 4;
  game.state = Blitz::Game::kStarted;
  provider()->finishTurn(game);
  provider()->rejectGame(game);
  Blitz::Game tutorial;
  tutorial.id = INT64_MIN;
  provider()->finishTurn(tutorial);
  provider()->rejectGame(tutorial);
  provider()->requestReward(tutorial);
  pumpFor(0.05);
  // A digest preference such as a save of another layout would leave, committed apart from the
  // file: the file carries its own digest, so a kill between two writes cannot discard the queue.
  prefs->setString(U"0123456789abcdef0123456789abcdef"_qs, U"PREFS_CH_VAL_STRING"_qs, true);
  BlitzDataProvider::resetInstance();
  EXPECT_EQ(provider()->getTurnsToSend().size(), 1u);
  EXPECT_EQ(provider()->getRejectionsToSend().size(), 1u);
  const std::string path = Platform::joinPath(Platform::cachesDirectory(), "blitz_cache");
  auto text = Platform::readFile(path);
  ASSERT_TRUE(text);
  (*text)[text->size() - 3] = ' ';  // edited by hand
  ASSERT_TRUE(Platform::writeFileAtomically(path, *text));
  BlitzDataProvider::resetInstance();
  EXPECT_TRUE(provider()->getTurnsToSend().empty());
  EXPECT_TRUE(provider()->getRejectionsToSend().empty());
}

TEST_F(BlitzSyncTest, ThePeriodicSyncWaitsTwoMinutesAndTheTutorialMatchHoldsEverySync) {
  QvF::Clock::setVirtual(1700000000);
  provider()->start();
  ASSERT_TRUE(replied("/background"));
  QvF::Clock::advance(119);
  provider()->update();
  pumpFor(0.1);
  EXPECT_EQ(logged("POST /background"), 1u);
  QvF::Clock::advance(2);
  provider()->update();
  ASSERT_TRUE(replied("/background", 2));
  provider()->addTutorialGame();
  QvF::Clock::advance(121);
  provider()->update();
  pumpFor(0.1);
  EXPECT_EQ(logged("POST /background"), 2u);
  QvF::Clock::setReal();
}

}  // namespace
