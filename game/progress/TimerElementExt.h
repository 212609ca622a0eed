#pragma once

#include <cstdint>
#include <string>

#include "qvframework/ui/TimerElement.h"

// The missions' countdown: days and hours, else hours and minutes, else minutes and seconds
// ("2d:04h", "5h:30m", "0m:45s").
class TimerElementExt : public TimerElement {
 public:
  static TimerElementExt* create();
  QvString* getFormattedString() const override;
  // The text for that many seconds left; a leading zero is dropped.
  static std::string textFor(int64_t seconds);
};
