#include "tools/levelrun/LevelRunFrameCost.h"

#include <time.h>

#include <cstdio>

#include "game/level/physics/PhysicsUnits.h"

namespace {

int64_t threadNanos() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void LevelRunFrameCost::frame(const b2World& world, const std::function<void()>& gameFrame) {
  // The copy drifts from the game's world (no game objects steer it), so it is taken again every
  // kCopyEvery frames. A fresh world's first step finds all its contacts: that frame is not counted.
  if (sinceCopy_ == 0) {
    copy_ = copyWorld(world);
    copy_.world->Step(PhysicsUnits::kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations);
    gameFrame();
    sinceCopy_ = 1;
    return;
  }
  sinceCopy_ = (sinceCopy_ + 1) % kCopyEvery;
  const int64_t start = threadNanos();
  gameFrame();
  const int64_t between = threadNanos();
  copy_.world->Step(PhysicsUnits::kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations);
  const int64_t end = threadNanos();
  gameNanos_ += between - start;
  plainNanos_ += end - between;
  ++frames_;
}

std::string LevelRunFrameCost::report() const {
  if (frames_ == 0) return {};
  const double game = static_cast<double>(gameNanos_) / frames_ / 1000.0;
  const double plain = static_cast<double>(plainNanos_) / frames_ / 1000.0;
  char line[200];
  std::snprintf(line, sizeof line,
                "frame cost: %d frames counted from %d, game %.1f us, plain Box2D %.1f us, ratio %.2f, excess %.1f us "
                "(%d joints left out)",
                frames_, from_, game, plain, plain > 0 ? game / plain : 0.0, game - plain, copy_.skippedJoints);
  return line;
}
