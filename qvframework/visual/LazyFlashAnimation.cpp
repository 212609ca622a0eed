#include "qvframework/visual/LazyFlashAnimation.h"

#include "qvframework/core/ResourceLookup.h"
#include "qvframework/visual/Timeline.h"

namespace {

BaseElement* sourceTree(int32_t resourceId) { return dynamic_cast<BaseElement*>(getResource(resourceId)); }

bool hasAnyTimeline(const BaseElement* element, const std::vector<int32_t>& indices) {
  for (int32_t index : indices) {
    if (index >= 0 && element->BaseElement::getTimeline(index)) return true;
  }
  return false;
}

}  // namespace

LazyFlashAnimation* LazyFlashAnimation::create() {
  auto* animation = new LazyFlashAnimation();
  animation->init();
  return qvAutorelease(animation);
}

LazyFlashAnimation* LazyFlashAnimation::createFromResourceWithTimelines(int32_t resourceId,
                                                                        const std::vector<int32_t>& timelines) {
  BaseElement* source = sourceTree(resourceId);
  if (!source) return nullptr;
  LazyFlashAnimation* animation = create();
  animation->resourceId_ = resourceId;
  source->copyPropertiesTo(animation, false, false, true);
  for (int32_t i = 0; i < source->childrenCount(); ++i) {
    BaseElement* child = source->getChild(i);
    if (child && hasAnyTimeline(child, timelines)) animation->addChild(child->copy(false, false, true));
  }
  return animation;
}

void LazyFlashAnimation::loadTimeline(int32_t index, BaseElement* target, BaseElement* source) {
  if (index < 0 || !target || !source) return;
  // Only an empty slot is filled: slots load in any order, so a longer list may still have a
  // hole at index.
  Timeline* original = source->BaseElement::getTimeline(index);
  if (original && !target->BaseElement::getTimeline(index)) {
    Timeline* copied = original->copy(target, true);
    copied->delegate = original->delegate;
    target->addTimelineAt(copied, index);
  }
  // The children are matched by name once, from the animation itself (a child's copy has no
  // subtree of its own to match).
  if (target != this) return;
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    if (!child || !child->name) continue;
    BaseElement* match = source->getChildWithName(child->name);
    if (match && match->timelinesCount() > index) loadTimeline(index, child, match);
  }
}

void LazyFlashAnimation::ensureTimeline(int32_t index) {
  if (index < 0 || BaseElement::getTimeline(index)) return;
  loadTimeline(index, this, sourceTree(resourceId_));
  if (Timeline* loaded = BaseElement::getTimeline(index)) loaded->delegate = timelinesDelegate_;
}

void LazyFlashAnimation::playTimeline(int32_t index) {
  ensureTimeline(index);
  FlashAnimation::playTimeline(index);
}

Timeline* LazyFlashAnimation::getTimeline(int32_t index) const {
  // Asking for a timeline loads it: the cache is invisible to the caller.
  const_cast<LazyFlashAnimation*>(this)->ensureTimeline(index);
  return BaseElement::getTimeline(index);
}

void LazyFlashAnimation::setTimelinesDelegate(TimelineDelegate* delegate) {
  timelinesDelegate_ = delegate;
  FlashAnimation::setTimelinesDelegate(delegate);
}
