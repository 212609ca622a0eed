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
  // The feeder requests the server saw, as "PATH?QUERY STATUS", from the query's hash on.
  std::vector<std::string> feederRequests() {
    auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
    std::vector<std::string> requests;
    std::istringstream lines(log ? log->body : "");
    for (std::string line; std::getline(lines, line);) {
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
}

}  // namespace
