#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/ScrollableContainer.h"

// The more-games list inside a screen that itself moves sideways: a touch is undecided until it
// has moved more than 20 px; then a mostly vertical drag scrolls the list and a mostly sideways
// one is handed to the outer element (a drag counts as mostly one way when it is more than
// twice as long that way).
class MoreGamesScrollableContainer : public ScrollableContainer {
 public:
  enum Gesture : int32_t { kIdle = 0, kUndecided = 1, kScrolling = 2, kHandedOver = 3 };
  static constexpr float kDecisionDistance = 20;

  // What a drag of (dx, dy) from the touch's start decides: kUndecided, kScrolling or kHandedOver.
  static Gesture decide(float dx, float dy);

  static MoreGamesScrollableContainer* create(float width, float height, BaseElement* content, BaseElement* outer);

  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;

  Gesture gesture() const { return gesture_; }

 private:
  Gesture gesture_ = kIdle;
  Vector touchStart_;
  BaseElement* outer_ = nullptr;  // not retained: it holds this list
};
