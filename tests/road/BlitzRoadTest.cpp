// Blitz over the reference game server: two devices play one match against each other, and
// kills before each save lose no turn and pay no reward twice.
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/road/KilledBeforeSave.h"
#include "tests/road/LongRoad.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class BlitzRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  // A run of device A or B against the server.
  RoadRun device(char which, const std::string& script, std::vector<std::string> more = {},
                 const std::string& prefs = "blitz-prefs.json") {
    more.insert(more.end(), {"--server", server.url(), "--with-prefs", kRoadDir + "/" + prefs});
    return walkOn(which, script, more);
  }
  // A dumped int32 value, or none when the key was not dumped.
  static int dumpedInt(const RoadRun& run, const std::string& key, int none) {
    const std::string value = dumped(run, key);
    return value.rfind("int32 ", 0) == 0 ? std::atoi(value.c_str() + 6) : none;
  }
  static int coins(const RoadRun& run) { return dumpedInt(run, "com.qvstudio.krel2.coins", 0); }
  // The server's request log since its last start, one request a line.
  std::vector<std::string> serverLog() {
    auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
    std::vector<std::string> lines;
    std::istringstream text(log ? log->body : "");
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  size_t logged(const std::string& prefix) {
    size_t count = 0;
    for (const std::string& line : serverLog()) count += line.rfind(prefix, 0) == 0;
    return count;
  }
  size_t loggedHolding(const std::string& part) {
    const std::vector<std::string> lines = serverLog();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
  // The turns the server took (answered 200).
  size_t turnsTaken() {
    size_t taken = 0;
    for (const std::string& line : serverLog()) {
      taken += line.rfind("POST /gameturn", 0) == 0 && line.find(" 200 ") != std::string::npos;
    }
    return taken;
  }
  // Device A's data and the server's kept under a name (the server stopped), and put back with the
  // server up again.
  void keepA(const std::string& name) {
    server.stop();
    copyFolder(dir.file("data"), dir.file("data-" + name));
    copyFolder(serverData.path(), dir.file("server-" + name));
  }
  bool backToA(const std::string& name) {
    copyFolder(dir.file("data-" + name), dir.file("data"));
    copyFolder(dir.file("server-" + name), serverData.path());
    return server.restart();
  }
  // Device A started with the server up: the lists asked, and no turn left to send after it.
  void resendA() {
    const RoadRun again = device('A', "blitz-resend.txt", {"--dump-blitz"});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    for (const std::string& line : again.lines) EXPECT_NE(line.rfind("turn to send", 0), 0u) << line;
  }
  // Another device's invitation to device A (player 1), with no levels: the other's secure id.
  std::string inviteA() {
    const std::string other = post("/registration?mac=other");
    const std::string secureId = other.substr(other.find(":\"") + 2, 32);
    EXPECT_NE(post("/invitation?secure_id=" + secureId + "&player_id=1", R"({"levels":[]})").find("\"id\":1"),
              std::string::npos);
    return secureId;
  }

  std::string post(const std::string& target, const std::string& body = "") {
    auto reply = httplib::Client("127.0.0.1", server.port()).Post(target, body, "application/json");
    return reply ? reply->body : "";
  }
  // The Blitz screen's runs: the server's configuration asked.
  RoadRun screenRun(const std::string& script, const std::string& prefs = "blitz-screen-prefs.json") {
    return device('A', script, {"--config-url", server.url(), "--dump-prefs"}, prefs);
  }
  // Device A registered (player 1), and another device's invitation waiting for A's turn.
  void seedMatchAtMyTurn() {
    ASSERT_EQ(device('A', "blitz-register.txt", {}, "blitz-screen-prefs.json").exitCode, 0);
    const std::string other = post("/registration?mac=other");
    const std::string secureId = other.substr(other.find(":\"") + 2, 32);
    ASSERT_NE(post("/invitation?secure_id=" + secureId + "&player_id=1", R"({"levels":[{"name":"1_02.xml","challenge":1}]})")
                  .find("\"id\":1"),
              std::string::npos);
  }

  // The map files of the server's match, in their order.
  std::vector<std::string> matchLevels() {
    auto dump = httplib::Client("127.0.0.1", server.port()).Get("/admin/matches");
    const std::string body = dump ? dump->body : "";
    const std::regex mapFile("[0-9]+_[0-9]+\\.xml");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), mapFile); it != std::sregex_iterator(); ++it) {
      names.push_back(it->str());
    }
    return names;
  }
  // A match through the screens (blitzMatchLines), written into the test's folder.
  std::string matchScript(const std::string& head, const std::vector<std::string>& levels, const std::string& tail) {
    const std::string path = dir.file(head);
    Platform::writeFileAtomically(path, blitzMatchLines(head, levels, tail));
    return path;
  }

  TempDir serverData;
  // Its configuration lets this client's Blitz version in.
  ServerProcess server{KREL2_SERVER, serverData.path(),
                       "--now 1767268800 --social-seed " KREL2_SOCIAL_SEED " --content " KREL2_ROAD_DIR "/blitz-content"};
};

TEST_F(BlitzRoadTest, TwoDevicesPlayOneMatchAndEachCollectsItsShareOnce) {
  const RoadRun registered = device('B', "blitz-register.txt", {"--dump-prefs"});
  ASSERT_EQ(registered.exitCode, 0) << registered.errors;

  const RoadRun invited = device('A', "blitz-invite.txt", {"--dump-prefs"});
  ASSERT_EQ(invited.exitCode, 0) << invited.errors;
  EXPECT_EQ(TraceList::firstMissing(invited.lines, expectedTrace("blitz-invite-trace.txt")), "");

  const RoadRun answered = device('B', "blitz-answer.txt", {"--dump-prefs", "--dump-blitz"});
  ASSERT_EQ(answered.exitCode, 0) << answered.errors;
  EXPECT_EQ(TraceList::firstMissing(answered.lines, expectedTrace("blitz-answer-trace.txt")), "");

  const RoadRun collected = device('A', "blitz-collect.txt", {"--dump-prefs", "--dump-blitz"});
  ASSERT_EQ(collected.exitCode, 0) << collected.errors;
  EXPECT_EQ(TraceList::firstMissing(collected.lines, expectedTrace("blitz-collect-trace.txt")), "");

  // coinsForScore(2100) is 20: A 0.6 of it, B 0.1; A won.
  EXPECT_EQ(coins(collected) - coins(invited), 12);
  EXPECT_EQ(coins(answered) - coins(registered), 2);
  EXPECT_EQ(dumped(collected, "PREFS_BLITZ_TIMES_WON"), "int32 1");
  // B won nothing (the analytics' standard parameters read the count, so it is stored as 0).
  EXPECT_EQ(dumped(answered, "PREFS_BLITZ_TIMES_WON"), "int32 0");
  EXPECT_EQ(dumped(collected, "PREFS_BLITZ_REWARD_PAID_1"), "bool true");
  EXPECT_NE(std::find(collected.lines.begin(), collected.lines.end(),
                      "archived 1 CLOSED me 2 REWARDED 1200/30 opponent 1 REWARDED 900/20"),
            collected.lines.end());
  // One turn from each player's account.
  std::set<std::string> turnsFrom;
  for (const std::string& line : serverLog()) {
    const std::string head = "POST /gameturn?secure_id=";
    if (line.rfind(head, 0) == 0) turnsFrom.insert(line.substr(head.size(), 32));
  }
  EXPECT_EQ(logged("POST /gameturn"), 2u);
  EXPECT_EQ(turnsFrom.size(), 2u);
  EXPECT_EQ(logged("POST /reward"), 2u);
}

// The harness's rejection and opt-out: A refuses the other's match and hides its profile; the
// server records the refusal, and the other no longer finds A among its players.
TEST_F(BlitzRoadTest, ARejectedMatchAndAHiddenProfileReachTheServer) {
  ASSERT_EQ(device('A', "blitz-register.txt").exitCode, 0);
  const std::string other = inviteA();
  // The other's players list (its last key; the matches before it name A too).
  const auto othersPlayers = [&] {
    const std::string lists = post("/background?secure_id=" + other);
    const auto players = lists.find("\"players\"");
    return players == std::string::npos ? std::string() : lists.substr(players);
  };
  ASSERT_NE(othersPlayers().find("\"playerId\":1"), std::string::npos);
  const RoadRun refused = device('A', "blitz-reject.txt");
  ASSERT_EQ(refused.exitCode, 0) << refused.errors;
  EXPECT_EQ(TraceList::firstMissing(refused.lines, {"blitz lists 1 0 1", "blitz queue 0 1", "blitz request /reject",
                                                    "blitz reply /reject 200", "blitz queue 0 0", "blitz lists 0 0 1",
                                                    "blitz request /profile", "blitz reply /profile 200"}),
            "");
  EXPECT_EQ(logged("POST /reject"), 1u);
  EXPECT_EQ(logged("POST /profile"), 1u);
  const std::string matches = httplib::Client("127.0.0.1", server.port()).Get("/admin/matches")->body;
  EXPECT_NE(matches.find("REFUSED"), std::string::npos) << matches;
  EXPECT_EQ(othersPlayers().find("\"playerId\":1"), std::string::npos) << othersPlayers();
}

// Offline, a Blitz sync asks the server nothing, the registration included.
TEST_F(BlitzRoadTest, OfflineTheGameServerHearsNothing) {
  const RoadRun offline = device('A', "blitz-offline.txt", {"--offline"});
  ASSERT_EQ(offline.exitCode, 0) << offline.errors;
  EXPECT_EQ(TraceList::firstMissing(offline.lines, {"blitz request /registration", "blitz reply /registration 0"}), "");
  EXPECT_EQ(serverLog(), std::vector<std::string>());
}

// B's side of a match through the screens: A's invitation accepted from its row, the match's
// levels won one after another in the level screen, the turn sent and the match's reward paid and
// shown there; A then collects from its row on the Blitz screen. Each is paid its share once. B's
// opt-out then takes B off A's players.
TEST_F(BlitzRoadTest, BPlaysItsTurnThroughTheScreensAndBothCollectTheirSharesOnce) {
  const RoadRun registered = device('B', "blitz-register.txt", {"--dump-prefs"});
  ASSERT_EQ(registered.exitCode, 0) << registered.errors;
  const RoadRun invited = device('A', "blitz-invite.txt", {"--dump-prefs"});
  ASSERT_EQ(invited.exitCode, 0) << invited.errors;
  const std::vector<std::string> levels = matchLevels();
  ASSERT_EQ(levels.size(), 3u);

  const std::vector<std::string> screens = {"--config-url", server.url(), "--dump-prefs"};
  const RoadRun played = device('B', matchScript("blitz-match-turn.txt", levels, "blitz-match-turn-end.txt"), screens, "blitz-screen-prefs.json");
  ASSERT_EQ(played.exitCode, 0) << played.errors << lastLines(played, 30);
  // Each level the match names, loaded by that name in its order.
  std::vector<std::string> loaded;
  for (const std::string& line : played.lines) {
    if (line.rfind("map loaded ", 0) == 0) loaded.push_back(line.substr(11));
  }
  EXPECT_EQ(loaded, levels);
  EXPECT_EQ(TraceList::firstMissing(played.lines, expectedTrace("blitz-match-turn-trace.txt")), "");
  // The levels won are counted for the match; its start time is kept for the winning streak.
  EXPECT_EQ(dumped(played, "PREFS_ANLTCS_BLITZ_GAME_LVLSWON_1"), "int32 3");
  EXPECT_EQ(dumped(played, "PREFS_BLITZ_GAME_STARTTIME_1").rfind("double ", 0), 0u) << dumped(played, "PREFS_BLITZ_GAME_STARTTIME_1");

  const RoadRun collected = device('A', "blitz-match-collect.txt", screens, "blitz-screen-prefs.json");
  ASSERT_EQ(collected.exitCode, 0) << collected.errors << lastLines(collected, 30);
  EXPECT_EQ(TraceList::firstMissing(collected.lines, expectedTrace("blitz-match-collect-trace.txt")), "");
  EXPECT_TRUE(matchesGoldenPng(shot("blitz_map_reward_badge.png"), KREL2_ROAD_GOLDEN_DIR, "blitz_map_reward_badge.png"));

  // Each side's coins are what its own reply paid, once; B scored higher and has the win.
  const auto paid = [](const RoadRun& run) {
    std::vector<int> amounts;
    for (const std::string& line : run.lines) {
      if (line.rfind("blitz paid 1 coins +", 0) == 0) amounts.push_back(std::atoi(line.c_str() + 20));
    }
    return amounts;
  };
  ASSERT_EQ(paid(played).size(), 1u);
  ASSERT_EQ(paid(collected).size(), 1u);
  EXPECT_GT(paid(played)[0], paid(collected)[0]);
  EXPECT_EQ(coins(played) - coins(registered), paid(played)[0]);
  EXPECT_EQ(coins(collected) - coins(invited), paid(collected)[0]);
  EXPECT_EQ(dumped(played, "PREFS_BLITZ_TIMES_WON"), "int32 1");
  EXPECT_EQ(dumped(collected, "PREFS_BLITZ_TIMES_WON"), "int32 0");
  EXPECT_EQ(logged("POST /gameturn"), 2u);
  EXPECT_EQ(logged("POST /reward"), 2u);

  // B's opt-out from the settings takes B off A's next players.
  const RoadRun hidden = device('B', "blitz-opt-out.txt", {"--config-url", server.url(), "--settings-screen"},
                                "blitz-screen-prefs.json");
  ASSERT_EQ(hidden.exitCode, 0) << hidden.errors;
  const RoadRun listed = device('A', "blitz-sync.txt");
  ASSERT_EQ(listed.exitCode, 0) << listed.errors;
  EXPECT_EQ(TraceList::firstMissing(listed.lines, {"blitz lists 0 1 0"}), "");
}

// A turn played while the server takes none is kept; killed before each save of the run that
// sends it (each rename in turn), the next run sends it again: the server has it once.
TEST_F(BlitzRoadTest, ATurnPlayedOfflineReachesTheServerOnceWhateverSaveAKillStops) {
  ASSERT_EQ(device('A', "blitz-register.txt").exitCode, 0);
  inviteA();
  post("/admin/fault?path=/gameturn&status=503&count=1000");
  const RoadRun offline = device('A', "blitz-offline-turn.txt");
  ASSERT_EQ(offline.exitCode, 0) << offline.errors;
  EXPECT_NE(std::find(offline.lines.begin(), offline.lines.end(), "blitz queue 1 0"), offline.lines.end());
  keepA("played");

  bool finished = false;
  for (int rename = 1; rename <= 60 && !finished; ++rename) {
    SCOPED_TRACE("killed before rename " + std::to_string(rename));
    ASSERT_TRUE(backToA("played"));
    const RoadRun killed = killedBeforeSave(rename, [&] { return device('A', "blitz-resend.txt"); });
    finished = killed.exitCode == 0;
    if (!finished) resendA();
    // The log starts with each restart: one turn taken, any other refused.
    EXPECT_EQ(turnsTaken(), 1u);
    const std::string matches = httplib::Client("127.0.0.1", server.port()).Get("/admin/matches")->body;
    EXPECT_NE(matches.find("\"blitzScore\":1200"), std::string::npos) << matches;
    server.stop();
  }
  EXPECT_TRUE(finished) << "a run went through without a kill";
}

// The run that plays a turn while the server takes none, killed before each of its saves in turn,
// then a run with the server up: a turn whose queue was saved ("blitz queue 1 0") reaches the
// server exactly once; one killed before that was never played.
TEST_F(BlitzRoadTest, ATurnPlayedOfflineAndKilledBeforeAnySaveReachesTheServerOnceItWasQueued) {
  ASSERT_EQ(device('A', "blitz-register.txt").exitCode, 0);
  inviteA();
  keepA("invited");

  bool finished = false;
  for (int rename = 1; rename <= 60 && !finished; ++rename) {
    SCOPED_TRACE("killed before rename " + std::to_string(rename));
    ASSERT_TRUE(backToA("invited"));
    post("/admin/fault?path=/gameturn&status=503&count=1000");
    const RoadRun killed = killedBeforeSave(rename, [&] { return device('A', "blitz-offline-turn.txt"); });
    finished = killed.exitCode == 0;
    const bool queued = std::find(killed.lines.begin(), killed.lines.end(), "blitz queue 1 0") != killed.lines.end();
    // Up again, without the faults.
    ASSERT_TRUE(server.restart());
    resendA();
    EXPECT_EQ(turnsTaken(), queued ? 1u : 0u);
    server.stop();
  }
  EXPECT_TRUE(finished) << "a run went through without a kill";
}

// B's collection killed before each rename in turn: the next start, which asks nothing itself,
// pays a reward that was asked; one never asked is still offered and pays when asked. Either way
// B's share arrives exactly once.
TEST_F(BlitzRoadTest, ACollectionKilledBeforeAnySavePaysTheShareExactlyOnce) {
  const RoadRun registered = device('B', "blitz-register.txt", {"--dump-prefs"});
  ASSERT_EQ(registered.exitCode, 0) << registered.errors;
  ASSERT_EQ(device('A', "blitz-invite.txt").exitCode, 0);
  ASSERT_EQ(device('B', "blitz-turn.txt").exitCode, 0);
  server.stop();
  const std::vector<std::string> folders = {"b-data", "b-keychain", "b-store"};
  for (const std::string& folder : folders) copyFolder(dir.file(folder), dir.file(folder + "-played"));
  copyFolder(serverData.path(), dir.file("server-played"));
  // coinsForScore(2100) is 20: B's 900 against A's 1200 takes 0.1 of it.
  constexpr int kShare = 2;

  bool finished = false;
  for (int rename = 1; rename <= 80 && !finished; ++rename) {
    SCOPED_TRACE("killed before rename " + std::to_string(rename));
    for (const std::string& folder : folders) copyFolder(dir.file(folder + "-played"), dir.file(folder));
    copyFolder(dir.file("server-played"), serverData.path());
    ASSERT_TRUE(server.restart());
    const RoadRun killed = killedBeforeSave(rename, [&] { return device('B', "blitz-reward.txt", {"--dump-prefs"}); });
    finished = killed.exitCode == 0;
    RoadRun last = killed;
    if (!finished) {
      const RoadRun restarted = device('B', "blitz-restart.txt", {"--dump-prefs"});
      const bool asked = dumped(restarted, "PREFS_BLITZ_REWARD_ASKED_1") == "bool true";
      EXPECT_EQ(dumped(restarted, "PREFS_BLITZ_REWARD_PAID_1"), asked ? "bool true" : "(none)") << restarted.errors;
      last = restarted;
      if (!asked) {
        last = device('B', "blitz-reward.txt", {"--dump-prefs"});
        ASSERT_EQ(last.exitCode, 0) << last.errors;
      }
    }
    EXPECT_EQ(coins(last) - coins(registered), kShare);
    EXPECT_EQ(dumped(last, "PREFS_BLITZ_REWARD_PAID_1"), "bool true");
    server.stop();
  }
  EXPECT_TRUE(finished) << "a run went through without a kill";
}

// Two devices whose network accounts are friends log in and see each other with their
// progress, and a third account that reported its progress stays out of their lists; the
// pictures come into the caches folder; the session is remembered.
TEST_F(BlitzRoadTest, TwoFriendsLogInAndSeeEachOther) {
  const auto login = [&](char which, const char* account) {
    return device(which, "social-login.txt", {"--social-account", account}, "social-prefs.json");
  };
  const RoadRun cleo = login('C', "100003");
  ASSERT_EQ(cleo.exitCode, 0) << cleo.errors;
  EXPECT_EQ(TraceList::firstMissing(cleo.lines, {"social session open", "social friends 0"}), "");
  const RoadRun ben = login('B', "100002");
  ASSERT_EQ(ben.exitCode, 0) << ben.errors;
  EXPECT_EQ(TraceList::firstMissing(ben.lines, {"social session open", "social friends 0"}), "");
  const RoadRun ada = login('A', "100001");
  ASSERT_EQ(ada.exitCode, 0) << ada.errors;
  EXPECT_EQ(TraceList::firstMissing(ada.lines, {"social session open", "social friends 1"}), "");
  const RoadRun again = login('B', "100002");
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  EXPECT_EQ(TraceList::firstMissing(again.lines, {"social session open", "social friends 1"}), "");
  // Each logged in once: the second start opened the remembered session.
  EXPECT_EQ(logged("POST /graph/oauth/access_token"), 3u);
  for (const char* picture : {"data/caches/friendimage_100002", "b-data/caches/friendimage_100001"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.file(picture))) << picture;
  }
}

// The friends' leaderboard under a level's hub: the friend's reported score ranks him above the
// player, whose own tile is there at 0.
TEST_F(BlitzRoadTest, TheHubsLeaderboardRanksAFriendsReportedScoreAboveThePlayer) {
  const RoadRun ben = device('B', "social-login.txt", {"--social-account", "100002"}, "leaderboard-friend-prefs.json");
  ASSERT_EQ(ben.exitCode, 0) << ben.errors;
  const RoadRun ada = device('A', "leaderboard-hub.txt", {"--social-account", "100001"}, "social-prefs.json");
  ASSERT_EQ(ada.exitCode, 0) << ada.errors << lastLines(ada, 20);
  EXPECT_EQ(TraceList::firstMissing(ada.lines, {"social friends 1", "leaderboard 1-1 100002:2500 100001:0", "hub shown 1-1"}),
            "")
      << lastLines(ada, 20);
}

// Two friends who play and a stranger who scored more: the strip ranks the player between the
// friends by the scores each device reported, and the stranger, who is not a friend, is not in it.
TEST_F(BlitzRoadTest, TheHubsLeaderboardRanksThePlayerAmongSeveralFriendsAndLeavesStrangersOut) {
  const struct {
    char device;
    const char* account;
    const char* prefs;
  } reporters[] = {{'B', "100002", "leaderboard-friend-prefs.json"},
                   {'C', "100004", "leaderboard-rival-prefs.json"},
                   {'D', "100003", "leaderboard-stranger-prefs.json"}};
  for (const auto& r : reporters) {
    const RoadRun run = device(r.device, "social-login.txt", {"--social-account", r.account}, r.prefs);
    ASSERT_EQ(run.exitCode, 0) << r.account << run.errors;
  }
  const RoadRun ada =
      device('A', "leaderboard-friends.txt", {"--social-account", "100001"}, "leaderboard-player-prefs.json");
  ASSERT_EQ(ada.exitCode, 0) << ada.errors << lastLines(ada, 20);
  EXPECT_EQ(TraceList::firstMissing(ada.lines, {"social friends 2", "leaderboard 1-1 100004:3100 100001:2800 100002:2500",
                                                "hub shown 1-1"}),
            "")
      << lastLines(ada, 20);
  for (const std::string& line : ada.lines) EXPECT_EQ(line.find("100003"), std::string::npos) << line;
}

// A level won and left by the result's Next reports that level to the server (tests/road/ads-level.txt
// without ads): the server keeps it as the device's progress, which its summary then shows.
TEST_F(BlitzRoadTest, TheResultsNextReportsTheLevelJustWon) {
  const RoadRun run = device('A', "ads-level.txt", {}, "ads-prefs.json");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, {"result shown 1-5", "blitz request /registration",
                                                "blitz reply /registration 200"}),
            "")
      << lastLines(run, 20);
  auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
  ASSERT_TRUE(log);
  const std::size_t report = log->body.find(R"("id" : "1_5")");
  ASSERT_NE(report, std::string::npos) << log->body;
  // The device's own summary, asked as the device (its secure id from the report's query).
  const std::size_t line = log->body.rfind("POST /registration", report);
  const std::size_t secure = log->body.find("secure_id=", line);
  ASSERT_LT(secure, report) << log->body;
  const std::string summary = post("/experience?secure_id=" + log->body.substr(secure + 10, 32), R"({"mine": true})");
  EXPECT_NE(summary.find("\"1_5\""), std::string::npos) << summary;
}

// The Blitz name by nickname, the connect popup closed (tests/road/blitz-nickname.txt).
TEST_F(BlitzRoadTest, WithoutALoginTheBlitzNameIsATypedNickname) {
  const RoadRun named = device('A', "blitz-nickname.txt", {"--dump-prefs"}, "social-prefs.json");
  ASSERT_EQ(named.exitCode, 0) << named.errors;
  EXPECT_EQ(TraceList::firstMissing(named.lines, expectedTrace("blitz-nickname-trace.txt")), "");
  EXPECT_EQ(dumped(named, "PREFS_BLITZ_AUTH_KEY"), "string \"3:Chompy\"");
  EXPECT_EQ(logged("POST /profile?"), 1u);
  auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
  EXPECT_NE(log->body.find("&check=true 200 {\"name\":\"Chompy\"}"), std::string::npos) << log->body;
}

// The Blitz name from the social network, logged in through the connect popup
// (tests/road/blitz-connect.txt): the popup leaves, the network's name is checked without
// "check=true" and kept as the network's kind.
TEST_F(BlitzRoadTest, ALoginThroughTheConnectPopupNamesThePlayerAfterTheNetwork) {
  const RoadRun run =
      device('A', "blitz-connect.txt", {"--social-account", "100001", "--dump-prefs"}, "social-prefs.json");
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 30);
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-connect-trace.txt")), "") << lastLines(run, 30);
  for (const char* line : {"social session open", "popup closed facebook"}) {
    EXPECT_EQ(TraceList::firstMissing(run.lines, {line}), "");
  }
  EXPECT_EQ(dumped(run, "PREFS_BLITZ_AUTH_KEY"), "string \"1:Ada Green\"");
  auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
  ASSERT_TRUE(log);
  EXPECT_NE(log->body.find("{\"name\":\"Ada Green\"}"), std::string::npos) << log->body;
  EXPECT_EQ(log->body.find("check=true"), std::string::npos) << log->body;
}

// The map's Blitz button opens the Blitz screen; the row of the match at the player's turn opens
// the invitation popup, whose accept spends two energy units and starts the match's first level.
TEST_F(BlitzRoadTest, TheBlitzScreenOpensAMatchAtThePlayersTurnAndAcceptStartsIt) {
  seedMatchAtMyTurn();
  const RoadRun run = screenRun("blitz-screen-turn.txt");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-screen-turn-trace.txt")), "");
  EXPECT_EQ(dumped(run, "ENERGY_CURRENT"), "int32 28");
}

// A new match the server refuses (500 on /invitation) says the connection problem and costs no
// energy; with one energy unit the out-of-energy popup shows and nothing is sent.
TEST_F(BlitzRoadTest, ANewMatchNeedsTwoEnergyUnitsAndAFailedOneCostsNothing) {
  seedMatchAtMyTurn();
  post("/admin/fault?path=/invitation&status=500&count=1000");
  const RoadRun refused = screenRun("blitz-screen-invite.txt");
  ASSERT_EQ(refused.exitCode, 0) << refused.errors;
  EXPECT_EQ(TraceList::firstMissing(refused.lines, {"screen 9 -> 10", "blitz request /invitation",
                                                    "blitz reply /invitation 500"}),
            "");
  EXPECT_NE(refused.errors.find("Connection problem"), std::string::npos) << refused.errors;
  EXPECT_EQ(dumped(refused, "ENERGY_CURRENT"), "int32 30");

  const RoadRun tired = screenRun("blitz-screen-invite.txt", "blitz-screen-energy-prefs.json");
  ASSERT_EQ(tired.exitCode, 0) << tired.errors;
  EXPECT_EQ(TraceList::firstMissing(tired.lines, {"screen 9 -> 10", "popup shown OutOfEnergyPopup"}), "");
  for (const std::string& line : tired.lines) EXPECT_NE(line, "blitz request /invitation");
  EXPECT_EQ(dumped(tired, "ENERGY_CURRENT"), "int32 1");
}

// A Blitz push the player opens the game from: on the map it opens the Blitz screen with the
// match; on the Blitz screen the next one switches nowhere.
TEST_F(BlitzRoadTest, APushOpensTheBlitzScreenFromTheMapAndSwitchesNowhereOnIt) {
  seedMatchAtMyTurn();
  const RoadRun run = screenRun("blitz-push.txt");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-push-trace.txt")), "");
  auto line = std::find(run.lines.begin(), run.lines.end(), "become");
  ASSERT_NE(line, run.lines.end());
  for (line = std::find(line + 1, run.lines.end(), "become"); line != run.lines.end(); ++line) EXPECT_NE(line->rfind("screen ", 0), 0u) << *line;
}

// The first Blitz visit with the tutorial due: only the tutorial match's row answers, and a tap
// on it opens its invitation, whose accept starts the tutorial match without spending energy.
TEST_F(BlitzRoadTest, TheFirstVisitsTutorialRowOpensTheTutorialMatch) {
  const RoadRun run = screenRun("blitz-tutorial-visit.txt", "blitz-tutorial-prefs.json");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-tutorial-visit-trace.txt")), "");
  EXPECT_EQ(dumped(run, "ENERGY_CURRENT"), "int32 30");
}

// The Blitz tutorial match played through from the map: its three levels, drawn in the Blitz
// theme (the Blitz screen's art, released as it hides, is loaded again for the level), each won
// with its solution through the level screen's controls; the robot's share, the tutorial's coins
// paid once, the hats explained, and back on the map with the tutorial behind the player. The
// nightly long road plays the same lines after 1-14.
TEST_F(BlitzRoadTest, TheTutorialMatchIsPlayedInTheBlitzThemeAndPaysItsCoinsOnce) {
  const std::string script = dir.file("blitz-tutorial.txt");
  Platform::writeFileAtomically(script, LongRoad::toTheMap() + blitzTutorialLines("blitz_tutorial_level.png") + "quit\n");
  const RoadRun run = walk(script, {"--with-prefs", kRoadDir + "/blitz-tutorial-prefs.json", "--dump-prefs"});
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 30);
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-tutorial-match-trace.txt")), "");
  EXPECT_TRUE(matchesGoldenPng(shot("blitz_tutorial_level.png"), KREL2_ROAD_GOLDEN_DIR, "blitz_tutorial_level.png"));
  const auto paid = std::count_if(run.lines.begin(), run.lines.end(), [](const std::string& line) { return line.rfind("blitz paid ", 0) == 0; });
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(dumped(run, "PREFS_BLITZ_TUTORIAL_SHOWN"), "bool true");
  EXPECT_EQ(dumped(run, "ENERGY_CURRENT"), "int32 30") << "the tutorial match is free";
  // Its three levels won are counted for the match (the tutorial match's id is the smallest int64).
  EXPECT_EQ(dumped(run, "PREFS_ANLTCS_BLITZ_GAME_LVLSWON_" + std::to_string(INT64_MIN)), "int32 3");
}

// The Blitz screen reached from the map right after a level, the tutorial due: the level screen
// held some of the Blitz screen's resources and freed others, and the screen must still load what
// it draws (it was drawn on black, its robot's row without a name the road could find).
TEST_F(BlitzRoadTest, TheBlitzScreenReachedRightAfterALevelDrawsItsTutorialRow) {
  std::string script = "until trace \"level start 1-14\" within 900\n" + solutionScript("1_14") +
      "until trace \"result shown 1-14\" within 1800\nwait 120\ntap 160 800\nuntil screen 9 within 900\n"
      "close-popups 90\nwait 30\ntap-control AnimatedButtonEx#2 \"1\"\nuntil screen 10 within 900\n"
      "until control AnimatedButtonEx#0 \"Chompel Bot\" within 900\nscreenshot blitz_tutorial_after_level.png\nwait 2\nquit\n";
  Platform::writeFileAtomically(dir.file("after-level.txt"), script);
  const RoadRun run =
      walk(dir.file("after-level.txt"), {"--with-prefs", kRoadDir + "/blitz-after-level-prefs.json", "--play", "1-14"});
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 30);
  EXPECT_TRUE(matchesGoldenPng(shot("blitz_tutorial_after_level.png"), KREL2_ROAD_GOLDEN_DIR, "blitz_tutorial_after_level.png"));
}

// A match begun on the screens: the new-match screen offers the other registered player, whose
// invitation's accept makes the match on the server, spends two energy units and starts it.
TEST_F(BlitzRoadTest, TheNewMatchScreenInvitesTheSuggestedOpponent) {
  ASSERT_EQ(device('B', "blitz-register.txt").exitCode, 0);
  const RoadRun run = screenRun("blitz-match-invite.txt");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-match-invite-trace.txt")), "");
  EXPECT_EQ(dumped(run, "ENERGY_CURRENT"), "int32 28");
  // The match's start time, for the winning-streak achievement.
  EXPECT_EQ(dumped(run, "PREFS_BLITZ_GAME_STARTTIME_1").rfind("double ", 0), 0u) << dumped(run, "PREFS_BLITZ_GAME_STARTTIME_1");
  EXPECT_EQ(logged("POST /invitation"), 1u);
}

// A's whole first turn through the screens: the new-match screen's opponent invited, the match's
// levels (drawn by the seed, so a first run that stops at the match's start shows them) won in the
// level screen, the turn sent and its popup shown, no coins paid. The match's levels won count for
// the match, not the map's current level.
TEST_F(BlitzRoadTest, AInvitesPlaysItsLevelsInTheLevelScreenAndSeesItsTurnPopup) {
  ASSERT_EQ(device('B', "blitz-register.txt").exitCode, 0);
  copyFolder(serverData.path(), dir.file("server-ready"));
  // The map's current level is 1-2, not yet won: a win kept there would show.
  const std::string prefs = "blitz-first-turn-prefs.json";
  ASSERT_EQ(screenRun("blitz-match-invite.txt", prefs).exitCode, 0);
  const std::vector<std::string> levels = matchLevels();
  ASSERT_EQ(levels.size(), 3u);
  // The same start again, from before the invitation.
  server.stop();
  copyFolder(dir.file("server-ready"), serverData.path());
  for (const char* folder : {"data", "keychain", "pasteboards", "store"}) std::filesystem::remove_all(dir.file(folder));
  ASSERT_TRUE(server.restart());

  std::string head = Platform::readFile(kRoadDir + "/blitz-match-invite.txt").value_or("");
  head = head.substr(0, head.find("until trace \"level start\""));
  Platform::writeFileAtomically(dir.file("blitz-match-first-turn-head.txt"), head);
  const std::string script = dir.file("blitz-match-first-turn.txt");
  Platform::writeFileAtomically(script, blitzMatchLines(dir.file("blitz-match-first-turn-head.txt"), levels, "blitz-match-first-turn-end.txt"));
  const RoadRun run = screenRun(script, prefs);
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 30);
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-match-first-turn-trace.txt")), "");
  EXPECT_EQ(matchLevels(), levels) << "the seed draws the same levels";
  for (const std::string& line : run.lines) EXPECT_NE(line.rfind("blitz paid ", 0), 0u) << line;
  EXPECT_EQ(dumped(run, "ENERGY_CURRENT"), "int32 28");
  EXPECT_EQ(dumped(run, "PREFS_ANLTCS_BLITZ_GAME_LVLSWON_1"), "int32 3");
  EXPECT_EQ(dumped(run, "PREFS_LEVEL_STATUS__0_1"), "int32 1") << "the map's current level keeps its stars";
  EXPECT_EQ(logged("POST /invitation"), 1u);
  EXPECT_EQ(logged("POST /gameturn"), 1u);
}

// The new match's accept killed before each save in turn (the reply, the two energy units, the
// lists and the cache), then the game started again with the server up: the server never holds
// more than the one match, the lists show what it holds once, and the energy is spent at most once.
TEST_F(BlitzRoadTest, AnAcceptedInvitationKilledBeforeAnySaveMakesOneMatchAndSpendsTheEnergyOnce) {
  ASSERT_EQ(device('B', "blitz-register.txt").exitCode, 0);
  // A launched and registered once before: the kills fall on the accept's saves, not a first launch's.
  ASSERT_EQ(device('A', "blitz-register.txt", {}, "blitz-screen-prefs.json").exitCode, 0);
  copyFolder(dir.file("data"), dir.file("data-ready"));
  copyFolder(serverData.path(), dir.file("server-ready"));
  server.stop();
  const auto energy = [](const RoadRun& run) { return dumpedInt(run, "ENERGY_CURRENT", -1); };
  bool finished = false;
  for (int rename = 1; rename <= 60 && !finished; ++rename) {
    SCOPED_TRACE("killed before rename " + std::to_string(rename));
    copyFolder(dir.file("data-ready"), dir.file("data"));
    copyFolder(dir.file("server-ready"), serverData.path());
    ASSERT_TRUE(server.restart());
    const RoadRun killed = killedBeforeSave(rename, [&] { return screenRun("blitz-match-invite.txt"); });
    finished = killed.exitCode == 0;
    const RoadRun again = screenRun("blitz-sync.txt");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    const size_t held = matchLevels().empty() ? 0 : 1;
    EXPECT_LE(logged("POST /invitation"), 1u) << "the accept is never sent twice";
    const auto lists = std::find_if(again.lines.begin(), again.lines.end(),
                                    [](const std::string& line) { return line.rfind("blitz lists ", 0) == 0; });
    ASSERT_NE(lists, again.lines.end());
    EXPECT_EQ(lists->substr(12, lists->find(' ', 12) - 12), std::to_string(held)) << *lists;
    EXPECT_GE(energy(again), 28) << "two units at most";
    if (held == 0) {
      EXPECT_EQ(energy(again), 30) << "no match, no energy spent";
    }
    server.stop();
  }
  EXPECT_TRUE(finished) << "a run went through without a kill";
}

// The opt-out over the server: a 500 to /profile says the connection problem and leaves the
// challenges on; the server's yes records them off.
TEST_F(BlitzRoadTest, TheOptOutRecordsTheChallengesOffOnlyOnTheServersYes) {
  ASSERT_EQ(device('A', "blitz-register.txt", {}, "blitz-screen-prefs.json").exitCode, 0);
  post("/admin/fault?path=/profile&status=500&count=1");
  const std::vector<std::string> optOut = {"--config-url", server.url(), "--settings-screen", "--dump-prefs"};
  const RoadRun refused = device('A', "blitz-opt-out.txt", optOut, "blitz-screen-prefs.json");
  ASSERT_EQ(refused.exitCode, 0) << refused.errors;
  EXPECT_EQ(TraceList::firstMissing(refused.lines, {"blitz request /profile", "blitz reply /profile 500"}), "");
  EXPECT_NE(refused.errors.find("Connection problem"), std::string::npos) << refused.errors;
  EXPECT_EQ(dumped(refused, "PREFS_BLITZ_CHALLENGE_OFF"), "bool false");

  const RoadRun accepted = device('A', "blitz-opt-out.txt", optOut, "blitz-screen-prefs.json");
  ASSERT_EQ(accepted.exitCode, 0) << accepted.errors;
  EXPECT_EQ(TraceList::firstMissing(accepted.lines, {"blitz request /profile", "blitz reply /profile 200"}), "");
  EXPECT_EQ(dumped(accepted, "PREFS_BLITZ_CHALLENGE_OFF"), "bool true");
}

// A's collection on the Blitz screen while the server refuses the first /reward: the
// connection problem, then the row's second tap collects; one popup, the coins paid once.
TEST_F(BlitzRoadTest, ARefusedRewardIsAskedAgainFromItsRowAndPaysOnce) {
  ASSERT_EQ(device('B', "blitz-register.txt").exitCode, 0);
  const RoadRun before = device('A', "blitz-invite.txt", {"--dump-prefs"});
  ASSERT_EQ(before.exitCode, 0) << before.errors;
  ASSERT_EQ(device('B', "blitz-answer.txt").exitCode, 0);
  post("/admin/fault?path=/reward&status=500&count=1");
  const RoadRun run = screenRun("blitz-reward-retry.txt");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-reward-retry-trace.txt")), "");
  EXPECT_NE(run.errors.find("Connection problem"), std::string::npos) << run.errors;
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "popup shown brp"), 1);
  EXPECT_EQ(coins(run) - coins(before), 12);
  EXPECT_EQ(dumped(run, "PREFS_BLITZ_TIMES_WON"), "int32 1");
  EXPECT_EQ(logged("POST /reward"), 3u);
}

// After a match both devices played and A collected, A's history offers the rematch: refused by
// the server it costs and marks nothing; its invitation then makes the new match, which is marked
// a rematch, and starts it.
TEST_F(BlitzRoadTest, TheHistoryOffersTheRematchOfACollectedMatch) {
  for (const auto& [which, script] : {std::pair<char, const char*>{'B', "blitz-register.txt"}, {'A', "blitz-invite.txt"},
                                      {'B', "blitz-answer.txt"}, {'A', "blitz-collect.txt"}}) {
    SCOPED_TRACE(script);
    ASSERT_EQ(device(which, script).exitCode, 0);
  }
  // Refused first: the connection problem, no rematch marked, no energy spent.
  post("/admin/fault?path=/invitation&status=500&count=1");
  std::string refusedScript = Platform::readFile(kRoadDir + "/blitz-match-rematch.txt").value_or("");
  refusedScript = refusedScript.substr(0, refusedScript.find("until trace \"level start\"")) +
                  "until trace \"blitz reply /invitation 500\" within 900\nwait 120\nquit\n";
  Platform::writeFileAtomically(dir.file("blitz-match-rematch-refused.txt"), refusedScript);
  const RoadRun refused = screenRun(dir.file("blitz-match-rematch-refused.txt"));
  ASSERT_EQ(refused.exitCode, 0) << refused.errors;
  EXPECT_NE(refused.errors.find("Connection problem"), std::string::npos) << refused.errors;
  EXPECT_EQ(dumped(refused, "PREFS_BLITZ_GAME_REMATCH_2"), "(none)");
  EXPECT_EQ(dumped(refused, "ENERGY_CURRENT"), "int32 30");

  const RoadRun run = screenRun("blitz-match-rematch.txt");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("blitz-match-rematch-trace.txt")), "");
  EXPECT_EQ(dumped(run, "PREFS_BLITZ_GAME_REMATCH_2"), "bool true");
  EXPECT_EQ(dumped(run, "ENERGY_CURRENT"), "int32 28");
}

}  // namespace

// The age gate decides whether the device's push token reaches the game server. A child (12) is
// never registered for pushes, so no query of the next launch names a device token; an adult (13)
// is registered at the map's Blitz button, and the next launch's queries carry the token.
TEST_F(BlitzRoadTest, OnlyAnAdultsQueriesCarryTheDeviceToken) {
  const auto answered = [&](char device, const std::string& swipe, const std::string& answer) {
    const std::string gate = dir.file(std::string("age-gate-") + device + ".txt");
    Platform::writeFileAtomically(gate, "until screen 1 within 900\nwait 90\n" + swipe +
                                            "\nwait 150\ntap 320 845\nuntil screen 2 within 900\nwait 30\n"
                                            "tap 320 785\nuntil screen 9 within 900\nwait 90\ntap 490 910\nwait 120\nquit\n");
    const RoadRun first = walkOn(device, gate, {"--country", "US", "--server", server.url(), "--with-prefs",
                                                kRoadDir + "/blitz-screen-prefs.json"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(TraceList::firstMissing(first.lines, {answer, "screen 2 -> 9"}), "") << lastLines(first, 20);
    const std::string again = dir.file("launch-again.txt");
    Platform::writeFileAtomically(again, "until screen 2 within 900\nwait 120\nquit\n");
    const RoadRun second = walkOn(device, again, {"--country", "US", "--server", server.url()});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(TraceList::firstMissing(second.lines, {"blitz request /registration", "blitz reply /registration 200"}), "")
        << lastLines(second, 20);
  };
  answered('A', "swipe 320 300 320 600 10", "age gate answered 12 restricted");
  EXPECT_EQ(loggedHolding("device_token="), 0u);
  answered('B', "swipe 320 300 320 620 10", "age gate answered 13");
  EXPECT_GT(loggedHolding("device_token="), 0u);
}
