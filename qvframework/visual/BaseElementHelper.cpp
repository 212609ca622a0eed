#include "qvframework/visual/BaseElementHelper.h"

#include <utility>

#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace BaseElementHelper {

float getAbsoluteRotation(const BaseElement* element) {
  float total = 0;
  for (const BaseElement* e = element; e; e = e->parent) total += e->rotation;
  return total;
}

ElementRect getScaledRect(const BaseElement* element) {
  float sx = 1;
  float sy = 1;
  for (const BaseElement* e = element; e; e = e->parent) {
    sx *= e->scaleX;
    sy *= e->scaleY;
  }
  const float w = element->width;
  const float h = element->height;
  return {element->drawX - (sx * w - w) / 2, element->drawY - (sy * h - h) / 2, sx * w, sy * h};
}

Vector getCenter(const BaseElement* element) {
  const ElementRect rect = getScaledRect(element);
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

bool moveTowards(float* value, float target, float speed, float dt) {
  if (*value == target) return false;
  const float step = speed * dt;
  if (*value < target) {
    *value += step;
    if (*value > target) *value = target;
  } else {
    *value -= step;
    if (*value < target) *value = target;
  }
  return *value == target;
}

int32_t setDeferredTimlineCommand(BaseElement* element, float delay, int32_t index, std::function<void(float)> command) {
  // A timeline without length finishes as it is played, before its key is ever reached: a
  // delay of 0 (or less) would silently drop the command. The shortest delay runs it at the
  // first update after the timeline is played.
  constexpr float kShortestDelay = 1e-5f;
  const float keyTime = delay > kShortestDelay ? delay : kShortestDelay;
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  const auto nothing = [](float) {};
  timeline->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_LINEAR, nothing, nothing));
  timeline->addKeyFrame(KeyFrame::makeCallback(keyTime, TRANSITION_LINEAR, nothing, std::move(command)));
  if (index >= 0 && index < element->timelinesCount()) {
    if (element->getTimeline(index)) element->removeTimelineAt(index);
    element->addTimelineAt(timeline, index);
    return index;
  }
  return element->addTimeline(timeline);
}

}  // namespace BaseElementHelper
