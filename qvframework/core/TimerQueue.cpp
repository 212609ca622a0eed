/*
 * Keeps timers in a map by id and fires the due ones when runDue is called. schedule stores an
 * absolute due time from Clock::now(), and runDue compares it with the time it is given, so both
 * must come from the same clock.
 */
#include "qvframework/core/TimerQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "qvframework/core/QvClock.h"

namespace QvF {

namespace {

constexpr double kShortestInterval = 0.0001;

}  // namespace

TimerQueue& TimerQueue::instance() {
  static TimerQueue queue;
  return queue;
}

TimerQueue::TimerId TimerQueue::schedule(double intervalSeconds, bool repeat, std::function<void()> action) {
  auto timer = std::make_shared<Timer>();
  // A NaN fails the >= test and so takes the shortest interval too.
  timer->interval = intervalSeconds >= kShortestInterval ? intervalSeconds : kShortestInterval;
  timer->due = Clock::now() + timer->interval;
  timer->repeat = repeat;
  timer->action = std::move(action);
  const TimerId id = nextId_++;
  timers_.emplace(id, std::move(timer));
  return id;
}

void TimerQueue::cancel(TimerId id) { timers_.erase(id); }

bool TimerQueue::isScheduled(TimerId id) const { return timers_.count(id) != 0; }

void TimerQueue::runDue(double now) {
  if (running_) return;
  // The destructor clears running_ even when an action throws; otherwise later calls would return
  // at once.
  struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
  } runningFlag(running_);

  // Ids grow with scheduling order, so (due, id) is the firing order.
  std::vector<std::pair<double, TimerId>> due;
  // Collected before anything runs, because actions may add or erase entries in timers_.
  for (const auto& [id, timer] : timers_) {
    if (timer->due <= now) due.emplace_back(timer->due, id);
  }
  std::sort(due.begin(), due.end());

  for (const auto& entry : due) {
    auto found = timers_.find(entry.second);
    if (found == timers_.end()) continue;  // cancelled by an earlier action
    const std::shared_ptr<Timer> timer = found->second;
    if (timer->repeat) {
      // The next period after now, counted from the planned time rather than from now.
      double next = timer->due + timer->interval;
      // With due 10, interval 2 and now 15, 12 is already past, so next = 10 + (floor(2.5) + 1) *
      // 2 = 16.
      if (next <= now) next = timer->due + (std::floor((now - timer->due) / timer->interval) + 1.0) * timer->interval;
      // Rounding in the division can still land on or before now.
      if (next <= now) next += timer->interval;
      timer->due = next;
    } else {
      // Removed or rescheduled before the action runs, so the action sees its own timer's new
      // state and can cancel a repeating one.
      timers_.erase(found);
    }
    timer->action();
  }
}

double TimerQueue::nextDueTime() const {
  double earliest = std::numeric_limits<double>::infinity();
  for (const auto& entry : timers_) earliest = std::min(earliest, entry.second->due);
  return earliest;
}

}  // namespace QvF
