/*
 * Answers time queries from the system clock or from a stored virtual time, and converts a time
 * into a week number. One mutex guards the mode flag and the stored time together, so a reader
 * never sees the virtual mode with a half-set start. Moving the stored time takes effect only
 * after setVirtual.
 */
#include "qvframework/core/QvClock.h"

#include <sys/time.h>

#include <cstdint>
#include <ctime>
#include <mutex>

namespace QvF {
namespace Clock {
namespace {

std::mutex clockMutex;
bool virtualClock = false;
double virtualNow = 0.0;

}  // namespace

double now() {
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    if (virtualClock) return virtualNow;
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

void setVirtual(double startSeconds) {
  std::lock_guard<std::mutex> lock(clockMutex);
  virtualClock = true;
  virtualNow = startSeconds;
}

void setReal() {
  std::lock_guard<std::mutex> lock(clockMutex);
  virtualClock = false;
}

bool isVirtual() {
  std::lock_guard<std::mutex> lock(clockMutex);
  return virtualClock;
}

void advance(double seconds) {
  std::lock_guard<std::mutex> lock(clockMutex);
  if (virtualClock) virtualNow += seconds;
}

}  // namespace Clock
}  // namespace QvF

int32_t weekNumberAt(double secondsSince1970) {
  std::tm start{};
  start.tm_year = 2013 - 1900;
  start.tm_mon = 0;
  start.tm_mday = 0;  // day 0 of January: 31 December 2012
  start.tm_isdst = 0;
  const double origin = static_cast<double>(std::mktime(&start));
  // The added 1 makes the origin itself week 1: 604800 seconds later the sum is 2.0, and one
  // second earlier it truncates to 1.
  const double weeks = (secondsSince1970 - origin) / 604800.0 + 1.0;
  // Keeps the conversion defined for clocks far off the calendar.
  if (!(weeks > -2147483648.0)) return INT32_MIN;
  if (!(weeks < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(weeks);
}
