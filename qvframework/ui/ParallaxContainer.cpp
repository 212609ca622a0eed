/*
 * Keeps one scroll position and shifts each layer by that position times the layer's factor.
 * Touches change the position directly; a release or an animated moveToStop only sets target and
 * moving, and update then carries the position there and reports the stop. Touch-downs for the
 * children wait in heldTouch until update's timer runs out, unless a drag cancels them first. A
 * NAN in lastTouch or heldTouchUp means there is no such touch.
 */
#include "qvframework/ui/ParallaxContainer.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/DeviceInfo.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {
constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;
}  // namespace

ParallaxLayer* ParallaxLayer::create() {
  auto* layer = new ParallaxLayer();
  layer->init();
  return qvAutorelease(layer);
}

ParallaxContainer* ParallaxContainer::create() {
  auto* container = new ParallaxContainer();
  container->init();
  return qvAutorelease(container);
}

ParallaxContainer* ParallaxContainer::init() {
  BaseElement::init();
  const Vector screen = ScreenSizeMgr::instance().extendedSize;
  setSize(screen.x, screen.y);
  const float unit = QvNative::getScreenUnitPixels();
  cancelDistance = {0.07f * unit, 0.07f * unit};
  qvAssign(layerHolder, BaseElement::create());
  layerHolder->setAnchors(kTopLeft, kTopLeft);
  addChild(layerHolder);
  return this;
}

void ParallaxContainer::dealloc() {
  qvClear(layerHolder);
  BaseElement::dealloc();
}

float ParallaxContainer::getStop(int32_t index) const {
  return index >= 0 && index < getStopsCount() ? stops[static_cast<std::size_t>(index)] : 0;
}

int32_t ParallaxContainer::getCurrentStopIndex() const {
  for (int32_t i = 0; i < getStopsCount(); ++i) {
    // Exact comparison works at rest because a finished move leaves the position equal to a value
    // copied from stops. In the middle of a drag the result is usually -1.
    if (stops[static_cast<std::size_t>(i)] == position) return i;
  }
  return -1;
}

void ParallaxContainer::addElementWithFactor(BaseElement* element, float factor) {
  if (!element || !layerHolder) return;
  if (element->parentAnchor == kNoParentAnchor) element->parentAnchor = kTopLeft;
  ParallaxLayer* layer = ParallaxLayer::create();
  layer->setAnchors(kTopLeft, kTopLeft);
  layer->factor = factor;
  // Placed at once, since setPosition moves layers only on a change: at position 100 a factor of
  // 0.5 gives x -50.
  layer->x = -(position * factor);
  layer->addChild(element);
  layerHolder->addChild(layer);
}

void ParallaxContainer::placeLayers() {
  if (!layerHolder) return;
  for (int32_t i = 0; i < layerHolder->childrenCount(); ++i) {
    // The cast relies on layerHolder having only ParallaxLayer children, which is what
    // addElementWithFactor puts there.
    auto* layer = static_cast<ParallaxLayer*>(layerHolder->getChild(i));
    if (layer) layer->x = -(position * layer->factor);
  }
}

void ParallaxContainer::setPosition(float newPosition) {
  if (newPosition == position) return;
  const float old = position;
  position = newPosition;
  placeLayers();
  // Old minus new is the way the content moves: going from 100 to 130 reports -30.
  if (delegate) delegate->parallaxContainerMoved(this, old - newPosition);
}

void ParallaxContainer::stopMoving() {
  if (moving && delegate) delegate->parallaxContainerDidStop(this, getCurrentStopIndex());
  moving = false;
  // Also cuts off a finger still down: without a last touch, its moves and its release neither
  // drag nor choose a stop until the next touch-down.
  lastTouch = {NAN, NAN};
  dragRun = 0;
}

void ParallaxContainer::moveToStop(int32_t index, bool animated) {
  if (index < 0 || index >= getStopsCount()) return;
  // Ends a running move first, so the delegate hears of that stop before the new move is
  // announced.
  stopMoving();
  target = stops[static_cast<std::size_t>(index)];
  if (animated) {
    moving = true;
    if (delegate) delegate->parallaxContainerWillMoveToStop(this, index, target < position ? 1 : 2);
  } else {
    // A jump bypasses setPosition, so the delegate gets no moved call for it.
    position = target;
    placeLayers();
  }
}

// Expects stops in ascending order, as it steps to a neighbour by index. With stops 0, 100 and 200
// and position 120, the nearest is 100: a drag towards larger positions picks 200, the other
// direction keeps 100. When the position is exactly on a stop, that stop is returned whatever the
// direction.
int32_t ParallaxContainer::chooseStop() const {
  const int32_t count = getStopsCount();
  int32_t nearest = -1;
  float best = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float distance = std::fabs(stops[static_cast<std::size_t>(i)] - position);
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  if (nearest < 0) return -1;
  const float stop = stops[static_cast<std::size_t>(nearest)];
  // The drag's direction wins over a nearer stop behind it.
  if (dragDirection == 1 && stop > position && nearest > 0) return nearest - 1;
  if (dragDirection == 2 && stop < position && nearest + 1 < count) return nearest + 1;
  return nearest;
}

bool ParallaxContainer::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  if (touchIndex != 0) return false;
  dragRun = 0;
  touchActive = true;
  lastTouch = {touchX, touchY};
  positionAtTouchDown = position;
  if (touchDelay > 0) {
    touchDelayTimer = touchDelay;
    heldTouch = {touchX, touchY};
  } else {
    BaseElement::onTouchDown(touchX, touchY, 0);
  }
  return true;
}

bool ParallaxContainer::onTouchMove(float touchX, float touchY, int32_t touchIndex) {
  if (touchIndex != 0) return false;
  if (touchDelayTimer > 0) {
    if (std::fabs(touchX - heldTouch.x) <= cancelDistance.x && std::fabs(touchY - heldTouch.y) <= cancelDistance.y) {
      // lastTouch stays at the touch-down point here, so the first move that counts as a drag
      // covers the whole distance from there.
      return false;
    }
    // A drag: what lies under the finger never hears of this touch.
    touchDelayTimer = 0;
    heldTouchUp = {NAN, NAN};
  }
  if (touchActive && !std::isnan(lastTouch.x)) {
    const float dx = touchX - lastTouch.x;
    if (!(moving && keepMoving)) {
      // The position runs against the finger and stays within 0 and largestPosition: at 30, a move
      // of 50 to the right ends at 0.
      const float next = std::min(largestPosition, std::max(0.0f, position - dx));
      if (next != position) setPosition(next);
      const int32_t direction = dx > 0 ? 1 : 2;
      dragRun = direction == dragDirection ? dragRun + dx : dx;
      dragDirection = direction;
    }
    // Updated even while an animated move ignores the finger, so that dragging afterwards resumes
    // without a jump.
    lastTouch = {touchX, touchY};
  }
  BaseElement::onTouchMove(touchX, touchY, 0);
  return true;
}

bool ParallaxContainer::onTouchUp(float touchX, float touchY, int32_t touchIndex) {
  if (touchIndex != 0) return false;
  if (touchActive && !std::isnan(lastTouch.x) && !(moving && keepMoving)) {
    const int32_t index = chooseStop();
    if (index >= 0) {
      target = stops[static_cast<std::size_t>(index)];
      // Also back to the stop the drag started from: the pager never rests between stops.
      if (target != position) {
        moving = true;
        dragRun = 0;
      }
      // Settling back on the starting position is not announced as a move to another stop.
      if (target != positionAtTouchDown && delegate) {
        delegate->parallaxContainerWillMoveToStop(this, index, target < positionAtTouchDown ? 1 : 2);
      }
    }
  }
  touchActive = false;
  lastTouch = {NAN, NAN};
  if (touchDelayTimer > 0) {
    // The children have not had the touch-down yet; update passes on both in order, so a quick tap
    // still reaches them.
    heldTouchUp = {touchX, touchY};
  } else {
    BaseElement::onTouchUp(touchX, touchY, 0);
  }
  return true;
}

void ParallaxContainer::update(float dt) {
  BaseElement::update(dt);
  if (touchDelayTimer > 0) {
    touchDelayTimer -= dt;
    if (touchDelayTimer <= 0) {
      touchDelayTimer = 0;
      BaseElement::onTouchDown(heldTouch.x, heldTouch.y, 0);
      if (!std::isnan(heldTouchUp.x)) {
        const Vector up = heldTouchUp;
        heldTouchUp = {NAN, NAN};
        BaseElement::onTouchUp(up.x, up.y, 0);
      }
    }
  }
  if (moving) {
    const float distance = target - position;
    // Slows down near the target: 40 units away the speed is capped at 1000, at 20 it is 400, and
    // the floor of 200 keeps the last stretch from crawling.
    const float speed = std::max(200.0f, std::min(distance * distance, 1000.0f));
    float next = position;
    BaseElementHelper::moveTowards(&next, target, speed, dt);
    setPosition(next);
    if (position == target) {
      moving = false;
      if (delegate) delegate->parallaxContainerDidStop(this, getCurrentStopIndex());
    }
  }
  updateLayerVisibility();
}

void ParallaxContainer::updateLayerVisibility() {
  if (!layerHolder) return;
  const bool showAll = drawX == 0 && drawY == 0;
  for (int32_t i = 0; i < layerHolder->childrenCount(); ++i) {
    BaseElement* layer = layerHolder->getChild(i);
    BaseElement* first = layer ? layer->getChild(0) : nullptr;
    // addElementWithFactor gives each layer a single element, so child 0 alone decides whether the
    // layer shows.
    if (!first) continue;
    const float d = first->x + layer->x;
    const float e = d + first->width;
    layer->visible = showAll || (0 <= d && d <= drawX + width + 200) || (drawX <= e && e <= drawX + width) ||
                     (d < drawX && e > drawX + width);
  }
}
