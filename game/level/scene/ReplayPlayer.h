#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "game/level/replay/RecordLw.pb.h"

class LwRecorder;
class RecordableObject;

// What playback does to the level scene. The scene answers with its own touch handling, step,
// hints and objects.
class ReplayPlayerScene {
 public:
  virtual ~ReplayPlayerScene() = default;
  // A recorded touch (down, move or up) fed to the scene's own touch operations, index 0.
  virtual void injectTouch(RecordLw::Event_EventType type, float x, float y) = 0;
  virtual void stepWorld() = 0;
  // The level controller's auto-replay mode: 1 plays the solution through without hints.
  virtual int32_t autoReplayMode() = 0;
  // Holds the world and shows where the player must tap or swipe.
  virtual void showTapHint(float x, float y) = 0;
  virtual void showSwipeHint(float x, float y, float angle) = 0;
  // Every recorded touch is played: the passive hint at the last finger position.
  virtual void showEndHint() = 0;
  // swipeAngle: the direction of the swipe that cut, when the journal kept it.
  virtual void cutRope(RecordableObject* rope, float x, float y, int32_t segment, std::optional<float> swipeAngle) = 0;
  virtual void collectStar(RecordableObject* star) = 0;
  virtual void collectFruit(RecordableObject* fruit) = 0;
  // A recorded touch-up placed a power-up of this mode there: the replay places it too.
  virtual void placePower(int32_t mode, float x, float y) = 0;
};

// Plays a solution journal back into the scene, frame by frame: recorded touches, rope cuts,
// stars and fruits, and the recorded object states. At a recorded tap or cut swipe the world
// holds until the player repeats it on the shown hint.
class ReplayPlayer {
 public:
  enum State : int32_t { kNone = 0, kPlaying = 1, kSolutionPlayed = 2 };

  // Queues the recorder's journal: events by frame (object taps and cut swipes first within a
  // frame), snapshots in journal order.
  void start(const LwRecorder& recorder);
  // Once per frame while replaying, after the frame counter moved to frame.
  void playFrame(int32_t frame, LwRecorder& recorder, ReplayPlayerScene& scene);
  // The player repeated the hinted touch: the world runs again.
  void release() { waiting = false; }
  // The candy was bitten: the recorded touches left cannot disturb the won level.
  void removeTouches();
  // Counted down by the scene every frame.
  void countDownTapHint() { tapHintCountdown -= 1; }

  bool isWaiting() const { return waiting; }
  State getState() const { return state; }
  const std::deque<RecordLw::Event>& queuedEvents() const { return events; }

 private:
  void playEvent(const RecordLw::Event& event, bool late, LwRecorder& recorder, ReplayPlayerScene& scene);
  void holdForTap(const RecordLw::Event& event, ReplayPlayerScene& scene);
  bool touchEventsLeft() const;

  std::deque<RecordLw::Event> events;
  std::deque<RecordLw::Snapshot> snapshots;
  State state = kNone;
  bool waiting = false;
  int32_t tapHintCountdown = 0;
  float lastTapHintX = 0, lastTapHintY = 0;
};
