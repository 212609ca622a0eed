/*
 * Sorts each touch on the list into a scroll of its own or a drag for the outer element. The first
 * down goes to the base container and its place is kept; moves are measured from there until
 * decide settles the gesture, and the release makes it idle again. A settled gesture is not
 * decided anew before that release.
 */
#include "game/ads/MoreGamesScrollableContainer.h"

#include <cmath>

MoreGamesScrollableContainer::Gesture MoreGamesScrollableContainer::decide(float dx, float dy) {
  const float across = std::fabs(dx), along = std::fabs(dy);
  // A drag of (30, 10) is handed over, as 30 is more than both 2 * 10 and 20; (30, 20) stays
  // undecided, since neither side is over twice the other.
  if (across > 2 * along && across > kDecisionDistance) return kHandedOver;
  if (along > 2 * across && along > kDecisionDistance) return kScrolling;
  return kUndecided;
}

MoreGamesScrollableContainer* MoreGamesScrollableContainer::create(float width, float height, BaseElement* content,
                                                                   BaseElement* outer) {
  auto* list = new MoreGamesScrollableContainer();
  list->initWithWidthHeightContainer(width, height, content);
  list->outer_ = outer;
  return qvAutorelease(list);
}

bool MoreGamesScrollableContainer::onTouchDown(float x, float y, int32_t touchIndex) {
  switch (gesture_) {
    case kIdle:
      ScrollableContainer::onTouchDown(x, y, touchIndex);
      touchStart_ = {x, y};
      gesture_ = kUndecided;
      return true;
    case kScrolling:
      return ScrollableContainer::onTouchDown(x, y, touchIndex);
    default:
      return false;
  }
}

bool MoreGamesScrollableContainer::onTouchMove(float x, float y, int32_t touchIndex) {
  switch (gesture_) {
    case kIdle:
      return onTouchDown(x, y, touchIndex);
    case kScrolling:
      return ScrollableContainer::onTouchMove(x, y, touchIndex);
    case kUndecided:
      break;
    default:
      return false;
  }
  gesture_ = decide(x - touchStart_.x, y - touchStart_.y);
  if (gesture_ == kHandedOver) {
    if (outer_) outer_->onTouchDown(touchStart_.x, touchStart_.y, touchIndex);
    // The list lets go of the touch and stands still.
    ScrollableContainer::onTouchUp(-1, -1, -1);
    velocity = {0, 0};
    inertia = false;
    return false;
  }
  // The base container gets a second down at the place where the touch began, before the later
  // moves reach it.
  if (gesture_ == kScrolling) ScrollableContainer::onTouchDown(touchStart_.x, touchStart_.y, touchIndex);
  return true;
}

bool MoreGamesScrollableContainer::onTouchUp(float x, float y, int32_t touchIndex) {
  const Gesture was = gesture_;
  gesture_ = kIdle;
  // A handed-over touch was already released in the base container when it was decided, so it is
  // not released there twice.
  if (was == kHandedOver || was == kIdle) return false;
  return ScrollableContainer::onTouchUp(x, y, touchIndex);
}
