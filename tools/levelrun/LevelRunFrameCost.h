#pragma once
// What the game's frame costs beside a raw physics step of the same world. From the given frame
// on, each game frame is timed on the thread's CPU clock and, interleaved with it (so both see the
// same machine load), one step of a plain Box2D copy of the world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tools/levelrun/WorldCopy.h"

class LevelRunFrameCost {
 public:
  explicit LevelRunFrameCost(int32_t fromFrame) : from_(fromFrame) {}
  bool timed(int32_t frame) const { return frame >= from_; }
  // The game's frame, timed beside a step of the copy of world.
  void frame(const b2World& world, const std::function<void()>& gameFrame);
  // "frame cost: N frames counted from F, game G us, plain Box2D P us, ratio R, excess E us (J
  // joints left out)", the times per frame; empty before a timed frame.
  std::string report() const;

 private:
  static constexpr int32_t kCopyEvery = 20;
  int32_t from_;
  WorldCopy copy_;
  int32_t sinceCopy_ = 0;
  int32_t frames_ = 0;
  int64_t gameNanos_ = 0;
  int64_t plainNanos_ = 0;
};
