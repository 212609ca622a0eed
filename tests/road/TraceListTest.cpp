/*
 * Runs the matcher over one fixed trace with a table of expected lists, comparing the exact
 * message each time, then checks the filter on a small list.
 */
#include "tests/road/TraceList.h"

#include <gtest/gtest.h>

namespace {

TEST(TraceListTest, FindsTheExpectedLinesInOrderAndNamesTheFirstMissing) {
  const std::vector<std::string> trace = {"screen -1 -> 0 immediate music kept", "sound 363", "level start 1-1 mode 0",
                                          "pause", "level won 1-1 stars 3 score 5650"};
  // In the out-of-order case "pause" matches at index 3, so the search for "level start 1-1"
  // begins at index 4 and runs off the end, although that line stands at index 2.
  const struct {
    const char* name;
    std::vector<std::string> expected;
    std::string missing;
  } cases[] = {
      {"nothing expected", {}, ""},
      {"beginnings, other lines between", {"screen -1 -> 0", "level start 1-1", "level won 1-1 stars 3"}, ""},
      {"out of order", {"pause", "level start 1-1"}, "missing \"level start 1-1\" (expected line 2), after \"pause\""},
      {"a line twice, found once", {"pause", "pause"}, "missing \"pause\" (expected line 2), after \"pause\""},
      {"longer than the trace line", {"pause now"}, "missing \"pause now\" (expected line 1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TraceList::firstMissing(trace, c.expected), c.missing) << c.name;
  }
}

TEST(TraceListTest, ListFilesLeaveOutCommentsAndBlankLines) {
  EXPECT_EQ(TraceList::parse({"# the start", "screen -1 -> 0", "", "pause"}),
            (std::vector<std::string>{"screen -1 -> 0", "pause"}));
}

}  // namespace
