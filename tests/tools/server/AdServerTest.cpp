/*
 * Runs the server as a process of its own for each test and asks it over HTTP for ad fills and
 * pictures. Requests under /admin change how it answers: no fill for one game, a fault on a path,
 * or a reset. The tests make such a change and then check both the answer it aims at and a
 * neighbour that has to stay as it was.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/server/JsonReply.h"

namespace {

class AdServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  JsonReply get(const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    return JsonReply::of(client.Get(target));
  }
  int post(const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Result result = client.Post(target, "", "text/plain");
    return result ? result->status : 0;
  }

  // Declared before the server, whose initializer needs the path; members are destroyed in
  // reverse, so the folder outlasts the server object.
  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path()};
};

TEST_F(AdServerTest, EveryPlacementFillsUntilATestSaysNoAndAResetFillsAgain) {
  const JsonReply site = get("/ads/fill?placement=101");
  ASSERT_EQ(site.status, 200);
  EXPECT_TRUE(site.body["fill"].asBool());
  EXPECT_EQ(site.body["creative"], "/ads/creative/site-101.png");
  const JsonReply video = get("/ads/video?game=77");
  EXPECT_TRUE(video.body["fill"].asBool());
  EXPECT_NE(video.body["id"], site.body["id"]);

  ASSERT_EQ(post("/admin/ads?game=77&fill=no"), 200);
  EXPECT_FALSE(get("/ads/video?game=77").body["fill"].asBool());
  // The same id as a placement is another network's.
  EXPECT_TRUE(get("/ads/fill?placement=77").body["fill"].asBool());
  ASSERT_EQ(post("/admin/reset"), 200);
  EXPECT_TRUE(get("/ads/video?game=77").body["fill"].asBool());

  struct Case {
    const char* target;
    int status;
  };
  for (const Case& c : {Case{"/ads/fill", 400}, Case{"/ads/video?game=", 400}, Case{"/ads/creative/a/b.png", 404}}) {
    EXPECT_EQ(get(c.target).status, c.status) << c.target;
  }
  // A fill value the server does not know and a missing game are both refused.
  for (const char* bad : {"/admin/ads?game=77&fill=maybe", "/admin/ads?fill=no"}) EXPECT_EQ(post(bad), 400) << bad;
}

TEST_F(AdServerTest, TheCreativeIsTheSamePictureForTheSameNameAndItsFaultsAreItsOwn) {
  const JsonReply first = get("/ads/creative/site-101.png");
  ASSERT_EQ(first.status, 200);
  // Checked first because substr throws when it starts past the end. A PNG opens with an
  // eight-byte signature whose second to fourth bytes spell its name.
  ASSERT_GT(first.raw.size(), 8u);
  EXPECT_EQ(first.raw.substr(1, 3), "PNG");
  EXPECT_EQ(get("/ads/creative/site-101.png").raw, first.raw);
  EXPECT_NE(get("/ads/creative/game-77.png").raw, first.raw);
  ASSERT_EQ(post("/admin/fault?path=/ads/creative&status=500"), 200);
  // The fault's path covers the addresses beneath it, so this picture fails while /ads/fill still
  // answers.
  EXPECT_EQ(get("/ads/creative/site-101.png").status, 500);
  EXPECT_EQ(get("/ads/fill?placement=101").status, 200);
}

}  // namespace
