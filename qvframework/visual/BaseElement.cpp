/*
 * Implements the node of a display tree: placement against a parent, drawing, per-frame updates,
 * timelines, and touch and key dispatch. An update runs deferred commands, then children, then
 * active timelines, and may mark the element idle; its parent then skips it until wake clears the
 * flag up the parent chain. Drawing goes through preDraw, which computes the position and pushes
 * state, and postDraw, which draws the children and pops that state. Hit tests use the position
 * and world matrix that drawing left behind. Child and timeline arrays may have empty slots, so
 * loops test entries for null.
 */
#include "qvframework/visual/BaseElement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>

#include "qvframework/core/FastTrig.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

float radians(float degrees) { return degrees * kPi / 180.0f; }

// The first empty slot among the array's capacity, or the capacity when every slot is used.
int32_t firstEmptySlot(const QvArrayBase* array) {
  // With a capacity of 4 and slots 0, 1 and 3 filled the answer is 2. With all four filled it is
  // 4, one past the end, and storing there has to extend the array.
  for (int32_t i = 0; i < array->capacity(); ++i) {
    if (!array->objectAt(i)) return i;
  }
  return array->capacity();
}

// An action parameter taken as an index: truncated toward zero; NaN and values beyond the
// 32-bit range name no slot.
int32_t actionIndex(float value) {
  // The test is negated so that NaN, which fails both comparisons, also ends in -1. It has to come
  // before the cast, because converting an out-of-range float to an integer is undefined. 2.9
  // becomes 2 and -0.5 becomes 0.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return -1;
  return static_cast<int32_t>(value);
}

// Children that follow their ancestors' recursive timeline commands.
template <class Fn>
void forEachFollowingChild(const BaseElement* element, Fn fn) {
  const int32_t count = element->childrenCount();
  for (int32_t i = 0; i < count; ++i) {
    BaseElement* child = element->getChild(i);
    // The recursion goes through the child's own method, so a child that ignores its parent's
    // commands shields its whole subtree too.
    if (child && !child->ignoreParentTimelineCommands) fn(child);
  }
}

// Clears only the pointers that still name this element, since a later addTimelineAt may have
// given the timeline to another owner.
void forgetOwner(QvArray<Timeline>* list, const BaseElement* owner) {
  if (!list) return;
  for (Timeline* timeline : *list) {
    if (timeline && timeline->owner == owner) timeline->owner = nullptr;
  }
}

// Cross product of the edge from u to v with the vector from v to p. Its sign tells on which side
// of the line p lies, and zero means on the line. For u (0, 0), v (10, 0) and p (5, 3) it is 10 *
// 3 - (-5) * 0 = 30.
float crossAt(Vector u, Vector v, Vector p) { return (v.x - u.x) * (p.y - v.y) - (p.x - v.x) * (v.y - u.y); }

}  // namespace

// Counts wake calls across all elements. update compares the value before and after its pass, so a
// wake in any branch during the pass keeps the element from being marked idle in that frame.
uint32_t BaseElement::wakes_ = 0;

BaseElement* BaseElement::create() { return qvAutorelease((new BaseElement())->init()); }

BaseElement* BaseElement::init() {
  QvObject::init();
  // Arrays from an earlier init are released before they are replaced, so a second call does not
  // leak them.
  qvRelease(children);
  qvRelease(timelines);
  qvRelease(activeTimelines);
  children = QvArray<BaseElement>::newArray();
  timelines = QvArray<Timeline>::newArray();
  activeTimelines = QvArray<Timeline>::newArray();
  return this;
}

void BaseElement::dealloc() {
  // First, while the element is still whole: a listener running on another thread for it
  // finishes before the element comes apart.
  ScreenSizeMgr::instance().removeElement(this);
  // Children held elsewhere outlive this element, so parent pointers that still name it are
  // cleared before the array lets go of them.
  if (children) {
    for (BaseElement* child : *children) {
      if (child && child->parent == this) child->parent = nullptr;
    }
  }
  // Timelines kept alive elsewhere must not reach back into a dead owner.
  forgetOwner(timelines, this);
  // A paused timeline taken out by removeTimelineAt is still in the active list, so that list has
  // to be walked as well.
  forgetOwner(activeTimelines, this);
  qvClear(children);
  qvClear(timelines);
  qvClear(activeTimelines);
  qvClear(name);
  QvObject::dealloc();
}

// ---- Tree -------------------------------------------------------------------------------

void BaseElement::addChildAt(BaseElement* child, int32_t index) {
  if (index < 0 || !children) return;
  if (child) {
    // A parent that still holds the child must stop counting on it being idle.
    if (child->parent && child->parent != this) child->parent->wake();
    // The old parent's array is left as it is. A child can therefore be held by two elements while
    // parent names only the latest, which is why the removal code compares parent before clearing
    // it.
    child->parent = this;
  }
  children->setObjectAtIndex(child, index);
  // Without this, a child added under an idle branch would get no updates, because the ancestors
  // would go on skipping that branch.
  wake();
}

int32_t BaseElement::addChild(BaseElement* child) {
  if (!children) return -1;
  const int32_t index = firstEmptySlot(children);
  addChildAt(child, index);
  return index;
}

void BaseElement::removeChildAt(int32_t index) {
  BaseElement* child = getChild(index);
  if (!child) return;
  // A child since added to another element keeps that parent.
  if (child->parent == this) child->parent = nullptr;
  // The slot is emptied, not closed up, so the indexes of the other children stay valid and
  // addChild can reuse the gap.
  children->unsetObjectAtIndex(index);
}

void BaseElement::removeChild(BaseElement* child) {
  if (!child || !children) return;
  removeChildAt(children->indexOfObject(child));
}

void BaseElement::removeAllChildren() {
  QvArray<BaseElement>* old = children;
  // The new array is in place before the old one is released, so code that runs while a child is
  // destroyed finds an empty list and not one being torn down.
  children = QvArray<BaseElement>::newArray();
  if (!old) return;
  for (BaseElement* child : *old) {
    if (child && child->parent == this) child->parent = nullptr;
  }
  old->release();
}

// Searches depth first, so a match deep below an early child wins over a direct child in a later
// slot. The element's own name is not tested.
BaseElement* BaseElement::getChildWithName(const QvString* childName) const {
  const int32_t count = childrenCount();
  for (int32_t i = 0; i < count; ++i) {
    BaseElement* child = getChild(i);
    if (!child) continue;
    if (child->name && QvString::equal(child->name, childName)) return child;
    if (BaseElement* found = child->getChildWithName(childName)) return found;
  }
  return nullptr;
}

void BaseElement::onViewShown() {
  // A hidden child stops the message for its whole branch. The count is read again on each round
  // because a child may change the tree while it handles the call.
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (child && child->visible) child->onViewShown();
  }
}

void BaseElement::onViewHidden() {
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (child && child->visible) child->onViewHidden();
  }
}

// ---- Simple accessors -------------------------------------------------------------------

void BaseElement::setEnabled(bool enabled) {
  visible = enabled;
  updateable = enabled;
  setTouchMode(kTouchable, enabled);
}

// All three switches have to be on, so an element that is merely hidden, not updated or not
// touchable counts as disabled.
bool BaseElement::isEnabled() const { return visible && updateable && hasTouchMode(kTouchable); }

void BaseElement::setName(const QvString* newName) {
  // Copying before releasing keeps newName readable when it is the element's current name.
  QvString* copied = newName ? QvString::newCopy(newName) : nullptr;
  qvRelease(name);
  name = copied;
}

// The centre is stored as an offset from the middle of the element: for a width of 100, LEFT gives
// -50, RIGHT 50 and HCENTER 0. An axis without a flag keeps its old value.
void BaseElement::setRotationCenterByAnchor(int32_t alignment) {
  if (alignment & LEFT) {
    rotationCenterX = -width / 2;
  } else if (alignment & RIGHT) {
    rotationCenterX = width / 2;
  } else if (alignment & HCENTER) {
    rotationCenterX = 0;
  }
  if (alignment & TOP) {
    rotationCenterY = -height / 2;
  } else if (alignment & BOTTOM) {
    rotationCenterY = height / 2;
  } else if (alignment & VCENTER) {
    rotationCenterY = 0;
  }
}

void BaseElement::scaleToSize(float w, float h, bool alsoSetSize) {
  // Guards the divisions below; an element without a size keeps its scale. A width of 50 fitted to
  // 200 gives a scaleX of 4.
  if (width == 0 || height == 0) return;
  scaleX = w / width;
  scaleY = h / height;
  if (alsoSetSize) setSize(width * scaleX, height * scaleY);
}

void BaseElement::setTouchMode(uint32_t mask, bool on) { touchFlags = on ? (touchFlags | mask) : (touchFlags & ~mask); }

void BaseElement::setTouchHandler(int32_t phase, TouchHandler handler) {
  if (handler) {
    touchHandlers[phase] = std::move(handler);
  } else {
    // An empty handler removes the entry instead of being stored, because the dispatch code takes
    // the presence of an entry as the sign that there is something to call.
    touchHandlers.erase(phase);
  }
}

void BaseElement::setKeyHandler(int32_t event, KeyHandler handler) {
  if (handler) {
    keyHandlers[event] = std::move(handler);
  } else {
    keyHandlers.erase(event);
  }
}

int8_t BaseElement::parseAlignment(const QvString* text) {
  if (!text) return 0;
  const std::u32string& s = text->text();
  // Words are found anywhere in the text, so the separator between them does not matter. CUSTOM
  // beats all other words, and an axis that is not mentioned gets no flag.
  const auto has = [&s](const char32_t* word) { return s.find(word) != std::u32string::npos; };
  if (has(U"CUSTOM")) return CUSTOM;
  // CENTER has to be the whole text, because it is also a part of HCENTER and VCENTER. Alone it
  // sets both of those flags.
  const bool center = s == U"CENTER";
  int flags = 0;
  if (has(U"LEFT")) {
    flags |= LEFT;
  } else if (has(U"HCENTER") || center) {
    flags |= HCENTER;
  } else if (has(U"RIGHT")) {
    flags |= RIGHT;
  }
  if (has(U"TOP")) {
    flags |= TOP;
  } else if (has(U"VCENTER") || center) {
    flags |= VCENTER;
  } else if (has(U"BOTTOM")) {
    flags |= BOTTOM;
  }
  return static_cast<int8_t>(flags);
}

// ---- Geometry ---------------------------------------------------------------------------

void BaseElement::calculateDrawPosition(bool recurseParents) {
  float px = 0, py = 0, pw = 0, ph = 0;
  if (parent) {
    // Without recursion the parent's stored position is used, which the parent's preDraw refreshes
    // before its children are drawn. Outside drawing it may be out of date, and then the recursive
    // form is needed.
    if (recurseParents) parent->calculateDrawPosition(true);
    px = parent->drawX;
    py = parent->drawY;
    pw = parent->width;
    ph = parent->height;
  }
  // In this mode x and y are the position itself, and the parent's position is not added.
  if (parentAnchor == kNoParentAnchor) {
    drawX = x;
    drawY = y;
  } else if (parentAnchor & CUSTOM) {
    drawX = px + x + parentAnchorX;
    drawY = py + y + parentAnchorY;
  } else {
    if (parentAnchor & LEFT) {
      drawX = px + x;
    } else if (parentAnchor & HCENTER) {
      drawX = px + x + pw / 2;
    } else if (parentAnchor & RIGHT) {
      drawX = px + x + pw;
    }
    if (parentAnchor & TOP) {
      drawY = py + y;
    } else if (parentAnchor & VCENTER) {
      drawY = py + y + ph / 2;
    } else if (parentAnchor & BOTTOM) {
      drawY = py + y + ph;
    }
  }

  // A custom anchor sets the shift on both axes, so the flag tests below are skipped.
  if (anchor & CUSTOM) {
    drawX -= anchorX;
    drawY -= anchorY;
    return;
  }
  if (!(anchor & TOP)) {
    if (anchor & VCENTER) {
      drawY -= height / 2;
    } else if (anchor & BOTTOM) {
      drawY -= height;
    }
  }
  if (!(anchor & LEFT)) {
    if (anchor & HCENTER) {
      drawX -= width / 2;
    } else if (anchor & RIGHT) {
      drawX -= width;
    }
  }
}

void BaseElement::calculateDrawPositionWithParent() {
  // Refreshes one level only: the parent is placed from its own parent's stored position.
  if (parent) parent->calculateDrawPosition(false);
  calculateDrawPosition(false);
}

// Decides whether preDraw pushes a matrix at all. A field newly used by localTransform has to be
// tested here too, or setting it alone would have no effect. The rotation centre is left out
// because it matters only together with a turn, skew or scale.
bool BaseElement::hasTransform() const {
  return rotation != 0 || skewX != 0 || skewY != 0 || translateX != 0 || translateY != 0 || scaleX != 1 ||
         scaleY != 1;
}

// T(pivot) · R · K · S · T(-pivot) · T(translate), each factor only when it does something:
// the translation acts first, then scale, skew and rotation about the pivot.
Matrix3x3 BaseElement::localTransform() const {
  const bool rotates = rotation != 0;
  const bool skews = skewX != 0 || skewY != 0;
  const bool scales = scaleX != 1 || scaleY != 1;
  Matrix3x3 m;
  if (rotates || skews || scales) {
    // The pivot is the element's middle moved by the rotation centre, in the same space as drawX
    // and drawY, so the draw position has to be computed before this runs.
    const float pivotX = drawX + width / 2 + rotationCenterX;
    const float pivotY = drawY + height / 2 + rotationCenterY;
    m = Matrix3x3::translation(pivotX, pivotY);
    if (rotates) {
      const float r = radians(rotation);
      Matrix3x3 turn;
      turn.m[0] = std::cos(r);
      turn.m[1] = std::sin(r);
      turn.m[3] = -std::sin(r);
      turn.m[4] = std::cos(r);
      m = m * turn;
    }
    if (skews) {
      const float kx = radians(skewX);
      const float ky = radians(skewY);
      Matrix3x3 skew;
      // Tangent times cosine is the sine, so each axis is turned by its own angle and keeps its
      // length. A skewY of 30 gives 0.866 and 0.5 here, and equal skews on both axes amount to a
      // plain rotation.
      skew.m[0] = std::cos(ky);
      skew.m[1] = std::tan(ky) * std::cos(ky);
      skew.m[3] = -(std::tan(kx) * std::cos(kx));
      skew.m[4] = std::cos(kx);
      m = m * skew;
    }
    if (scales) {
      Matrix3x3 scale;
      scale.m[0] = scaleX;
      scale.m[4] = scaleY;
      m = m * scale;
    }
    // Undoing the pivot shift keeps the pivot itself in place: with a scale of 2 about pivot 50, a
    // point at 60 goes to 50 + 2 * 10 = 70.
    m = m * Matrix3x3::translation(-pivotX, -pivotY);
  }
  // As the innermost factor the translation is itself scaled and turned: a translateX of 10 under
  // a scaleX of 2 moves the drawing by 20.
  if (translateX != 0 || translateY != 0) m = m * Matrix3x3::translation(translateX, translateY);
  return m;
}

void BaseElement::fitSizeToChildren() {
  calculateDrawPosition(false);
  // Starting from the element's own box means the size can grow but not shrink. Children count
  // with their plain boxes, without scale or rotation. A box from 0 to 100 with a child from -20
  // to 50 ends up 120 wide.
  float left = drawX;
  float top = drawY;
  float right = drawX + width;
  float bottom = drawY + height;
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (!child) continue;
    child->calculateDrawPosition(false);
    left = std::min(left, child->drawX);
    top = std::min(top, child->drawY);
    right = std::max(right, child->drawX + child->width);
    bottom = std::max(bottom, child->drawY + child->height);
  }
  width = right - left;
  height = bottom - top;
}

ElementRect BaseElement::getBoundingRect() const {
  // Relies on the draw position computed last. Scale, skew and translation do not enter the result
  // in either branch.
  if (rotation == 0) return {drawX, drawY, width, height};
  // Table lookup at 360° - rotation; the conjugate turns the corners the way drawing does.
  const float angle = radians(360.0f - rotation);
  const float cosA = fastCos(angle);
  const float sinA = -fastSin(angle);
  const Vector pivot{drawX + width / 2 + rotationCenterX, drawY + height / 2 + rotationCenterY};
  const Vector corners[4] = {{drawX, drawY}, {drawX + width, drawY}, {drawX + width, drawY + height}, {drawX, drawY + height}};
  // Each corner is turned about the pivot, and low and high keep the extremes. A 100 by 20 box at
  // 90 degrees comes out as roughly 20 by 100.
  Vector low = rotatePointAroundPivot(corners[0], pivot, cosA, sinA);
  Vector high = low;
  for (int i = 1; i < 4; ++i) {
    const Vector p = rotatePointAroundPivot(corners[i], pivot, cosA, sinA);
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// ---- Drawing ----------------------------------------------------------------------------

void BaseElement::preDraw() {
  calculateDrawPosition(false);
  // The answer is stored because the fields may change before postDraw runs, and the pop has to
  // match what was really pushed.
  transformPushed_ = hasTransform();
  if (transformPushed_) RenderStateStack::pushMultiplied(localTransform());
  // isPointInsideArea maps the corners through this matrix, so touches are tested against what was
  // last drawn. It has to be read after the element's own transform is pushed.
  if (touchFlags & kOwnTouchNeedsHit) worldMatrix = RenderStateStack::getTopMatrix();
  const float a = color.a;
  if (premultiplyColor) {
    // Red 1 with alpha 0.5 is pushed as red 0.5 with alpha 0.5.
    RenderStateStack::pushColorMultiplied(color.r * a, color.g * a, color.b * a, a);
  } else {
    RenderStateStack::pushColorMultiplied(color.r, color.g, color.b, a);
  }
  if (blendMode == GLState::kBlendInherit) return;
  // The factors have to be read before the mode is set, since postDraw puts them back for whatever
  // is drawn next.
  savedBlendFactors = GLState::currentBlendFactors();
  GLState::setBlendMode(blendMode);
}

void BaseElement::draw() {
  preDraw();
  postDraw();
}

void BaseElement::postDraw() {
  // State popped before the loop does not reach the children, and state popped after it is
  // inherited by them. Transform and colour are chosen separately.
  const bool transformBeforeChildren = !passTransformationsToChildren;
  const bool colorBeforeChildren = !passColorToChildren;
  if (transformBeforeChildren) popOwnTransform();
  if (colorBeforeChildren) popOwnColor();
  // Slots are drawn in ascending order, so later children cover earlier ones. Touch dispatch walks
  // the other way for that reason.
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (child && child->visible) child->draw();
  }
  if (!transformBeforeChildren) popOwnTransform();
  if (!colorBeforeChildren) popOwnColor();
  if (blendMode == GLState::kBlendInherit) return;
  // After kBlendOff, restoring the factors alone would not switch blending on again.
  if (blendMode == GLState::kBlendOff) GLState::enableBlending();
  GLState::setBlendFactors(savedBlendFactors);
}

void BaseElement::popOwnTransform() {
  if (!transformPushed_) return;
  RenderStateStack::popMatrix();
  transformPushed_ = false;
}

void BaseElement::popOwnColor() { RenderStateStack::popColor(); }

// ---- Update -----------------------------------------------------------------------------

// Inline: every animated element runs it every frame.
inline void BaseElement::updateTimelines(float dt) {
  if (!activeTimelines || activeTimelines->count() == 0) return;
  const int32_t count = activeTimelines->count();
  // The count is fixed at the start, so a timeline appended during the pass waits for the next
  // frame. The second test covers a list that got shorter meanwhile.
  for (int32_t i = 0; i < count && i < activeTimelines->count(); ++i) {
    Timeline* timeline = activeTimelines->objectAtIndex(i);
    if (timeline && timeline->update(dt)) {
      // Rare: the rest of the pass keeps a list of the timelines that ended.
      updateTimelinesAfterOneEnded(dt, i, count, timeline);
      return;
    }
  }
}

// Inlined into update: most updated elements hold children, and the call was a sizeable part of
// passing through one.
[[gnu::always_inline]] inline bool BaseElement::updateChildren(float dt) {
  // An element updates the children it holds itself (a scroll container shows its content's as
  // its own, and lets the content update them), without a virtual call per child.
  bool allIdle = true;
  // The pass reaches the slots there were at its start. The slots are read straight from the
  // array, and read again after anything that can change the tree runs (a child's update, a
  // removal): it may empty or fill slots, grow the array (which moves the slots) or swap it.
  const int32_t count = children->count();
  QvObject* const* slots = children->slots();
  int32_t end = count;
  for (int32_t i = 0; i < end; ++i) {
    BaseElement* child = static_cast<BaseElement*>(slots[i]);
    if (!child) continue;
    if (child->markedForRemoval_) {
      // A marked child leaves without a last update. Its slot is only emptied, so the loop can go
      // straight on to the next index.
      removeChild(child);
    } else if (child->idle_ || !child->updateable) {
      // A child that another parent holds too is woken through that one: keep visiting it.
      allIdle = allIdle && child->idle_ && child->parent == this;
      // No outside code has run for this child, so the slots pointer is still valid and need not
      // be read again.
      continue;
    } else {
      // The child may take itself (or be taken) out of the tree while it updates: it is read
      // while still held here.
      const QvRef<BaseElement> keepAlive(child);
      child->update(dt);
      allIdle = allIdle && child->idle_ && child->parent == this;
    }
    if (!children) break;
    slots = children->slots();
    end = std::min(count, children->count());
  }
  return allIdle;
}

void BaseElement::update(float dt) {
  const uint32_t wakesBefore = wakes_;
  // Most elements of an animated tree are leaves with nothing queued: test before calling.
  if (!deferredCommands_.empty()) runDeferredCommands(dt);
  bool childrenIdle = true;
  if (children && children->count() > 0) childrenIdle = updateChildren(dt);
  if (activeTimelines && activeTimelines->count() > 0) updateTimelines(dt);
  // A wake during the update may have reached a child already passed, or this element.
  idle_ = childrenIdle && deferredCommands_.empty() && (!activeTimelines || activeTimelines->count() == 0) &&
          wakes_ == wakesBefore && updatesOnlyItsTreeOnce();
}

// An element of a derived type answers false here and so is not put to sleep, since its update may
// do work that skipping would lose.
bool BaseElement::updatesOnlyItsTree() const { return typeid(*this) == typeid(BaseElement); }

bool BaseElement::updatesOnlyItsTreeOnce() {
  // A negative value means the question has not been asked yet. The answer is kept, so the type
  // comparison is not repeated every frame.
  if (updatesOnlyItsTree_ < 0) updatesOnlyItsTree_ = updatesOnlyItsTree() ? 1 : 0;
  return updatesOnlyItsTree_ == 1;
}

void BaseElement::wake() {
  ++wakes_;
  // An idle ancestor would hide this element from updates, so the flag is cleared up to the root.
  // The walk does not stop at an element that is already awake, because one above it may still be
  // idle.
  for (BaseElement* element = this; element; element = element->parent) element->idle_ = false;
}

void BaseElement::addDeferredCommand(float interval, bool repeat, std::function<void()> callback) {
  // The interval is stored twice, as the time left and as the value a repeating command starts
  // over with. An interval of 0 runs at the next update.
  deferredCommands_.push_back({repeat, interval, interval, std::move(callback)});
  wake();
}

void BaseElement::markForRemoval() {
  markedForRemoval_ = true;
  // The removal happens in the parent's update, so an idle parent has to be woken or it would keep
  // the marked child.
  if (parent) parent->wake();
}

void BaseElement::runDeferredCommands(float dt) {
  if (deferredCommands_.empty()) return;
  // Commands added by a callback wait for the next update.
  const std::size_t count = deferredCommands_.size();
  for (std::size_t i = 0; i < count && i < deferredCommands_.size(); ++i) {
    deferredCommands_[i].remaining -= dt;
    if (deferredCommands_[i].remaining > 0) continue;
    // Copied because the callback may add commands, which can move the vector's storage and
    // destroy the function while it runs.
    const std::function<void()> callback = deferredCommands_[i].callback;
    if (callback) callback();
    // The time starts over from the full interval and the overshoot is dropped: with an interval
    // of 1, 0.1 left and a dt of 0.25, the next wait is 1 and not 0.85. The index is tested again
    // because the callback may have changed the list.
    if (i < deferredCommands_.size() && deferredCommands_[i].repeat) deferredCommands_[i].remaining = deferredCommands_[i].interval;
  }
  const auto ran = deferredCommands_.begin() + static_cast<std::ptrdiff_t>(std::min(count, deferredCommands_.size()));
  // Drops the one-shot commands whose time is up and keeps the rest in order. The range ends at
  // the commands present when the pass began; a command with interval 0 added by a callback would
  // otherwise be erased before it ever ran.
  const auto kept = std::stable_partition(deferredCommands_.begin(), ran, [](const DeferredCommand& command) {
    return command.repeat || command.remaining > 0;
  });
  deferredCommands_.erase(kept, ran);
}

void BaseElement::updateTimelinesAfterOneEnded(float dt, int32_t index, int32_t count, Timeline* ended) {
  std::vector<Timeline*> finished{ended};
  // Carries on the pass that updateTimelines began, with the same starting count. Ended timelines
  // are only collected here, because removing one now would shift the list and make the loop skip
  // its neighbour.
  for (int32_t i = index + 1; i < count && i < activeTimelines->count(); ++i) {
    Timeline* timeline = activeTimelines->objectAtIndex(i);
    if (timeline && timeline->update(dt)) finished.push_back(timeline);
  }
  // A timeline that an action played again after it finished stays listed.
  for (Timeline* timeline : finished) {
    // The position is looked up afresh, since earlier removals and the timelines' own actions may
    // have moved the entry or taken it out.
    const int32_t at = activeTimelines->indexOfObject(timeline);
    if (at >= 0 && timeline->state == TIMELINE_STOPPED) activeTimelines->removeObjectAtIndex(at);
  }
}

// ---- Copying ----------------------------------------------------------------------------

BaseElement* BaseElement::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  BaseElement* copied = BaseElement::create();
  copyPropertiesTo(copied, withChildren, withTimelines, shareActionData);
  return copied;
}

// Touch and key handlers and deferred commands are not carried over, and the copied timelines are
// not put on the target's active list.
void BaseElement::copyPropertiesTo(BaseElement* target, bool withChildren, bool withTimelines,
                                   bool shareActionData) const {
  target->visible = visible;
  target->touchFlags = touchFlags;
  target->updateable = updateable;
  qvAssign(target->name, name);
  target->x = x;
  target->y = y;
  target->drawX = drawX;
  target->drawY = drawY;
  target->width = width;
  target->height = height;
  target->rotation = rotation;
  target->rotationCenterX = rotationCenterX;
  target->rotationCenterY = rotationCenterY;
  target->scaleX = scaleX;
  target->scaleY = scaleY;
  target->skewX = skewX;
  target->skewY = skewY;
  target->color = color;
  target->translateX = translateX;
  target->translateY = translateY;
  target->anchor = anchor;
  target->parentAnchor = parentAnchor;
  target->anchorX = anchorX;
  target->anchorY = anchorY;
  target->parentAnchorX = parentAnchorX;
  target->parentAnchorY = parentAnchorY;
  target->passTransformationsToChildren = passTransformationsToChildren;
  target->passColorToChildren = passColorToChildren;
  target->passTouchEventsToAllChildren = passTouchEventsToAllChildren;
  target->blendMode = blendMode;
  target->premultiplyColor = premultiplyColor;
  target->ignoreParentTimelineCommands = ignoreParentTimelineCommands;
  target->markedForRemoval_ = markedForRemoval_;
  if (withChildren) {
    for (int32_t i = 0; i < childrenCount(); ++i) {
      if (BaseElement* child = getChild(i)) target->addChild(child->copy(true, withTimelines, shareActionData));
    }
  }
  if (withTimelines) {
    for (int32_t i = 0; i < timelinesCount(); ++i) {
      Timeline* timeline = getTimeline(i);
      if (!timeline) continue;
      Timeline* copied = timeline->copy(target, shareActionData);
      copied->delegate = timeline->delegate;
      // Timelines keep their indexes, gaps included, because playTimeline and the actions name
      // them by number. Children are packed instead: slots 0 and 2 become 0 and 1 in a target that
      // started empty.
      target->addTimelineAt(copied, i);
    }
  }
}

// ---- Actions ----------------------------------------------------------------------------

bool BaseElement::handleAction(ActionData* data) {
  if (!data) return false;
  switch (data->code) {
    case AC_SE: setEnabled(data->p1 != 0); return true;
    case AC_SV: visible = data->p1 != 0; return true;
    case AC_ST: setTouchMode(kTouchable, data->p1 != 0); return true;
    case AC_SU: updateable = data->p1 != 0; return true;
    case AC_PLT: playTimeline(actionIndex(data->p1)); return true;
    case AC_PAT:
    case AC_STT: pauseTimeline(actionIndex(data->p1)); return true;
    case AC_JTF:
      if (Timeline* timeline = getTimeline(actionIndex(data->p0))) {
        timeline->jumpToKeyFrame(actionIndex(data->p1), actionIndex(data->p2));
      }
      return true;
    case AC_D: return true;
    case AC_SAP:
      // calculateDrawPosition reads anchorX and anchorY only under a CUSTOM anchor, so the mode
      // has to change along with the values.
      anchor = CUSTOM;
      anchorX = data->p0;
      anchorY = data->p1;
      return true;
    case AC_SRC:
      rotationCenterX = data->p0;
      rotationCenterY = data->p1;
      return true;
    default: return false;
  }
}

// ---- Timelines --------------------------------------------------------------------------

void BaseElement::addTimelineAt(Timeline* timeline, int32_t index) {
  if (index < 0 || !timelines) return;
  if (timeline) timeline->owner = this;
  timelines->setObjectAtIndex(timeline, index);
}

int32_t BaseElement::addTimeline(Timeline* timeline) {
  if (!timelines) return -1;
  const int32_t index = firstEmptySlot(timelines);
  addTimelineAt(timeline, index);
  return index;
}

int32_t BaseElement::addTimelineAndPlay(Timeline* timeline) {
  const int32_t index = addTimeline(timeline);
  playTimeline(index);
  return index;
}

Timeline* BaseElement::getTimeline(int32_t index) const {
  // An index out of range and an empty slot both give null, so callers need a single test.
  if (!timelines || index < 0 || index > timelines->lastIndex) return nullptr;
  return timelines->objectAtIndex(index);
}

int32_t BaseElement::getTimelineIndex(const Timeline* timeline) const {
  if (!timeline || !timelines) return -1;
  return timelines->indexOfObject(timeline);
}

void BaseElement::playTimeline(int32_t index) {
  Timeline* timeline = getTimeline(index);
  if (!timeline) return;
  // Stopping or playing can run code that drops the timeline from the arrays, so it is held until
  // the method ends.
  QvRef<Timeline> keepAlive(timeline);
  // A running timeline starts again from its beginning; a paused one resumes.
  if (activeTimelines->containsObject(timeline) && timeline->state != TIMELINE_PAUSED) timeline->stopThroughOwner();
  timeline->play();
  // Membership is tested again because the calls above may have changed the list. A timeline
  // listed twice would be advanced twice in a frame.
  if (!activeTimelines->containsObject(timeline)) activeTimelines->addObject(timeline);
  wake();
}

void BaseElement::pauseTimeline(int32_t index) {
  if (Timeline* timeline = getTimeline(index)) timeline->pause();
}

void BaseElement::stopTimelineAt(int32_t index) {
  Timeline* timeline = getTimeline(index);
  if (timeline && activeTimelines->containsObject(timeline)) timeline->stop();
}

void BaseElement::stopTimeline(Timeline* timeline) {
  if (timeline) timeline->stop();
}

bool BaseElement::isTimelinePlaying(int32_t index) const {
  const Timeline* timeline = getTimeline(index);
  return timeline && activeTimelines->containsObject(timeline) && timeline->state == TIMELINE_PLAYING;
}

void BaseElement::removeTimelineAt(int32_t index) {
  if (!getTimeline(index)) return;
  if (isTimelinePlaying(index)) stopTimelineAt(index);
  timelines->unsetObjectAtIndex(index);
}

void BaseElement::removeTimeline(Timeline* timeline) {
  if (!timeline || !timelines) return;
  QvRef<Timeline> keepAlive(timeline);
  if (timeline->state == TIMELINE_PLAYING) timeline->stopThroughOwner();
  const int32_t index = timelines->indexOfObject(timeline);
  if (index >= 0) timelines->removeObjectAtIndex(index);
}

void BaseElement::removeAllTimelines(bool recursive) {
  const int32_t count = timelinesCount();
  // Removing by index leaves an empty slot, so the later indexes stay right while the loop counts
  // upward.
  for (int32_t i = 0; i < count; ++i) removeTimelineAt(i);
  if (!recursive) return;
  for (int32_t i = 0; i < childrenCount(); ++i) {
    if (BaseElement* child = getChild(i)) child->removeAllTimelines(true);
  }
}

void BaseElement::playAllTimelines() {
  const int32_t count = timelinesCount();
  for (int32_t i = 0; i < count; ++i) playTimeline(i);
}

void BaseElement::pauseAllTimelines() {
  const int32_t count = activeTimelinesCount();
  for (int32_t i = 0; i < count && i < activeTimelinesCount(); ++i) {
    Timeline* timeline = activeTimelines->objectAtIndex(i);
    if (timeline && timeline->state == TIMELINE_PLAYING) {
      // A position in the active list is not the timeline's index, which pauseTimeline expects, so
      // it is translated first. A timeline no longer in timelines is passed over.
      const int32_t index = getTimelineIndex(timeline);
      if (index >= 0) pauseTimeline(index);
    }
  }
}

void BaseElement::resumePausedTimelines() {
  const int32_t count = activeTimelinesCount();
  for (int32_t i = 0; i < count && i < activeTimelinesCount(); ++i) {
    Timeline* timeline = activeTimelines->objectAtIndex(i);
    // Only paused timelines may go through playTimeline here, since it would send a running one
    // back to its beginning.
    if (timeline && timeline->state == TIMELINE_PAUSED) {
      const int32_t index = getTimelineIndex(timeline);
      if (index >= 0) playTimeline(index);
    }
  }
}

void BaseElement::stopAllTimelines() {
  const int32_t count = activeTimelinesCount();
  for (int32_t i = 0; i < count && i < activeTimelinesCount(); ++i) {
    Timeline* timeline = activeTimelines->objectAtIndex(i);
    if (!timeline) continue;
    const int32_t index = getTimelineIndex(timeline);
    if (index >= 0) stopTimelineAt(index);
  }
}

void BaseElement::playTimelineRecursively(int32_t index) {
  playTimeline(index);
  // An element with no timeline at this index does nothing itself, but its children are still
  // asked.
  forEachFollowingChild(this, [index](BaseElement* child) { child->playTimelineRecursively(index); });
}

void BaseElement::pauseTimelineRecursively(int32_t index) {
  pauseTimeline(index);
  forEachFollowingChild(this, [index](BaseElement* child) { child->pauseTimelineRecursively(index); });
}

void BaseElement::stopTimelineRecursively(int32_t index) {
  stopTimelineAt(index);
  forEachFollowingChild(this, [index](BaseElement* child) { child->stopTimelineRecursively(index); });
}

void BaseElement::setTimelineLoopTypeRecursively(int32_t index, int32_t loopType) {
  if (Timeline* timeline = getTimeline(index)) timeline->setLoopType(static_cast<uint8_t>(loopType));
  forEachFollowingChild(this, [index, loopType](BaseElement* child) {
    child->setTimelineLoopTypeRecursively(index, loopType);
  });
}

// ---- Touches and keys -------------------------------------------------------------------

bool BaseElement::isPointInside(float pointX, float pointY) const {
  if (touchFlags & kHitEverywhere) return true;
  if (isPointInsideArea(drawX, drawY, drawX + width, drawY + height, pointX, pointY)) return true;
  if (touchFlags & kHitTestChildren) {
    for (int32_t i = childrenCount() - 1; i >= 0; --i) {
      const BaseElement* child = getChild(i);
      // The child needs kOwnTouchNeedsHit because preDraw records worldMatrix only for elements
      // with that flag; without it the test would use a matrix that drawing does not keep up to
      // date.
      if (child && child->hasTouchMode(kOwnTouchNeedsHit) && child->isPointInside(pointX, pointY)) return true;
    }
  }
  return false;
}

bool BaseElement::isPointInsideArea(float left, float top, float right, float bottom, float pointX,
                                    float pointY) const {
  const auto toWorld = [this](float px, float py) {
    worldMatrix.transformPoint(px, py);
    return Vector{px, py};
  };
  // The corners are taken to world space and the point is left alone, so no inverse matrix is
  // needed and a turned or skewed box works too.
  const Vector a = toWorld(left, top);
  const Vector b = toWorld(right, top);
  const Vector c = toWorld(right, bottom);
  const Vector d = toWorld(left, bottom);
  const Vector p{pointX, pointY};
  // Facing edges run in the same direction, so a point between them lies on opposite sides of the
  // two. For a box from 0 to 10 and the point (5, 5) the values are -50 and 50, which is inside;
  // for (15, 5) they are -150 and -50, which is outside. A mirrored box flips both signs and gives
  // the same answer.
  const bool betweenSides = (crossAt(a, d, p) > 0) != (crossAt(b, c, p) > 0);
  const bool betweenTopAndBottom = (crossAt(a, b, p) > 0) != (crossAt(d, c, p) > 0);
  return betweenSides && betweenTopAndBottom;
}

bool BaseElement::runOwnTouchHandler(int32_t phase, float touchX, float touchY, int32_t touchIndex) {
  const auto found = touchHandlers.find(phase);
  if (found == touchHandlers.end() || !found->second) return false;
  // A copy: the handler may replace or remove itself.
  const TouchHandler handler = found->second;
  return handler(touchX, touchY, touchIndex);
}

bool BaseElement::dispatchTouchToChildren(int32_t phase, float touchX, float touchY, int32_t touchIndex) {
  bool consumed = false;
  // Goes from the last slot to the first, against the drawing order, so the child drawn on top is
  // asked first.
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = getChild(i);
    // A child marked for removal (a popup that has just finished hiding) is gone for the player,
    // though the tree keeps it until its next update.
    if (!child || !child->hasTouchMode(kTouchable) || child->isMarkedForRemoval()) continue;
    // A handler may remove the child (a popup closing itself) while it runs.
    QvRef<BaseElement> keepAlive(child);
    bool taken = false;
    switch (phase) {
      case kTouchDown: taken = child->onTouchDown(touchX, touchY, touchIndex); break;
      case kTouchUp: taken = child->onTouchUp(touchX, touchY, touchIndex); break;
      case kTouchMove: taken = child->onTouchMove(touchX, touchY, touchIndex); break;
      default: taken = child->onTouchCancel(touchX, touchY, touchIndex); break;
    }
    if (!taken) continue;
    if (!passTouchEventsToAllChildren) return true;
    consumed = true;
  }
  return consumed;
}

bool BaseElement::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  // This limits only the element's own handler. The children are offered the touch in any case and
  // apply their own flags.
  const bool ownAllowed = hasTouchMode(kOwnTouchNeedsHit) && (touchIndex == 0 || hasTouchMode(kSecondaryTouches));
  if (ownAllowed && touchHandlers.count(kTouchDown) && isPointInside(touchX, touchY)) {
    // With passTouchEventsToAllChildren the own handler's answer does not count.
    if (runOwnTouchHandler(kTouchDown, touchX, touchY, touchIndex) && !passTouchEventsToAllChildren) return true;
  }
  return dispatchTouchToChildren(kTouchDown, touchX, touchY, touchIndex);
}

// Up, move and cancel: no hit test; the own handler first, then the children.
bool BaseElement::dispatchLaterPhase(int32_t phase, float touchX, float touchY, int32_t touchIndex) {
  bool consumed = false;
  // kOwnTouchNeedsHit is not asked for here, so a handler also receives moves and ups of touches
  // that began elsewhere. It has to remember for itself whether the touch started on it.
  const bool ownAllowed = touchIndex == 0 || hasTouchMode(kSecondaryTouches);
  if (ownAllowed && touchHandlers.count(phase) && runOwnTouchHandler(phase, touchX, touchY, touchIndex)) {
    if (!passTouchEventsToAllChildren) return true;
    consumed = true;
  }
  const bool childConsumed = dispatchTouchToChildren(phase, touchX, touchY, touchIndex);
  return childConsumed || consumed;
}

bool BaseElement::onTouchUp(float touchX, float touchY, int32_t touchIndex) {
  return dispatchLaterPhase(kTouchUp, touchX, touchY, touchIndex);
}

bool BaseElement::onTouchMove(float touchX, float touchY, int32_t touchIndex) {
  return dispatchLaterPhase(kTouchMove, touchX, touchY, touchIndex);
}

bool BaseElement::onTouchCancel(float touchX, float touchY, int32_t touchIndex) {
  return dispatchLaterPhase(kTouchCancel, touchX, touchY, touchIndex);
}

bool BaseElement::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  // Unlike touches, keys go to the children before the element's own handler, so the deepest
  // element that answers true ends the search.
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = getChild(i);
    if (!child) continue;
    QvRef<BaseElement> keepAlive(child);
    if (child->processButtonDown(event)) return true;
  }
  const auto found = keyHandlers.find(event);
  if (found == keyHandlers.end() || !found->second) return false;
  // Copied for the same reason as a touch handler: it may replace or erase its own entry while it
  // runs.
  const KeyHandler handler = found->second;
  return handler();
}
