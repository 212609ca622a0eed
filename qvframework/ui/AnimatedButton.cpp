/*
 * Turns a button's touch states into timelines played on its first child. setState records the
 * state and swaps the press timeline for the release one, while the index helpers tolerate a
 * missing child or an index of -1. Adding a child resizes the button and returns it to up; showing
 * or hiding its view brings the animation to rest. SelectableAnimatedButton adds a pair of marks
 * that a click switches.
 */
#include "qvframework/ui/AnimatedButton.h"

#include "qvframework/visual/Timeline.h"

AnimatedButton* AnimatedButton::createWithElements(BaseElement* element, int32_t press, int32_t release,
                                                   int32_t id) {
  auto* button = new AnimatedButton();
  button->initWithID(id);
  button->addChild(element);
  button->setTouchTimelines(press, release);
  return qvAutorelease(button);
}

void AnimatedButton::setTouchTimelines(int32_t press, int32_t release) {
  pressTimeline = press;
  releaseTimeline = release;
}

Timeline* AnimatedButton::animationTimeline(int32_t index) const {
  BaseElement* element = animation();
  return element && index >= 0 ? element->getTimeline(index) : nullptr;
}

bool AnimatedButton::isAnimationPlaying(int32_t index) const {
  BaseElement* element = animation();
  return element && index >= 0 && element->isTimelinePlaying(index);
}

void AnimatedButton::showFirstPoseOf(int32_t index) {
  BaseElement* element = animation();
  if (!element || index < 0) return;
  element->playTimeline(index);
  element->stopTimelineAt(index);
}

// The state is kept even without child 0. The opposite timeline is stopped first, so that press
// and release do not drive the child together.
void AnimatedButton::setState(int32_t s) {
  state = s;
  BaseElement* element = animation();
  if (!element) return;
  if (s == kDown && pressTimeline != -1) {
    if (isAnimationPlaying(releaseTimeline)) element->stopTimelineAt(releaseTimeline);
    element->playTimeline(pressTimeline);
  } else if (s == kUp && releaseTimeline != -1) {
    if (isAnimationPlaying(pressTimeline)) element->stopTimelineAt(pressTimeline);
    element->playTimeline(releaseTimeline);
  }
}

void AnimatedButton::addChildAt(BaseElement* child, int32_t index) {
  BaseElement::addChildAt(child, index);
  if (!child) return;
  child->parentAnchor = LEFT | TOP;
  // This runs for each child added, so the latest one sets the size, while the timelines stay
  // those of child 0.
  setSize(child->width, child->height);
  // While releaseTimeline is still -1 this only sets the state; once it is set, the release plays
  // too.
  setState(kUp);
}

void AnimatedButton::onViewShown() {
  Button::onViewShown();
  BaseElement* element = animation();
  if (!element || pressTimeline == -1) return;
  // One playing timeline is enough to leave the child alone: the press pose would disturb it.
  for (int32_t i = 0; i < element->activeTimelinesCount(); ++i) {
    const Timeline* timeline = element->getActiveTimelines()->objectAtIndex(i);
    if (timeline && timeline->state == TIMELINE_PLAYING) return;
  }
  showFirstPoseOf(pressTimeline);
}

void AnimatedButton::onViewHidden() {
  Button::onViewHidden();
  if (BaseElement* element = animation()) element->stopAllTimelines();
  showFirstPoseOf(pressTimeline);
  // Assigned directly, since setState(kUp) would start the release timeline on a hidden view.
  state = kUp;
}

SelectableAnimatedButton* SelectableAnimatedButton::create(BaseElement* element, int32_t press, int32_t release,
                                                           int32_t id, BaseElement* selectedMark,
                                                           BaseElement* unselectedMark) {
  auto* button = new SelectableAnimatedButton();
  button->initWithID(id);
  button->addChild(element);
  button->setTouchTimelines(press, release);
  button->selectedMark = selectedMark;
  button->unselectedMark = unselectedMark;
  button->deselect();
  return qvAutorelease(button);
}

void SelectableAnimatedButton::select() {
  if (selectedMark) selectedMark->visible = true;
  if (unselectedMark) unselectedMark->visible = false;
}

void SelectableAnimatedButton::deselect() {
  if (selectedMark) selectedMark->visible = false;
  if (unselectedMark) unselectedMark->visible = true;
}

bool SelectableAnimatedButton::onTouchUp(float x, float y, int32_t touchIndex) {
  const bool clicked = Button::onTouchUp(x, y, touchIndex);
  // Clicks do not toggle: a second one changes nothing, and going back takes a call to deselect.
  if (clicked) select();
  return clicked;
}
