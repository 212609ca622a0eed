/*
 * Checks the server's store of one JSON document per account, guarded by a version number. A write
 * names the version it was based on: if that is still the current one, the document is replaced
 * and the version goes up by one; otherwise the answer is 409 with the current version, and the
 * stored document stays.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <string>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/server/JsonReply.h"

namespace {

class KeyValueServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  JsonReply get(const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    return JsonReply::of(client.Get(target));
  }
  JsonReply put(const std::string& target, const std::string& body) {
    httplib::Client client("127.0.0.1", server.port());
    return JsonReply::of(client.Put(target, body, "application/json"));
  }

  // Comes before the server that writes into it, and stays in place across a restart.
  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path()};
};

TEST_F(KeyValueServerTest, EachWriteNamesTheVersionItReplacesAndAStaleOneIsRefused) {
  // An account nobody has written to is no error: it answers version 0 with an empty object, so a
  // first write names version 0.
  JsonReply fresh = get("/kv/alice");
  EXPECT_EQ(fresh.status, 200);
  EXPECT_EQ(fresh.body["version"].asInt64(), 0);
  EXPECT_TRUE(fresh.body["document"].isObject());
  EXPECT_EQ(fresh.body["document"].size(), 0u);

  EXPECT_EQ(put("/kv/alice?version=0", R"({"GAME_PROGRESS":{"a":1,"b":2.5,"c":"x"}})").body["version"].asInt64(), 1);
  // A second device that read version 0 too is told the store moved on, and nothing of its is kept.
  JsonReply stale = put("/kv/alice?version=0", R"({"GAME_PROGRESS":{"a":7}})");
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body["version"].asInt64(), 1);
  // Version 1 matches despite the refused write. The number is above 2147483647, so a 32-bit
  // integer could not hold it.
  EXPECT_EQ(put("/kv/alice?version=1", R"({"GAME_PROGRESS":{"a":3000000000}})").body["version"].asInt64(), 2);

  // The document outlives a restart, with 64-bit integers as they were.
  ASSERT_TRUE(server.restart());
  JsonReply after = get("/kv/alice");
  EXPECT_EQ(after.body["version"].asInt64(), 2);
  EXPECT_EQ(after.body["document"]["GAME_PROGRESS"]["a"].asInt64(), 3000000000LL);
  const JsonReply versionOnly = get("/kv/alice/version");
  EXPECT_EQ(versionOnly.body["version"].asInt64(), 2);
  EXPECT_FALSE(versionOnly.body.isMember("document"));
  // Accounts are apart.
  EXPECT_EQ(get("/kv/bob").body["version"].asInt64(), 0);
}

TEST_F(KeyValueServerTest, MalformedWritesAndAccountNamesAreRefusedAndKeepNothing) {
  // Brings alice to version 1, so the cases below that name version 1 are up to date and can only
  // fail by their body.
  ASSERT_EQ(put("/kv/alice?version=0", R"({"k":1})").status, 200);
  struct Case {
    const char* target;
    const char* body;
  };
  // Three bodies that are no JSON object, then a missing version, one that is no number, and an
  // account name with a space in it.
  for (const Case& c : {Case{"/kv/alice?version=1", "{not json"}, Case{"/kv/alice?version=1", "[1,2]"},
                        Case{"/kv/alice?version=1", "42"}, Case{"/kv/alice", R"({"k":2})"},
                        Case{"/kv/alice?version=x", R"({"k":2})"}, Case{"/kv/al%20ice?version=0", R"({"k":2})"}}) {
    EXPECT_EQ(put(c.target, c.body).status, 400) << c.target << " " << c.body;
  }
  JsonReply kept = get("/kv/alice");
  EXPECT_EQ(kept.body["version"].asInt64(), 1);
  EXPECT_EQ(kept.body["document"]["k"].asInt(), 1);
  EXPECT_EQ(get("/kv/" + std::string(65, 'a')).status, 400);
}

}  // namespace
