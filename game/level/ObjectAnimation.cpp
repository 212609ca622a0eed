/*
 * Small helpers that build an element tree from a resource and steer its timelines: play one after
 * another, hide at the end, loop or start over. The two finish helpers share the timeline's single
 * callback slot, so the later call on a timeline replaces the earlier one.
 */
#include "game/level/ObjectAnimation.h"

#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"

namespace ObjectAnimation {

// Falls back to a plain empty element when the application, its resource manager or the resource
// is absent, so callers can go on without a check.
BaseElement* fromResource(int32_t resource) {
  QvF::Application* app = QvF::Application::existingInstance();
  BaseElement* tree = nullptr;
  if (app && app->resourceMgr && app->resourceMgr->hasResource(resource)) tree = createElementFromResource(resource, 0);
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

void playOneOf(int32_t firstId, int32_t count) {
  // The ids must be consecutive. The number is drawn before the service is checked, so a silent
  // run uses up a draw too.
  const int32_t id = firstId + static_cast<int32_t>(QvF::Random::uniform(static_cast<uint32_t>(count)));
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(id, 0, 1.0f);
}

}  // namespace ObjectAnimation
