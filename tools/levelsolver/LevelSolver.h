#pragma once
// A search for a winning play of one level in one mode: which move (a cut across a rope, a tap on
// an object a tap works, the mode's gift power-up) at which frame. A beam search over plans of
// moves in frame order: every plan is played from the level's start (the engine keeps no
// snapshot of a world), the plans of one more move are made from the moves open at the tried
// frames of each kept plan's own run, and the best few by score are kept for the next depth.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelrun/LevelRunLevel.h"

struct LevelSolverBounds {
  int32_t depth = 5;        // moves in a plan at most
  int32_t firstFrame = 30;  // the first frame a move is tried at (when the careless plays start)
  int32_t horizon = 600;    // the last frame a move is tried at
  int32_t step = 4;         // frames between two tried frames
  int32_t settle = 360;     // frames played past the horizon for the outcome
  int32_t beam = 16;        // plans kept at each depth
  int32_t maxRuns = 20000;  // plays of the level in all
};

// What a winning play must reach: mode 0 a win with at least `stars` stars; modes 1 and 2 a win
// that meets the mode's challenge.
struct LevelSolverGoal {
  int32_t mode = 0;
  int32_t stars = 3;
};

struct LevelSolverMove {
  enum Kind { kCut, kTap, kGift } kind = kCut;
  int32_t index = 0;  // the rope's place in the scene's ropes, the object's among the tappable ones
                      // (LevelRunMoves::tappable with the level's own gremlins)
  int32_t frame = 0;
};

// One play of a plan.
struct LevelSolverRun {
  std::vector<LevelSolverMove> plan;
  bool decided = false, won = false, goal = false;
  int32_t endFrame = 0, stars = 0, fruits = 0;
  float closest = 0;  // the candy's nearest approach to the hero, pixels
  double worldAtEnd = 0;  // where the world's bodies were when the run ended, summed
  std::vector<std::string> lines;  // the plan's script lines, as played
  // The moves open at each tried frame after the plan's last move, while the level was undecided.
  std::vector<std::vector<LevelSolverMove>> openMoves;
};

class LevelSolver {
 public:
  LevelSolver(const LevelRunLevel& level, const LevelRunSource& source, uint32_t seed, LevelSolverGoal goal,
              LevelSolverBounds bounds)
      : level_(level), source_(source), seed_(seed), goal_(goal), bounds_(bounds) {}

  // True with the winning run; false when none was found within the bounds.
  bool solve(LevelSolverRun& found);
  int32_t runs() const { return runs_; }
  int32_t depthReached() const { return depthReached_; }

  // The winning run as a levelrun script: its lines and the expectation it meets.
  std::string script(const LevelSolverRun& run) const;

 private:
  LevelSolverRun play(const std::vector<LevelSolverMove>& plan);

  const LevelRunLevel& level_;
  const LevelRunSource& source_;
  uint32_t seed_;
  LevelSolverGoal goal_;
  LevelSolverBounds bounds_;
  int32_t runs_ = 0;
  int32_t depthReached_ = 0;
};
