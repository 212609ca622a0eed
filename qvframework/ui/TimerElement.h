#pragma once

#include <cstdint>

#include "qvframework/text/Text.h"

class QvString;
class TimerElement;

class TimerElementDelegate {
 public:
  virtual ~TimerElementDelegate() = default;
  virtual void timerFinished(TimerElement* timer) = 0;
};

// A countdown label ("02:15:07") for something that runs between two wall-clock times (engine
// clock, seconds since 1970). Every live timer is in one registry: the root controller ticks
// them once per frame (updateAll) and resynchronises them with the clock when the game comes
// back from the background (refreshAll). The end is reported to the delegate once per timer,
// however it is noticed: by ticking, by a resynchronisation, or both.
class TimerElement : public Text {
 public:
  // Allocated and autoreleased; run one of the inits.
  static TimerElement* create();

  void dealloc() override;

  virtual TimerElement* initWithTimeRange(TimerElementDelegate* timerDelegate, int32_t fontId, int64_t start, int64_t end);
  // From now for the given number of seconds.
  virtual TimerElement* initWithDuration(TimerElementDelegate* timerDelegate, int32_t fontId, int32_t seconds);
  // The format with "%1" replaced by hours:minutes:seconds (hours may have more than two digits).
  virtual QvString* getFormattedString() const;

  // A template with "%1" for the time text; the text is refreshed at once.
  void setFormat(const QvString* newFormat);
  // Advances the countdown by frame time, one whole second at a time.
  void tick(float dt);
  // Takes n whole seconds off.
  void decrement(int32_t n);
  // Reads the count again from the clock.
  void refresh();

  // -1 when the engine clock is outside [start, end], else end - now.
  static int32_t secondsLeft(int64_t start, int64_t end);
  static bool isWithinTimeRange(int64_t start, int64_t end);
  static void updateAll(float dt);
  static void refreshAll();
  // The root controller's cadence: every frame runFrame; on the return from the background
  // applicationResumed, which resynchronises at once and makes the next frame resynchronise
  // again instead of ticking (its time step spans the suspension).
  static void runFrame(float dt);
  static void applicationResumed();
  static int32_t registeredCount();

  TimerElementDelegate* delegate = nullptr;  // not retained
  int32_t secondsLeftValue = 0;
  float accumulator = 1.0f;
  int64_t startTime = 0;
  int64_t endTime = 0;
  QvString* format = nullptr;
  bool finishReported = false;

 private:
  void showCount(bool keepWidth);
  void reportFinished();
};
