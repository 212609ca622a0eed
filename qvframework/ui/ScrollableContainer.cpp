/*
 * Shows a window onto a larger inner element and scrolls it by touch. The container's position
 * normally runs from the negative size difference up to 0, and scroll values are that position
 * negated. A touch-down can be held back for touchDelay; moves shift the container through
 * moveContainerBy, and a release turns the last displacement into velocity or picks a scroll
 * point. On later frames update delivers held touches, springs back, and moves to the point or
 * glides. Child calls go to the container, so base-class code that must see the container itself
 * runs with ownChildren_ set or with container null.
 */
#include "qvframework/ui/ScrollableContainer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Geometry.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElementHelper.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;

float angleOf(float dx, float dy) { return normalizeAngleDegrees(std::atan2(dy, dx) * 180.0f / kPi); }

float lengthOf(Vector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

bool isZero(Vector v) { return v.x == 0 && v.y == 0; }

// Edges count as part of both rectangles, so an item that merely touches the window is still
// drawn.
bool overlaps(const ElementRect& a, const ElementRect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Draw positions of an element's whole subtree, for touch tests of what is not drawn.
void recalculateDrawPositions(BaseElement* element) {
  element->calculateDrawPosition(false);
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (BaseElement* child = element->getChild(i)) recalculateDrawPositions(child);
  }
}

// An elastic axis may leave the range by up to the limit (any distance with limit 0); any other
// axis stays inside it, a container smaller than the view staying at 0.
float clampAxis(float p, float minimum, bool elastic, float limit) {
  // With minimum -300 and limit 50, a p of 80 becomes 50 and a p of -400 becomes -350.
  if (elastic) return limit > 0 ? std::max(minimum - limit, std::min(p, limit)) : p;
  // The limit at 0 is applied last and so wins: a view 100 wider than its container has minimum
  // 100, which the outer min turns back into 0.
  return std::min(0.0f, std::max(minimum, p));
}

}  // namespace

ScrollableContainer* ScrollableContainer::create() { return qvAutorelease(new ScrollableContainer()); }

// Takes the inner element as the view's one real child. The drag thresholds are fractions of the
// screen unit, so they scale with the screen.
ScrollableContainer* ScrollableContainer::initWithWidthHeightContainer(float w, float h, BaseElement* inner) {
  BaseElement::init();
  const float unit = QvNative::getScreenUnitPixels();
  cancelDistance = {0.07f * unit, 0.07f * unit};
  maximumStep = {0.7f * unit, 0.7f * unit};
  setSize(w, h);
  container = inner;
  if (container) {
    container->parentAnchor = kTopLeft;
    // container is already assigned here, so without the flag any child method the base class
    // calls on this object would be forwarded to the container instead of the view's own list.
    ownChildren_ = true;
    BaseElement::addChildAt(container, 0);
    ownChildren_ = false;
  }
  return this;
}

ScrollableContainer* ScrollableContainer::initWithWidthHeightContainerWidthHeight(float w, float h, float innerWidth,
                                                                                  float innerHeight) {
  BaseElement* inner = BaseElement::create();
  inner->setSize(innerWidth, innerHeight);
  return initWithWidthHeightContainer(w, h, inner);
}

void ScrollableContainer::dealloc() {
  points_.clear();
  heldTouchUps.clear();
  // Cleared before the base class runs, so that the child overrides fall back to the view's real
  // children during teardown.
  container = nullptr;
  BaseElement::dealloc();
}

// ---- Children: the container's ---------------------------------------------------------

void ScrollableContainer::addChildAt(BaseElement* child, int32_t index) {
  if (ownChildren_ || !container) return BaseElement::addChildAt(child, index);
  // Items are placed from the container's top-left corner, whatever anchor they came with. Before
  // an init has set the container, the child goes to the view itself and keeps its anchor.
  if (child) child->parentAnchor = kTopLeft;
  container->addChildAt(child, index);
}

int32_t ScrollableContainer::addChild(BaseElement* child) {
  if (ownChildren_ || !container) return BaseElement::addChild(child);
  if (child) child->parentAnchor = kTopLeft;
  return container->addChild(child);
}

void ScrollableContainer::removeChildAt(int32_t index) {
  if (ownChildren_ || !container) return BaseElement::removeChildAt(index);
  container->removeChildAt(index);
}

void ScrollableContainer::removeChild(BaseElement* child) {
  if (ownChildren_ || !container) return BaseElement::removeChild(child);
  container->removeChild(child);
}

BaseElement* ScrollableContainer::getChild(int32_t index) const {
  if (ownChildren_ || !container) return BaseElement::getChild(index);
  return container->getChild(index);
}

int32_t ScrollableContainer::childrenCount() const {
  if (ownChildren_ || !container) return BaseElement::childrenCount();
  return container->childrenCount();
}

// ---- Scroll points ----------------------------------------------------------------------

void ScrollableContainer::turnScrollPointsOn(int32_t capacity) {
  pointCapacity = std::max(0, capacity);
  points_.assign(static_cast<std::size_t>(pointCapacity), Vector{});
  pointCount = 0;
}

bool ScrollableContainer::addScrollPointAt(float px, float py, int32_t index) {
  // The block has the capacity it was turned on with; a point beyond it has nowhere to go.
  if (index < 0 || index >= pointCapacity) return false;
  points_[static_cast<std::size_t>(index)] = Vector{-px, -py};
  // Writing past the current end also counts the skipped slots: index 3 in an empty block gives a
  // count of 4, with points 0 to 2 at position (0, 0).
  pointCount = std::max(pointCount, index + 1);
  return true;
}

int32_t ScrollableContainer::addScrollPoint(float px, float py) {
  // Before turnScrollPointsOn the count is -1, which addScrollPointAt refuses, so the result is -1
  // then as well.
  const int32_t index = pointCount;
  return addScrollPointAt(px, py, index) ? index : -1;
}

Vector ScrollableContainer::getScrollPoint(int32_t index) const {
  if (index < 0 || index >= pointCount) return Vector{};
  return points_[static_cast<std::size_t>(index)];
}

// ---- Scroll position --------------------------------------------------------------------

Vector ScrollableContainer::getScroll() const { return container ? Vector{-container->x, -container->y} : Vector{}; }

// Negative on an axis where the container is smaller than the view.
Vector ScrollableContainer::getMaxScroll() const {
  return container ? Vector{container->width - width, container->height - height} : Vector{};
}

Vector ScrollableContainer::minimumPosition() const {
  return container ? Vector{width - container->width, height - container->height} : Vector{};
}

// Jumps without clamping to the scroll range, and ends a glide or a move to a scroll point. The
// delegate is not told.
void ScrollableContainer::setScroll(float sx, float sy) {
  velocity = {};
  if (container) container->setPosition(-sx, -sy);
  movingToPoint = false;
  targetPoint = -1;
  previousPoint = -1;
}

void ScrollableContainer::placeToScrollPoint(int32_t index) {
  if (index < 0 || index >= pointCount || !container) return;
  velocity = {};
  const Vector p = points_[static_cast<std::size_t>(index)];
  container->setPosition(p.x, p.y);
  movingToPoint = false;
  targetPoint = -1;
  // Remembering the index keeps startMovingToScrollPoint from announcing this same point as a
  // change.
  previousPoint = index;
  if (delegate) delegate->scrollableContainerReachedScrollPoint(this, index);
}

// Only sets the target; update does the moving, at a rate scaled by speedFactor. An index out of
// range goes to the nearest valid one, and the delegate hears of it only if it differs from
// previousPoint.
void ScrollableContainer::startMovingToScrollPoint(int32_t index, float speedFactor) {
  if (pointCount <= 0) return;
  movingToPoint = true;
  inertia = false;
  pointSpeedFactor = speedFactor;
  index = std::max(0, std::min(index, pointCount - 1));
  targetPoint = index;
  if (index != previousPoint && delegate) delegate->scrollableContainerChangedScrollPoint(this, index);
  previousPoint = index;
}

void ScrollableContainer::beginMoveToNearestScrollPoint(float dx, float dy) {
  movingToPoint = true;
  targetPoint = -1;
  // Forgetting the previous point makes the search below announce whichever point it picks, even
  // the one the view was resting at.
  previousPoint = -1;
  startMovingToNearestScrollPointInDirection(dx, dy);
}

// Picks the closest reachable point, limited to those lying towards (dx, dy) unless both are 0.
// The direction is that of the container's movement, which is opposite to the scroll's. It sets
// the target and speed but does not turn movingToPoint on; beginMoveToNearestScrollPoint does that
// first.
void ScrollableContainer::startMovingToNearestScrollPointInDirection(float dx, float dy) {
  lastDirection = {dx, dy};
  if (!container) return;
  const bool directed = dx != 0 || dy != 0;
  const float direction = angleOf(dx, dy);
  const Vector position{container->x, container->y};
  const Vector minimum = minimumPosition();
  int32_t best = -1;
  float bestDistance = 9999999;
  for (int32_t i = 0; i < pointCount; ++i) {
    const Vector p = points_[static_cast<std::size_t>(i)];
    // Only positions the container can take.
    if (!(p.x <= 0 && p.x >= minimum.x && p.y <= 0 && p.y >= minimum.y)) continue;
    const Vector toPoint{p.x - position.x, p.y - position.y};
    if (directed && std::fabs(angleOf(toPoint.x, toPoint.y) - direction) > 90) continue;
    const float distance = lengthOf(toPoint);
    // The strict comparison keeps the lowest index when several points are equally far away.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  if (best < 0) {
    // Nothing lies that way, so any reachable point will do. The second call has no direction and
    // therefore cannot recurse again.
    if (directed) return startMovingToNearestScrollPointInDirection(0, 0);
    movingToPoint = false;
    return;
  }
  targetPoint = best;
  if (!paging && best != previousPoint) inertia = false;
  if (best != previousPoint && delegate) delegate->scrollableContainerChangedScrollPoint(this, best);
  const Vector target = points_[static_cast<std::size_t>(best)];
  const float towardTarget = angleOf(target.x - position.x, target.y - position.y);
  const bool headingThere = normalizeAngleDegrees(angleOf(velocity.x, velocity.y) - towardTarget) < 90;
  // A fast release carries over into the snap: a velocity of 1000 gives factor 2, while anything
  // up to 500 gives 1.
  pointSpeedFactor = headingThere ? std::max(1.0f, lengthOf(velocity) / 500) : 0.5f;
  previousPoint = best;
}

// Applies a relative move within the limits of each axis. The returned displacement is what was
// left after clamping, so a drag stuck at a hard edge yields 0 and leaves no velocity for the
// release.
Vector ScrollableContainer::moveContainerBy(float dx, float dy) {
  if (!container) return Vector{};
  const Vector old{container->x, container->y};
  const Vector minimum = minimumPosition();
  float px = clampAxis(old.x + dx, minimum.x, elasticX, overscrollLimit.x);
  float py = clampAxis(old.y + dy, minimum.y, elasticY, overscrollLimit.y);
  // The explicit bounds come after the elastic clamp and so also cut down the overscroll it
  // allows.
  if (boundsOn) {
    px = std::max(minX, std::min(px, maxX));
    py = std::max(minY, std::min(py, maxY));
  }
  container->setPosition(px, py);
  return Vector{px - old.x, py - old.y};
}

void ScrollableContainer::moveContainerTowards(float tx, float ty, float dt, float speed) {
  if (!container) return;
  const Vector d{tx - container->x, ty - container->y};
  const float length = lengthOf(d);
  // Splitting the speed by direction makes both axes arrive together: for a distance of (30, 40)
  // and speed 100 they get 60 and 80. At zero distance the unit vector stays 0, which avoids
  // dividing by zero.
  const Vector unit = length > 0 ? Vector{d.x / length, d.y / length} : Vector{};
  float px = container->x;
  float py = container->y;
  BaseElementHelper::moveTowards(&px, tx, std::fabs(speed * unit.x), dt);
  BaseElementHelper::moveTowards(&py, ty, std::fabs(speed * unit.y), dt);
  container->setPosition(px, py);
  moveTarget = {tx, ty};
  // A directed move replaces the glide; update would otherwise apply both in the same frame.
  velocity = {};
}

// Each output pointer may be null and is then skipped.
void ScrollableContainer::getScrollMetrics(Vector* scroll, Vector* maxScroll, Vector* ratio) {
  if (scroll) *scroll = getScroll();
  if (maxScroll) *maxScroll = getMaxScroll();
  if (ratio) {
    *ratio = container ? Vector{container->width / width, container->height / height} : Vector{};
  }
}

// ---- Update -----------------------------------------------------------------------------

void ScrollableContainer::update(float dt) {
  // The base update has to reach the container itself, not the container's children.
  ownChildren_ = true;
  BaseElement::update(dt);
  ownChildren_ = false;
  if (!container) return;
  // The touch handlers and delegate callbacks below can run code that drops the container while
  // this function still uses it.
  QvRef<BaseElement> keepContainer(container);
  // Stays set only for a frame in which moveContainerTowards runs.
  moveTarget = {};

  if (touchDelayTimer > 0) {
    touchDelayTimer -= dt;
    if (touchDelayTimer <= 0) {
      touchDelayTimer = 0;
      delivered = true;
      // An item that takes the delayed touch-down ends the view's claim on the finger: with phase
      // 0, onTouchMove no longer scrolls.
      if (container->onTouchDown(heldTouch.x, heldTouch.y, heldTouchIndex)) touchPhase = 0;
    }
  }

  if (!heldTouchUps.empty()) {
    // Due entries leave the list before any item is called, because a handler may change
    // heldTouchUps and invalidate the iterator.
    std::vector<HeldTouchUp> due;
    for (auto it = heldTouchUps.begin(); it != heldTouchUps.end();) {
      it->timeLeft -= dt;
      if (it->timeLeft <= 0) {
        due.push_back(*it);
        it = heldTouchUps.erase(it);
      } else {
        ++it;
      }
    }
    for (const HeldTouchUp& up : due) container->onTouchUp(up.x, up.y, up.index);
  }

  // Overscroll stays in place while a finger holds the container and is undone once the touch is
  // over.
  if (touchPhase == 0) springBack(dt);

  if (movingToPoint && targetPoint >= 0) {
    moveToTargetPoint(dt);
  } else if (paging && pointCount > 0 && !isZero(velocity) && lengthOf(velocity) < 150 && targetPoint < 0) {
    // When paging, a release glides first and snaps only after the speed has dropped below 150, to
    // a point lying in the direction of the glide.
    beginMoveToNearestScrollPoint(velocity.x, velocity.y);
  }

  if (!isZero(velocity)) applyInertia(dt);

  // Runs down the window in which a release still counts as part of the movement.
  if (moveTimer > 0) moveTimer -= dt;
}

// Returns each elastic axis to its nearest edge, slowing as it gets closer: 20 units outside gives
// a speed of 150, and the constant 50 keeps the last stretch from crawling. Since
// moveContainerTowards clears the velocity, a glide past an elastic edge ends on the next update.
void ScrollableContainer::springBack(float dt) {
  const Vector minimum = minimumPosition();
  if (elasticX) {
    const float x = container->x;
    // The extra x < 0 test lets a container smaller than the view, whose minimum is positive, rest
    // at 0.
    const float edge = x > 0 ? 0 : (x < minimum.x && x < 0 ? minimum.x : x);
    if (edge != x) moveContainerTowards(edge, container->y, dt, std::fabs(x - edge) * 5 + 50);
  }
  if (elasticY) {
    const float y = container->y;
    const float edge = y > 0 ? 0 : (y < minimum.y && y < 0 ? minimum.y : y);
    if (edge != y) moveContainerTowards(container->x, edge, dt, std::fabs(y - edge) * 5 + 50);
  }
}

void ScrollableContainer::moveToTargetPoint(float dt) {
  const Vector target = points_[static_cast<std::size_t>(targetPoint)];
  const float distance = lengthOf(Vector{target.x - container->x, target.y - container->y});
  // The speed follows the remaining distance: with factor 1, 200 units away gives 800, and below
  // 25 units the floor of 100 takes over.
  moveContainerTowards(target.x, target.y, dt, std::max(100.0f, 4 * distance * pointSpeedFactor));
  // The exact comparison relies on moveTowards ending on the target value itself.
  if (container->x != target.x || container->y != target.y) return;
  const int32_t reached = targetPoint;
  // The move is fully closed before the delegate is told, so a new move started from the callback
  // is not wiped out.
  movingToPoint = false;
  targetPoint = -1;
  previousPoint = -1;
  velocity = {};
  if (delegate) delegate->scrollableContainerReachedScrollPoint(this, reached);
}

// Friction takes the share 2 * dt off the velocity: at 1/60 second, 600 becomes 580 and moves the
// container about 9.7 units. An axis whose step falls below 0.2 units stops, which at that frame
// time is a speed under 12.
void ScrollableContainer::applyInertia(float dt) {
  velocity.x += -2 * velocity.x * dt;
  velocity.y += -2 * velocity.y * dt;
  Vector step{velocity.x * dt, velocity.y * dt};
  if (std::fabs(step.x) < 0.2f) velocity.x = step.x = 0;
  if (std::fabs(step.y) < 0.2f) velocity.y = step.y = 0;
  moveContainerBy(step.x, step.y);
}

void ScrollableContainer::onViewShown() {
  ownChildren_ = true;
  BaseElement::onViewShown();
  ownChildren_ = false;
  // Touches left over from the last time the view was shown must not reach the items now.
  touchDelayTimer = 0;
  delivered = false;
  heldTouchUps.clear();
  velocity = {};
  if (resetOnShow) setScroll(0, 0);
}

// ---- Touches ----------------------------------------------------------------------------

void ScrollableContainer::cancelItemsTouch() {
  inertia = false;
  movingToPoint = false;
  targetPoint = -1;
  touchDelayTimer = 0;
  // With a touch delay in use, this keeps the later moves and the real touch-up of this finger
  // from the items.
  delivered = false;
  container->onTouchUp(-1, -1, -1);
}

bool ScrollableContainer::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  if (!container) return false;
  // The left and top edges belong to the window, the right and bottom edges do not.
  if (!(drawX <= touchX && touchX < drawX + width && drawY <= touchY && touchY < drawY + height)) return false;
  QvRef<BaseElement> keepContainer(container);
  slopOrigin = {touchX, touchY};
  // The items see a held touch-down either from update, when the delay runs out, or from
  // onTouchUp, when the finger lifts sooner.
  if (touchDelay > 0) {
    touchDelayTimer = touchDelay;
    heldTouch = {touchX, touchY};
    heldTouchIndex = touchIndex;
    accumulatedDrag = {};
    delivered = false;
  } else if (container->onTouchDown(touchX, touchY, touchIndex) && consumeDown) {
    return true;
  }
  touchPhase = 1;
  lastTouch = {touchX, touchY};
  return true;
}

bool ScrollableContainer::onTouchMove(float touchX, float touchY, int32_t touchIndex) {
  if (!container) return false;
  QvRef<BaseElement> keepContainer(container);
  // Movement inside the slop box is ignored. Once the finger leaves it, NAN switches the test off,
  // so returning near the origin does not stall the drag.
  if (!std::isnan(slopOrigin.x)) {
    if (std::fabs(touchX - slopOrigin.x) <= slop.x && std::fabs(touchY - slopOrigin.y) <= slop.y) return false;
    slopOrigin = {NAN, NAN};
  }
  if ((touchDelay <= 0 || delivered) && container->onTouchMove(touchX, touchY, touchIndex) && consumeMove) return true;
  const bool inside = drawX <= touchX && touchX < drawX + width && drawY <= touchY && touchY < drawY + height;
  if (!hasLastTouch() && !inside) return false;
  if (touchPhase == 0 || locked) return false;
  touchPhase = 2;
  if (!hasLastTouch()) return true;

  Vector step{dragFactor * (touchX - lastTouch.x), dragFactor * (touchY - lastTouch.y)};
  step.x = std::max(-maximumStep.x, std::min(step.x, maximumStep.x));
  step.y = std::max(-maximumStep.y, std::min(step.y, maximumStep.y));
  lastTouch = {touchX, touchY};
  // The sums are signed, so back-and-forth trembling largely cancels out and does not take the
  // touch from the items.
  accumulatedDrag.x += step.x;
  accumulatedDrag.y += step.y;
  if ((touchDelayTimer > 0 || cancelAfterDelivery) &&
      (std::fabs(accumulatedDrag.x) > cancelDistance.x || std::fabs(accumulatedDrag.y) > cancelDistance.y)) {
    cancelItemsTouch();
  }
  // An axis on which everything already fits cannot be dragged.
  if (container->width <= width) step.x = 0;
  if (container->height <= height) step.y = 0;
  const Vector minimum = minimumPosition();
  // Beyond an edge the content follows at a fraction of the finger's movement, so 10 units become
  // 5 with divisor 2. A divisor of 0 falls back to 2.
  const float divisor = overscrollDivisor != 0 ? overscrollDivisor : 2;
  if (elasticX && (container->x > 0 || container->x < minimum.x)) step.x /= divisor;
  if (elasticY && (container->y > 0 || container->y < minimum.y)) step.y /= divisor;
  lastMove = moveContainerBy(step.x, step.y);
  velocity = {};
  // Each drag move restarts the window. If the finger then rests until it runs out, the release
  // gives no inertia.
  moveTimer = moveWindow;
  return true;
}

bool ScrollableContainer::onTouchUp(float touchX, float touchY, int32_t touchIndex) {
  if (!container) return false;
  QvRef<BaseElement> keepContainer(container);
  slopOrigin = {NAN, NAN};
  if ((touchDelay <= 0 || delivered) && container->onTouchUp(touchX, touchY, touchIndex) && consumeUp) return true;

  if (touchDelayTimer > 0) {
    // A tap: the items get the touch-down now and the touch-up a moment later, so that a
    // pressed state can be seen.
    const bool taken = container->onTouchDown(heldTouch.x, heldTouch.y, heldTouchIndex);
    heldTouchUps.push_back({heldTouch.x, heldTouch.y, heldTouchIndex, 0.2f});
    touchDelayTimer = 0;
    touchPhase = 0;
    return consumeDown && taken;
  }

  if (touchPhase == 0) return false;
  touchPhase = 0;
  if (moveTimer > 0) {
    const float share = moveTimer / moveWindow;
    // The longer the pause before release, the weaker the throw: a last move of 8 with gain 50 and
    // half the window left gives 200.
    velocity = {lastMove.x * inertiaGain * share, lastMove.y * inertiaGain * share};
    inertia = true;
  }
  if (pointCount > 0) {
    if (paging) {
      // With velocity left, the snap is put off until update finds the glide slow enough.
      if (isZero(velocity)) beginMoveToNearestScrollPoint(0, 0);
    } else {
      // The thresholds start as NAN, and comparisons with NAN are false, so until they are set a
      // release goes to the nearest point in any direction.
      const bool flick = std::fabs(velocity.x) > flickThreshold.x || std::fabs(velocity.y) > flickThreshold.y;
      beginMoveToNearestScrollPoint(flick ? velocity.x : 0, flick ? velocity.y : 0);
    }
  }
  lastTouch = {kNoTouch, kNoTouch};
  return true;
}

// ---- Drawing ----------------------------------------------------------------------------

void ScrollableContainer::draw() {
  if (!container) return BaseElement::draw();
  // Whole units for the frame, so the items' edges stay sharp while scrolling.
  const float exactX = container->x;
  const float exactY = container->y;
  container->x = std::round(exactX);
  container->y = std::round(exactY);

  preDraw();
  float sx = 1, sy = 1;
  // The scissor rectangle is not affected by element transforms, so the scales of the view and its
  // ancestors are multiplied into its size here.
  for (const BaseElement* e = this; e; e = e->parent) {
    sx *= e->scaleX;
    sy *= e->scaleY;
  }
  float cornerX = drawX;
  float cornerY = drawY;
  RenderStateStack::getTopMatrix().transformPoint(cornerX, cornerY);
  // Quads batched before this view must be drawn now, or they would be clipped to its window.
  flushQuadBatch();
  glEnable(GL_SCISSOR_TEST);
  setScissorRect(cornerX, cornerY, width * sx, height * sy);

  // Items outside the window are not drawn; their draw positions still follow the scroll, so
  // touch tests stay right.
  container->calculateDrawPosition(false);
  const ElementRect window{drawX, drawY, width, height};
  std::vector<BaseElement*> hidden;
  for (int32_t i = 0; i < container->childrenCount(); ++i) {
    BaseElement* child = container->getChild(i);
    if (!child) continue;
    child->calculateDrawPosition(false);
    if (child->visible && overlaps(child->getBoundingRect(), window)) continue;
    recalculateDrawPositions(child);
    if (child->visible) {
      // Hidden only for this pass; the flag is restored after postDraw. Children that were already
      // invisible are not listed and so stay invisible.
      child->visible = false;
      hidden.push_back(child);
    }
  }
  ownChildren_ = true;
  postDraw();
  ownChildren_ = false;
  for (BaseElement* child : hidden) child->visible = true;

  // The items' batched quads have to go out while the scissor is still on.
  flushQuadBatch();
  glDisable(GL_SCISSOR_TEST);
  container->x = exactX;
  container->y = exactY;
}
