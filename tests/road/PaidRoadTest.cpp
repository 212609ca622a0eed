// The paid edition's road: krel2-paid headless over its own bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/road/RoadFixture.h"

using namespace Road;

namespace {

int count(const std::vector<std::string>& lines, const std::string& start) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

// The pack pages and the grid through the running game: each purchase's busy overlay goes with
// its answer, the cancelled one included; the bought unlock box opens its pack once; each showing
// of the pages is logged once; a level starts from the grid and its win shows the paid result
// screen.
TEST_F(RoadTest, ThePaidPacksAndTheirGridsSellTheirLocksAndStartALevel) {
  const RoadRun road = walk("paid-packs.txt", {"--with-prefs", kRoadDir + "/paid-packs-prefs.json"});
  ASSERT_EQ(road.exitCode, 0) << road.errors;
  EXPECT_EQ(TraceList::firstMissing(road.lines, expectedTrace("paid-packs-trace.txt")), "") << road.errors;
  EXPECT_EQ(count(road.lines, "processing shown"), 3);
  EXPECT_EQ(count(road.lines, "processing hidden"), 3);
  EXPECT_EQ(count(road.lines, "analytics BOXSEL_BOX_UNLOCKED"), 1);
  // The pages were shown three times (from the menu and back from two grids): one event each.
  EXPECT_EQ(count(road.lines, "analytics BOXSEL_SCREEN_SHOWN"), 3);
}

}  // namespace
