#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/QvObject.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/TimelineDelegate.h"
#include "qvframework/visual/Track.h"

class BaseElement;
class Track;

enum TimelineState : uint8_t { TIMELINE_STOPPED = 0, TIMELINE_PLAYING = 1, TIMELINE_PAUSED = 2 };
enum LoopType : uint8_t { LOOP_NONE = 0, LOOP_REPLAY = 1, LOOP_PING_PONG = 2 };

// Key-frame animation of an element: up to one track per track type, advanced by the owner
// element once per frame while playing.
class Timeline : public QvObject {
 public:
  // Every field zero (loop count 0 included).
  static Timeline* create();
  // Endless (loop count -1), no loop type; maxKeys is the bound its description declares, kept
  // and given to copies (tracks hold only the key frames written).
  static Timeline* createWithMaxKeyFrames(int32_t maxKeys);
  Timeline* initWithMaxKeyFrames(int32_t maxKeys);
  void dealloc() override;

  // Appends to the track of the key frame's type.
  void addKeyFrame(const KeyFrame& key);
  void addKeyFrame(float time, uint32_t typeWord, float v0 = 0, float v1 = 0, float v2 = 0, float v3 = 0);
  // Writes key frame index of the track of its type, creating the track on first use.
  void setKeyFrame(const KeyFrame& key, int32_t index);
  Track* getTrack(int32_t type) const;
  // Resets every track; the longest track's end.
  float calculateLength();

  // From stopped (or playing): restart at 0; from paused: resume. Then one update of 0.
  void play();
  void pause();
  // Every track inactive, no callbacks.
  void stop();
  // Whether the timeline is stopped afterwards (read while the update still holds it). Inline:
  // every animated element runs it every frame.
  bool update(float dt) {
    if (state != TIMELINE_PLAYING) return state == TIMELINE_STOPPED;
    // Subtracting dt is adding -dt to the bit.
    time += reverse ? -dt : dt;
    // Most frames call out to no one: no track reaches a key frame and the pass goes on.
    // Copies: the tracks write floats, which the compiler would otherwise have to read again.
    BaseElement* const plainOwner = timeQuantum == 0 ? owner : nullptr;
    const float now = time;
    const bool back = reverse;
    const int32_t count = presentTrackCount;
    int32_t quiet = 0;
    while (quiet < count && presentTracks[quiet]->stepQuietly(dt, now, back, plainOwner)) ++quiet;
    if (quiet == count && !passEndedAt(now, back)) return false;
    return updateFrom(quiet, dt);
  }
  // A stopped timeline becomes paused; a playing one moves to the key frame's time.
  void jumpToKeyFrame(int32_t trackType, int32_t keyIndex);
  // Stops through the owner's timeline list (so the owner forgets it), or directly.
  void stopThroughOwner();
  void setLoopType(uint8_t type) { loopType = type; }
  // The delegate, then the finish callback.
  void notifyFinished();
  // Same tracks, time quantum and loop type; actions aimed at target, sharing their data
  // when shareActionData is set. Autoreleased.
  Timeline* copy(BaseElement* target, bool shareActionData) const;

  uint8_t state = TIMELINE_STOPPED;
  uint8_t loopType = LOOP_NONE;
  // Set while a ping-pong timeline runs back towards 0.
  bool reverse = false;
  BaseElement* owner = nullptr;
  TimelineDelegate* delegate = nullptr;
  float time = 0;
  float length = 0;
  // Passes left; -1 is endless.
  int32_t loopCount = 0;
  // 0 is continuous; else the easing sees the elapsed time in whole steps of this.
  float timeQuantum = 0;
  int32_t maxKeyFrames = 0;
  Track* tracks[TRACK_TYPE_COUNT] = {};
  std::function<void(Timeline*)> finishCallback;

 private:
  void deactivateTracks();
  // Whether time has reached the end of the pass running now (the start, when running back).
  bool passEnded() const { return passEndedAt(time, reverse); }
  bool passEndedAt(float now, bool back) const {
    constexpr double kEpsilon = 1e-6;
    if (back && loopType == LOOP_PING_PONG) return static_cast<double>(now) <= kEpsilon;
    return static_cast<double>(now) >= static_cast<double>(length) - kEpsilon;
  }
  // Loops, turns back or stops once the pass has ended.
  void endOfPass();
  // The rest of update from the first track that needs its full update: what it calls may
  // remove this timeline from its owner.
  bool updateFrom(int32_t firstTrack, float dt);

  // The tracks that exist, in type order, so that an update visits only those.
  Track* presentTracks[TRACK_TYPE_COUNT] = {};
  int32_t presentTrackCount = 0;
};
