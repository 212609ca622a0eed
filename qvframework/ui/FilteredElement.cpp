/*
 * Builds a reduced flash animation from a loaded element tree: the root's properties go onto a new
 * animation, then copies of the chosen top-level children are added in their source order. The
 * builders differ in how they choose, by the timelines a child has or by its position.
 */
#include "qvframework/ui/FilteredElement.h"

#include "qvframework/core/ResourceLookup.h"
#include "qvframework/visual/FlashAnimation.h"

FlashAnimation* createFilteredElement(int32_t resourceId, bool shareActionData, const std::vector<int32_t>& timelines) {
  auto* source = dynamic_cast<BaseElement*>(getResource(resourceId));
  if (!source) return nullptr;
  FlashAnimation* result = FlashAnimation::create();
  source->copyPropertiesTo(result, false, true, shareActionData);
  for (int32_t i = 0; i < source->childrenCount(); ++i) {
    BaseElement* child = source->getChild(i);
    if (!child) continue;
    bool takesPart = false;
    // One match is enough: for slots 2 and 5, a child with only slot 5 is kept. Negative slots
    // match nothing.
    for (int32_t index : timelines) takesPart = takesPart || (index >= 0 && child->getTimeline(index));
    if (takesPart) result->addChild(child->copy(true, true, shareActionData));
  }
  return result;
}

FlashAnimation* createFilteredElementShared(int32_t resourceId, const std::vector<int32_t>& timelines) {
  return createFilteredElement(resourceId, true, timelines);
}

FlashAnimation* createElementKeepingChildren(int32_t resourceId, const std::vector<int32_t>& childIndices) {
  auto* source = dynamic_cast<BaseElement*>(getResource(resourceId));
  if (!source) return nullptr;
  FlashAnimation* result = FlashAnimation::create();
  source->copyPropertiesTo(result, false, true, true);
  for (int32_t i = 0; i < source->childrenCount(); ++i) {
    BaseElement* child = source->getChild(i);
    bool kept = false;
    // Positions count null children too; repeats in the list add no second copy.
    for (int32_t index : childIndices) kept = kept || index == i;
    if (child && kept) result->addChild(child->copy(true, true, true));
  }
  return result;
}
