/*
 * Builds, runs and copies key-frame timelines. Key frames are stored in one track per type,
 * created on demand, and play resets the tracks to measure the length before starting at 0. The
 * inline update moves the time and comes to updateFrom when a track needs its full update or the
 * pass has ended; endOfPass then turns back, wraps round or stops. Actions and finish callbacks
 * can restart or release the timeline, so it holds a reference to itself around them and checks
 * its state again afterwards.
 */
#include "qvframework/visual/Timeline.h"

#include <algorithm>

#include "qvframework/visual/Action.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Track.h"

namespace {

QvArray<Action>* copyActions(const QvArray<Action>* actions, BaseElement* target, bool share) {
  auto* copied = new QvArray<Action>();
  copied->initWithCapacity(actions->count());
  for (Action* action : *actions) {
    // Null entries are dropped, so the copy can be shorter than the source.
    if (action) copied->addObject(Action::copyForTarget(target, action->data, share));
  }
  return qvAutorelease(copied);
}

}  // namespace

Timeline* Timeline::create() { return qvAutorelease(new Timeline()); }

Timeline* Timeline::createWithMaxKeyFrames(int32_t maxKeys) {
  return qvAutorelease((new Timeline())->initWithMaxKeyFrames(maxKeys));
}

Timeline* Timeline::initWithMaxKeyFrames(int32_t maxKeys) {
  QvObject::init();
  maxKeyFrames = maxKeys;
  time = 0;
  length = 0;
  state = TIMELINE_STOPPED;
  loopCount = -1;
  loopType = LOOP_NONE;
  return this;
}

void Timeline::dealloc() {
  // presentTracks repeats the pointers cleared below, so its count goes to zero first.
  presentTrackCount = 0;
  for (Track*& track : tracks) qvClear(track);
  QvObject::dealloc();
}

void Timeline::addKeyFrame(const KeyFrame& key) {
  const Track* track = getTrack(key.trackType);
  // The current count is the next free index. A missing track counts as 0 and is created by
  // setKeyFrame, which also ignores an unknown type.
  setKeyFrame(key, track ? track->keyFrameCount() : 0);
}

void Timeline::addKeyFrame(float time, uint32_t typeWord, float v0, float v1, float v2, float v3) {
  addKeyFrame(KeyFrame::make(time, typeWord, v0, v1, v2, v3));
}

void Timeline::setKeyFrame(const KeyFrame& key, int32_t index) {
  if (key.trackType >= TRACK_TYPE_COUNT || index < 0) return;
  Track*& track = tracks[key.trackType];
  if (!track) {
    track = (new Track())->init(this, key.trackType);
    // Rebuilt from the start rather than appended to, which keeps type order: adding type 1 after
    // type 3 gives 1, 3.
    presentTrackCount = 0;
    for (Track* present : tracks) {
      if (present) presentTracks[presentTrackCount++] = present;
    }
  }
  track->setKeyFrame(key, index);
}

Track* Timeline::getTrack(int32_t type) const {
  if (type < 0 || type >= TRACK_TYPE_COUNT) return nullptr;
  return tracks[type];
}

float Timeline::calculateLength() {
  float longest = 0;
  for (Track* track : tracks) {
    if (!track) continue;
    track->reset();
    // The end is read after the reset. Without tracks the length stays 0.
    longest = std::max(longest, track->end);
  }
  return longest;
}

void Timeline::play() {
  // Playing again while already playing also restarts and measures again. The loop count is not
  // restored: a run that counted it down to 0 leaves it at 0.
  if (state != TIMELINE_PAUSED) {
    state = TIMELINE_PLAYING;
    time = 0;
    reverse = false;
    length = calculateLength();
  } else {
    state = TIMELINE_PLAYING;
  }
  // Applies the starting values at once. A timeline of length 0 without a loop already finishes
  // and notifies inside this call.
  update(0);
}

void Timeline::pause() { state = TIMELINE_PAUSED; }

void Timeline::stop() {
  state = TIMELINE_STOPPED;
  deactivateTracks();
}

void Timeline::deactivateTracks() {
  for (int32_t i = 0; i < presentTrackCount; ++i) presentTracks[i]->active = false;
}

void Timeline::endOfPass() {
  if (loopType == LOOP_PING_PONG) {
    if (!reverse) {
      // Mirrors the overshoot: at length 2, time 2.1 becomes 1.9. The lower bound catches a step
      // longer than a whole pass.
      time = std::max(0.0f, length - (time - length));
      reverse = true;
      return;
    }
    // Counted on the way back only, so one loop is there and back. Counts of 0 and -1 are not
    // decremented and keep running.
    if (loopCount >= 1 && --loopCount == 0) {
      stopThroughOwner();
      notifyFinished();
      // Restarted by whoever was told: leave the new run alone.
      if (state != TIMELINE_STOPPED) return;
    }
    time = std::min(length, -time);
    reverse = false;
    return;
  }

  if (loopType == LOOP_REPLAY) {
    if (loopCount >= 1 && --loopCount == 0) {
      // Stopped before notifying, so that a callback can call play and the check after it can tell
      // the new run from the old.
      stop();
      notifyFinished();
      if (state != TIMELINE_STOPPED) return;
    }
    if (loopCount != 0) {
      for (Track* track : tracks) {
        if (track) track->reset();
      }
    }
    // Carries the overshoot into the next pass: at length 2, time 2.1 becomes 0.1.
    time = std::min(length, time - length);
    return;
  }
  // No loop (and any unknown loop type): one pass.
  stop();
  notifyFinished();
}

bool Timeline::updateFrom(int32_t firstTrack, float dt) {
  QvRef<Timeline> keepAlive(this);
  // Tracks before firstTrack were already stepped by update and would otherwise move twice. If
  // none is left, just the end of the pass is handled.
  for (int32_t i = firstTrack; i < presentTrackCount; ++i) {
    Track* track = presentTracks[i];
    if (track->type == TRACK_ACTION) {
      track->updateAction(dt);
    } else {
      track->updateInterpolated(dt);
    }
  }
  if (passEnded()) endOfPass();
  return state == TIMELINE_STOPPED;
}

void Timeline::jumpToKeyFrame(int32_t trackType, int32_t keyIndex) {
  if (state == TIMELINE_STOPPED) state = TIMELINE_PAUSED;
  const Track* track = getTrack(trackType);
  if (!track || keyIndex < 0 || track->keyFrameCount() == 0) return;
  // An index past the end means the last key frame. Key times are durations and are summed: 0, 0.5
  // and 1 put index 2 at 1.5.
  const int32_t last = std::min(keyIndex, track->keyFrameCount() - 1);
  float target = 0;
  for (int32_t i = 0; i <= last; ++i) target += track->keyFrames[static_cast<std::size_t>(i)].time;
  update(target - time);
}

void Timeline::stopThroughOwner() {
  if (owner) owner->stopTimelineAt(owner->getTimelineIndex(this));
  // Without an owner, or when the owner does not list it, the timeline stops itself.
  if (state != TIMELINE_STOPPED) stop();
}

void Timeline::notifyFinished() {
  QvRef<Timeline> keepAlive(this);
  if (delegate) delegate->timelineFinished(this);
  if (finishCallback) {
    // Called through a copy, since the callback may replace or clear finishCallback while it runs.
    const auto callback = finishCallback;
    callback(this);
  }
}

Timeline* Timeline::copy(BaseElement* target, bool shareActionData) const {
  // The copy starts stopped with an endless loop count; the source's loop count, owner, delegate
  // and finish callback are not carried over.
  Timeline* copied = createWithMaxKeyFrames(maxKeyFrames);
  copied->timeQuantum = timeQuantum;
  copied->loopType = loopType;
  for (int type = 0; type < TRACK_TYPE_COUNT; ++type) {
    const Track* track = tracks[type];
    if (!track) continue;
    for (int32_t i = 0; i < track->keyFrameCount(); ++i) {
      KeyFrame key = track->keyFrames[static_cast<std::size_t>(i)];
      key.trackType = static_cast<uint8_t>(type);  // never-written holes read as type 0
      if (type == TRACK_ACTION && key.actions) {
        // key is a local copy, so the source track keeps its own action list.
        key.actions = copyActions(key.actions, target, shareActionData);
        key.transition = TRANSITION_LINEAR;
      }
      copied->setKeyFrame(key, i);
    }
    // A relative track stays relative in the copy, or the copy would animate differently.
    if (Track* copiedTrack = copied->getTrack(type)) copiedTrack->relative = track->relative;
  }
  return copied;
}
