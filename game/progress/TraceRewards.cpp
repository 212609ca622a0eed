/*
 * Computes the coins for a level's score and updates the pack's two achievements. coinsForScore
 * asks traceCoinsMultiplier for the active bonus on each call, so a change of trace counts at
 * once. The achievement updates read ProgressPrefs, so the level's result must be stored there
 * before they are called.
 */
#include "game/progress/TraceRewards.h"

#include <cmath>

#include "game/ads/AdSeams.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvString.h"

namespace TraceRewards {
namespace {

struct PackAchievements {
  Achievement& perfect;
  Achievement& completed;
};
// Indexed by pack number, so the order matters. Packs beyond these six are ignored by both update
// functions.
const PackAchievements kPacks[] = {
    {acForestPerfect, acForestCompleted},         {acSandPerfect, acSandCompleted},
    {acJunkyardPerfect, acJunkyardCompleted},     {acParkPerfect, acParkCompleted},
    {acUndergroundPerfect, acUndergroundCompleted}, {acMarketPerfect, acMarketCompleted},
};
const int32_t kPackCount = static_cast<int32_t>(sizeof(kPacks) / sizeof(kPacks[0]));

bool knownPack(int32_t pack) { return pack >= 0 && pack < kPackCount; }

}  // namespace

float traceCoinsMultiplier() {
  struct Bonus {
    const char* key;
    float multiplier;
  };
  static constexpr Bonus kBonuses[] = {
      {"fingertrace2", 1.1f}, {"fingertrace3", 1.2f}, {"fingertrace4", 1.25f}, {"fingertrace5", 1.15f}};
  // The search stops at the first active item, so bonuses do not add up.
  for (const Bonus& bonus : kBonuses) {
    QvString* product = makeProductId(QvString::createWithStdString(bonus.key));
    if (PurchaseHelper::getAmount(product) == PurchaseHelper::kActive) return bonus.multiplier;
  }
  return 1.0f;
}

int32_t coinsForScore(int32_t score) {
  // The hundreds are cut before the bonus applies: 1299 points give 12, and a bonus of 1.1 makes
  // 13.2, paid as 13 coins.
  const int32_t hundreds = score / 100;
  return static_cast<int32_t>(std::floor(static_cast<float>(hundreds) * traceCoinsMultiplier()));
}

void updatePackStarsAchievement(int32_t pack, int32_t) {
  if (!knownPack(pack)) return;
  // Passes the pack's whole star total, not the stars just won.
  kPacks[pack].perfect.setSteps(ProgressPrefs::getPackStars(pack));
}

void updatePackCompletedAchievement(int32_t pack, int32_t level) {
  if (!knownPack(pack)) return;
  bool completed = false;
  if (isFreeToPlayBuild()) {
    completed = ProgressPrefs::isPackWon(pack);
  } else {
    // Levels count from 0, so 23 is the 24th and 19 the 20th.
    completed = level == (ProgressPrefs::getSecretLevelsStatus(pack, 1) != 0 ? 23 : 19);
  }
  if (completed) kPacks[pack].completed.unlock();
}

}  // namespace TraceRewards
