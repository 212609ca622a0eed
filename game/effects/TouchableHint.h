#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/visual/PrimitiveElements.h"

// An invisible circular target that says where to tap or which way to swipe and judges the
// player's touches against it. The owner forwards its touches and reads the verdict; what a
// success or a failure means is the owner's business. (The firefly that points at the target
// comes with the level play; until then the hint is the target alone.)
class TouchableHint : public CircleElement {
 public:
  enum Action : int32_t { kTap = 0, kSwipeThrough = 1, kPassive = 2 };
  enum HitResult : int32_t {
    kNone = 0,
    kSuccessUp = 1,
    kSuccessMove = 2,
    kSuccessDown = 3,
    kFailureUp = 4,
    kFailureMove = 5,
    kFailureDown = 6,
  };
  static bool isSuccess(int32_t result) { return result >= kSuccessUp && result <= kSuccessDown; }
  static bool isFailure(int32_t result) { return result >= kFailureUp && result <= kFailureDown; }

  static TouchableHint* create();
  virtual TouchableHint* initWith(float radius, float x, float y, Action hintAction);

  int32_t onTouchDown(float x, float y);
  int32_t onTouchMove(float x, float y);
  int32_t onTouchUp(float x, float y);

  Action action = kTap;
  bool passedThrough = false;
  bool pressed = false;
  // True when the point lies strictly inside the target.
  std::function<bool(float, float)> hitTest;
};

// The hint replay playback shows: the target with the firefly's angle.
class FireflyTouchableHint : public TouchableHint {
 public:
  static FireflyTouchableHint* create();
  FireflyTouchableHint* initWith(float radius, float x, float y, float angle, Action hintAction);

  float angle = 0;
};
