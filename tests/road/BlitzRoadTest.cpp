// Blitz over the reference game server: two devices play one match against each other, and
// kills before each save lose no turn and pay no reward twice.
#include <httplib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

class BlitzRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  // A run of device A (the road's folders) or B (its own folders and seed, so its own identity).
  RoadRun device(char which, const std::string& script, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--server", server.url(), "--with-prefs", kRoadDir + "/blitz-prefs.json"});
    if (which == 'B') {
      for (const char* folder : {"b-data", "b-keychain", "b-pasteboards"}) std::filesystem::create_directories(dir.file(folder));
      more.insert(more.end(), {"--seed", "2", "--data-dir", dir.file("b-data"), "--keychain-dir", dir.file("b-keychain"),
                               "--pasteboard-dir", dir.file("b-pasteboards"), "--store-dir", dir.file("b-store")});
    }
    return walk(script, more);
  }
  static std::string dumped(const RoadRun& run, const std::string& key) {
    for (const std::string& line : run.lines) {
      if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    }
    return "(none)";
  }
  static int coins(const RoadRun& run) {
    const std::string value = dumped(run, "com.qvstudio.krel2.coins");
    return value.rfind("int32 ", 0) == 0 ? std::atoi(value.c_str() + 6) : 0;
  }
  size_t logged(const std::string& prefix) {
    auto log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
    size_t count = 0;
    std::istringstream lines(log ? log->body : "");
    for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0;
    return count;
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--now 1767268800"};
};

TEST_F(BlitzRoadTest, TwoDevicesPlayOneMatchAndEachCollectsItsShareOnce) {
  const RoadRun registered = device('B', "blitz-register.txt");
  ASSERT_EQ(registered.exitCode, 0) << registered.errors;

  const RoadRun invited = device('A', "blitz-invite.txt", {"--dump-prefs"});
  ASSERT_EQ(invited.exitCode, 0) << invited.errors;
  EXPECT_EQ(TraceList::firstMissing(invited.lines, expectedTrace("blitz-invite-trace.txt")), "");

  const RoadRun answered = device('B', "blitz-answer.txt", {"--dump-prefs", "--dump-blitz"});
  ASSERT_EQ(answered.exitCode, 0) << answered.errors;
  EXPECT_EQ(TraceList::firstMissing(answered.lines, expectedTrace("blitz-answer-trace.txt")), "");

  const RoadRun collected = device('A', "blitz-collect.txt", {"--dump-prefs", "--dump-blitz"});
  ASSERT_EQ(collected.exitCode, 0) << collected.errors;
  EXPECT_EQ(TraceList::firstMissing(collected.lines, expectedTrace("blitz-collect-trace.txt")), "");

  // coinsForScore(2100) is 20: A 0.6 of it, B 0.1; A won.
  EXPECT_EQ(coins(collected) - coins(invited), 12);
  EXPECT_EQ(dumped(collected, "PREFS_BLITZ_TIMES_WON"), "int32 1");
  EXPECT_EQ(dumped(answered, "PREFS_BLITZ_TIMES_WON"), "(none)");
  EXPECT_EQ(dumped(collected, "PREFS_BLITZ_REWARD_PAID_1"), "bool true");
  EXPECT_NE(std::find(collected.lines.begin(), collected.lines.end(),
                      "archived 1 CLOSED me 2 REWARDED 1200/30 opponent 1 REWARDED 900/20"),
            collected.lines.end());
  EXPECT_EQ(logged("POST /gameturn"), 2u);
  EXPECT_EQ(logged("POST /reward"), 2u);
}

}  // namespace
