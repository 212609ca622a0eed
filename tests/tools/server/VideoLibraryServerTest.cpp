// The reference server's video library: the playlists the cartoon player asks for, the sponsor
// search, the read token, and the faults a test can set.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/server/JsonReply.h"

namespace {

// The token the server accepts for reading the library; a query with another one is answered with
// 401.
const std::string kToken = "k2VdLbRdTkn7Qx4Zp9Wm3Hs6Jc8Nf2Gt5Yr1Uv0Ea4Lo7Ib3Sd6Pq8..";

// Starts a server of its own for each test, so a fault set in one test cannot reach another.
class VideoLibraryServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  // The query is appended as written, so callers encode reserved characters themselves, such as
  // %3A for a colon.
  JsonReply library(const std::string& query) {
    httplib::Client client("127.0.0.1", server.port());
    return JsonReply::of(client.Get("/services/library?" + query));
  }

  // Comes before the server so that it is built first and removed last.
  TempDir data;
  ServerProcess server{KREL2_SERVER, data.path(), "--admin"};
};

TEST_F(VideoLibraryServerTest, ThePlaylistsComeWithTheirVideosAndMarkers) {
  // The query ends in a bare ampersand, and the server has to accept the empty parameter this
  // leaves. A page size of 99 puts all the playlists on page 0.
  const JsonReply reply = library("command=find_all_playlists&page_size=99&page_number=0&token=" + kToken + "&");
  ASSERT_EQ(reply.status, 200) << reply.raw;
  const Json::Value& items = reply.body["items"];
  ASSERT_EQ(items.size(), 3u) << "the featured playlist and two collections";
  // The id does not fit in 32 bits, so it is read as a 64-bit number.
  EXPECT_EQ(items[0]["id"].asUInt64(), 3033538441001ULL);
  int titleMarkers = 0, prerollMarkers = 0, sponsored = 0;
  for (const Json::Value& playlist : items) {
    for (const Json::Value& video : playlist["videos"]) {
      const std::string name = video["name"].asString();
      // rfind with position 0 can match only at the start, which makes this a prefix test; its
      // boolean adds 0 or 1.
      titleMarkers += name.rfind("_title_", 0) == 0;
      prerollMarkers += name.rfind("_ad_properties_", 0) == 0;
      sponsored += video["customFields"].isMember("sponsor");
      // Names with a leading underscore are markers rather than clips, so no address is asked of
      // them.
      if (name[0] != '_') {
        // The two addresses are joined, so it is enough that one of them carries the video's id.
        const std::string address = video["FLVURL"].asString() + video["HLSURL"].asString();
        EXPECT_NE(address.find("videoId=" + video["id"].asString()), std::string::npos) << address;
      }
    }
  }
  EXPECT_EQ(titleMarkers, 3);
  EXPECT_EQ(prerollMarkers, 2);
  EXPECT_EQ(sponsored, 1);
  // Pages count from 0: of three playlists, two fill page 0 and one is left for page 1.
  EXPECT_EQ(library("command=find_all_playlists&page_size=2&page_number=1&token=" + kToken).body["items"].size(), 1u);
}

TEST_F(VideoLibraryServerTest, TheSponsorSearchFindsClipsByReferenceId) {
  // Two wanted ids in one query. A clip needs to match only one of them, and the id without a clip
  // does no harm.
  const JsonReply found =
      library("command=search_videos&token=" + kToken + "&any=reference_id%3Acandyco_GB&any=reference_id%3Anone_GB&");
  ASSERT_EQ(found.status, 200);
  ASSERT_EQ(found.body["items"].size(), 1u);
  EXPECT_EQ(found.body["items"][0]["referenceId"].asString(), "candyco_GB");
  // The whole reference id has to match: the same sponsor with another country finds nothing.
  EXPECT_EQ(library("command=search_videos&token=" + kToken + "&any=reference_id%3Acandyco_FR").body["items"].size(), 0u);
}

TEST_F(VideoLibraryServerTest, AWrongTokenOrCommandIsRefusedAndFaultsAreServed) {
  EXPECT_EQ(library("command=find_all_playlists&token=other").status, 401);
  EXPECT_EQ(library("command=delete_everything&token=" + kToken).status, 400);
  httplib::Client client("127.0.0.1", server.port());
  // The first library request after this takes the fault, and the one after that is answered
  // normally again.
  ASSERT_TRUE(client.Post("/admin/fault?path=/services/library&status=500", "", "text/plain"));
  EXPECT_EQ(library("command=find_all_playlists&token=" + kToken).status, 500);
  EXPECT_EQ(library("command=find_all_playlists&token=" + kToken).status, 200) << "the fault was for one request";
  // The search's faults are its own: the playlists still answer.
  ASSERT_TRUE(client.Post("/admin/fault?path=/services/library/search&status=500", "", "text/plain"));
  // This request comes between setting the search fault and the search itself, so it also shows
  // that a playlist request does not use the fault up.
  EXPECT_EQ(library("command=find_all_playlists&token=" + kToken).status, 200);
  EXPECT_EQ(library("command=search_videos&token=" + kToken + "&any=reference_id%3Acandyco_GB").status, 500);
}

// Every still and thumbnail the library names is a drawn PNG, the same bytes for the same name.
TEST_F(VideoLibraryServerTest, TheStillsAndThumbnailsAreDrawnPictures) {
  httplib::Client client("127.0.0.1", server.port());
  const auto first = client.Get("/videos/episode_1.jpg");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  // The name ends in .jpg, but the content is PNG and the header says so.
  EXPECT_EQ(first->get_header_value("Content-Type"), "image/png");
  ASSERT_GT(first->body.size(), 8u);
  EXPECT_EQ(first->body.substr(1, 3), "PNG");
  const auto again = client.Get("/videos/episode_1.jpg");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, first->body);
  const auto thumbnail = client.Get("/videos/seasons.jpg");
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->status, 200);
  // The encoded slash makes the name ../secret.jpg once decoded, and the route has to answer that
  // it has no such picture.
  const auto strange = client.Get("/videos/..%2Fsecret.jpg");
  ASSERT_TRUE(strange);
  EXPECT_EQ(strange->status, 404);
}

}  // namespace
