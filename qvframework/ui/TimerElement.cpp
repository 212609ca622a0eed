/*
 * Counts down to an end time and shows the remainder as text. Each initialised timer enters a
 * registry that the static calls walk: runFrame normally takes frame time off every count, but the
 * first frame after applicationResumed reads the clock instead. Both paths can end in
 * reportFinished, which tells the delegate and stops the timelines. The registry and the resume
 * flag are shared without a lock, so these calls belong on one thread.
 */
#include "qvframework/ui/TimerElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

// Live timers in creation order, not retained: each leaves in its dealloc.
std::vector<TimerElement*>& registry() {
  static std::vector<TimerElement*> timers;
  return timers;
}

int64_t now() { return static_cast<int64_t>(QvF::Clock::now()); }

bool refreshOnNextFrame = false;

// A copy of the list: a delegate may create or destroy timers while it is told.
template <class Fn>
void forEachRegistered(Fn fn) {
  const std::vector<TimerElement*> timers = registry();
  for (TimerElement* timer : timers) {
    const auto& live = registry();
    // Looked up by address before it is used, since an earlier callback may have destroyed this
    // timer. Timers created during the walk are not in the copy and wait for the next one.
    if (std::find(live.begin(), live.end(), timer) == live.end()) continue;
    QvRef<TimerElement> keepAlive(timer);
    fn(timer);
  }
}

}  // namespace

TimerElement* TimerElement::create() { return qvAutorelease(new TimerElement()); }

TimerElement* TimerElement::initWithTimeRange(TimerElementDelegate* timerDelegate, int32_t fontId, int64_t start,
                                              int64_t end) {
  Text::initWithFontIdAlignWidth(fontId, U"000:00:00"_qs, Text::kCenter, -1);
  qvClear(format);
  format = QvString::newCopy(U"%1"_qs);
  startTime = start;
  endTime = end;
  delegate = timerDelegate;
  secondsLeftValue = secondsLeft(start, end);
  accumulator = 1.0f;
  finishReported = false;
  ignoreParentTimelineCommands = true;
  // With nothing left, the placeholder text stays until a tick or setFormat writes the count.
  if (secondsLeftValue > 0) showCount(true);
  registry().push_back(this);
  return this;
}

TimerElement* TimerElement::initWithDuration(TimerElementDelegate* timerDelegate, int32_t fontId, int32_t seconds) {
  const int64_t start = now();
  // secondsLeft reads the clock again, so a 60-second timer begins at 59 if the second changes
  // between the two readings.
  return initWithTimeRange(timerDelegate, fontId, start, start + seconds);
}

void TimerElement::dealloc() {
  auto& timers = registry();
  // Done before the base dealloc, so that no later walk finds a pointer to a dead timer.
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  qvClear(format);
  Text::dealloc();
}

QvString* TimerElement::getFormattedString() const {
  // An end passed while the game was away leaves -1 until the next whole second: show 0.
  const int32_t s = std::max(0, secondsLeftValue);
  // For 8107 seconds: 2 hours, 135 - 120 = 15 minutes and 7 seconds, shown as 02:15:07.
  const int32_t hours = s / 3600;
  const int32_t minutes = s / 60 - hours * 60;
  const int32_t seconds = s % 60;
  QvString* time = QvString::stringWithFormat(U"%02d:%02d:%02d"_qs, hours, minutes, seconds);
  return QvString::format(format, time);
}

void TimerElement::showCount(bool keepWidth) {
  if (keepWidth) {
    setStringWithWidth(getFormattedString(), width);
  } else {
    setString(getFormattedString());
  }
}

void TimerElement::setFormat(const QvString* newFormat) {
  // Copied before the old template is released, because newFormat may be that very string.
  QvString* copied = QvString::newCopy(newFormat ? newFormat : U""_qs);
  qvClear(format);
  format = copied;
  showCount(true);
}

void TimerElement::tick(float dt) {
  accumulator -= dt;
  if (accumulator >= 0) return;
  // The accumulator is the time left in the current second. From 0.25 a step of 2.5 gives -2.25,
  // so 3 seconds have passed and 0.75 remains of the next one.
  const float passed = -std::floor(accumulator);
  accumulator += passed;
  decrement(static_cast<int32_t>(std::min(passed, 2147483647.0f)));
}

void TimerElement::decrement(int32_t n) {
  // Subtracted in 64 bits so that a large n cannot overflow; the count stops at 0.
  secondsLeftValue = static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(secondsLeftValue) - n));
  showCount(true);
  if (secondsLeftValue == 0) reportFinished();
}

void TimerElement::refresh() {
  // A count already at 0 or -1 is not read again, so a finished timer does not restart when the
  // clock steps back.
  if (secondsLeftValue < 1) return;
  secondsLeftValue = secondsLeft(startTime, endTime);
  showCount(false);
  if (secondsLeftValue <= 0) reportFinished();
}

// Once per timer: a finished timer keeps ticking at 0, and an end noticed at a
// resynchronisation is seen again by the next tick.
void TimerElement::reportFinished() {
  if (finishReported) return;
  // Set before the callback, so that a delegate that ticks the timer again gets no second report.
  finishReported = true;
  // The delegate may drop the last reference, and stopAllTimelines still needs the object.
  QvRef<TimerElement> keepAlive(this);
  if (delegate) delegate->timerFinished(this);
  stopAllTimelines();
}

int32_t TimerElement::secondsLeft(int64_t start, int64_t end) {
  const int64_t current = now();
  // Both ends belong to the range: at end itself the result is 0, not -1.
  if (current < start || current > end) return -1;
  return static_cast<int32_t>(std::min<int64_t>(end - current, 2147483647));
}

bool TimerElement::isWithinTimeRange(int64_t start, int64_t end) {
  const int64_t current = now();
  // Unlike secondsLeft, this leaves the end out: for 100 to 110 it holds at 109 but not at 110.
  return start <= current && current <= end && end - current > 0;
}

void TimerElement::updateAll(float dt) {
  forEachRegistered([dt](TimerElement* timer) { timer->tick(dt); });
}

void TimerElement::refreshAll() {
  forEachRegistered([](TimerElement* timer) { timer->refresh(); });
}

void TimerElement::runFrame(float dt) {
  if (refreshOnNextFrame) {
    // Cleared before the refresh, so that a resume signalled from a delegate's callback still
    // counts for the following frame.
    refreshOnNextFrame = false;
    refreshAll();
  } else {
    updateAll(dt);
  }
}

void TimerElement::applicationResumed() {
  refreshAll();
  refreshOnNextFrame = true;
}

int32_t TimerElement::registeredCount() { return static_cast<int32_t>(registry().size()); }
