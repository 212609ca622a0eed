#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

// What a scroll bar reads of the element it follows.
class ScrollbarProvider {
 public:
  virtual ~ScrollbarProvider() = default;
  // Scroll, maximum scroll, and content size divided by the visible size, per axis.
  virtual void getScrollMetrics(Vector* scroll, Vector* maxScroll, Vector* ratio) = 0;
};

class ScrollableContainer;

// Told by a container with scroll points when it arrives at, or heads for, one.
class ScrollableContainerDelegate {
 public:
  virtual ~ScrollableContainerDelegate() = default;
  virtual void scrollableContainerReachedScrollPoint(ScrollableContainer* view, int32_t index) = 0;
  virtual void scrollableContainerChangedScrollPoint(ScrollableContainer* view, int32_t index) = 0;
};

// A fixed-size window onto a larger inner element (the container), clipped to the window. A
// drag moves the container, a release keeps it going with inertia, elastic axes spring back
// from their edges, and scroll points make it snap (or page). A touch-down is held back for a
// moment before it reaches the items, so that a drag scrolls instead of pressing what lies
// under the finger. The child operations act on the container's children.
class ScrollableContainer : public BaseElement, public ScrollbarProvider {
 public:
  // Zeroed and autoreleased; run one of the two inits.
  static ScrollableContainer* create();

  void dealloc() override;
  void draw() override;
  void update(float dt) override;
  void onViewShown() override;
  void addChildAt(BaseElement* child, int32_t index) override;
  int32_t addChild(BaseElement* child) override;
  void removeChildAt(int32_t index) override;
  void removeChild(BaseElement* child) override;
  BaseElement* getChild(int32_t index) const override;
  int32_t childrenCount() const override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;

  virtual ScrollableContainer* initWithWidthHeightContainer(float w, float h, BaseElement* inner);
  virtual ScrollableContainer* initWithWidthHeightContainerWidthHeight(float w, float h, float innerWidth, float innerHeight);
  virtual void turnScrollPointsOn(int32_t capacity);
  // Points are container positions: the scroll (x, y) stored negated. An index outside the
  // capacity given to turnScrollPointsOn is refused (false).
  virtual bool addScrollPointAt(float px, float py, int32_t index);
  // The new point's index, or -1 when the block is full.
  virtual int32_t addScrollPoint(float px, float py);
  // -1 until turnScrollPointsOn.
  virtual int32_t getScrollPointsCount() const { return pointCount; }
  virtual Vector getScrollPoint(int32_t index) const;
  virtual Vector getScroll() const;
  virtual Vector getMaxScroll() const;
  virtual void setScroll(float sx, float sy);
  virtual void placeToScrollPoint(int32_t index);
  virtual void startMovingToScrollPoint(int32_t index, float speedFactor);
  virtual void startMovingToNearestScrollPointInDirection(float dx, float dy);
  // Returns the displacement actually applied.
  virtual Vector moveContainerBy(float dx, float dy);
  virtual void moveContainerTowards(float tx, float ty, float dt, float speed);
  virtual void beginMoveToNearestScrollPoint(float dx, float dy);
  void getScrollMetrics(Vector* scroll, Vector* maxScroll, Vector* ratio) override;

  // A touch-up waiting to be passed to the items.
  struct HeldTouchUp {
    float x, y;
    int32_t index;
    float timeLeft;
  };

  BaseElement* container = nullptr;
  Vector lastTouch{kNoTouch, kNoTouch};
  Vector lastMove;
  Vector velocity;
  bool inertia = false;
  float moveTimer = 0;
  float inertiaGain = 50;
  Vector slopOrigin{NAN, NAN};
  Vector slop;
  bool movingToPoint = false;
  int32_t targetPoint = -1;
  int32_t previousPoint = -1;
  float pointSpeedFactor = 0;
  int32_t pointCount = -1;
  int32_t pointCapacity = -1;
  Vector lastDirection;
  Vector moveTarget;
  ScrollableContainerDelegate* delegate = nullptr;  // not retained
  // 0 idle, 1 touch accepted, 2 dragging.
  float touchPhase = 0;
  float overscrollDivisor = 2;
  Vector overscrollLimit;
  float touchDelayTimer = 0;
  Vector heldTouch;
  int32_t heldTouchIndex = 0;
  Vector accumulatedDrag;
  bool delivered = false;
  float moveWindow = 0.1f;
  float dragFactor = 1.0f;
  bool paging = false;
  bool elasticX = false, elasticY = false;
  Vector cancelDistance;
  Vector maximumStep;
  float touchDelay = 0.1f;
  bool resetOnShow = true;
  bool consumeDown = false, consumeMove = false, consumeUp = false;
  bool cancelAfterDelivery = false;
  bool locked = false;
  Vector flickThreshold{NAN, NAN};
  bool boundsOn = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::vector<HeldTouchUp> heldTouchUps;

  static constexpr float kNoTouch = -1000;

 private:
  bool hasLastTouch() const { return lastTouch.x != kNoTouch || lastTouch.y != kNoTouch; }
  // The scroll-range minimum of the container position per axis: own size - container size.
  Vector minimumPosition() const;
  void springBack(float dt);
  void moveToTargetPoint(float dt);
  void applyInertia(float dt);
  void cancelItemsTouch();

  std::vector<Vector> points_;
  // While set, the child operations reach the view's own child (the container): the element
  // machinery of the base class works on the real tree.
  bool ownChildren_ = false;
};
