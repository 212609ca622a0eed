// The win's bookkeeping: the score per mode and what the progress keeps of it.
#include <cmath>

#include "game/menus/Krel2CloudAccessor.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/LevelScoreGate.h"
#include "game/menus/GameController.h"
#include "game/progress/ProgressPrefs.h"
#include "game/progress/TraceRewards.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/RoadTrace.h"

namespace {

constexpr int32_t kStarPoints = 1000, kFruitPoints = 100, kChallengeBonus = 2000;
constexpr int32_t kScoredPacks = 6;

}  // namespace

// Each second under 30 is worth 100 points, and the result is rounded up to a multiple of ten:
// 12.34 s leaves 17.66 s, which gives 176.6, then 177, then 1770. Exactly 30 s gives 0 through the
// formula.
int32_t GameController::timeBonus(float seconds) {
  if (seconds > 30.0f) return 0;
  return static_cast<int32_t>(std::ceil((30.0f - seconds) * 100.0f / 10.0f)) * 10;
}

GameController::WinScore GameController::scoreFor(int32_t mode, int32_t stars, int32_t fruits, float seconds,
                                                  bool challengeBonus) {
  // Mode 2 ignores the stars and mode 1 ignores both stars and time, with -1 rather than 0 in the
  // time bonus's place. In the default case 3 stars at 12.34 s make 3000 + 1770 = 4770.
  const int32_t bonus = timeBonus(seconds);
  if (mode == 2) return {bonus + (challengeBonus ? kChallengeBonus : 0), bonus, 0};
  if (mode == 1) return {fruits * kFruitPoints, -1, 0};
  return {stars * kStarPoints + bonus, bonus, stars * kStarPoints};
}

GameController::WinRecord GameController::recordWin(int32_t pack, int32_t level, int32_t mode, int32_t stars,
                                                    int32_t score, Challenge& challenge) {
  WinRecord record;
  // Read before onLevelWon runs below, so that it tells of earlier wins and not of this one.
  const bool wasWon = record.wasWon = ProgressPrefs::isLevelWon(pack, level);
  record.starsImproved = stars > ProgressPrefs::getStars(pack, level);
  if (record.starsImproved) ProgressPrefs::setStars(pack, level, stars);
  if (challenge.hasConditions()) {
    // Must be asked before setMedal below, or a first completion would look like a repeat. In mode
    // 0 a better star count makes the challenge count as new even when the medal is held.
    challenge.setAlreadyCompleted(ProgressPrefs::hasMedal(pack, level, mode) && (!record.starsImproved || mode != 0));
    if (challenge.isCompleted()) {
      if (mode != 0) ProgressPrefs::setMedal(pack, level, mode, true);
      missionEvent(26, level, pack, 1);
      if (mode == 2) missionEvent(29, level, pack, 1);
      if (mode == 1) missionEvent(28, level, pack, 1);
    } else {
      missionEvent(27, 0, 0, 1);
    }
  }
  const bool improved = keepBetterScore(pack, level, mode, score, record);
  // A first win keeps its score but is not announced as a new high score.
  record.newHighScore = wasWon && improved;
  ProgressPrefs::onLevelWon(pack, level);
  Krel2CloudAccessor::checkCloudConflicts();
  return record;
}

// Raises a win already recorded: the flag in the record is only ever set, and coins add to those
// it holds. With metAtTheBite set, the medal and its events are skipped.
void GameController::raiseFruitWin(int32_t pack, int32_t level, bool metAtTheBite, int32_t score,
                                   Challenge& challenge, WinRecord& record) {
  if (challenge.hasConditions() && !metAtTheBite && challenge.isCompleted()) {
    ProgressPrefs::setMedal(pack, level, 1, true);
    missionEvent(26, level, pack, 1);
    missionEvent(28, level, pack, 1);
  }
  if (keepBetterScore(pack, level, 1, score, record) && record.wasWon) record.newHighScore = true;
  Krel2CloudAccessor::checkCloudConflicts();
}

bool GameController::keepBetterScore(int32_t pack, int32_t level, int32_t mode, int32_t score, WinRecord& record) {
  // A score counts only from an unchanged level file and untouched stored scores.
  const int32_t old = ProgressPrefs::getScore(pack, level, mode);
  const bool better = score > old;
  // The level file is checked only for a better score, so a lower one is refused without the log
  // line.
  const bool levelValid = better && LevelScoreGate::instance()->isLevelGenuine(pack, level);
  if (better && !levelValid) {
    RoadTrace::line("score not kept " + std::to_string(pack + 1) + "-" + std::to_string(level + 1) +
                    ": the level file is not the shipped one");
  }
  if (!levelValid || !ProgressPrefs::isScoresHashValid(kScoredPacks)) return false;
  ProgressPrefs::setScore(pack, level, mode, score);
  // The leaderboards rank packs by their classic total.
  if (mode == 0) LevelScoreGate::reportPackScore(ProgressPrefs::getPackScore(pack), pack);
  // The hash is checked before setScore and renewed after it, so that it covers the new score.
  ProgressPrefs::updateScoresHash(false);
  // Coins are paid for the gain alone: going from 3000 to 4770 pays for 1770.
  const int32_t coins = TraceRewards::coinsForScore(score - old);
  record.coins += coins;
  if (coins > 0) QvCoinsHelper::increment(coins, false, "level");
  missionEvent(40, 0, 0, score - old);
  return true;
}
