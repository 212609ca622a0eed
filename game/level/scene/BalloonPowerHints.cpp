/*
 * Builds the markers of a balloon power and finds a place for its bomb. Hint starts its animation
 * at once and, when bound to an object, copies that object's position after each update; the end
 * of its timeline leads through timelineFinished and remove to the scene's removal queue. BombHint
 * instead plays a short delay timeline whose last key frame starts the looping marker.
 * findBombSpot is independent of both and only asks the caller's test about points.
 */
#include "game/level/scene/BalloonPowerHints.h"

#include <algorithm>
#include <cmath>

#include "game/level/scene/GameScene.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace BalloonPower {

namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// The marker animation of "tutor.pb", centred; an empty one when the file is not loaded.
FlashAnimation* makeMarker(int32_t timeline) {
  FlashAnimation* marker = createFilteredElement(Hint::kMarkerResource, true, {timeline});
  if (!marker) marker = FlashAnimation::create();
  marker->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return marker;
}

}  // namespace

Hint* Hint::create() { return qvAutorelease(new Hint()); }

// A null object puts the marker at 0, 0 and leaves it unbound. The binding is made last because
// initWithPosition clears boundObject.
Hint* Hint::initWithObject(GameScene* owner, BaseElement* object, bool loop) {
  if (!initWithPosition(owner, object ? object->x : 0, object ? object->y : 0, loop)) return nullptr;
  qvAssign(boundObject, object);
  return this;
}

Hint* Hint::initWithPosition(GameScene* owner, float px, float py, bool loop) {
  if (!BaseElement::init()) return nullptr;
  scene = owner;
  qvClear(boundObject);
  marker = makeMarker(kMarkerTimeline);
  setAnchors(CENTER, kNoParentAnchor);
  // The loop type is set before playing; without the loop, the end of the timeline reaches
  // timelineFinished and the hint removes itself.
  if (loop) marker->setTimelineLoopTypeRecursively(kMarkerTimeline, LOOP_REPLAY);
  marker->playTimeline(kMarkerTimeline);
  marker->setTimelinesDelegate(this);
  addChild(marker);
  setPosition(px, py);
  return this;
}

void Hint::dealloc() {
  qvClear(boundObject);
  BaseElement::dealloc();
}

void Hint::remove() {
  if (scene) scene->scheduleElementRemoval(this);
}

void Hint::update(float dt) {
  BaseElement::update(dt);
  if (boundObject) setPosition(boundObject->x, boundObject->y);
}

void Hint::timelineFinished(Timeline*) { remove(); }

BombHint* BombHint::create() { return qvAutorelease(new BombHint()); }

BombHint* BombHint::initWith(GameScene*, Vector position, bool) {
  if (!BaseElement::init()) return nullptr;
  setAnchors(CENTER, kNoParentAnchor);
  setPosition(position.x, position.y);
  marker = makeMarker(kMarkerTimeline);
  marker->setTimelineLoopTypeRecursively(kMarkerTimeline, LOOP_REPLAY);
  // Nothing at first; the marker's loop starts when the delay is over.
  Timeline* delay = Timeline::createWithMaxKeyFrames(2);
  delay->loopCount = 0;
  delay->addKeyFrame(KeyFrame::makeCallback(0.0f, TRANSITION_IMMEDIATE, nullptr, nullptr));
  // The callback captures this local pointer, not the hint, so it depends only on the marker that
  // owns the delay timeline.
  FlashAnimation* shown = marker;
  delay->addKeyFrame(KeyFrame::makeCallback(kShowDelay, TRANSITION_LINEAR, nullptr,
                                            [shown](float) { shown->playTimeline(kMarkerTimeline); }));
  marker->addTimelineAndPlay(delay);
  addChild(marker);
  return this;
}

bool findBombSpot(Vector designSize, const std::function<bool(Vector)>& canPlace, Vector& spot) {
  const Vector centre{designSize.x / 2, designSize.y / 2};
  if (canPlace(centre)) {
    spot = centre;
    return true;
  }
  // For a 320 x 480 area outer is 160 and ringStep 32, so the rings have radii 32, 64, 96 and 128;
  // 160 fails the strict comparison. With 12 angles per ring that makes at most 49 tests, centre
  // included, and spot is left untouched when all fail.
  const float outer = std::min(designSize.x / 2, designSize.y / 2);
  const float ringStep = outer / 5;
  for (int32_t ring = 1; static_cast<float>(ring) * ringStep < outer; ++ring) {
    const float radius = static_cast<float>(ring) * ringStep;
    for (int32_t degrees = 0; degrees < 360; degrees += 30) {
      const float angle = static_cast<float>(degrees) * kRadiansPerDegree;
      const Vector point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
      if (!canPlace(point)) continue;
      spot = point;
      return true;
    }
  }
  return false;
}

}  // namespace BalloonPower
