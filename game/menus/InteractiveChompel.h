#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/GestureRecognizerElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class PromoBanner;
class QvString;

// What the menu hears from its hero.
class InteractiveChompelDelegate {
 public:
  virtual ~InteractiveChompelDelegate() = default;
  // The cheer has run its first beat: the menu leaves for the map.
  virtual void onChompelPlay() = 0;
  // Every recognised gesture, in a zone or not.
  virtual void onChompelInteraction() = 0;
};

// The hero on the main menu: greets once per run, idles, reacts to taps on four body zones, to
// swipes and to holding (a purr), wears the active hat and hints the gestures not yet tried.
class InteractiveChompel : public BaseElement, public GestureDelegate, public TimelineDelegate {
 public:
  // Timelines of the hero element ("chompel_menu").
  enum Animation : int32_t {
    kSwipeUp = 0, kSwipeDown = 1, kArms = 2, kLick = 3, kPurrStart = 5, kPurrLoop = 6, kPurrEnd = 7,
    kHead = 8, kBlink = 9, kSwipeLeft = 10, kSwipeRight = 11, kCheer = 12, kIdle = 13, kLookAround = 14,
    kButterfly = 15, kGreeting = 16,
  };
  static constexpr int32_t kGestureCount = 9;
  static constexpr float kHintPause = 2.5f;

  static InteractiveChompel* createWithDelegate(InteractiveChompelDelegate* delegate);
  InteractiveChompel* init() override;
  void dealloc() override;
  void update(float dt) override;

  void onLongPressStarted(int32_t kind) override;
  void onGestureRecognized(int32_t kind, int32_t direction, int32_t zoneId) override;
  void timelineFinished(Timeline* timeline) override;

  // Play pressed: the cheer, then the delegate's onChompelPlay 0.12 s later.
  void cheerUp();
  // Dresses the hero in the hat of that full product id ("hat1" and unknown ones: bare).
  void setHat(const QvString* productId);
  void playAnimation(int32_t timeline);
  void resumeIdle();
  void setHintVisible(bool visible);
  // Stops the sound this hero played last: it never plays two at once.
  void playSound(int32_t soundId);
  void setPromoBanner(PromoBanner* banner) { promoBanner_ = banner; }

  // The preference key of a gesture ordinal ("TUTORIAL_SWIPE_UP_ACTION_DONE"...).
  static QvString* gestureKey(int32_t ordinal);
  // The first gesture not yet done, -1 when all are.
  static int32_t firstUndoneGesture();
  // A new run: the next hero greets again.
  static void resetGreeting();

  BaseElement* hero() const { return hero_; }
  BaseElement* hint() const { return hint_; }
  GestureRecognizerElement* gestureArea() const { return gestures_; }
  // The hint timeline playing, -1 none (tests).
  int32_t hintShown() const { return hintShown_; }
  int32_t lastGesture() const { return gestureOrdinal_; }
  // The hero element's timeline last started.
  int32_t currentAnimation() const { return animation_; }

 private:
  void hideHint();

  InteractiveChompelDelegate* delegate_ = nullptr;  // not retained
  BaseElement* hero_ = nullptr;                     // a child
  BaseElement* hintContainer_ = nullptr;            // a child
  BaseElement* hint_ = nullptr;                     // a child of the container
  GestureRecognizerElement* gestures_ = nullptr;    // a child
  BaseElement* hatFront_ = nullptr;
  BaseElement* hatBack_ = nullptr;
  PromoBanner* promoBanner_ = nullptr;  // not retained
  bool holdReleased_ = false;
  int32_t currentSound_ = -1;
  int32_t gestureOrdinal_ = -1;
  int32_t animation_ = -1;
  int32_t hintShown_ = -1;
  float idleTimer_ = kHintPause;
};
