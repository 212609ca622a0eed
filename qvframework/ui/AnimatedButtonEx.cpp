/*
 * Buttons whose clicks are timed against their animations. A touch plays the press timeline;
 * letting go early makes the button busy until timelineFinished sees the press end and runs
 * releaseStep, while letting go later runs releaseStep at once. The click is reported at touch up,
 * after the press or at the end of the release, depending on two flags, and clickNotified keeps it
 * to one report per accepted touch. BouncingButton repeats a bounce timeline between touches, and
 * AnimatedTimedButton clicks only after being held long enough. Child 0 must be in place before
 * the timelines are set, because the button becomes their delegate then.
 */
#include "qvframework/ui/AnimatedButtonEx.h"

#include <algorithm>

#include "qvframework/core/QvString.h"
#include "qvframework/ui/ClickSound.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

// The press, the release and the pause of addBounceAnimation's cycle.
constexpr int32_t kBounceCycleKeys = 3;
// Time of the cycle's first key. It passes again on each replay, so it adds to the pause between
// two bounces.
constexpr float kBounceLeadIn = 0.25f;

float timelineLength(Timeline* timeline) { return timeline ? timeline->calculateLength() : 0; }

}  // namespace

// ---- AnimatedButtonEx --------------------------------------------------------------------

AnimatedButtonEx* AnimatedButtonEx::createWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                                        int32_t release, int32_t id) {
  auto* button = new AnimatedButtonEx();
  button->initWithAnimation(animation, content, press, release, id);
  return qvAutorelease(button);
}

AnimatedButtonEx* AnimatedButtonEx::createWithAnimationAndExtraTimeline(BaseElement* animation, BaseElement* content,
                                                                        int32_t press, int32_t extra, int32_t release,
                                                                        int32_t id) {
  AnimatedButtonEx* button = createWithAnimation(animation, content, press, release, id);
  // Read only when the release timeline ends, so it can be set after the init. The button is not
  // made its delegate here.
  button->extraTimeline = extra;
  return button;
}

AnimatedButtonEx* AnimatedButtonEx::initWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                                      int32_t release, int32_t id) {
  initWithID(id);
  animation->setTouchMode(kTouchable, false);
  addChild(animation);
  // Has to follow addChild: without child 0 there is no timeline to take the delegate, and a busy
  // button would wait for an end that is never announced.
  setTouchTimelines(press, release);
  clickSoundEnabled = true;
  releaseAnimationEnabled = true;
  notifyAfterRelease = false;
  notifyAtReleaseEnd = false;
  // No press is pending yet, so reportClick does nothing until onTouchDown accepts a touch.
  clickNotified = true;
  attachContent(animation, content);
  animation->stopAllTimelines();
  showFirstPoseOf(pressTimeline);
  return this;
}

// The content goes into the animation's child named "button" so that it moves with that part;
// without such a child it hangs on the animation itself.
void AnimatedButtonEx::attachContent(BaseElement* animation, BaseElement* content) {
  if (!content) return;
  content->ignoreParentTimelineCommands = true;
  BaseElement* slot = animation->getChildWithName(U"button"_qs);
  (slot ? slot : animation)->addChild(content);
}

void AnimatedButtonEx::setTimelineDelegate(int32_t index, TimelineDelegate* newDelegate) {
  if (Timeline* timeline = animationTimeline(index)) timeline->delegate = newDelegate;
}

bool AnimatedButtonEx::isAnimationTimeline(const Timeline* timeline, int32_t index) const {
  return index >= 0 && timeline && timeline == animationTimeline(index);
}

void AnimatedButtonEx::setTouchTimelines(int32_t press, int32_t release) {
  // The old timelines are let go while their indexes are still known; otherwise their ends would
  // keep arriving here after a change.
  setTimelineDelegate(pressTimeline, nullptr);
  setTimelineDelegate(releaseTimeline, nullptr);
  AnimatedButton::setTouchTimelines(press, release);
  setTimelineDelegate(pressTimeline, this);
  setTimelineDelegate(releaseTimeline, this);
}

// Unlike the base version it stops all of the child's timelines, a looping idle or extra one
// included. Going from busy to up plays nothing: releaseStep starts the release itself, and when
// the click waits for the release's end, playing here would run the release a second time. Setting
// kBusy leaves the running press untouched.
void AnimatedButtonEx::setState(int32_t s) {
  const int32_t previous = state;
  state = s;
  BaseElement* element = animation();
  if (!element) return;
  if (s == kDown && pressTimeline != -1) {
    element->stopAllTimelines();
    element->playTimeline(pressTimeline);
  } else if (s == kUp && releaseTimeline != -1 && pressTimeline != -1 && previous != kBusy) {
    element->stopAllTimelines();
    element->playTimeline(releaseTimeline);
  }
}

bool AnimatedButtonEx::releaseRunning() const {
  // A looping release is the button's idle, not a release still under way.
  const Timeline* release = animationTimeline(releaseTimeline);
  return isAnimationPlaying(releaseTimeline) && release && release->loopType == LOOP_NONE;
}

bool AnimatedButtonEx::onTouchDown(float x, float y, int32_t touchIndex) {
  // A busy button swallows only the touches on itself: the ones elsewhere belong to others.
  if (releaseRunning()) return isInTouchZone(x, y, true);
  if (Button::onTouchDown(x, y, touchIndex)) {
    // Opens the one report that this touch may make.
    clickNotified = false;
    return true;
  }
  return isInTouchZone(x, y, true);
}

bool AnimatedButtonEx::onTouchUp(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchUp(x, y, touchIndex);
  if (!takesTouch(touchIndex) || state != kDown) return false;
  QvRef<AnimatedButtonEx> keepAlive(this);
  // Read before reportClick, whose handler may change what is playing.
  const bool pressPlaying = isAnimationPlaying(pressTimeline);
  if (!isInTouchZone(x, y, false)) {
    // Let go outside: the release plays and the sound is heard, but no click is reported.
    setState(kUp);
    playClickSoundIfEnabled();
    return false;
  }
  if (!notifyAfterRelease) reportClick();
  if (pressPlaying) {
    playClickSoundIfEnabled();
    setState(kBusy);  // the release follows when the press animation ends
    return true;
  }
  releaseStep();
  playClickSoundIfEnabled();
  // The click may have been reported by now, so the result does not tell whether there was one.
  return false;
}

void AnimatedButtonEx::reportClick() {
  if (clickNotified) return;
  // Set before the call, so that a handler leading back here cannot report the same click twice.
  clickNotified = true;
  notifyClick();
}

// Ends a press, either straight from onTouchUp or from timelineFinished once the press animation
// is over. Where onTouchUp has already reported the click, the reportClick below does nothing.
void AnimatedButtonEx::releaseStep() {
  setState(kUp);
  if (BaseElement* element = animation()) {
    element->stopAllTimelines();
    if (releaseAnimationEnabled) {
      if (releaseTimeline >= 0) element->playTimeline(releaseTimeline);
    } else {
      showFirstPoseOf(pressTimeline);
    }
  }
  if (notifyAtReleaseEnd) {
    // Busy again, this time until the release ends; timelineFinished then reports the click and
    // sets the button up.
    setState(kBusy);
  } else {
    reportClick();
  }
}

void AnimatedButtonEx::playClickSoundIfEnabled() {
  if (clickSoundEnabled) playClickSound();
}

// A press that ends while the finger is still down changes nothing here; onTouchUp then takes its
// direct path. The button is kept alive because a click handler may drop it before the last lines
// run.
void AnimatedButtonEx::timelineFinished(Timeline* timeline) {
  QvRef<AnimatedButtonEx> keepAlive(this);
  if (state == kBusy && isAnimationTimeline(timeline, pressTimeline)) releaseStep();
  if (!isAnimationTimeline(timeline, releaseTimeline)) return;
  if (notifyAtReleaseEnd && state == kBusy) {
    reportClick();
    setState(kUp);
  }
  if (extraTimeline != -1) {
    if (BaseElement* element = animation()) element->playTimeline(extraTimeline);
  }
}

// Adds the cycle to the button's own timelines, not child 0's, and returns its index without
// starting it. With a press of 0.3, a release of 0.5 and a delay of 2, the keys get 0.25, 0.3 and
// 2.5. Lengths and indexes are taken now, so a later setTouchTimelines does not change the cycle;
// child 0 is looked up at each callback.
int32_t AnimatedButtonEx::addBounceAnimation(float delay) {
  Timeline* cycle = Timeline::createWithMaxKeyFrames(kBounceCycleKeys);
  cycle->setLoopType(LOOP_REPLAY);
  const float pressLength = timelineLength(animationTimeline(pressTimeline));
  const float releaseLength = timelineLength(animationTimeline(releaseTimeline));
  const auto play = [this](int32_t index) {
    return [this, index](float) {
      if (BaseElement* element = animation()) {
        if (index >= 0) element->playTimeline(index);
      }
    };
  };
  cycle->addKeyFrame(KeyFrame::makeCallback(kBounceLeadIn, TRANSITION_LINEAR, nullptr, play(pressTimeline)));
  cycle->addKeyFrame(KeyFrame::makeCallback(pressLength, TRANSITION_LINEAR, nullptr, play(releaseTimeline)));
  // Has no callback: it only leaves time for the release and the pause before the replay.
  cycle->addKeyFrame(KeyFrame::makeCallback(releaseLength + delay, TRANSITION_LINEAR, nullptr, nullptr));
  return addTimeline(cycle);
}

// ---- BouncingButton ----------------------------------------------------------------------

BouncingButton* BouncingButton::createWithAnimation(BaseElement* animation, BaseElement* content, int32_t press,
                                                    int32_t release, int32_t bounce, int32_t id) {
  auto* button = new BouncingButton();
  button->initWithID(id);
  button->addChild(animation);
  button->setTouchTimelines(press, release);
  // Lets the end of each bounce reach timelineFinished, which starts the next one.
  button->setTimelineDelegate(bounce, button);
  button->releaseAnimationEnabled = true;
  // onTouchUp then leaves the report to releaseStep, so an early release is reported only after
  // the press animation has ended.
  button->notifyAfterRelease = true;
  button->bouncing = false;
  button->bounceTimeline = bounce;
  button->stopBouncingAfterCycle = false;
  button->clickSoundEnabled = true;
  attachContent(animation, content);
  return qvAutorelease(button);
}

void BouncingButton::startBouncing() {
  bouncing = true;
  if (BaseElement* element = animation()) {
    element->stopAllTimelines();
    if (bounceTimeline >= 0) element->playTimeline(bounceTimeline);
  }
}

void BouncingButton::stopBouncing() {
  bouncing = false;
  if (BaseElement* element = animation()) {
    // Played and stopped at once, to rest on the bounce's first pose, as showFirstPoseOf does.
    if (bounceTimeline >= 0) element->playTimeline(bounceTimeline);
    element->stopAllTimelines();
  }
}

// Replaces the base handling, so the extra timeline is not played here. A busy button goes on to
// its release; when that ends the button is up, and if it is still bouncing the bounce starts
// again.
void BouncingButton::timelineFinished(Timeline* timeline) {
  (void)timeline;
  QvRef<BouncingButton> keepAlive(this);
  if (state == kBusy) {
    releaseStep();
    return;
  }
  if (!bouncing) return;
  // Checked only at the end of a timeline, so a running bounce is completed first.
  if (stopBouncingAfterCycle) {
    stopBouncing();
    return;
  }
  if (BaseElement* element = animation()) {
    element->stopAllTimelines();
    if (bounceTimeline >= 0) element->playTimeline(bounceTimeline);
  }
}

// ---- AnimatedTimedButton -----------------------------------------------------------------

AnimatedTimedButton* AnimatedTimedButton::createWithAnimation(BaseElement* animation, BaseElement* content,
                                                              int32_t press, int32_t release, int32_t hold,
                                                              int32_t id) {
  auto* button = new AnimatedTimedButton();
  button->initWithID(id);
  button->addChild(animation);
  button->setTouchTimelines(press, release);
  button->holdTimeline = hold;
  button->setTimelineDelegate(hold, button);
  // Holding is the feedback: no tap sound, and the release animation is the press's first pose.
  button->clickSoundEnabled = false;
  button->releaseAnimationEnabled = false;
  attachContent(animation, content);
  return qvAutorelease(button);
}

// With a duration of 2 and 0.5 remaining this gives 0.75. The countdown may end below zero, hence
// the clamp.
float AnimatedTimedButton::holdProgress() const {
  if (state != kDown) return 0;
  if (holdDuration <= 0) return 1;
  return std::clamp(1 - holdRemaining / holdDuration, 0.0f, 1.0f);
}

void AnimatedTimedButton::update(float dt) {
  BaseElement::update(dt);
  // With a duration of 1 and steps of 0.4 the rest goes 0.6, 0.2, -0.2: the third update starts
  // the hold animation, and counting stops there. A duration of 0 never enters this block, so the
  // hold animation does not play, yet letting go inside clicks at once.
  if (holdRemaining > 0 && state == kDown) {
    holdRemaining -= dt;
    if (holdRemaining <= 0 && !holdAnimationStarted) {
      if (BaseElement* element = animation()) {
        element->stopAllTimelines();
        if (holdTimeline >= 0) element->playTimeline(holdTimeline);
      }
      holdAnimationStarted = true;
    }
  }
  if (holdMeter) {
    holdMeter->visible = state == kDown;
    holdMeter->scaleX = holdProgress();
  }
}

bool AnimatedTimedButton::onTouchDown(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchDown(x, y, touchIndex);
  // A touch is taken only from the up state, so a second finger cannot restart the countdown.
  if (state != kUp || !isInTouchZone(x, y, true)) return false;
  setState(kDown);
  holdRemaining = holdDuration;
  holdAnimationStarted = false;
  return true;
}

bool AnimatedTimedButton::onTouchUp(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchUp(x, y, touchIndex);
  if (state != kDown) return false;
  QvRef<AnimatedTimedButton> keepAlive(this);
  setState(kUp);
  holdAnimationStarted = false;
  bool clicked = false;
  // Must be tested before holdRemaining is reset below, as -1 would pass for a completed hold.
  if (isInTouchZone(x, y, false) && holdRemaining <= 0) {
    if (delegate) delegate->onButtonPressed(buttonID);
    // Without both touch timelines setState(kUp) stops nothing, so the hold animation is ended
    // here.
    if (Timeline* hold = animationTimeline(holdTimeline)) hold->stopThroughOwner();
    clicked = true;
  }
  holdRemaining = -1;
  return clicked;
}
