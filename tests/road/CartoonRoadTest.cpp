// The cartoon player screen on the road, over the reference server's video platform: the map's
// cartoon TV opens it, its episodes play in the full-screen player, and leaving pays the node.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/gfx/PngReader.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class CartoonRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  // The share of a screenshot's pixels that are not (nearly) black; -1 when it does not decode.
  static double litShare(const std::string& path) {
    std::string bytes = Platform::readFile(path).value_or("");
    PngReader reader;
    const std::unique_ptr<PngReader::Image> image = reader.decode(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    if (!image) return -1;
    const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
    std::size_t lit = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t* pixel = &image->pixels[i * 4];
      if (std::max({pixel[0], pixel[1], pixel[2]}) > 24) ++lit;
    }
    return count ? static_cast<double>(lit) / static_cast<double>(count) : -1;
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1767268800"};
};

// The map's first cartoon TV, answered Yes: screen 8 plays the node's episode to its end; a
// featured tile plays its episode and the rest of the playlist until closed; back on the map the
// node pays its coins once. The tab is photographed (golden looked at) and the playing picture
// is not black.
TEST_F(CartoonRoadTest, TheMapsCartoonOpensThePlayerPlaysEpisodesAndPaysOnTheWayBack) {
  const RoadRun road = walk("cartoon-player.txt", {"--server", server.url(), "--with-prefs", kRoadDir + "/map-road-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors << lastLines(road, 30);
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("cartoon-player-trace.txt")), "") << road.errors;
  EXPECT_EQ(std::count(road.lines.begin(), road.lines.end(), "analytics MAP_CARTOON_WATCHED"), 1);
  EXPECT_TRUE(matchesGoldenPng(shot("cartoon_player_featured.png"), KREL2_ROAD_GOLDEN_DIR, "cartoon_player_featured.png"));
  EXPECT_GT(litShare(shot("cartoon_player_playing.png")), 0.5) << "the player's picture is black";
  Platform::UserDefaults prefs = saved();
  EXPECT_TRUE(prefs.getBool("PREFS_PLAYER_REWARDED__1"));
  EXPECT_FALSE(prefs.getBool("PREFS_PLAYER_REWARDED__2"));
  EXPECT_EQ(prefs.getInt32("PREFS_PLAYER_VIDEOS_WATCHED"), 4) << "the node's episode, the sponsor's clip and two of the playlist";
}

// Without the platform's player (system 5.1) the root asks the episode feed: its reply is kept
// as it came, the cartoons screen lists its episodes, a tap writes the page with the episode's
// video id, and the page's reports come from the harness. The screen is photographed (golden
// looked at).
TEST_F(CartoonRoadTest, WithoutThePlatformsPlayerTheServedEpisodesPlayAsWebPages) {
  const RoadRun road = walk("cartoons-web.txt", {"--server", server.url(), "--system-version", "5.1", "--with-prefs",
                                                 kRoadDir + "/map-road-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors << lastLines(road, 30);
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("cartoons-web-trace.txt")), "") << road.errors;
  const std::string kept = Platform::readFile(dir.file("data/caches/episodeListManager.xml")).value_or("");
  EXPECT_NE(kept.find("EP#2_KREL2_balloon"), std::string::npos) << kept;
  for (const char* picture : {"episodeimage_11", "episodeimage_12", "episodeimage_13"}) {
    EXPECT_TRUE(Platform::isRegularFile(dir.file(std::string("data/caches/") + picture))) << picture;
  }
  const std::string page = Platform::readFile(dir.file("data/caches/temp_video.html")).value_or("");
  EXPECT_NE(page.find("videoId: 'krel2_2'"), std::string::npos) << page;
  EXPECT_TRUE(matchesGoldenPng(shot("cartoons_web_served.png"), KREL2_ROAD_GOLDEN_DIR, "cartoons_web_served.png"));
}

}  // namespace
