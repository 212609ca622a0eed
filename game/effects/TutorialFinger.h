#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class TutorialFinger;

// The one that keeps the level's fingers (the level scene): told when a finger is done.
class TutorialFingerOwner {
 public:
  virtual ~TutorialFingerOwner() = default;
  virtual void tutorialFingerDone(TutorialFinger* finger) = 0;
};

// The animated hand of the early levels that shows a tap or a swipe: it waits for its delay,
// shows up and repeats its gesture until the player touches the screen, then fades out while the
// gesture runs to its end and leaves. It never judges or takes the touch.
class TutorialFinger : public BaseElement, public TimelineDelegate {
 public:
  enum Mode : int32_t { kTap = 0, kSwipe = 1 };
  static constexpr int32_t kElements = 104;  // "tutor.pb"
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr float kSwipeReach = 90.0f;

  // What the level node says: "x" and "y" (level units, doubled into scene pixels), "delay" in
  // seconds and, for the swipe, "angle" in degrees.
  struct Placement {
    float x = 0, y = 0, delay = 0, angle = 0;
  };

  static TutorialFinger* create();
  virtual TutorialFinger* initWith(TutorialFingerOwner* owner, const Placement& node, int32_t mode);
  void update(float dt) override;
  // Never taken: the touch goes on to the level.
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  void timelineFinished(Timeline* timeline) override;

  bool started = false;
  int32_t mode = kTap;
  TutorialFingerOwner* owner = nullptr;  // not retained
  BaseElement* fader = nullptr;          // a child
  BaseElement* finger = nullptr;         // a child of the fader
  float delay = 0;
  bool touched = false;
  bool fading = false;
};
