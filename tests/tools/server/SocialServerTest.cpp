/*
 * Runs the social routes of a server process started with a seed of accounts: login, profiles,
 * friends, dialogs, pictures, and the experience shared between registered players. A test logs in
 * to get a token and puts it into the targets of its later requests; registration gives a
 * secure_id that plays the same part for the experience route. The server's state builds up within
 * a test, so the expected request, post and player numbers depend on the order of the calls.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <sstream>
#include <string>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/server/JsonReply.h"

namespace {

using Reply = JsonReply;

class SocialServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  // Targets are sent as written, so a caller adds the token and any percent encoding itself. An
  // empty body serves the routes that take everything from the query.
  Reply post(const std::string& target, const std::string& body = "") {
    httplib::Client client("127.0.0.1", server.port());
    return Reply::of(client.Post(target, body, "application/json"));
  }
  Reply get(const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    return Reply::of(client.Get(target));
  }
  // An answer without a token gives an empty string, since jsoncpp reads a null value as empty
  // text.
  std::string login(const std::string& account) {
    return post("/graph/oauth/access_token?account=" + account).body["access_token"].asString();
  }

  TempDir data;
  // The flag and the seed are joined as adjacent string literals, so KREL2_SOCIAL_SEED must expand
  // to a quoted literal.
  ServerProcess server{KREL2_SERVER, data.path(), "--social-seed " KREL2_SOCIAL_SEED};
};

TEST_F(SocialServerTest, AGrantedTokenReadsTheProfileFriendsAndObjectsAndAStrangerTokenNothing) {
  const std::string token = login("100001");
  ASSERT_EQ(token.size(), 40u);
  const Reply me = get("/graph/me?access_token=" + token);
  EXPECT_EQ(me.body["id"], "100001");
  EXPECT_EQ(me.body["name"], "Ada Green");
  EXPECT_EQ(me.body["birthday"], "04/12/1990");
  EXPECT_EQ(me.body["gender"], "female");
  const Reply friends = get("/graph/me/friends?access_token=" + token);
  // Fatal, because the entries are indexed right after it.
  ASSERT_EQ(friends.body["data"].size(), 2u);
  EXPECT_EQ(friends.body["data"][0]["id"], "100002");
  EXPECT_EQ(friends.body["data"][1]["name"], "Dan Reed");
  // Friendship goes both ways although only Ada's entry names Dan.
  const Reply dans = get("/graph/me/friends?access_token=" + login("100004"));
  ASSERT_EQ(dans.body["data"].size(), 1u);
  EXPECT_EQ(dans.body["data"][0]["id"], "100001");
  // Cleo is not among Ada's two friends, so a valid token reads the profile of a stranger too.
  EXPECT_EQ(get("/graph/100003?access_token=" + token).body["name"], "Cleo Fern");
  EXPECT_EQ(get("/graph/999?access_token=" + token).status, 404);

  struct Case {
    const char* target;
    int status;
  };
  // An unknown, a missing and an empty token get the same 401, the last one even though account
  // 100001 exists.
  for (const Case& c : {Case{"/graph/me?access_token=nope", 401}, Case{"/graph/me/friends", 401},
                        Case{"/graph/100001?access_token=", 401}}) {
    EXPECT_EQ(get(c.target).status, c.status) << c.target;
  }
  EXPECT_EQ(post("/graph/oauth/access_token?account=42").status, 404);
}

TEST_F(SocialServerTest, AnAppRequestListsOnlyFriendsAndTheTokenOutlivesARestart) {
  const std::string token = login("100001");
  // Of the three names only 100002 is Ada's friend: 100003 is an account but no friend, and the
  // last is no account at all. The survivor gets index 0, although it was second in the list;
  // %5B0%5D is [0] percent-encoded.
  const Reply sent = post("/graph/dialog/apprequests?access_token=" + token, R"({"to":["100003","100002","x/.."]})");
  EXPECT_EQ(sent.body["result"], "fbconnect://success?request=1&to%5B0%5D=100002");
  // The app request before took number 1, so the post is number 2 of the same account.
  EXPECT_EQ(post("/graph/dialog/feed?access_token=" + token).body["result"], "fbconnect://success?post_id=100001_2");
  server.stop();
  ASSERT_TRUE(server.restart());
  // The token was granted before the stop, so the new process can know it only from stored data.
  EXPECT_EQ(get("/graph/me?access_token=" + token).body["id"], "100001");
}

TEST_F(SocialServerTest, EveryAccountHasItsOwnPictureOfTheAskedSize) {
  // No token is passed: pictures are open to anyone who knows the account.
  const Reply ada = get("/graph/100001/picture?width=64&height=48");
  const Reply ben = get("/graph/100002/picture?width=64&height=48");
  ASSERT_EQ(ada.status, 200);
  ASSERT_GT(ada.raw.size(), 24u);
  EXPECT_EQ(ada.raw.substr(1, 3), "PNG");
  // Reads a big-endian number. The casts matter where char is signed: a byte of 0x80 or more would
  // otherwise be widened as a negative number and spoil the higher bits.
  const auto be32 = [](const std::string& bytes, std::size_t at) {
    return (static_cast<uint8_t>(bytes[at]) << 24) | (static_cast<uint8_t>(bytes[at + 1]) << 16) |
           (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]);
  };
  // In a PNG the width starts at byte 16 and the height at byte 20.
  EXPECT_EQ(be32(ada.raw, 16), 64u);
  EXPECT_EQ(be32(ada.raw, 20), 48u);
  EXPECT_NE(ada.raw, ben.raw);
  // Asking again gives the same bytes, so a picture depends on the account and size alone.
  EXPECT_EQ(get("/graph/100001/picture?width=64&height=48").raw, ada.raw);
  EXPECT_EQ(get("/graph/555/picture").status, 404);
}

TEST_F(SocialServerTest, ExperienceAnswersTheFriendsWhoseDocumentsNameTheAskedAccounts) {
  // Registers a device with a document and returns its secure_id. The raw strings are cut inside
  // the JSON: for 100001 and 7 they join to "id":"100001"}] and "medals":7, so the arguments are
  // inserted as they are and must need no escaping.
  const auto registerWith = [&](const std::string& mac, const std::string& facebookId, int medals) {
    const std::string document = R"({"socialAccounts":[{"type":"facebook","id":")" + facebookId +
                                 R"("}],"experience":{"global":{"medals":)" + std::to_string(medals) +
                                 R"(,"pack":0,"level":2},"entities":[{"type":"level","id":"1_1","values":{"score":3}}]},"customData":"5:"})";
    return post("/registration?protocol=4&mac=" + mac, document).body["secure_id"].asString();
  };
  const std::string ada = registerWith("aa", "100001", 7);
  registerWith("bb", "100002", 4);
  registerWith("cc", "100003", 9);
  // Asks for Ben, who has registered, and for 100004, who has not, so one answer comes back. Cleo
  // registered as well but is left out because she is not asked for.
  const Reply friends = post("/experience?protocol=4&secure_id=" + ada,
                             R"({"socialAccounts":[{"type":"facebook","id":"100002"},{"type":"facebook","id":"100004"}]})");
  ASSERT_EQ(friends.body["accountsExperience"].size(), 1u);
  const Json::Value& ben = friends.body["accountsExperience"][0];
  // Ben was the second to register, after Ada.
  EXPECT_EQ(ben["playerId"].asInt(), 2);
  EXPECT_EQ(ben["customData"], "5:");
  EXPECT_EQ(ben["experience"]["global"]["medals"].asInt(), 4);
  EXPECT_EQ(ben["socialAccounts"][0]["id"], "100002");
  // With mine set, the answer is the caller's own document in the same list form.
  const Reply mine = post("/experience?protocol=4&secure_id=" + ada, R"({"mine":true})");
  ASSERT_EQ(mine.body["accountsExperience"].size(), 1u);
  EXPECT_EQ(mine.body["accountsExperience"][0]["experience"]["global"]["medals"].asInt(), 7);
  // A registration without a document keeps the stored one.
  post("/registration?protocol=4&mac=aa");
  EXPECT_EQ(post("/experience?protocol=4&secure_id=" + ada, R"({"mine":true})")
                .body["accountsExperience"][0]["experience"]["global"]["medals"].asInt(),
            7);
}

}  // namespace
