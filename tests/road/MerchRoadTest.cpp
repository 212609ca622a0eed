// The merchandise over the reference server: the served configuration's products are looked up
// ten at a time, their pictures fetched into the caches folder, and the map's store button shows
// the tooltip; a launch killed while the queue is saved resumes where it stopped.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/road/KilledBeforeSave.h"
#include "tests/road/RoadFixture.h"
#include "tests/road/TraceList.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class MerchRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  // The configuration's merchandise section: the first count catalogue products, every country.
  void serveProducts(int count) {
    std::string products;
    for (int i = 1; i <= count; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "K2MERCH%03d", i);
      products += std::string("<p id=\"") + id + "\"/>";
    }
    std::ofstream(content.file("xml-config.xml"), std::ios::binary)
        << "<response seq=\"1\"><parameters><krel2_amazon_shopping edition=\"1\"><products>" << products
        << "</products><country_codes param=\"all\"/></krel2_amazon_shopping></parameters></response>";
  }
  std::vector<std::string> options(const std::string& script) const {
    return {"--server", server.url(), "--config-url", server.url(), "--with-prefs", kRoadDir + "/ads-prefs.json",
            "--script", script};
  }
  // A launch that ends a little after the trace has a line holding text.
  RoadRun runUntil(const std::string& text) {
    const std::string script = dir.file("until.txt");
    Platform::writeFileAtomically(script, "until trace \"" + text + "\" within 1800\nwait 10\nquit\n");
    return krel2(options(script));
  }
  // The shopping requests the server saw, as "TARGET STATUS".
  std::vector<std::string> shoppingRequests() {
    std::vector<std::string> requests;
    for (std::string line : serverLog(server.port())) {
      if (line.rfind("GET /onca/xml", 0) != 0 && line.rfind("GET /merch/", 0) != 0) continue;
      line = line.substr(4);
      requests.push_back(line.substr(0, line.rfind(' ')));
    }
    return requests;
  }

  TempDir content;
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1767268800 --content " + content.path()};
};

TEST_F(MerchRoadTest, TheServedProductsArriveWithTheirPicturesAndTheMapShowsTheTooltip) {
  serveProducts(3);
  const RoadRun run = krel2(options(kRoadDir + "/merch-map.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.errors << lastLines(run, 20);
  EXPECT_EQ(TraceList::firstMissing(run.lines, {"merchandise ready products 3 pictures 3", "screen 2 -> 9",
                                                "merchandise tooltip shown"}),
            "");
  const std::vector<std::string> asked = shoppingRequests();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0], "/onca/xml?ItemId=K2MERCH001,K2MERCH002,K2MERCH003&Operation=ItemLookup"
                      "&ResponseGroup=Images,ItemIds,Offers,ItemAttributes&Service=AWSECommerceService 200");
  // The phone's quarter screen (160 x 240) is nearest the medium pictures.
  EXPECT_EQ(asked[1], "/merch/images/K2MERCH001_M.png 200");
  EXPECT_EQ(asked[3], "/merch/images/K2MERCH003_M.png 200");
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/caches/amazon_shopping.json")));
  // The tooltip stands over the map's store button.
  EXPECT_TRUE(matchesGoldenPng(shot("road_merch_map.png"), KREL2_ROAD_GOLDEN_DIR, "road_merch_map.png"));
}

// Killed before each save of the queue in turn, the next launch goes on from what was saved and
// ends with every product and picture.
TEST_F(MerchRoadTest, ALaunchAfterAKillDuringTheDownloadsResumesWhereItStopped) {
  serveProducts(23);
  bool finished = false;
  for (int save = 1; save <= 8 && !finished; ++save) {
    SCOPED_TRACE("killed before save " + std::to_string(save));
    std::filesystem::remove_all(dir.file("data"));
    const RoadRun killed =
        killedBeforeSave(save, [&] { return runUntil("merchandise ready products 23"); }, "amazon_shopping.json");
    finished = killed.exitCode == 0;
    if (finished) continue;
    const RoadRun next = runUntil("merchandise ready products 23 pictures 23");
    ASSERT_EQ(next.exitCode, 0) << next.errors << lastLines(next, 20);
  }
  EXPECT_TRUE(finished) << "more saves than the loop reaches";
}

}  // namespace
