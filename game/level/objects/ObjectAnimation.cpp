/*
 * Small helpers over an element's numbered timelines, which let an object say what follows when
 * one of them ends. chain and hideAfter both assign the timeline's single finishCallback, so the
 * later call for the same timeline replaces the earlier one. An index that has no timeline is
 * passed over there without error.
 */
#include "game/level/objects/ObjectAnimation.h"

#include "game/level/objects/ElementFiles.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"

namespace ObjectAnimation {

BaseElement* fromResource(int32_t resource) {
  BaseElement* tree = ElementFiles::tree(resource, 0);
  return tree ? tree : BaseElement::create();
}

void chain(BaseElement* element, int32_t from, int32_t to) {
  Timeline* timeline = element->getTimeline(from);
  // The timeline belongs to the element, so the element outlives the callback.
  if (timeline) timeline->finishCallback = [element, to](Timeline*) { element->playTimeline(to); };
}

void hideAfter(BaseElement* element, int32_t from) {
  Timeline* timeline = element->getTimeline(from);
  if (timeline) timeline->finishCallback = [element](Timeline*) { element->visible = false; };
}

void setLooping(BaseElement* element, int32_t index) {
  element->setTimelineLoopTypeRecursively(index, LOOP_REPLAY);
}

void restart(BaseElement* element, int32_t index) {
  element->stopAllTimelines();
  element->playTimeline(index);
}

void setOwnTimelineDelegate(BaseElement* element, TimelineDelegate* delegate) {
  // The delegate is set only on timelines present when this runs; one added later does not report
  // to it.
  for (int32_t i = 0; i < element->timelinesCount(); ++i) {
    if (Timeline* timeline = element->getTimeline(i)) timeline->delegate = delegate;
  }
}

}  // namespace ObjectAnimation
