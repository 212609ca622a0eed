// The banner feeder over the reference server: a launch fetches the configuration and its
// pictures into the caches folder, and asks again with its hash on return to the foreground.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/road/RoadFixture.h"
#include "tests/road/TraceList.h"
#include "tests/support/EditedStoreConfig.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class BannerRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
    std::filesystem::create_directories(content.file("banner_images"));
  }
  RoadRun run(const std::string& script) {
    return walk(script, {"--server", server.url(), "--with-prefs", kRoadDir + "/ads-prefs.json"});
  }
  // A launch, also asking the server's configuration, that ends a little after the trace has a
  // line holding text.
  RoadRun runUntil(const std::string& text) {
    const std::string script = dir.file("until.txt");
    Platform::writeFileAtomically(script, "until trace \"" + text + "\" within 900\nwait 30\nquit\n");
    return walk(script, {"--server", server.url(), "--config-url", server.url(), "--with-prefs", kRoadDir + "/ads-prefs.json"});
  }
  // The feeder requests the server saw, as "PATH?QUERY STATUS", from the query's hash on.
  std::vector<std::string> feederRequests() {
    std::vector<std::string> requests;
    for (std::string line : serverLog(server.port())) {
      if (line.rfind("GET /feeder/csp", 0) == 0) line = "csp " + line.substr(line.find("&hash="));
      else if (line.rfind("GET /feeder/images", 0) == 0) line = line.substr(4);
      else continue;
      requests.push_back(line.substr(0, line.rfind(' ')));
    }
    return requests;
  }

  TempDir content;
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1767268800 --content " + content.path()};
};

TEST_F(BannerRoadTest, ALaunchFetchesTheConfigurationWithItsPicturesAndTheNextMenuShowsItsBanner) {
  // The server's own drawn creative serves as the banner's picture.
  auto creative = httplib::Client("127.0.0.1", server.port()).Get("/ads/creative/banner.png");
  ASSERT_TRUE(creative && creative->status == 200);
  std::ofstream(content.file("banner_images/11"), std::ios::binary) << creative->body;
  const std::string config =
      "<feeder><response>change</response><hash>h1</hash>"
      "<banner id='1' type='interstitial' location='between_levels,after_load' weight='5' image_id='11'><url>lk:map</url></banner>"
      "<bms_game_parameter_interstitial_frequency>4</bms_game_parameter_interstitial_frequency></feeder>";
  std::ofstream(content.file("banner_config.xml"), std::ios::binary) << config;

  const RoadRun first = run("banner-feeder.txt");
  ASSERT_EQ(first.exitCode, 0) << first.errors << lastLines(first, 20);
  EXPECT_EQ(TraceList::firstMissing(first.lines, {"banner config applied hash h1", "screen 0 -> 2",
                                                  "banner config kept"}),
            "");
  EXPECT_EQ(feederRequests(), (std::vector<std::string>{"csp &hash=0&sister_apps= 200", "/feeder/images?id=11 200",
                                                         "csp &hash=h1&sister_apps= 200"}));
  EXPECT_EQ(Platform::readFile(dir.file("data/caches/banner_config.xml")).value_or(""), config);
  EXPECT_EQ(Platform::readFile(dir.file("data/caches/bannerimage_11")).value_or(""), creative->body);

  // The next launch's menu shows the banner from the kept copy before the feeder answers.
  const RoadRun second = run("banner-interstitial.txt");
  ASSERT_EQ(second.exitCode, 0) << second.errors << lastLines(second, 20);
  EXPECT_EQ(TraceList::firstMissing(second.lines, {"screen 0 -> 2", "analytics MMENU_INTERSTITIAL_SHOWN"}), "");
  const std::string shown = Platform::readFile(shot("banner.png")).value_or("");
  const std::string left = Platform::readFile(shot("menu.png")).value_or("");
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(left.empty());
  EXPECT_NE(shown, left) << "the back key takes the banner away";

  // The launch after: a tap on the picture, outside both buttons, presses the banner.
  const RoadRun tapped = run("banner-interstitial-tap.txt");
  ASSERT_EQ(tapped.exitCode, 0) << tapped.errors << lastLines(tapped, 20);
  EXPECT_EQ(TraceList::firstMissing(tapped.lines, {"analytics MMENU_INTERSTITIAL_SHOWN", "analytics MMENU_INTERSTITIAL_PRESSED"}), "");
}

// The daily banner's pack goes to "bannerpack_N" in the caches folder; the calendar finding it
// there reports the banner shown to the feeder once across launches; a pack the feeder's next
// configuration drops is deleted at the next start, the active banner's pack is kept.
TEST_F(BannerRoadTest, TheDailyBannersPackIsKeptItsShowReportedOnceAndADroppedPackDeleted) {
  std::filesystem::create_directories(content.file("banner_packs"));
  std::ofstream(content.file("banner_packs/7"), std::ios::binary) << "pack seven";
  const auto daily = [](int id, int weight, int pack) {
    return "<banner id='" + std::to_string(id) + "' type='daily_gift' location='main_menu' weight='" + std::to_string(weight) +
           "' pack_id='" + std::to_string(pack) + "'><url>https://feeder.test/daily?b=" + std::to_string(id) + "&amp;c='x'</url></banner>";
  };
  std::ofstream(content.file("banner_config.xml"), std::ios::binary)
      << "<feeder><response>change</response><hash>h1</hash>" << daily(1, 9, 7) << daily(2, 1, 8) << "</feeder>";
  // A pack of the second banner from an earlier configuration.
  std::filesystem::create_directories(dir.file("data/caches"));
  std::ofstream(dir.file("data/caches/bannerpack_8"), std::ios::binary) << "old pack";

  const RoadRun fetched = runUntil("banner daily pack 7 stored");
  ASSERT_EQ(fetched.exitCode, 0) << fetched.errors << lastLines(fetched, 20);
  EXPECT_EQ(Platform::readFile(dir.file("data/caches/bannerpack_7")).value_or(""), "pack seven");

  // The server's configuration makes the gift due: the calendar opens at each launch until collected.
  std::ofstream(content.file("xml-config.xml"), std::ios::binary)
      << "<response><gift_period periods_passed='0' time_ticket='T1'/><parameters><daily_spin_ftp>"
         "<day num='0'><gold min='50' probab='1'/></day><day num='1'><gold min='50' probab='1'/></day>"
         "<day num='2'><gold min='50' probab='1'/></day><day num='3'><gold min='50' probab='1'/></day>"
         "</daily_spin_ftp></parameters></response>";
  const RoadRun shown = runUntil("banner daily 1 reported");
  ASSERT_EQ(shown.exitCode, 0) << shown.errors << lastLines(shown, 20);
  EXPECT_EQ(TraceList::firstMissing(shown.lines, {"daily gift day 0 shown", "banner daily 1 reported"}), "");

  // The feeder's next configuration keeps neither pack: the second goes at the next start.
  std::ofstream(content.file("banner_config.xml"), std::ios::binary)
      << "<feeder><response>change</response><hash>h2</hash>" << daily(3, 5, 9) << "</feeder>";
  const RoadRun again = runUntil("banner config applied hash h2");
  ASSERT_EQ(again.exitCode, 0) << again.errors << lastLines(again, 20);
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/caches/bannerpack_8")));
  const RoadRun next = runUntil("daily gift day 0 shown");
  ASSERT_EQ(next.exitCode, 0) << next.errors << lastLines(next, 20);
  EXPECT_FALSE(std::filesystem::exists(dir.file("data/caches/bannerpack_8")));
  EXPECT_EQ(Platform::readFile(dir.file("data/caches/bannerpack_7")).value_or(""), "pack seven") << "the active banner's pack";

  auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
  ASSERT_TRUE(log);
  std::vector<std::string> dailyRequests;
  std::istringstream lines(log->body);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("GET /feeder/packs", 0) == 0 || line.rfind("GET /feeder/events", 0) == 0) {
      dailyRequests.push_back(line.substr(4, line.rfind(' ') - 4));
    }
  }
  // One download, one report: the later launches found the pack and the report stored.
  EXPECT_EQ(dailyRequests, (std::vector<std::string>{"/feeder/packs?id=7 200", "/feeder/events?banner=1 200"}));
}

// The promo banner over the feeder's curtain campaign: the first launch builds it closed over the
// campaign's banner; the campaign's sessions pick the second launch, whose menu opens it by
// itself; the hook closes and opens it and its link leads to the cartoons.
TEST_F(BannerRoadTest, TheForcedCurtainCampaignOpensThePromoBannerOnTheNextLaunch) {
  auto creative = httplib::Client("127.0.0.1", server.port()).Get("/ads/creative/banner.png");
  ASSERT_TRUE(creative && creative->status == 200);
  std::ofstream(content.file("banner_images/21"), std::ios::binary) << creative->body;
  std::ofstream(content.file("banner_config.xml"), std::ios::binary)
      << "<feeder><response>change</response><hash>c1</hash>"
         "<banner id='5' type='curtain' location='main_menu' weight='2' image_id='21'><url>lk:cartoons</url>"
         "<text><en>Watch the cartoons</en></text></banner><forceshow id='3'>5</forceshow>"
         "<bms_game_parameter_curtain_sessions>2</bms_game_parameter_curtain_sessions></feeder>";

  const RoadRun first = run("promo-banner-first.txt");
  ASSERT_EQ(first.exitCode, 0) << first.errors << lastLines(first, 20);
  EXPECT_EQ(TraceList::firstMissing(first.lines, {"promo banner 0 built", "screen 0 -> 2"}), "");
  EXPECT_EQ(TraceList::firstMissing(first.lines, {"banner config applied hash c1"}), "");
  EXPECT_NE(TraceList::firstMissing(first.lines, {"promo banner 0 opened"}), "")
      << "the campaign waits for the next launch";

  const RoadRun second = run("promo-banner-forced.txt");
  ASSERT_EQ(second.exitCode, 0) << second.errors << lastLines(second, 30);
  EXPECT_EQ(TraceList::firstMissing(second.lines,
                                    {"promo banner 0 built 5", "promo banner 0 opened auto",
                                     "analytics MMENU_BANNER_SHOWN banner_id=5 forced=1", "promo banner 0 closed",
                                     "promo banner 0 opened rope", "analytics MMENU_BANNER_SHOWN banner_id=5 forced=0",
                                     "screen 2 -> 8", "analytics MMENU_BANNER_PRESSED banner_id=5"}),
            "");
  const std::string closed = Platform::readFile(shot("promo-closed.png")).value_or("");
  const std::string open = Platform::readFile(shot("promo-open.png")).value_or("");
  ASSERT_FALSE(closed.empty());
  ASSERT_FALSE(open.empty());
  EXPECT_NE(closed, open);
}

// The map's application spot comes with the content server's copy of the world map: once it is
// kept and the feeder's more-games banner has its picture, the next launch's map shows the spot
// by the won 1-17; its tap opens the more-games popup and the go button follows the link.
TEST_F(BannerRoadTest, TheMapsApplicationSpotOpensTheMoreGamesPopupWhoseGoButtonFollowsTheLink) {
  auto creative = httplib::Client("127.0.0.1", server.port()).Get("/ads/creative/banner.png");
  ASSERT_TRUE(creative && creative->status == 200);
  std::ofstream(content.file("banner_images/31"), std::ios::binary) << creative->body;
  std::ofstream(content.file("banner_config.xml"), std::ios::binary)
      << "<feeder><response>change</response><hash>m1</hash>"
         "<banner id='9' type='curtain' location='map_more_games' weight='1' image_id='31'>"
         "<url>https://games.krel2.example/next</url><text><en>Play now</en></text></banner></feeder>";
  const std::string spotless = "<missions x=\"45\" y=\"400\"/>";
  const std::string map = editedSignedCopy(KREL2_BUNDLE_DIR, "maps/!_MapSelectController.xml", spotless,
                                           spotless + "<soloApps x=\"1102\" y=\"390\"/>");
  ASSERT_FALSE(map.empty());
  std::ofstream(content.file("!_MapSelectController.xml"), std::ios::binary) << map;
  const std::vector<std::string> options = {"--server", server.url(), "--config-url", server.url(), "--content-url", server.url(), "--with-prefs",
                                            kRoadDir + "/app-spot-prefs.json"};

  const RoadRun fetched = walk("app-spot-fetch.txt", options);
  ASSERT_EQ(fetched.exitCode, 0) << fetched.errors << lastLines(fetched, 20);
  EXPECT_EQ(Platform::readFile(dir.file("data/caches/!_MapSelectController.xml")).value_or(""), map);
  EXPECT_EQ(Platform::readFile(dir.file("data/caches/bannerimage_31")).value_or(""), creative->body);

  const RoadRun spot = walk("app-spot.txt", options);
  ASSERT_EQ(spot.exitCode, 0) << spot.errors << lastLines(spot, 30);
  EXPECT_EQ(TraceList::firstMissing(spot.lines, {"screen 2 -> 9", "analytics MAP_BANNER_SHOWN banner_id=9",
                                                 "banner link opened more games https://games.krel2.example/next",
                                                 "analytics MAP_BANNER_PRESSED banner_id=9"}),
            "");
  EXPECT_NE(spot.errors.find("open https://games.krel2.example/next"), std::string::npos) << spot.errors;
}

}  // namespace
