// Cloud save between two devices of one account over the reference server: what one device won
// reaches the other once its player says yes to the cloud copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class CloudRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  RoadRun device(char which, const std::string& script, const std::string& prefs) {
    return walkOn(which, script,
                  {"--server", server.url(), "--cloud-account", "family", "--with-prefs", kRoadDir + "/" + prefs});
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path()};
};

TEST_F(CloudRoadTest, WhatOneDeviceWonReachesTheOtherThroughItsYes) {
  const RoadRun a = device('A', "cloud-upload.txt", "cloud-a-prefs.json");
  ASSERT_EQ(a.exitCode, 0) << a.errors;
  EXPECT_EQ(TraceList::firstMissing(a.lines, {"cloud sync apply", "cloud upload 1"}), "") << a.errors;

  const RoadRun b = device('B', "cloud-question.txt", "cloud-b-prefs.json");
  ASSERT_EQ(b.exitCode, 0) << b.errors;
  EXPECT_EQ(TraceList::firstMissing(b.lines, {"cloud popup", "cloud sync apply", "popup closed Krel2Popup button 1"}), "")
      << b.errors;
  const Platform::UserDefaults onB = saved("b-data");
  for (int level = 0; level < 3; ++level) EXPECT_TRUE(levelStatus(onB, 0, level).won) << "1-" << level + 1;
  EXPECT_FALSE(levelStatus(onB, 0, 3).won);
}

}  // namespace
