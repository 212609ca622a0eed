#pragma once

#include <list>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

class LevelClock;

// Physics reports a new contact every time two bodies touch again, so a body rolling or
// bouncing along a surface would sound many times a second. This remembers, for a short time,
// where each pair of objects last made a reported contact and suppresses new reports of the same
// pair near that place. Its owner adds it as a child, so that update forgets old entries.
class DeltaCollision : public BaseElement {
 public:
  static DeltaCollision* create();
  // timeToLive in seconds of level time, minDistance in pixels.
  virtual DeltaCollision* initWith(const LevelClock* clock, float timeToLive, float minDistance);
  void dealloc() override;
  void update(float dt) override;

  // False when the same pair, in the same order, made a remembered contact closer than
  // minDistance to point (pixels); otherwise remembers this one and answers true.
  virtual bool shouldReport(const void* first, const void* second, Vector point);
  // Drops every entry of a pair the object is in (the object is going away).
  void forget(const void* object);

  struct Entry {
    const void* first;
    const void* second;
    Vector point;
    double expiry;
  };

  float timeToLive = 0.0f;
  float minDistance = 0.0f;
  const LevelClock* clock = nullptr;
  std::list<Entry> entries;  // in insertion order, so expiry times increase along it
};
