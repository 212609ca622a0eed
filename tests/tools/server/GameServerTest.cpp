/*
 * Plays a match between two devices against a real server process over HTTP: register, invite, a
 * turn from each side, a reward for each. A registration gives the secure id that later calls
 * carry in their query, so most steps go through registerDevice and then as(). The server keeps
 * players, matches, clock and request log between calls, which makes the order of calls part of
 * each test. The last two tests start a server of their own with a content folder and read the
 * files it hands out.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/server/JsonReply.h"

namespace {

using Reply = JsonReply;

// Each test gets a new server on an empty folder, so player ids start over: the first device
// registered is player 1, the second player 2. The tests write these ids as plain numbers, so
// registering in another order would break them.
class GameServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  Reply post(const std::string& target, const std::string& body = "") {
    httplib::Client client("127.0.0.1", server.port());
    return Reply::of(client.Post(target, body, "application/json"));
  }
  // The body as text, since the request log is lines and not one JSON value; empty also when no
  // answer came.
  std::string get(const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get(target);
    return result ? result->body : std::string();
  }
  // Registers a device and answers its secure id.
  std::string registerDevice(const std::string& mac) {
    // A reply without the field gives an empty string, since jsoncpp reads a missing member as
    // null.
    return post("/registration?protocol=4&mac=" + mac).body["secure_id"].asString();
  }
  // A call made as one player. Here extra has to bring its own leading "&", and the order of the
  // query's parts shows in the request log, which a test below compares as text.
  Reply as(const std::string& secureId, const std::string& path, const std::string& extra = "",
           const std::string& body = "") {
    return post(path + "?secure_id=" + secureId + "&protocol=4" + extra, body);
  }
  // Both numbers travel as JSON strings. The line breaks matter too: the log test looks for this
  // very text with its breaks escaped.
  static std::string turn(int score, int fruits) {
    return "{\n   \"turndata\" : {\n      \"fruits\" : \"" + std::to_string(fruits) + "\",\n      \"score\" : \"" +
           std::to_string(score) + "\"\n   }\n}";
  }
  // A started match of a against b; its id.
  int64_t invite(const std::string& a, int64_t opponentId) {
    Reply reply = as(a, "/invitation", "&player_id=" + std::to_string(opponentId),
                     R"({"levels":[{"name":"a.xml","challenge":1},{"name":"b.xml","challenge":1}]})");
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(reply.status, 200);
    return reply.body["game"]["id"].asInt64();
  }

  // The folder comes before the server that is given its path. The fixed --now lets a test compare
  // start dates with a number.
  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path(), "--now 1700000000"};
};

TEST_F(GameServerTest, ADeviceKeepsOneAccountWithAThirtyTwoDigitSecureId) {
  const std::string first = registerDevice("aaaa");
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same mac gets its account back and makes no second one.
  EXPECT_EQ(registerDevice("aaaa"), first);
  const std::string other = registerDevice("bbbb");
  EXPECT_NE(other, first);
  // Small sequential ids: the second device is player 2, and each sees the other.
  Reply players = as(first, "/background");
  ASSERT_EQ(players.status, 200);
  // Two accounts exist and one is listed, so a player is not shown to itself.
  ASSERT_EQ(players.body["players"].size(), 1u);
  EXPECT_EQ(players.body["players"][0]["playerId"].asInt64(), 2);
  EXPECT_EQ(players.body["players"][0]["blitzState"].asString(), "STARTED");
  EXPECT_EQ(as("0123", "/background").status, 403);
}

// The states step by step: STARTED until both turns are in, FINISHED until both rewards are
// collected, then CLOSED. Each side has its own blitzState beside the match's, here TURN_DONE and
// then REWARDED.
TEST_F(GameServerTest, AMatchRunsFromInvitationToClosedAndCountsTheWinner) {
  const std::string a = registerDevice("aaaa");
  const std::string b = registerDevice("bbbb");
  const int64_t id = invite(a, 2);
  Reply started = as(b, "/background");
  ASSERT_EQ(started.body["gamesActive"].size(), 1u);
  const Json::Value& seen = started.body["gamesActive"][0];
  EXPECT_EQ(seen["state"].asString(), "STARTED");
  // The match is told from the asker's side: b asks, so myId is 2.
  EXPECT_EQ(seen["myId"].asInt64(), 2);
  EXPECT_EQ(seen["dateStarted"].asInt64(), 1700000000);
  // The levels come back as a string that holds JSON, with keys in alphabetical order: sent as
  // name, challenge, answered as challenge, name.
  EXPECT_EQ(seen["gameData"].asString(), R"({"levels":[{"challenge":1,"name":"a.xml"},{"challenge":1,"name":"b.xml"}]})");

  Reply aTurn = as(a, "/gameturn", "&gameid=" + std::to_string(id), turn(1200, 30));
  ASSERT_EQ(aTurn.status, 200);
  EXPECT_EQ(aTurn.body["game"]["state"].asString(), "STARTED");
  EXPECT_EQ(aTurn.body["game"]["player1"]["blitzState"].asString(), "TURN_DONE");
  EXPECT_EQ(aTurn.body["game"]["player1"]["blitzScore"].asInt(), 1200);
  EXPECT_EQ(as(a, "/reward", "&gameid=" + std::to_string(id)).status, 409);  // not finished yet

  Reply bTurn = as(b, "/gameturn", "&gameid=" + std::to_string(id), turn(900, 20));
  ASSERT_EQ(bTurn.status, 200);
  EXPECT_EQ(bTurn.body["game"]["state"].asString(), "FINISHED");
  EXPECT_EQ(bTurn.body["game"]["player2"]["blitzFruits"].asInt(), 20);

  Reply aReward = as(a, "/reward", "&gameid=" + std::to_string(id));
  ASSERT_EQ(aReward.status, 200);
  EXPECT_EQ(aReward.body["game"]["state"].asString(), "FINISHED");  // b has still to collect
  EXPECT_EQ(aReward.body["game"]["player1"]["blitzState"].asString(), "REWARDED");
  // The win is a's by 1200 to 900, so b's count stays at 0 below.
  EXPECT_EQ(aReward.body["game"]["player1"]["winCount"].asInt(), 1);
  EXPECT_EQ(as(a, "/reward", "&gameid=" + std::to_string(id)).status, 409);  // once only

  Reply bReward = as(b, "/reward", "&gameid=" + std::to_string(id));
  ASSERT_EQ(bReward.status, 200);
  EXPECT_EQ(bReward.body["game"]["state"].asString(), "CLOSED");
  EXPECT_EQ(bReward.body["game"]["player2"]["winCount"].asInt(), 0);
  // Closing moves the match from the active list to the archived one.
  Reply archived = as(a, "/background");
  EXPECT_EQ(archived.body["gamesActive"].size(), 0u);
  ASSERT_EQ(archived.body["gamesArchived"].size(), 1u);
}

TEST_F(GameServerTest, RequestsTheRulesRefuseKeepTheMatchAsItWas) {
  const std::string a = registerDevice("aaaa");
  const std::string b = registerDevice("bbbb");
  // The third device has a valid secure id but no part in the match, so its turn meets 404 and not
  // the 403 of an unknown id.
  const std::string c = registerDevice("cccc");
  const int64_t id = invite(a, 2);
  const std::string game = "&gameid=" + std::to_string(id);
  struct Case {
    const char* what;
    std::string secureId, path, extra, body;
    int status;
  };
  // The answers fall into groups: 403 for a secure id nobody holds, 404 for a match or player that
  // cannot be found, 400 for a body that cannot be read, and 409 for a request the present state
  // forbids. A score of "12a" is refused whole and not read as 12.
  const Case cases[] = {
      {"unknown match", a, "/gameturn", "&gameid=999", turn(1, 1), 404},
      {"not a player of it", c, "/gameturn", game, turn(1, 1), 404},
      {"no game id", a, "/reward", "", "", 404},
      {"a score that is no number", a, "/gameturn", game, R"({"turndata":{"score":"12a","fruits":"1"}})", 400},
      {"no turn data", a, "/gameturn", game, "[1,2]", 400},
      {"reward while started", b, "/reward", game, "", 409},
      {"invite oneself", a, "/invitation", "&player_id=1", R"({"levels":[]})", 409},
      {"invite nobody", a, "/invitation", "&player_id=77", R"({"levels":[]})", 404},
      {"unknown secure id", "ffff", "/gameturn", game, turn(1, 1), 403},
  };
  // Inside the loop c is a case and hides the third device's id, which the table has already
  // copied.
  for (const Case& c : cases) {
    EXPECT_EQ(as(c.secureId, c.path, c.extra, c.body).status, c.status) << c.what;
  }
  // This first turn is still accepted, so none of the refused ones above used it up. The second is
  // refused, and the score stays at 5, not 7.
  ASSERT_EQ(as(a, "/gameturn", game, turn(5, 1)).status, 200);
  EXPECT_EQ(as(a, "/gameturn", game, turn(7, 1)).status, 409) << "a second turn";
  Reply state = as(b, "/background");
  EXPECT_EQ(state.body["gamesActive"][0]["player1"]["blitzScore"].asInt(), 5);
}

// One refusal marks only that side as REFUSED. What becomes of the match depends on the other
// side: a second refusal makes it REJECTED, a turn already played makes it FINISHED.
TEST_F(GameServerTest, RejectionsRefuseOneSideAndEndTheMatch) {
  const std::string a = registerDevice("aaaa");
  const std::string b = registerDevice("bbbb");
  // Both refuse: REJECTED.
  const std::string first = "&gameid=" + std::to_string(invite(a, 2));
  EXPECT_EQ(as(b, "/reject", first).body["game"]["player2"]["blitzState"].asString(), "REFUSED");
  EXPECT_EQ(as(a, "/reject", first).body["game"]["state"].asString(), "REJECTED");
  EXPECT_EQ(as(a, "/reject", first).status, 409);
  // One played, the other refused: finished, and closed once the player collected.
  const std::string second = "&gameid=" + std::to_string(invite(a, 2));
  ASSERT_EQ(as(a, "/gameturn", second, turn(300, 3)).status, 200);
  EXPECT_EQ(as(b, "/reject", second).body["game"]["state"].asString(), "FINISHED");
  Reply reward = as(a, "/reward", second);
  // One reward closes this match, where the played one needed two: the side that refused has
  // nothing to collect. The player who did play is counted as the winner.
  EXPECT_EQ(reward.body["game"]["state"].asString(), "CLOSED");
  EXPECT_EQ(reward.body["game"]["player1"]["winCount"].asInt(), 1);
}

TEST_F(GameServerTest, AHiddenProfileLeavesThePlayersListAndAtMostTwentyAreListed) {
  const std::string a = registerDevice("mac0");
  // With mac0 as player 1, these are players 2 to 23. Player 1 could see 22 others, but the list
  // stops at 20.
  for (int i = 1; i <= 22; ++i) registerDevice("mac" + std::to_string(i));
  EXPECT_EQ(as(a, "/background").body["players"].size(), 20u);
  // Registering mac1 again is the way to get at player 2's secure id, as the loop above kept none.
  const std::string second = registerDevice("mac1");
  // The flag is sent as the string "true", not as a JSON boolean.
  EXPECT_EQ(as(second, "/profile", "", "{ \"hidden\" : \"true\" }").status, 200);
  Reply players = as(a, "/background");
  for (const Json::Value& player : players.body["players"]) EXPECT_NE(player["playerId"].asInt64(), 2);
  EXPECT_EQ(as(second, "/profile", "", "{ \"hidden\" : \"false\" }").status, 200);
  // Shown again, player 2 is back at the head of the list.
  EXPECT_EQ(as(a, "/background").body["players"][0]["playerId"].asInt64(), 2);
  EXPECT_EQ(as(a, "/profile", "", "not json").status, 400);
}

// Sets faults one after another and reads each one's effect on the next matching request. The
// order counts, because the second fault needs a's turn still unplayed after the first, and the
// log is read before the reset empties it.
TEST_F(GameServerTest, FaultsAnswerForTheirCountAndTheLogHoldsEveryRequestAsSent) {
  const std::string a = registerDevice("aaaa");
  registerDevice("bbbb");
  const std::string game = "&gameid=" + std::to_string(invite(a, 2));
  // A status fault answers without playing the turn.
  ASSERT_EQ(post("/admin/fault?path=/gameturn&status=500&count=1").status, 200);
  EXPECT_EQ(as(a, "/gameturn", game, turn(10, 1)).status, 500);
  // A changed reply plays it and then lies about the match.
  post("/admin/fault?path=/gameturn&game=other-id");
  Reply other = as(a, "/gameturn", game, turn(10, 1));
  EXPECT_EQ(other.status, 200);
  EXPECT_EQ(other.body["game"]["id"].asInt64(), 1001);
  EXPECT_EQ(as(a, "/gameturn", game, turn(10, 1)).status, 409) << "the changed reply's turn was played";
  post("/admin/fault?path=/background&game=huge-id", "[");
  // The body answered is "[", which is no JSON, so there is only the status to check.
  EXPECT_EQ(as(a, "/background").status, 200);  // a body fault answers that body
  // One fault can change the reply and delay it too. PAUSED is none of the states a match goes
  // through in the tests above.
  post("/admin/fault?path=/reject&game=unknown-state&delay=300");
  Reply late = as(a, "/reject", "&gameid=" + std::to_string(invite(a, 2)));
  EXPECT_EQ(late.body["game"]["state"].asString(), "PAUSED");

  const std::string log = get("/admin/log");
  // A log line holds the method, the address as sent, the status and the body. Line breaks in the
  // body are written as a backslash and n, so a request stays on one line.
  EXPECT_NE(log.find("POST /gameturn?secure_id=" + a + "&protocol=4" + game +
                     " 200 {\\n   \"turndata\" : {\\n      \"fruits\" : \"1\",\\n      \"score\" : \"10\"\\n   }\\n}\n"),
            std::string::npos)
      << log;
  // The turn that met the status fault is logged as well, with the status it was given.
  EXPECT_NE(log.find(" 500 "), std::string::npos);

  post("/admin/reset");
  EXPECT_EQ(get("/admin/log"), "");
  EXPECT_EQ(registerDevice("zzzz").size(), 32u);
  // The reset took the players along with the log: aaaa and bbbb are gone, and zzzz, registered
  // twice, is one account that sees nobody.
  EXPECT_EQ(as(registerDevice("zzzz"), "/background").body["players"].size(), 0u);
}

TEST_F(GameServerTest, TheClockAndTheStateOutliveARestart) {
  const std::string a = registerDevice("aaaa");
  registerDevice("bbbb");
  // The value sent is 2^32, which is past the limit.
  EXPECT_EQ(post("/admin/clock?now=4294967296").status, 400);  // dates stay below 2^31
  ASSERT_EQ(post("/admin/clock?now=1800000000").status, 200);
  const int64_t id = invite(a, 2);
  ASSERT_TRUE(server.restart());
  Reply after = as(a, "/background");
  ASSERT_EQ(after.body["gamesActive"].size(), 1u);
  EXPECT_EQ(after.body["gamesActive"][0]["id"].asInt64(), id);
  // The start date is the one set through /admin/clock and not the 1700000000 of --now, and it
  // comes back from the data folder after the restart. The secure id from before the restart still
  // works as well.
  EXPECT_EQ(after.body["gamesActive"][0]["dateStarted"].asInt64(), 1800000000);
}

TEST(GameServerConfigTest, TheConfigurationIsServedWithTheSequenceItWasAskedWith) {
  TempDir data, content;
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the server starts.
  std::ofstream(content.file("xml-config.xml")) << R"(<response seq="1"><parameters type="x"/></response>)";
  ServerProcess server(KREL2_SERVER, data.path(), "--content " + content.path());
  ASSERT_TRUE(server.running());
  httplib::Client client("127.0.0.1", server.port());
  // The seq of the query takes the place of the one in the file, 77 for 1; without it, below, the
  // file's text comes back as it is.
  auto asked = client.Get("/config-server/xml-config?seq=77&app=krel2_f2p");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->body, R"(<response seq="77"><parameters type="x"/></response>)");
  auto plain = client.Get("/config-server/xml-config?app=krel2_f2p");
  EXPECT_EQ(plain->body, R"(<response seq="1"><parameters type="x"/></response>)");
}

// The content server's copies: the store and the world map as the folder holds them; any other
// name, even of a file in the folder, is not served.
TEST(GameServerConfigTest, TheContentServerServesOnlyTheStoreAndTheWorldMap) {
  TempDir data, content;
  std::ofstream(content.file("!_MapSelectController.xml")) << "[sig]\n<map/>";
  std::ofstream(content.file("xml-config.xml")) << "<response/>";
  ServerProcess server(KREL2_SERVER, data.path(), "--content " + content.path());
  ASSERT_TRUE(server.running());
  httplib::Client client("127.0.0.1", server.port());
  const std::string folder = "/data/krel2/hardlaunch_1_3_6_blitz/";
  // The two 404s differ in their reason: store.xml may be served but is not in this folder, while
  // xml-config.xml is in the folder but has no place under this address. The map comes back with
  // its first line untouched.
  const struct {
    std::string name;
    int status;
    std::string body;
  } cases[] = {
      {"!_MapSelectController.xml", 200, "[sig]\n<map/>"},
      {"store.xml", 404, ""},
      {"xml-config.xml", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = client.Get(folder + c.name);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    // Only a served file has a known body; that of a 404 is left open.
    if (c.status == 200) EXPECT_EQ(reply->body, c.body);
  }
}

}  // namespace
