/*
 * Measures a level by replaying it from the start many times. measure() first takes a census of
 * the scene, plays the random mixes built from it and counts those that reach the goal. It then
 * groups the solution's touches into actions, replays the solution unchanged and, if that holds,
 * shifts one action at a time until the goal is lost. Every trial uses the same level, source,
 * seed and mode, so window trials differ only in the shift.
 */
#include "tools/levelsolver/LevelDifficulty.h"

#include <algorithm>
#include <map>

#include "tools/levelrun/LevelRunCareless.h"
#include "tools/levelrun/LevelRunMoves.h"

namespace {

// A level is played for at most a minute of level time, as levelrun plays it.
constexpr int32_t kLastFrame = 3600;

// Each touch's action: a finger's touches from its "down" to its "up" are one action; a power
// goes with the action that starts at its frame. Returns the number of actions.
int32_t groupActions(const LevelRunScript& script, std::vector<int32_t>& actionOf, std::vector<int32_t>& starts) {
  // Interleaved fingers stay apart: finger 0 down at 10, finger 1 down at 12, finger 0 up at 15
  // give actions 0, 1, 0 and starts 10, 12.
  std::map<int32_t, int32_t> current;  // finger -> action
  for (const LevelRunTouch& touch : script.touches) {
    if (touch.kind == LevelRunTouch::kDown || !current.count(touch.finger)) {
      current[touch.finger] = static_cast<int32_t>(starts.size());
      starts.push_back(touch.frame);
    }
    actionOf.push_back(current[touch.finger]);
  }
  return static_cast<int32_t>(starts.size());
}

}  // namespace

std::string LevelDifficulty::line() const {
  std::string text = "random " + std::to_string(randomGoals) + "/" + std::to_string(randomPlays) + " windows ";
  // "-" means the solution failed; "none" means it held but had no actions to move.
  if (!solutionHolds) return text + "-";
  std::string widths;
  for (const LevelDifficultyWindow& window : windows) widths += (widths.empty() ? "" : ",") + std::to_string(window.width());
  return text + (widths.empty() ? "none" : widths);
}

bool LevelDifficultyMeter::goal(const LevelRunResult& result) const {
  return result.won && (mode_ == 0 ? result.stars == 3 : result.challenge.met);
}

bool LevelDifficultyMeter::solutionHolds(const LevelRunScript& solution, const std::vector<int32_t>& actionOf,
                                         int32_t moved, int32_t shift) {
  std::vector<LevelRunTouch> touches = solution.touches;
  std::vector<LevelRunPower> powers = solution.powers;
  int32_t movedStart = -1;
  for (std::size_t i = 0; i < touches.size(); ++i) {
    // actionOf is matched to touches by index, so the shift has to come before the sort below.
    if (actionOf[i] != moved) continue;
    if (movedStart < 0) movedStart = touches[i].frame;
    touches[i].frame += shift;
    // Frames start at 1, so an action starting at frame 5 can come at most 4 earlier.
    if (touches[i].frame < 1) return false;
  }
  for (LevelRunPower& power : powers) {
    if (power.frame == movedStart) power.frame += shift;
  }
  // Playback stops at the first touch still in the future, so order matters; a stable sort keeps
  // touches of one frame in script order.
  std::stable_sort(touches.begin(), touches.end(),
                   [](const LevelRunTouch& a, const LevelRunTouch& b) { return a.frame < b.frame; });
  std::stable_sort(powers.begin(), powers.end(),
                   [](const LevelRunPower& a, const LevelRunPower& b) { return a.frame < b.frame; });
  std::size_t nextTouch = 0, nextPower = 0;
  const LevelRunResult result =
      playFromStart(level_, source_, seed_, mode_, kLastFrame, [&](GameScene& scene, int32_t frame) {
        // Powers go first, so that a touch of the same frame finds its power mode set.
        for (; nextPower < powers.size() && powers[nextPower].frame <= frame; ++nextPower) {
          scene.setPowerMode(powers[nextPower].mode, 1);
        }
        for (; nextTouch < touches.size() && touches[nextTouch].frame <= frame; ++nextTouch) {
          LevelRunMoves::apply(scene, touches[nextTouch]);
        }
      });
  return goal(result);
}

LevelDifficulty LevelDifficultyMeter::measure(const LevelRunScript& solution, int32_t randomPlays) {
  LevelDifficulty difficulty;
  // The census of the level at its start, from a run of no frame.
  CarelessCensus census;
  playFromStart(level_, source_, seed_, mode_, 1, [&census](GameScene& scene, int32_t frame) {
    if (frame == 1) census = CarelessCensus::of(scene);
  });
  for (const CarelessPlay& play : carelessRandomPlays(census, randomPlays)) {
    LevelRunCareless player(play);
    const LevelRunResult result =
        playFromStart(level_, source_, seed_, mode_, std::min(kLastFrame, play.lastActFrame() + kCarelessSettle),
                      [&player](GameScene& scene, int32_t frame) { player.act(scene, frame); });
    ++difficulty.randomPlays;
    if (goal(result)) ++difficulty.randomGoals;
  }
  std::vector<int32_t> actionOf, starts;
  const int32_t actions = groupActions(solution, actionOf, starts);
  // Action -1 matches no touch, so this replays the solution as written.
  difficulty.solutionHolds = solutionHolds(solution, actionOf, -1, 0);
  if (!difficulty.solutionHolds) return difficulty;
  for (int32_t action = 0; action < actions; ++action) {
    // Each side stops at its first failing shift. If 1 and 2 earlier hold but 3 fails, and only 1
    // later holds, the width is 2 + 1 + 1 = 4.
    LevelDifficultyWindow window;
    window.frame = starts[static_cast<std::size_t>(action)];
    while (window.earlier < kMaxShift && solutionHolds(solution, actionOf, action, -(window.earlier + 1))) ++window.earlier;
    while (window.later < kMaxShift && solutionHolds(solution, actionOf, action, window.later + 1)) ++window.later;
    difficulty.windows.push_back(window);
  }
  return difficulty;
}
