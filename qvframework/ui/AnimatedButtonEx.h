#pragma once

#include <cstdint>

#include "qvframework/ui/AnimatedButton.h"
#include "qvframework/visual/TimelineDelegate.h"

// The animated button screens use: the content rides on the animation's child named "button",
// a tap sound plays on release, and a release during the press animation keeps the button busy
// until that animation has run, then plays the release.
class AnimatedButtonEx : public AnimatedButton, public TimelineDelegate {
 public:
  // Autoreleased.
  static AnimatedButtonEx* createWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                               int32_t release, int32_t id);
  // extra: child 0's timeline started whenever the release timeline ends.
  static AnimatedButtonEx* createWithAnimationAndExtraTimeline(BaseElement* animation, BaseElement* content,
                                                               int32_t press, int32_t extra, int32_t release,
                                                               int32_t id);

  // The animation never takes touches itself and rests on the first pose of the press timeline.
  virtual AnimatedButtonEx* initWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                              int32_t release, int32_t id);
  // Makes the button the delegate of the new timelines instead of the old ones.
  void setTouchTimelines(int32_t press, int32_t release) override;
  void setState(int32_t s) override;
  // Touches on the button while its release runs are swallowed.
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  void timelineFinished(Timeline* timeline) override;

  // A looping timeline of the button itself that presses and releases it every cycle, pausing
  // delay seconds between; returns its slot (the caller plays it).
  int32_t addBounceAnimation(float delay);

  bool clickSoundEnabled = true;
  // After release play the release timeline; else return to the first pose of the press.
  bool releaseAnimationEnabled = true;
  // Report the click only after the release step instead of at once.
  bool notifyAfterRelease = false;
  // Stay busy until the release timeline ends and report then.
  bool notifyAtReleaseEnd = false;
  int32_t extraTimeline = -1;
  // The current press has been reported; cleared on press.
  bool clickNotified = true;

 protected:
  // Puts the content on the animation's child named "button" (the animation itself when it
  // has none), so that it moves with the animation.
  static void attachContent(BaseElement* animation, BaseElement* content);
  // The delegate and the click callbacks, once per press.
  void reportClick();
  void releaseStep();
  void playClickSoundIfEnabled();
  void setTimelineDelegate(int32_t index, TimelineDelegate* newDelegate);
  bool isAnimationTimeline(const Timeline* timeline, int32_t index) const;
  // The release timeline plays once and has not ended.
  bool releaseRunning() const;
};

// A button that can call attention with a bounce timeline, reporting its click only once the
// release step has run.
class BouncingButton : public AnimatedButtonEx {
 public:
  static BouncingButton* createWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                             int32_t release, int32_t bounce, int32_t id);
  void startBouncing();
  // The animation rests on the bounce's first pose.
  void stopBouncing();
  void timelineFinished(Timeline* timeline) override;

  int32_t bounceTimeline = -1;
  bool bouncing = false;
  bool stopBouncingAfterCycle = false;
};

// A button that must be held holdDuration seconds: then the hold timeline plays and a release
// inside the zone reports the click (to the delegate only).
class AnimatedTimedButton : public AnimatedButtonEx {
 public:
  static AnimatedTimedButton* createWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                                  int32_t release, int32_t hold, int32_t id);
  void update(float dt) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;

  // How much of the hold is done, 0 to 1; 0 while not pressed.
  float holdProgress() const;

  // -1 while not pressed.
  float holdRemaining = -1;
  // Shows the hold's progress so a player knows to keep holding: shown only while pressed,
  // scaled across from 0 to 1 (not retained; the caller adds it to the button's look).
  BaseElement* holdMeter = nullptr;
  bool holdAnimationStarted = false;
  int32_t holdTimeline = -1;
  float holdDuration = 0;
};
