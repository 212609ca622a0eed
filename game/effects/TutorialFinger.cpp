/*
 * Runs a hint hand through waiting, gesturing and leaving. update counts the delay down and starts
 * the gesture, onTouchDown only notes the touch, and the next update starts the fade.
 * timelineFinished then either repeats the gesture or removes the finger and tells the owner.
 */
#include "game/effects/TutorialFinger.h"

#include "qvframework/core/QvString.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

TutorialFinger* TutorialFinger::create() { return qvAutorelease(new TutorialFinger()); }

TutorialFinger* TutorialFinger::initWith(TutorialFingerOwner* fingerOwner, const Placement& node, int32_t fingerMode) {
  BaseElement::init();
  setPosition(node.x * 2, node.y * 2);
  delay = node.delay;
  owner = fingerOwner;
  mode = fingerMode;
  started = false;
  touched = false;
  fading = false;

  // The fade sits on a wrapper around the hand, so it can play while the hand's own gesture
  // timeline goes on.
  fader = BaseElement::create();
  fader->setAnchors(CENTER, CENTER);
  Timeline* fadeOut = Timeline::createWithMaxKeyFrames(2);
  fadeOut->loopCount = 0;
  fadeOut->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1, 1, 1, 1);
  fadeOut->addKeyFrame(kFadeSeconds, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0);
  fader->addTimelineAt(fadeOut, 0);

  FlashAnimation* hand = createFilteredElement(kElements, true, {kTap, kSwipe});
  if (!hand) hand = FlashAnimation::create();
  hand->setAnchors(CENTER, CENTER);
  // Hidden by alpha 0 until update ends the delay.
  hand->color = RGBAColor{1, 1, 1, 0};
  hand->setTimelinesDelegate(this);
  if (mode == kSwipe) {
    hand->setTranslate(kSwipeReach, 0);
    hand->rotation = node.angle;
  }
  finger = hand;
  fader->addChild(finger);
  addChild(fader);
  return this;
}

void TutorialFinger::update(float dt) {
  BaseElement::update(dt);
  delay -= dt;
  if (!started && delay < 0) {
    started = true;
    finger->color = RGBAColor{1, 1, 1, 1};
    finger->playTimeline(mode == kSwipe ? kSwipe : kTap);
  }
  // The fading flag keeps later updates from restarting the fade.
  if (touched && !fading) {
    fader->playTimeline(0);
    fading = true;
  }
}

bool TutorialFinger::onTouchDown(float, float, int32_t) {
  if (delay > 0) {
    markForRemoval();  // never shown
  } else {
    touched = true;
  }
  return false;
}

// Called for the hand's timelines; the fader's gets no delegate here, so the end of the gesture,
// not of the fade, removes the finger.
void TutorialFinger::timelineFinished(Timeline*) {
  if (!touched) {
    finger->playTimeline(mode == kSwipe ? kSwipe : kTap);  // the gesture repeats, the whole tree
    return;
  }
  markForRemoval();
  if (owner) owner->tutorialFingerDone(this);
}
