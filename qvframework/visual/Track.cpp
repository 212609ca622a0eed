/*
 * Moves a track through the segments between its key frames, writing eased values to the owner's
 * property or to floats behind pointers, or passing them to callbacks; an action track fires lists
 * of actions instead. After reset has worked out the span from start to end, each frame's step
 * goes to updateInterpolated or updateAction, which wait until the timeline's time enters that
 * span. A segment counts remaining down; at its key frame the delegate is told and the next
 * segment begins. Time beyond the key travels in overshoot, so starting a segment and updating
 * call each other until the step is used up.
 */
#include "qvframework/visual/Track.h"

#include <cmath>

#include "qvframework/visual/Action.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Number of float components of the element property a track type moves.
int componentsOf(uint8_t type) {
  // Zero marks the types that move no owner property: init derives movesOwnerProperty from it, and
  // captureStartValues and computeDelta skip the property on it.
  switch (type) {
    case TRACK_POSITION:
    case TRACK_SCALE:
    case TRACK_SKEW:
      return 2;
    case TRACK_ROTATION:
      return 1;
    case TRACK_COLOR:
      return 4;
    default:
      return 0;
  }
}

// Fills only as many floats as componentsOf gives and leaves the rest of out untouched. Stale
// entries do no harm when all four are interpolated, because writeProperty takes the same number
// for the type.
void readProperty(const BaseElement* e, uint8_t type, float* out) {
  switch (type) {
    case TRACK_POSITION: out[0] = e->x; out[1] = e->y; break;
    case TRACK_SCALE: out[0] = e->scaleX; out[1] = e->scaleY; break;
    case TRACK_ROTATION: out[0] = e->rotation; break;
    case TRACK_COLOR: out[0] = e->color.r; out[1] = e->color.g; out[2] = e->color.b; out[3] = e->color.a; break;
    case TRACK_SKEW: out[0] = e->skewX; out[1] = e->skewY; break;
    default: break;
  }
}

}  // namespace

Track* Track::init(Timeline* owningTimeline, uint8_t trackType) {
  QvObject::init();
  timeline = owningTimeline;
  type = trackType;
  movesOwnerProperty = componentsOf(type) > 0;
  active = false;
  relative = false;
  currentIndex = -1;
  keyFrames.clear();
  // Made once: a second init clears the key frames but goes on using the array already there.
  if (type == TRACK_ACTION && !actionLists) actionLists = QvArray<QvArrayBase>::newArray();
  return this;
}

void Track::dealloc() {
  qvClear(actionLists);
  QvObject::dealloc();
}

// Writing past the end fills the gap with default key frames: index 3 on an empty track gives
// four. Growing may move the vector's storage, so a pointer from keyFrameAt must not be kept
// across this call. The span in start and end stays as it was until reset.
void Track::setKeyFrame(const KeyFrame& key, int32_t index) {
  if (index < 0) return;
  if (index >= keyFrameCount()) keyFrames.resize(static_cast<std::size_t>(index) + 1);
  keyFrames[static_cast<std::size_t>(index)] = key;
  if (actionLists && key.actions) actionLists->addObject(key.actions);
}

KeyFrame* Track::keyFrameAt(int32_t index) {
  if (index < 0 || index >= keyFrameCount()) return nullptr;
  return &keyFrames[static_cast<std::size_t>(index)];
}

// Read afresh at each decision rather than stored, so a change of direction counts only once the
// running segment ends.
bool Track::reversed() const { return timeline && timeline->reverse; }

void Track::applyKeyFrame(int32_t index) {
  const KeyFrame* key = keyFrameAt(index);
  if (!key) return;
  BaseElement* owner = timeline ? timeline->owner : nullptr;
  switch (type) {
    case TRACK_SKEW:
      if (relative) return;
      [[fallthrough]];
    case TRACK_POSITION:
    case TRACK_SCALE:
    case TRACK_ROTATION:
    case TRACK_COLOR: {
      if (!owner) return;
      float values[4];
      // In startSegment this runs before the property is read again, so startValues still belongs
      // to the previous segment: a start x of 100 and a key value of 20 write 120.
      if (relative) {
        for (int i = 0; i < 4; ++i) values[i] = key->values[i] + startValues.values[i];
      } else {
        // Adding zero turns a key's -0 into the +0 the property has always been given.
        for (int i = 0; i < 4; ++i) values[i] = key->values[i] + 0.0f;
      }
      writeProperty(owner, type, values);
      break;
    }
    case TRACK_FLOAT_POINTERS:
      if (relative) return;
      // Entries 2 and 3 of values belong to pointers 0 and 1. The pointers are kept in startValues
      // so that captureStartValues and the frame updates reach the same floats; a null pointer is
      // skipped.
      for (int i = 0; i < 2; ++i) {
        startValues.pointers[i] = key->pointers[i];
        if (key->pointers[i]) *key->pointers[i] = key->values[2 + i];
      }
      break;
    case TRACK_ACTION: {
      // The actions may play or stop timelines, this one included; keep the list alive.
      QvRef<QvArray<Action>> actions(key->actions);
      if (!actions) return;
      // An action may change this track's key frames, so key is not read again once the loop has
      // begun.
      for (Action* action : *actions) {
        if (action && action->target && action->data) action->target->handleAction(action->data);
      }
      break;
    }
    case TRACK_CALLBACK:
      // The number the progress callback counts from in the segment starting here;
      // captureStartValues leaves it alone for this type.
      startValues.values[2] = key->values[2];
      startValues.reachCount = key->reachCount;
      break;
    default:
      break;
  }
}

// For pointer tracks applyKeyFrame must have run first, since it stores the pointers read here.
void Track::captureStartValues() {
  if (type == TRACK_FLOAT_POINTERS) {
    for (int i = 0; i < 2; ++i) {
      if (startValues.pointers[i]) startValues.values[2 + i] = *startValues.pointers[i];
    }
    return;
  }
  BaseElement* owner = timeline ? timeline->owner : nullptr;
  if (owner && componentsOf(type) > 0) readProperty(owner, type, startValues.values);
}

void Track::computeDelta(int32_t to) {
  const KeyFrame* key = keyFrameAt(to);
  if (!key) return;
  if (type == TRACK_FLOAT_POINTERS) {
    for (int i = 0; i < 2; ++i) {
      delta.pointers[i] = key->pointers[i];
      // The distance from the float's present value: at 3 with a target of 10 it is 7, so at half
      // progress the track writes 3 + 0.5 * 7 = 6.5.
      if (key->pointers[i]) delta.values[2 + i] = key->values[2 + i] - *key->pointers[i];
    }
  } else if (type == TRACK_CALLBACK) {
    // The key's values are taken as the change itself, not as an end point: a start of 2 and a
    // target value of 6 report 5 at half progress.
    for (int i = 0; i < 4; ++i) delta.values[i] = key->values[i];
  } else {
    BaseElement* owner = timeline ? timeline->owner : nullptr;
    const int components = componentsOf(type);
    if (!owner || components == 0) return;
    float current[4] = {0, 0, 0, 0};
    readProperty(owner, type, current);
    for (int i = 0; i < components; ++i) delta.values[i] = key->values[i] - current[i];
  }
}

void Track::startSegment(int32_t from, int32_t to, float duration) {
  remaining = duration;
  elapsed = 0;
  // Applied before the start values are read, so that the segment sets out from what this key has
  // just written.
  applyKeyFrame(from);
  BaseElement* owner = timeline ? timeline->owner : nullptr;
  const KeyFrame* target = keyFrameAt(to);
  if (movesOwnerProperty && owner && target) {
    // The property read once: the delta is taken from the start values just read.
    readProperty(owner, type, startValues.values);
    const int components = componentsOf(type);
    for (int i = 0; i < components; ++i) delta.values[i] = target->values[i] - startValues.values[i];
  } else {
    captureStartValues();
    computeDelta(to);
  }
  // The nested update may finish this segment and start further ones. Clearing overshoot after it
  // returns also drops whatever was left beyond the last key.
  if (overshoot > 0) {
    updateInterpolated(overshoot);
    overshoot = 0;
  }
}

void Track::reset() {
  active = false;
  const int32_t count = keyFrameCount();
  if (count == 0) {
    start = end = 0;
    return;
  }
  // Key 0's time is a delay before the first segment, so it counts in both bounds: times 0.5, 1
  // and 2 give a start of 0.5 and an end of 3.5.
  start = keyFrames[0].time;
  end = 0;
  for (const KeyFrame& key : keyFrames) end += key.time;
  // Starting the first segment applies key 0 again; only actions would notice the second time.
  if (type == TRACK_ACTION) applyKeyFrame(0);
  if (count >= 2) {
    startSegment(0, 1, keyFrames[1].time);
  } else {
    startSegment(0, 0, 0);
  }
}

void Track::updateInterpolated(float dt) {
  // Most frames fall inside a continuous segment of a property track: the same steps as below,
  // without the tests that only the other cases need.
  BaseElement* owner = timeline ? timeline->owner : nullptr;
  // A currentIndex of -1 turns into a huge unsigned number and fails the size test, so one
  // comparison covers both bounds. A time quantum needs the rounding of the general path.
  if (active && movesOwnerProperty && owner && timeline->timeQuantum == 0 &&
      static_cast<std::size_t>(currentIndex) < keyFrames.size()) {
    remaining -= dt;
    elapsed += dt;
    writeEasedValue(owner);
    if (static_cast<double>(remaining) <= kEndEpsilon) endSegment();
    return;
  }
  updateInterpolatedInGeneral(dt);
}

void Track::updateInterpolatedInGeneral(float dt) {
  const int32_t count = keyFrameCount();
  if (!timeline || count == 0) return;
  const float now = timeline->time;
  if (!active) {
    if (start <= now && now <= end) {
      // Set before startSegment, whose nested update must find the track active to spend the
      // overshoot. Entering at 0.6 with a start of 0.5 leaves 0.1 to catch up.
      active = true;
      if (!reversed()) {
        overshoot = now - start;
        if (count < 2) {
          currentIndex = 0;
          startSegment(0, 0, 0);
        } else {
          currentIndex = 1;
          startSegment(0, 1, keyFrames[1].time);
        }
      } else {
        overshoot = end - now;
        if (count < 2) {
          currentIndex = 0;
          startSegment(0, 0, 0);
        } else {
          currentIndex = count - 2;
          // The length between two keys is stored in the later one, so a backward run takes the
          // time of the key it leaves.
          startSegment(count - 1, count - 2, keyFrames[static_cast<std::size_t>(count - 1)].time);
        }
      }
    }
    return;
  }

  remaining -= dt;
  elapsed += dt;
  float easedElapsed = elapsed;
  float easedRemaining = remaining;
  const float quantum = timeline->timeQuantum;
  if (quantum != 0) {
    // Rounds elapsed down to a whole step and gives the difference to the remaining time, so their
    // sum stays the segment's length: with a quantum of 0.25, 0.6 elapsed and 0.4 remaining become
    // 0.5 and 0.5.
    easedElapsed = quantum * std::floor(elapsed / quantum);
    easedRemaining = remaining + (elapsed - easedElapsed);
  }
  const KeyFrame* target = keyFrameAt(currentIndex);
  if (!target) return;
  const float p = easeTransition(easedElapsed, easedRemaining, target->transition);

  if (type == TRACK_FLOAT_POINTERS) {
    for (int i = 0; i < 2; ++i) {
      if (startValues.pointers[i]) *startValues.pointers[i] = startValues.values[2 + i] + p * delta.values[2 + i];
    }
  } else if (type == TRACK_CALLBACK) {
    const KeyFrameCallback progress = target->progress;
    if (progress) progress(startValues.values[2] + p * delta.values[2]);
  } else if (componentsOf(type) > 0) {
    BaseElement* owner = timeline->owner;
    if (owner) {
      float values[4];
      for (int i = 0; i < 4; ++i) values[i] = startValues.values[i] + p * delta.values[i];
      writeProperty(owner, type, values);
    }
  }

  // Tests the true remaining time, not the rounded one, so a quantum does not delay the key frame.
  if (static_cast<double>(remaining) <= kEndEpsilon) endSegment();
}

// The segment reached its key frame: tell the delegate, then move on to the next segment
// (carrying the overshoot) or stop at the end of the track.
void Track::endSegment() {
  const int32_t index = currentIndex;
  if (!keyFrameAt(index)) {
    active = false;
    return;
  }
  if (timeline->delegate) timeline->delegate->timelineReachedKeyFrame(timeline, keyFrameAt(index), index);
  if (type == TRACK_CALLBACK) {
    // Looked up again because the delegate may have changed the key frames. The callback is copied
    // out before it runs, as it may do the same.
    if (KeyFrame* key = keyFrameAt(index)) {
      const int32_t reached = ++key->reachCount;
      const KeyFrameCallback callback = key->reached;
      if (callback) callback(static_cast<float>(reached));
    }
  }
  // With 0.1 left, a step of 0.25 carries 0.15 onward. If a sliver within the end tolerance is
  // still left, this is negative and startSegment ignores it.
  overshoot = -remaining;
  const int32_t count = keyFrameCount();
  // The last key ends a forward run and key 0 a backward one; a single key is both.
  if (index == count - 1 || index == 0) {
    applyKeyFrame(index);
    active = false;
  } else if (reversed()) {
    currentIndex = index - 1;
    startSegment(index, index - 1, keyFrames[static_cast<std::size_t>(index)].time);
  } else {
    currentIndex = index + 1;
    startSegment(index, index + 1, keyFrames[static_cast<std::size_t>(index) + 1].time);
  }
}

// The action counterpart of startSegment. Spending the overshoot can fire more keys in the same
// frame: with keys 0.1 apart and 0.25 to catch up, key 0 is followed at once by keys 1 and 2.
void Track::fireKeyFrame(int32_t index, float remainingTime) {
  remaining = remainingTime;
  applyKeyFrame(index);
  if (overshoot > 0) {
    updateAction(overshoot);
    overshoot = 0;
  }
}

void Track::updateAction(float dt) {
  const int32_t count = keyFrameCount();
  if (!timeline || count == 0) return;
  const float now = timeline->time;
  if (!active) {
    // Tested against the whole frame step, so a short track inside one step still fires.
    if (!reversed()) {
      // The time before this step is now - dt. With start and end both 1.0, a step from 0.9 to 1.1
      // passes this test, though neither moment lies inside the span.
      if (now - dt > end || now < start) return;
    } else {
      if (now + dt < start || now > end) return;
    }
    // A single key has no segment to wait for: it fires without making the track active and
    // without a call to the delegate.
    if (count < 2) {
      fireKeyFrame(0, 0);
      return;
    }
    active = true;
    if (!reversed()) {
      overshoot = now - start;
      currentIndex = 1;
      fireKeyFrame(0, keyFrames[1].time);
    } else {
      overshoot = end - now;
      currentIndex = count - 2;
      fireKeyFrame(count - 1, keyFrames[static_cast<std::size_t>(count - 1)].time);
    }
    return;
  }

  remaining -= dt;
  if (static_cast<double>(remaining) > kEndEpsilon) return;
  const int32_t index = currentIndex;
  if (!keyFrameAt(index)) {
    active = false;
    return;
  }
  if (timeline->delegate) timeline->delegate->timelineReachedKeyFrame(timeline, keyFrameAt(index), index);
  overshoot = -remaining;
  if (index == count - 1 || index == 0) {
    applyKeyFrame(index);
    active = false;
  } else if (reversed()) {
    // Moved on before firing, because the nested updateAction reads currentIndex to find the key
    // it is heading for.
    currentIndex = index - 1;
    fireKeyFrame(index, keyFrames[static_cast<std::size_t>(index)].time);
  } else {
    currentIndex = index + 1;
    fireKeyFrame(index, keyFrames[static_cast<std::size_t>(index) + 1].time);
  }
}
