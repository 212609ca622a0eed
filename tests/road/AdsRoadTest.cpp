// Network ads on the road, over the reference server's ad networks: the video after a won level
// runs its 5 s and the level flow goes on at the frame after; no fill, bad or slow answers and a
// server that is down show nothing and hold nothing up; a skipped video pays nothing.
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class AdsRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  RoadRun run(const std::string& script, const std::string& prefs, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--ads-url", server.url(), "--with-prefs", kRoadDir + "/" + prefs});
    return walk(script, more);
  }
  void admin(const std::string& target, const std::string& body = "") {
    const httplib::Result result = httplib::Client("127.0.0.1", server.port()).Post(target, body, "text/plain");
    ASSERT_TRUE(result && result->status == 200) << target;
  }
  // The frame updates between the first line beginning with `from` and the next beginning with
  // `to`; -1 when either is missing.
  static int updatesBetween(const RoadRun& run, const std::string& from, const std::string& to) {
    const auto begins = [](const std::string& prefix) {
      return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
    };
    const auto start = std::find_if(run.lines.begin(), run.lines.end(), begins(from));
    if (start == run.lines.end()) return -1;
    const auto end = std::find_if(start, run.lines.end(), begins(to));
    if (end == run.lines.end()) return -1;
    return static_cast<int>(std::count_if(start, end, begins("update ")));
  }

  TempDir serverData;
  TempDir content;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1767268800 --content " + content.path()};
};

TEST_F(AdsRoadTest, AfterAWonLevelTheVideoRunsFiveSecondsAndTheFlowGoesOnAtTheFrameAfter) {
  const RoadRun road = run("ads-level.txt", "ads-prefs.json");
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("ads-level-trace.txt")), "") << road.errors;
  // Due 5 s after the show: the clock's steps of 1/60 s reach it on the 300th or the 301st frame.
  const int shownFor = updatesBetween(road, "ad shown video", "ad closed video");
  EXPECT_TRUE(shownFor == 300 || shownFor == 301) << shownFor;
  EXPECT_EQ(updatesBetween(road, "ad closed video", "screen 3 -> 9"), 1);
  EXPECT_EQ(saved().getInt32("PREFS_COUNTER_AUTOADS"), 1);
}

// With the banner service's native switch on, the pause asks for a native ad and shows its banner
// once loaded; the result screen shows the ad fetched when the candy was eaten, which stays under
// the level flow's video until the result screen is left.
TEST_F(AdsRoadTest, TheNativeBannerShowsOnThePauseAndTheResultScreenAndTheFlowGoesOn) {
  std::ofstream(content.file("banner_config.xml"), std::ios::binary)
      << "<feeder><response>change</response><hash>n1</hash>"
         "<bms_game_parameter_show_ad_native>1</bms_game_parameter_show_ad_native></feeder>";
  const RoadRun road = run("ads-native.txt", "ads-native-prefs.json", {"--server", server.url()});
  ASSERT_EQ(road.exitCode, 0) << road.errors << lastLines(road, 20);
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("ads-native-trace.txt")), "") << road.errors;
  EXPECT_TRUE(matchesGoldenPng(shot("native_pause.png"), KREL2_ROAD_GOLDEN_DIR, "native_pause.png"));
  EXPECT_TRUE(matchesGoldenPng(shot("native_result.png"), KREL2_ROAD_GOLDEN_DIR, "native_result.png"));
  // Each banner shown told the network once; nothing was clicked.
  auto reports = httplib::Client("127.0.0.1", server.port()).Get("/admin/ads/native");
  ASSERT_TRUE(reports && reports->status == 200);
  EXPECT_NE(reports->body.find("\"impression\""), std::string::npos) << reports->body;
  EXPECT_EQ(reports->body.find("\"click\""), std::string::npos) << reports->body;
}

// Each case runs the same level; the ad step finds nothing to show and the flow goes on.
TEST_F(AdsRoadTest, NoFillBadOrSlowAnswersAndAServerThatIsDownShowNothingAndHoldNothingUp) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> admin;  // targets and bodies
    bool serverDown = false;
  };
  const Case cases[] = {
      {"no fill",
       {{"/admin/ads?placement=204811&fill=no", ""},
        {"/admin/ads?placement=204813&fill=no", ""},
        {"/admin/ads?game=318726&fill=no", ""}}},
      {"slow and malformed",
       {{"/admin/fault?path=/ads/fill&count=99&delay=2500", ""}, {"/admin/fault?path=/ads/video&count=99", "{\"fill\":"}}},
      {"server down", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [target, body] : c.admin) admin(target, body);
    if (c.serverDown) server.stop();
    std::filesystem::remove_all(dir.file("data"));
    const RoadRun road = run("ads-level.txt", "ads-prefs.json", {"--net-timeout", "1"});
    ASSERT_EQ(road.exitCode, 0) << road.errors;
    EXPECT_EQ(TraceList::firstMissing(road.lines, TraceList::parse({"result shown 1-5", "ad event 34", "screen 3 -> 9"})), "");
    EXPECT_EQ(std::count_if(road.lines.begin(), road.lines.end(),
                            [](const std::string& line) { return line.rfind("ad shown", 0) == 0; }),
              0);
    if (!c.serverDown) admin("/admin/reset");
  }
}

TEST_F(AdsRoadTest, ASkippedVideoPaysNothingAndAsksForTheWholeVideo) {
  const RoadRun road = run("ads-energy-skip.txt", "ads-energy-prefs.json");
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("ads-energy-skip-trace.txt")), "") << road.errors;
  EXPECT_TRUE(matchesGoldenPng(shot("ads_not_completed.png"), KREL2_ROAD_GOLDEN_DIR, "ads_not_completed.png"));
  EXPECT_EQ(saved().getInt32("ENERGY_CURRENT"), 0);
}

}  // namespace
