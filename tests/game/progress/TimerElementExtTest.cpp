// The missions' countdown text: the two largest units that are not zero, a leading zero dropped.
#include <gtest/gtest.h>

#include "game/progress/TimerElementExt.h"

namespace {

TEST(TimerElementExtTest, ShowsTheTwoLargestUnitsWithoutALeadingZero) {
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {
      {45, "0m:45s"},          {0, "0m:00s"},           {59 * 60 + 59, "59m:59s"}, {3600, "1h:00m"},
      {5 * 3600 + 30 * 60, "5h:30m"}, {86399, "23h:59m"}, {86400, "1d:00h"},     {2 * 86400 + 4 * 3600 + 59, "2d:04h"},
      {12 * 86400, "12d:00h"}, {-30, "0m:-30s"},        {-86400, "-1d:00h"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimerElementExt::textFor(c.seconds), c.text) << c.seconds;
}

}  // namespace
