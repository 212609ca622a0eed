/*
 * Runs the scorer's routes in a real server process over HTTP, from achievements and scores to
 * player pictures, refused requests and injected faults. The fixture is built anew for each test,
 * so every test starts with its own data directory and server. Most requests go through get and
 * post, which hand back the status and parsed body as a JsonReply. The server keeps what was
 * posted, so within a test the order of the requests matters.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <string>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/server/JsonReply.h"

namespace {

class ScorerServerTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test talks to a server that did not
  // start.
  void SetUp() override { ASSERT_TRUE(server.running()); }

  JsonReply get(const std::string& target) { return JsonReply::of(client().Get(target)); }
  JsonReply post(const std::string& target, const std::string& body) {
    return JsonReply::of(client().Post(target, body, "application/json"));
  }
  // A new client per request: it lives until the end of the calling expression, and the port is
  // asked for again each time, also after a restart.
  httplib::Client client() { return httplib::Client("127.0.0.1", server.port()); }

  // Declared before the server, because members are built in order and destroyed in reverse: the
  // directory is there first and goes last.
  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path(), "--admin"};
};

TEST_F(ScorerServerTest, AchievementsKeepTheBestPercentPerPlayerAcrossRestartsUntilReset) {
  const std::string mine = "/scorer/achievements?player=G:1";
  EXPECT_EQ(get(mine).body["achievements"].size(), 0u);
  // The double nearest to 100/3. It is compared exactly below, so storing it and writing it as
  // JSON must not lose a digit.
  JsonReply half = post(mine, R"({"id": "acCatch10", "percent": 33.333333333333336})");
  EXPECT_EQ(half.status, 200);
  EXPECT_FALSE(half.body["completed"].asBool());
  // A lower report keeps the better percent; above 100 is 100.
  EXPECT_EQ(post(mine, R"({"id": "acCatch10", "percent": 10})").body["percent"].asDouble(), 33.333333333333336);
  EXPECT_TRUE(post(mine, R"({"id": "acTip", "percent": 250})").body["completed"].asBool());
  // A second player's record, there to show later that a reset touches only the player who asked
  // for it.
  post("/scorer/achievements?player=G:2", R"({"id": "acOther", "percent": 5})");

  // What is read from here on has to come from what the server stored, not from its memory.
  ASSERT_TRUE(server.restart());
  const Json::Value list = get(mine).body["achievements"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"].asString(), "acCatch10");
  EXPECT_EQ(list[0]["percent"].asDouble(), 33.333333333333336);
  EXPECT_FALSE(list[0]["completed"].asBool());
  EXPECT_EQ(list[1]["id"].asString(), "acTip");
  EXPECT_EQ(list[1]["percent"].asDouble(), 100.0);
  EXPECT_TRUE(list[1]["completed"].asBool());

  EXPECT_EQ(post(mine, R"({"reset": true})").body["achievements"].size(), 0u);
  EXPECT_EQ(get(mine).body["achievements"].size(), 0u);
  EXPECT_EQ(get("/scorer/achievements?player=G:2").body["achievements"].size(), 1u) << "other players kept";
}

TEST_F(ScorerServerTest, ScoresKeepTheBestPerBoard) {
  const std::string mine = "/scorer/scores?player=G:1";
  EXPECT_EQ(post(mine, R"({"board": "stars", "value": 40})").body["value"].asInt64(), 40);
  // The answer carries the kept best, 40, and not the 12 just sent.
  EXPECT_EQ(post(mine, R"({"board": "stars", "value": 12})").body["value"].asInt64(), 40);
  // Above 2147483647, so the value must travel and be kept in more than 32 bits.
  EXPECT_EQ(post(mine, R"({"board": "coins", "value": 3000000000})").body["value"].asInt64(), 3000000000LL);
  const Json::Value scores = get(mine).body["scores"];
  ASSERT_EQ(scores.size(), 2u);
  // The coins were posted after the stars and still come first, so the list does not follow the
  // order of posting.
  EXPECT_EQ(scores[0]["board"].asString(), "coins");
  EXPECT_EQ(scores[1]["board"].asString(), "stars");
  EXPECT_EQ(scores[1]["value"].asInt64(), 40);
}

TEST_F(ScorerServerTest, MalformedRequestsAreRefusedAndKeepNothing) {
  struct Case {
    const char* target;
    const char* body;
  };
  // In order: no player, a slash in the player, a body that is not JSON, an empty id, an id with a
  // line break (the JSON escape is decoded by the parser), a percent sent as text, a reset that is
  // not a boolean, a fractional score, a board that is not text, and a body that is not an object.
  for (const Case& c : {Case{"/scorer/achievements", R"({"id": "a", "percent": 5})"},
                        Case{"/scorer/achievements?player=a/b", R"({"id": "a", "percent": 5})"},
                        Case{"/scorer/achievements?player=G:1", "{not json"},
                        Case{"/scorer/achievements?player=G:1", R"({"id": "", "percent": 5})"},
                        Case{"/scorer/achievements?player=G:1", R"({"id": "a\nb", "percent": 5})"},
                        Case{"/scorer/achievements?player=G:1", R"({"id": "a", "percent": "5"})"},
                        Case{"/scorer/achievements?player=G:1", R"({"reset": "yes"})"},
                        Case{"/scorer/scores?player=G:1", R"({"board": "b", "value": 1.5})"},
                        Case{"/scorer/scores?player=G:1", R"({"board": 3, "value": 1})"},
                        Case{"/scorer/scores?player=G:1", "[1]"}}) {
    EXPECT_EQ(post(c.target, c.body).status, 400) << c.target << " " << c.body;
  }
  EXPECT_EQ(get("/scorer/achievements?player=G:1").body["achievements"].size(), 0u);
  EXPECT_EQ(get("/scorer/scores?player=G:1").body["scores"].size(), 0u);
  EXPECT_EQ(get("/scorer/players?id=").status, 400);
}

TEST_F(ScorerServerTest, APlayersPhotoIsADrawnPngOfTheAskedSize) {
  const httplib::Result photo = client().Get("/scorer/players?id=G:1&width=64&height=64");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->status, 200);
  EXPECT_EQ(photo->get_header_value("Content-Type"), "image/png");
  // The bytes up to index 23 are read below: 8 of signature, 4 of chunk length, 4 of chunk type,
  // then width and height with 4 each.
  ASSERT_GT(photo->body.size(), 24u);
  // Byte 0 of the PNG signature is not a letter, so the comparison starts at 1.
  EXPECT_EQ(photo->body.substr(1, 3), "PNG");
  // Width and height of the IHDR chunk, big-endian.
  EXPECT_EQ(static_cast<unsigned char>(photo->body[19]), 64);
  EXPECT_EQ(static_cast<unsigned char>(photo->body[23]), 64);
}

TEST_F(ScorerServerTest, FaultsOfTheTestRoutesReachTheScorerPaths) {
  // The fault names the path without a query, yet it meets the post below that carries a player.
  // The assertion only asks that an answer came.
  ASSERT_TRUE(client().Post("/admin/fault?path=/scorer/achievements&status=500", "", "text/plain"));
  EXPECT_EQ(post("/scorer/achievements?player=G:1", R"({"id": "a", "percent": 100})").status, 500);
  EXPECT_EQ(get("/scorer/achievements?player=G:1").body["achievements"].size(), 0u) << "nothing done";
}

}  // namespace
