/*
 * Turns a recorded journal into timed calls on the scene. start copies the events and snapshots
 * into two queues, and playFrame drains them by frame number: overdue events, one world step, that
 * frame's snapshots, then that frame's events. A tap or swipe hint sets waiting, which stops the
 * step and both queues until release is called. Once no touch events are left and nothing waits,
 * the end hint is shown a single time.
 */
#include "game/level/scene/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/SingleBodyObject.h"

namespace {

constexpr int32_t kTapHintFrames = 50;
constexpr float kTapHintMergeDistance = 75.0f;

bool isHintedTouch(int32_t type) {
  return type == RecordLw::Event_EventType_OBJECT_TAP || type == RecordLw::Event_EventType_CUT_SWIPE;
}

bool isTouchEvent(int32_t type) { return type >= RecordLw::Event_EventType_TOUCH_DOWN && type <= RecordLw::Event_EventType_CUT_SWIPE; }

// The object an event names, when it has the role the event needs; a journal naming an empty
// slot or an object of another kind at that index is skipped, never misread.
RecordableObject* namedObject(const RecordLw::Event& event, const LwRecorder& recorder, RecordableObject::Role role) {
  RecordableObject* object = recorder.objectAt(event.objectindex());
  return object && object->recordedRole() == role ? object : nullptr;
}

}  // namespace

void ReplayPlayer::start(const LwRecorder& recorder) {
  waiting = false;
  state = kPlaying;
  // Zero means no earlier hint can absorb the first tap of this playback.
  tapHintCountdown = 0;
  std::vector<RecordLw::Event> copied;
  recorder.copyEvents(copied);
  // A pickup is stamped during the step that made it, before the frame moves on: it is due after
  // the next step, where the fruit's own contact has picked it unless the replay drifted.
  for (RecordLw::Event& event : copied) {
    // A fruit stamped 40 becomes due at 41. This has to happen before the sort, or the moved event
    // would sit out of order in the queue.
    if (event.type() == RecordLw::Event_EventType_FRUIT_COLLECTED) event.set_frame(event.frame() + 1);
  }
  // Hinted touches lead their frame so that the hold begins before the frame's other events run.
  // The stable sort keeps the rest in journal order, so a down still precedes its up.
  std::stable_sort(copied.begin(), copied.end(), [](const RecordLw::Event& a, const RecordLw::Event& b) {
    if (a.frame() != b.frame()) return a.frame() < b.frame();
    return isHintedTouch(a.type()) && !isHintedTouch(b.type());
  });
  events.assign(copied.begin(), copied.end());
  std::vector<RecordLw::Snapshot> copiedSnapshots;
  recorder.copySnapshots(copiedSnapshots);
  snapshots.assign(copiedSnapshots.begin(), copiedSnapshots.end());
}

void ReplayPlayer::playFrame(int32_t frame, LwRecorder& recorder, ReplayPlayerScene& scene) {
  // Events of earlier frames are played as late: touches, cuts and fruits still take effect, but
  // hints and stars are dropped.
  while (!waiting && !events.empty() && events.front().frame() < frame) {
    const RecordLw::Event event = events.front();
    events.pop_front();
    playEvent(event, true, recorder, scene);
  }
  if (!waiting) {
    scene.stepWorld();
    while (!snapshots.empty() && snapshots.front().frame() == frame) {
      for (const RecordLw::ObjectState& state : snapshots.front().objects()) {
        // Applied after the step, so the recorded state overrides what the simulation just
        // computed and this frame's events act on it. An index without an object is passed over.
        if (RecordableObject* object = recorder.objectAt(state.objectindex())) object->applyState(state);
      }
      snapshots.pop_front();
    }
  }
  // A hint raised by one event ends this loop, leaving the rest of the frame queued until release.
  while (!waiting && !events.empty() && events.front().frame() == frame) {
    const RecordLw::Event event = events.front();
    events.pop_front();
    playEvent(event, false, recorder, scene);
  }
  // A hint still waiting for the player keeps its place: the end is shown once it is answered.
  if (state == kPlaying && !waiting && !touchEventsLeft()) {
    // Lifts any finger the journal left down. Leaving kPlaying keeps this branch from running
    // again.
    scene.injectTouch(RecordLw::Event_EventType_TOUCH_UP, 0, 0);
    state = kSolutionPlayed;
    scene.showEndHint();
  }
}

void ReplayPlayer::playEvent(const RecordLw::Event& event, bool late, LwRecorder& recorder, ReplayPlayerScene& scene) {
  switch (event.type()) {
    case RecordLw::Event_EventType_TOUCH_DOWN:
    case RecordLw::Event_EventType_TOUCH_MOVE:
    case RecordLw::Event_EventType_TOUCH_UP:
      scene.injectTouch(event.type(), event.x(), event.y());
      // The power is placed after the touch itself has been handled.
      if (event.has_power()) scene.placePower(event.power(), event.x(), event.y());
      break;
    case RecordLw::Event_EventType_OBJECT_TAP:
      if (!late) holdForTap(event, scene);
      break;
    case RecordLw::Event_EventType_CUT_SWIPE:
      if (!late && scene.autoReplayMode() != 1) {
        waiting = true;
        scene.showSwipeHint(event.x(), event.y(), event.angle());
      }
      break;
    case RecordLw::Event_EventType_ROPE_CUT:
      if (RecordableObject* rope = namedObject(event, recorder, RecordableObject::Role::kRope)) {
        scene.cutRope(rope, event.x(), event.y(), event.param(),
                      event.has_angle() ? std::optional<float>(event.angle()) : std::nullopt);
      }
      break;
    case RecordLw::Event_EventType_STAR_COLLECTED:
      if (RecordableObject* star = late ? nullptr : namedObject(event, recorder, RecordableObject::Role::kStar)) {
        scene.collectStar(star);
      }
      break;
    case RecordLw::Event_EventType_FRUIT_COLLECTED:
      if (RecordableObject* fruit = namedObject(event, recorder, RecordableObject::Role::kFruit)) {
        scene.collectFruit(fruit);
      }
      break;
  }
}

void ReplayPlayer::holdForTap(const RecordLw::Event& event, ReplayPlayerScene& scene) {
  if (scene.autoReplayMode() == 1) return;
  // Taps close together in space and time share one hint.
  if (tapHintCountdown >= 1 &&
      std::hypot(event.x() - lastTapHintX, event.y() - lastTapHintY) <= kTapHintMergeDistance) {
    return;
  }
  scene.showTapHint(event.x(), event.y());
  lastTapHintX = event.x();
  lastTapHintY = event.y();
  tapHintCountdown = kTapHintFrames;
  waiting = true;
}

void ReplayPlayer::removeTouches() {
  // Snapshots and events outside the touch range stay queued. With no touch left, the next
  // playFrame that is not waiting shows the end hint.
  events.erase(std::remove_if(events.begin(), events.end(),
                              [](const RecordLw::Event& event) { return isTouchEvent(event.type()); }),
               events.end());
}

bool ReplayPlayer::touchEventsLeft() const {
  return std::any_of(events.begin(), events.end(), [](const RecordLw::Event& event) { return isTouchEvent(event.type()); });
}
