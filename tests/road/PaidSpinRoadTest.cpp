// The paid edition's daily spin through the running game (this program runs krel2-paid on the
// paid bundle): the served configuration opens the spin on the menu, a tap reveals and grants the
// prize, and a kill at any file replacement after the tap keeps the prize exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/road/KilledBeforeSave.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace Road {
namespace {

const std::string kHints = "com.qvstudio.krel2.hints";

bool traced(const RoadRun& run, const std::string& prefix) {
  return std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

class PaidSpinRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    server = std::make_unique<ServerProcess>(KREL2_SERVER, serverData.path(), "--content " + kRoadDir + "/paid-spin-server");
    ASSERT_TRUE(server->running());
  }
  RoadRun spin(std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--config-url", server->url()});
    return walk("paid-spin.txt", more);
  }

  TempDir serverData;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(PaidSpinRoadTest, TheServedSpinShowsOnTheMenuAndATapGrantsItsPrize) {
  const RoadRun road = spin({"--with-prefs", kRoadDir + "/paid-spin-prefs.json", "--dump-prefs"});
  ASSERT_EQ(road.exitCode, 0) << road.errors << lastLines(road, 30);
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("paid-spin-trace.txt")), "") << lastLines(road, 30);
  EXPECT_EQ(dumped(road, kHints), "int32 3");
  EXPECT_EQ(dumped(road, "DAILY_SPIN_TICKET"), "string \"T-2026-01-01\"");
  EXPECT_EQ(dumped(road, "DAILY_SPIN_PERIOD"), "int32 86400");
  // The request carried no ticket before the first one was accepted.
  for (const std::string& line : serverLog(server->port())) EXPECT_EQ(line.find("gift_time_ticket"), std::string::npos) << line;
}

// Killed before each file replacement in turn, then launched again to the menu without a server:
// whenever the run got as far as the reveal, the prize is saved, and never twice.
TEST_F(PaidSpinRoadTest, AKillAfterTheTapKeepsThePrizeExactlyOnce) {
  startKillLoop(kRoadDir + "/paid-spin-prefs.json");
  ASSERT_FALSE(HasFailure());
  const std::string toMenu = dir.file("to-menu.txt");
  Platform::writeFileAtomically(toMenu, "until screen 2 within 900\nwait 30\nquit\n");
  bool revealed = false;
  eachKillRound(
      toMenu,
      [&](int rename) {
        const RoadRun run = killedBeforeSave(rename, [this] { return spin(); });
        revealed = traced(run, "daily spin won");
        return run;
      },
      [&](bool finished) {
        const int32_t hints = saved().getInt32(kHints);
        EXPECT_TRUE(hints == 0 || hints == 3) << hints;
        if (revealed) EXPECT_EQ(hints, 3) << "the prize was lost to the kill";
        if (finished) EXPECT_EQ(hints, 3);
      });
}

}  // namespace
}  // namespace Road
