/*
 * Filters repeated contacts through one list of remembered ones: shouldReport appends to it,
 * update trims expired entries from the front, and forget removes those of one object. The clock
 * is a plain pointer and must stay valid while contacts are reported.
 */
#include "game/level/physics/DeltaCollision.h"

#include <cmath>

#include "game/level/physics/LevelClock.h"

DeltaCollision* DeltaCollision::create() { return qvAutorelease(new DeltaCollision()); }

DeltaCollision* DeltaCollision::initWith(const LevelClock* levelClock, float seconds, float distance) {
  BaseElement::init();
  clock = levelClock;
  timeToLive = seconds;
  minDistance = distance;
  return this;
}

void DeltaCollision::dealloc() {
  entries.clear();
  BaseElement::dealloc();
}

void DeltaCollision::update(float dt) {
  BaseElement::update(dt);
  // Nothing remembered, nothing to forget: the clock is not asked.
  if (entries.empty()) return;
  const double now = clock->levelTime();
  while (!entries.empty() && entries.front().expiry < now) entries.pop_front();
}

bool DeltaCollision::shouldReport(const void* first, const void* second, Vector point) {
  for (const Entry& entry : entries) {
    if (entry.first != first || entry.second != second) continue;
    // Expiry is not tested here, so an entry counts until update drops it. A suppressed contact
    // does not extend it: with a timeToLive of 0.5, one made at 10.0 still expires at 10.5 after a
    // repeat at 10.3.
    if (std::hypot(entry.point.x - point.x, entry.point.y - point.y) < minDistance) return false;
  }
  entries.push_back(Entry{first, second, point, clock->levelTime() + timeToLive});
  return true;
}

// Entries match by address alone, so one left behind could suppress contacts of a new object at
// the same address.
void DeltaCollision::forget(const void* object) {
  entries.remove_if([object](const Entry& entry) { return entry.first == object || entry.second == object; });
}
