#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

// One layer of a parallax container: it moves by its factor times the scroll position.
class ParallaxLayer : public BaseElement {
 public:
  // Initialised and autoreleased.
  static ParallaxLayer* create();

  float factor = 0;
};

class ParallaxContainer;

// Hears where a parallax container is heading, where it stopped and how far it moved.
class ParallaxContainerProtocol {
 public:
  virtual ~ParallaxContainerProtocol() = default;
  // direction: 1 towards smaller positions, 2 towards larger ones.
  virtual void parallaxContainerWillMoveToStop(ParallaxContainer* container, int32_t stopIndex, int32_t direction) = 0;
  // stopIndex -1: the position is on no stop.
  virtual void parallaxContainerDidStop(ParallaxContainer* container, int32_t stopIndex) = 0;
  virtual void parallaxContainerMoved(ParallaxContainer*, float /*positionChange*/) {}
};

// A horizontal pager over layers that move at different speeds against one scroll position.
// The first finger drags the position; a release settles on a stop position in the direction of
// the drag. A touch-down is held back for a moment so that a drag does not press what lies
// under the finger.
class ParallaxContainer : public BaseElement {
 public:
  // Initialised and autoreleased.
  static ParallaxContainer* create();

  ParallaxContainer* init() override;
  void dealloc() override;
  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;

  virtual void addStopPosition(float stop) { stops.push_back(stop); }
  // 0 for an index with no stop.
  virtual float getStop(int32_t index) const;
  virtual int32_t getStopsCount() const { return static_cast<int32_t>(stops.size()); }
  // The stop equal to the position, or -1.
  virtual int32_t getCurrentStopIndex() const;
  // The element goes into a new layer of its own with the given factor.
  virtual void addElementWithFactor(BaseElement* element, float factor);
  // The scroll position: places the layers and tells the delegate how far it moved.
  using BaseElement::setPosition;
  virtual void setPosition(float newPosition);
  virtual void stopMoving();
  // An index with no stop changes nothing.
  virtual void moveToStop(int32_t index, bool animated);

  float touchDelayTimer = 0;
  Vector heldTouch;
  Vector heldTouchUp{NAN, NAN};
  bool touchActive = false;
  Vector lastTouch{NAN, NAN};
  BaseElement* layerHolder = nullptr;
  float position = 0;
  float target = 0;
  float positionAtTouchDown = 0;
  bool moving = false;
  std::vector<float> stops;
  float dragRun = 0;
  // 1: finger moving right (position decreasing); 2: moving left.
  int32_t dragDirection = 0;
  Vector cancelDistance;
  float touchDelay = 0.1f;
  // A release while an animated move runs does not choose a new stop.
  bool keepMoving = true;
  float largestPosition = 10000;
  ParallaxContainerProtocol* delegate = nullptr;  // not retained

 private:
  void placeLayers();
  // The stop a release settles on, or -1 without stops.
  int32_t chooseStop() const;
  void updateLayerVisibility();
};
