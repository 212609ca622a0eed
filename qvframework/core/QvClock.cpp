#include "qvframework/core/QvClock.h"

#include <sys/time.h>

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
