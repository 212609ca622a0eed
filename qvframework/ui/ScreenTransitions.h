#pragma once

#include "qvframework/visual/TimelineDelegate.h"
#include "qvframework/visual/View.h"

class RectangleElement;

// Starts the switch, then finishes it at the next update: until then it draws the old view, so
// the screen shows it for one more frame.
class LegacyImmediateTransition : public ViewTransitionInterface {
 public:
  static LegacyImmediateTransition* createWithDelegate(ViewTransitionDelegate* delegate);
  LegacyImmediateTransition* initWithDelegate(ViewTransitionDelegate* delegate);

  void startTransition(View* from, View* to) override;
  bool isInProgress() const override { return !finished; }
  void update(float dt) override;
  void draw() override;

  bool finished = true;
  View* toView = nullptr;
  View* fromView = nullptr;
  ViewTransitionDelegate* delegate = nullptr;
};

// A fade through a colour: the old view fades out under an overlay that becomes opaque at the
// middle, where the views switch, and the new view fades in.
class LegacyColorTransition : public ViewTransitionInterface {
 public:
  // The longest step one frame may count when the frame time is capped: a long frame (a
  // loading hitch) must not skip the fade.
  static constexpr float kMaxFrameTime = 0.032f;

  static LegacyColorTransition* create(ViewTransitionDelegate* delegate, float duration, float r, float g, float b, float a,
                                       bool capFrameTime);
  void dealloc() override;

  void startTransition(View* from, View* to) override;
  bool isInProgress() const override { return progress < 1 && progress != -1; }
  void update(float dt) override;
  void draw() override;

  bool switched = false;
  float elapsed = 0;
  float duration = 0;
  View* fromView = nullptr;
  View* toView = nullptr;
  float progress = -1;
  float previousProgress = -1;
  bool capFrameTime = false;
  ViewTransitionDelegate* delegate = nullptr;
  RectangleElement* overlay = nullptr;  // retained

 private:
  void switchViews();
  View* viewOnScreen() const { return progress < 0.5f ? fromView : toView; }
};

// An iris over the screens, played from the element file of resource 105: timeline 0 closes
// it over the old view, the views switch, timeline 1 opens it over the new one.
class AppertureTransition : public ViewTransitionInterface, public TimelineDelegate {
 public:
  static constexpr int32_t kIrisResource = 105;
  enum Phase : int32_t { kClosing = 0, kOpening = 1, kIdle = 2 };

  static AppertureTransition* createWithDelegate(ViewTransitionDelegate* delegate);
  void dealloc() override;

  void startTransition(View* from, View* to) override;
  bool isInProgress() const override { return phase != kIdle; }
  void update(float dt) override;
  void draw() override;
  void timelineFinished(Timeline* timeline) override;

  ViewTransitionDelegate* delegate = nullptr;
  BaseElement* container = nullptr;  // retained
  BaseElement* iris = nullptr;       // held by the container; null when the element file is not loaded
  View* fromView = nullptr;
  View* toView = nullptr;
  int32_t phase = kIdle;
};
