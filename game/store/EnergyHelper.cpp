#include "game/store/EnergyHelper.h"

#include <algorithm>
#include <cstdint>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

// While energy is unlimited the standard pool serves.
int32_t pool() { return EnergyHelper::isUnlimited() ? EnergyHelper::kStandardPool : prefs()->getInt(ENERGY_MAX_POOL); }

}  // namespace

int32_t EnergyHelper::getCurrent() { return prefs()->getInt(ENERGY_CURRENT); }

bool EnergyHelper::isUnlimited() {
  return prefs()->getInt(ENERGY_MAX_POOL) == -1 ||
         PurchaseHelper::getAmount(makeProductId(U"hat4"_qs)) == PurchaseHelper::kOwned;
}

int32_t EnergyHelper::getSecondsToFull() {
  if (isUnlimited()) return 0;
  int32_t speed = prefs()->getInt(ENERGY_REFUEL_SPEED);
  if (speed == 0) speed = kStandardRefuelSpeed;
  // Stored values may be anything: the product saturates rather than wrapping into the past.
  const int64_t seconds = (static_cast<int64_t>(pool()) - getCurrent()) * speed;
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

void EnergyHelper::add(int32_t amount) { prefs()->setInt(std::min(pool(), getCurrent() + amount), ENERGY_CURRENT, false); }

void EnergyHelper::clampToMax() { prefs()->setInt(std::min(pool(), getCurrent()), ENERGY_CURRENT, false); }

void EnergyHelper::reset(bool force) {
  if (force || !isUnlimited()) prefs()->setInt(kStandardPool, ENERGY_MAX_POOL, false);
  prefs()->setInt(0, ENERGY_REFUEL_LEVEL, false);
  prefs()->setDouble(currentTimeSeconds(), ENERGY_TIMESTAMP, false);
  if (force) {
    prefs()->setInt(kStandardRefuelSpeed, ENERGY_REFUEL_SPEED, false);
    prefs()->setInt(kStandardPool, ENERGY_CURRENT, false);
  }
}
