/*
 * Feeds scripted clock readings to TimeChangeWatch and checks which of them it reports as a
 * change, then checks that localZoneOffset follows the TZ variable. Each list of samples goes to a
 * fresh watch, so what one check remembers for the next is tested and nothing passes between
 * cases. The second test changes the process environment and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qvframework/app/linux/TimeChangeWatch.h"

namespace {

using QvF::Linux::TimeChangeWatch;

// All three are in seconds; zoneOffset is positive east of UTC, such as 7200 for Berlin in summer.
struct Sample {
  double wall;
  double monotonic;
  long zoneOffset;
};

// The checks that heard a change, by index.
std::vector<int> changesHeard(const std::vector<Sample>& samples) {
  TimeChangeWatch watch;
  std::vector<int> heard;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (watch.check(samples[i].wall, samples[i].monotonic, samples[i].zoneOffset)) heard.push_back(static_cast<int>(i));
  }
  return heard;
}

TEST(TimeChangeWatchTest, AClockJumpAndAZoneChangeAreEachHeardOnce) {
  const double t = 1714564800;  // 2024-05-01T12:00:00Z
  const struct {
    const char* name;
    std::vector<Sample> samples;
    std::vector<int> heard;
  } cases[] = {
      {"clocks in step", {{t, 5, 0}, {t + 0.016, 5.016, 0}, {t + 60, 65, 0}}, {}},
      {"small drift", {{t, 5, 0}, {t + 0.5, 5.0, 0}, {t + 0.9, 5.1, 0}}, {}},
      {"set forward an hour", {{t, 5, 0}, {t + 3600.016, 5.016, 0}, {t + 3600.032, 5.032, 0}}, {1}},
      {"set back a day", {{t, 5, 0}, {t - 86400, 5.016, 0}, {t - 86399.984, 5.032, 0}}, {1}},
      {"time zone moved", {{t, 5, 0}, {t + 0.016, 5.016, 7200}, {t + 0.032, 5.032, 7200}}, {1}},
      {"daylight saving ends", {{t, 5, 7200}, {t + 1, 6, 3600}, {t + 2, 7, 3600}, {t + 3, 8, 3600}}, {1}},
      {"the first check only takes note", {{t + 999, 0, 3600}}, {}},
  };
  // In "set forward an hour" the wall clock gains 3600.016 while the monotonic clock gains 0.016,
  // so check 1 hears it. Check 2 gains 0.016 on both and stays silent.
  for (const auto& c : cases) EXPECT_EQ(changesHeard(c.samples), c.heard) << c.name;
}

TEST(TimeChangeWatchTest, TheZoneOffsetIsReadAgainFromTheEnvironment) {
  const char* saved = std::getenv("TZ");
  // Copied because the later setenv calls may overwrite the text getenv points to.
  const std::string savedZone = saved ? saved : "";
  const double t = 1714564800;  // 2024-05-01T12:00:00Z
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(QvF::Linux::localZoneOffset(t), 0);
  setenv("TZ", "Europe/Berlin", 1);
  EXPECT_EQ(QvF::Linux::localZoneOffset(t), 7200);  // summer time
  // 120 days before 1 May 2024 is 2 January, so winter time applies.
  EXPECT_EQ(QvF::Linux::localZoneOffset(t - 120 * 86400), 3600);
  // An unset TZ and an empty one are different states, so each is restored as it was.
  if (saved) {
    setenv("TZ", savedZone.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

}  // namespace
