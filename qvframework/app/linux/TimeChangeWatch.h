#pragma once

#include <optional>

namespace QvF {
namespace Linux {

// Tells a significant change of the system's time: the wall clock jumping against the monotonic
// clock (set by hand or by the network), or the time zone's offset changing (travel, daylight
// saving). Each change is told once; the next check measures from it.
class TimeChangeWatch {
 public:
  // Wall and monotonic clocks drifting apart by less than this between two checks is ordinary.
  static constexpr double kJumpSeconds = 1.0;

  // wallSeconds: the engine clock; monotonicSeconds: a clock that never jumps; zoneOffset: the
  // local time's offset from UTC in seconds. The first check only takes note.
  bool check(double wallSeconds, double monotonicSeconds, long zoneOffset);

 private:
  struct Sample {
    double wall = 0;
    double monotonic = 0;
    long zoneOffset = 0;
  };
  std::optional<Sample> last_;
};

// The local time's offset from UTC at the given time, in seconds, as the system's time zone
// says now (read again on each call).
long localZoneOffset(double secondsSince1970);

}  // namespace Linux
}  // namespace QvF
