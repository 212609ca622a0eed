/*
 * Spreads the root's play, pause and stop commands to its children, so that one timeline index
 * drives the whole tree. Each command runs on the root first and then goes down through the
 * recursive calls, except to children that ignore their parent's timeline commands. Drawing can
 * wrap the tree in one quad batch.
 */
#include "qvframework/visual/FlashAnimation.h"

#include <typeinfo>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

// The exact type is compared, so a subclass gets false here unless it overrides this itself.
bool FlashAnimation::updatesOnlyItsTree() const { return typeid(*this) == typeid(FlashAnimation); }

FlashAnimation* FlashAnimation::create() {
  auto* animation = new FlashAnimation();
  animation->init();
  return qvAutorelease(animation);
}

template <class Fn>
void FlashAnimation::forEachFollowingChild(Fn fn) {
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (child && !child->ignoreParentTimelineCommands) fn(child);
  }
}

void FlashAnimation::draw() {
  // Inside a batch that is already open the tree just joins it; ending it here would close the
  // outer batch early.
  if (!batchDrawing || isQuadBatching()) {
    BaseElement::draw();
    return;
  }
  beginQuadBatch();
  BaseElement::draw();
  endQuadBatch();
}

void FlashAnimation::playTimeline(int32_t index) {
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    // Only an empty slot within the child's list hides it: with index 1, a child with three slots
    // and none filled at 1 is hidden, while a child with one slot stays as it was. Children that
    // ignore the parent's commands are hidden too.
    if (child && child->timelinesCount() > index && !child->getTimeline(index)) child->visible = false;
  }
  BaseElement::playTimeline(index);
  forEachFollowingChild([index](BaseElement* child) { child->playTimelineRecursively(index); });
}

void FlashAnimation::pauseTimeline(int32_t index) {
  BaseElement::pauseTimeline(index);
  forEachFollowingChild([index](BaseElement* child) { child->pauseTimelineRecursively(index); });
}

void FlashAnimation::stopTimelineAt(int32_t index) {
  BaseElement::stopTimelineAt(index);
  forEachFollowingChild([index](BaseElement* child) { child->stopTimelineRecursively(index); });
}

BaseElement* FlashAnimation::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  FlashAnimation* copied = create();
  copyPropertiesTo(copied, withChildren, withTimelines, shareActionData);
  copied->batchDrawing = batchDrawing;
  return copied;
}

void FlashAnimation::setTimelinesDelegate(TimelineDelegate* delegate) {
  for (int32_t i = 0; i < timelinesCount(); ++i) {
    if (Timeline* timeline = getTimeline(i)) timeline->delegate = delegate;
  }
}

void FlashAnimation::showTimelineStart(int32_t index) {
  stopAllTimelines();
  // A negative index therefore only stops what is running.
  if (index < 0) return;
  playTimeline(index);
  stopTimelineAt(index);
}

void FlashAnimation::replaceChildImage(const QvString* childName, int32_t a, int32_t b) {
  BaseElement* found = getChildWithName(childName);
  if (!found || !found->parent) return;
  BaseElement* parentElement = found->parent;
  // The slot is looked up while the old element is still in it.
  const int32_t index = parentElement->getChildren()->indexOfObject(found);
  if (index < 0) return;
  Image* replacement = Image::createWithResIDQuad(a | b);
  found->copyPropertiesTo(replacement, true, true, false);
  // The copied size is the old element's; an image keeps the size of its own quad.
  replacement->setDrawQuad(imageQuadIndex(a | b));
  // Removal empties the slot without shifting later children, so the replacement lands at the same
  // index and the drawing order holds.
  parentElement->removeChildAt(index);
  parentElement->addChildAt(replacement, index);
}
