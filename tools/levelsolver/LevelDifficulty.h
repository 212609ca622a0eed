#pragma once
// How hard a level is in one mode, measured two ways: how often the careless table's random
// mixes reach the goal (three stars in the classic play, the mode's challenge in the others),
// and how many frames each action of the level's solution may move, earlier or later, with the
// rest kept, and still reach it (its timing window).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelrun/LevelRunLevel.h"
#include "tools/levelrun/LevelRunScript.h"

struct LevelDifficultyWindow {
  int32_t frame = 0;    // where the action starts in the solution
  int32_t earlier = 0;  // frames it may come earlier
  int32_t later = 0;    // frames it may come later
  int32_t width() const { return earlier + later + 1; }
};

struct LevelDifficulty {
  int32_t randomPlays = 0, randomGoals = 0;
  bool solutionHolds = false;  // the solution itself reaches the goal
  std::vector<LevelDifficultyWindow> windows;

  // "random R/N windows W1,W2,..." (the windows' widths in frames, "-" for a solution that fails).
  std::string line() const;
};

class LevelDifficultyMeter {
 public:
  // A window is looked for this many frames each way at most.
  static constexpr int32_t kMaxShift = 60;

  LevelDifficultyMeter(const LevelRunLevel& level, const LevelRunSource& source, uint32_t seed, int32_t mode)
      : level_(level), source_(source), seed_(seed), mode_(mode) {}

  // The random rate over `randomPlays` plays of the careless table, and the windows of the
  // solution (none measured for an empty one).
  LevelDifficulty measure(const LevelRunScript& solution, int32_t randomPlays);

 private:
  // Whether a run reaches the goal: three stars in mode 0, the challenge met in modes 1 and 2.
  bool goal(const LevelRunResult& result) const;
  // The solution with its action `moved` shifted by `shift` frames.
  bool solutionHolds(const LevelRunScript& solution, const std::vector<int32_t>& actionOf, int32_t moved, int32_t shift);

  const LevelRunLevel& level_;
  const LevelRunSource& source_;
  uint32_t seed_;
  int32_t mode_;
};
