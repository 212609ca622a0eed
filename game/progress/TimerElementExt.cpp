/*
 * Formats a countdown as its two largest useful units, picked by size in textFor, which
 * getFormattedString calls with the timer's current seconds.
 */
#include "game/progress/TimerElementExt.h"

#include <cstdio>

#include "qvframework/core/QvString.h"

TimerElementExt* TimerElementExt::create() { return qvAutorelease(new TimerElementExt()); }

QvString* TimerElementExt::getFormattedString() const { return QvString::createWithStdString(textFor(secondsLeftValue)); }

std::string TimerElementExt::textFor(int64_t s) {
  char text[64];
  // Divisions truncate towards zero, also for a time already past.
  if (s >= 86400 || s <= -86400) {
    // 187200 seconds are 2 days and 52 whole hours; taking off 48 leaves 4, shown as "2d:04h".
    const int64_t days = s / 86400;
    std::snprintf(text, sizeof text, "%02lldd:%02lldh", static_cast<long long>(days), static_cast<long long>(s / 3600 - days * 24));
  } else if (const int64_t hours = s / 3600; hours != 0) {
    std::snprintf(text, sizeof text, "%02lldh:%02lldm", static_cast<long long>(hours), static_cast<long long>(s / 60 - hours * 60));
  } else {
    const int64_t minutes = s / 60;
    std::snprintf(text, sizeof text, "%02lldm:%02llds", static_cast<long long>(minutes), static_cast<long long>(s - minutes * 60));
  }
  const std::string shown = text;
  // Drops one character at most, so "00m:45s" becomes "0m:45s". A negative time starts with a
  // minus sign and stays as it is.
  return shown[0] == '0' ? shown.substr(1) : shown;
}
