/*
 * Judges a finished run by storing its results in the game's current challenge and asking that
 * challenge whether it is completed. The challenge belongs to the shared GameState, so judging
 * changes it.
 */
#include "tools/levelrun/LevelRunChallenge.h"

#include <cmath>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"

std::string LevelRunChallengeVerdict::line() const {
  if (!conditions) return "challenge none";
  return std::string("challenge ") + (met ? "met" : "unmet") + " fruits=" + std::to_string(fruits) +
         " ropes=" + std::to_string(ropesCut) + " seconds=" + std::to_string(seconds);
}

LevelRunChallengeVerdict judgeChallenge(int32_t mode, bool won, int32_t stars, float playTime, int32_t fruits) {
  LevelRunChallengeVerdict verdict;
  // Other modes get the default verdict, which prints as "challenge none".
  if (mode != 1 && mode != 2) return verdict;
  GameState& state = GameState::instance();
  Challenge& challenge = state.getCurrentChallenge();
  verdict.conditions = challenge.hasConditions();
  verdict.fruits = fruits;
  verdict.ropesCut = challenge.getRopesCut();
  // Rounded up: 12.1 seconds count as 13, while exactly 12 stay 12.
  verdict.seconds = static_cast<int32_t>(std::ceil(playTime));
  // The results the level controller stores for these modes at a win.
  if (mode == 1) {
    challenge.setResult(0, 0, false, verdict.fruits);
  } else {
    challenge.setResult(stars, 0, false, -1);
  }
  challenge.setElapsedTime(verdict.seconds);
  // Results are stored for a lost run too, so winning is tested separately.
  verdict.met = won && verdict.conditions && challenge.isCompleted();
  return verdict;
}
