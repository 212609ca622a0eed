#include "qvframework/app/linux/TimeChangeWatch.h"

#include <cmath>
#include <ctime>

namespace QvF {
namespace Linux {

bool TimeChangeWatch::check(double wallSeconds, double monotonicSeconds, long zoneOffset) {
  const Sample now{wallSeconds, monotonicSeconds, zoneOffset};
  const std::optional<Sample> before = last_;
  last_ = now;
  if (!before) return false;
  const double drift = (now.wall - before->wall) - (now.monotonic - before->monotonic);
  return std::fabs(drift) >= kJumpSeconds || now.zoneOffset != before->zoneOffset;
}

long localZoneOffset(double secondsSince1970) {
  // The zone may have been changed since the last call (TZ in the environment).
  tzset();
  const auto whole = static_cast<time_t>(std::floor(secondsSince1970));
  std::tm local{};
  localtime_r(&whole, &local);
  return local.tm_gmtoff;
}

}  // namespace Linux
}  // namespace QvF
