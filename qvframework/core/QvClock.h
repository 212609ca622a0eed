#pragma once

#include <cstdint>

// The engine's one wall clock. Real time by default; runs with a start time (--now) or
// headless runs switch it to a virtual clock that only moves when the frame loop advances it.
namespace QvF {
namespace Clock {

// Seconds since 1970 with microsecond resolution.
double now();
// Makes the clock virtual, starting at the given time (seconds since 1970).
void setVirtual(double startSeconds);
// Back to the system clock.
void setReal();
bool isVirtual();
// Moves a virtual clock forward; does nothing on the real clock.
void advance(double seconds);

}  // namespace Clock
}  // namespace QvF

// Wall-clock time through the engine clock.
inline double currentTimeSeconds() { return QvF::Clock::now(); }
inline double currentTimeMillis() { return QvF::Clock::now() * 1000.0; }

// Weeks since the start of the week holding 31 December 2012 (00:00 local time, daylight
// saving off), which is week 1; counted in whole 604800-second weeks.
int32_t weekNumberAt(double secondsSince1970);
inline int32_t currentWeekNumber() { return weekNumberAt(currentTimeSeconds()); }
