/*
 * Gives creatures their element trees, timeline callbacks and sounds. Picture and sound helpers
 * check for the application and the manager they need first, so they also work when either is
 * absent.
 */
#include "game/level/CreatureSupport.h"

#include "qvframework/app/Application.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"

namespace CreatureSupport {

BaseElement* elementOrPlain(int32_t resource) {
  QvF::Application* app = QvF::Application::existingInstance();
  if (app && app->resourceMgr && app->resourceMgr->hasResource(resource)) {
    // A loaded resource can still yield no tree; the plain element below covers that too, so
    // callers get an element either way.
    if (BaseElement* tree = createElementFromResource(resource, 0)) return tree;
  }
  return BaseElement::create();
}

void setOwnTimelineDelegate(BaseElement* element, TimelineDelegate* delegate) {
  for (int32_t i = 0; i < element->timelinesCount(); ++i) {
    // A timeline slot may be empty, hence the check.
    if (Timeline* timeline = element->getTimeline(i)) timeline->delegate = delegate;
  }
}

void playSound(int32_t id) {
  QvF::Application* app = QvF::Application::existingInstance();
  if (app && app->soundMgr) app->soundMgr->playSound(id, 0, 1.0f);
}

void playOneOfTwo(int32_t firstId) { playSound(firstId + static_cast<int32_t>(QvF::Random::uniform(2))); }

}  // namespace CreatureSupport
