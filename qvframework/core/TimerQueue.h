#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace QvF {

// The main loop's timers. The host calls runDue(Clock::now()) once per loop iteration, also
// while the application is inactive; everything here runs on the main thread. Times are the
// engine clock's seconds (QvF::Clock), so a virtual clock drives timers in tests and headless
// runs.
class TimerQueue {
 public:
  // 0 is never a timer.
  using TimerId = uint64_t;

  static TimerQueue& instance();

  // Runs the action interval seconds from now, and then every interval when repeating. An
  // interval below 0.1 ms (or not a number) counts as 0.1 ms.
  TimerId schedule(double intervalSeconds, bool repeat, std::function<void()> action);
  // Unknown or finished timers are ignored.
  void cancel(TimerId id);
  bool isScheduled(TimerId id) const;

  // Runs every timer due at `now`, earliest first (timers due at the same time in the order
  // they were scheduled). Each timer runs at most once per call: a repeating timer that missed
  // several periods runs once and is rescheduled for its next period after `now`. Timers
  // scheduled by an action wait for the next call; a timer cancelled by an action does not
  // run. A call made from inside an action does nothing.
  void runDue(double now);

  // When the earliest timer is due; infinity when none is scheduled.
  double nextDueTime() const;
  std::size_t size() const { return timers_.size(); }
  // Drops every timer without running it.
  void clear() { timers_.clear(); }

 private:
  struct Timer {
    double due = 0.0;
    double interval = 0.0;
    bool repeat = false;
    std::function<void()> action;
  };

  // Held by shared pointer so that an action that cancels its own timer keeps running safely.
  std::map<TimerId, std::shared_ptr<Timer>> timers_;
  TimerId nextId_ = 1;
  bool running_ = false;
};

}  // namespace QvF
