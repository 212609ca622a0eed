#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class HintParticles;

// An invisible circular target that says where to tap or which way to swipe and judges the
// player's touches against it. The owner forwards its touches and reads the verdict; what a
// success or a failure means is the owner's business. Its pointer (a firefly, a finger) is a
// child.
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

// The hint of tutorials and hint replays: a firefly flies to the spot and taps it, passes
// through it along the swipe (angle in radians), or hovers over it (passive).
class FireflyTouchableHint : public TouchableHint, public TimelineDelegate {
 public:
  static constexpr int32_t kElements = 26;  // "hint_firefly.pb"
  enum FireflyTimeline : int32_t { kHover = 0, kSwipePass = 1, kTapLoop = 2, kTapApproach = 3, kPassiveHover = 6 };
  static constexpr int32_t kPassBurst = 10;

  static FireflyTouchableHint* create();
  FireflyTouchableHint* initWith(float radius, float x, float y, float angle, Action hintAction);
  void createFirefly(float angle);
  // The tap approach turns into the tap loop; each swipe pass starts again with a burst.
  void timelineFinished(Timeline* timeline) override;

  FlashAnimation* firefly = nullptr;    // a child
  HintParticles* particles = nullptr;  // a child
};

// The store's and the first balloon offer's hint: a tapping finger that starts half a second
// after it is made.
class FingerTouchableHint : public TouchableHint {
 public:
  static constexpr int32_t kElements = 104;  // "tutor.pb"
  static constexpr float kStartDelay = 0.5f;
  static constexpr float kStarted = -1;

  static FingerTouchableHint* create();
  TouchableHint* initWith(float radius, float x, float y, Action hintAction) override;
  void update(float dt) override;

  FlashAnimation* finger = nullptr;  // a child
  float startDelay = kStartDelay;
};
