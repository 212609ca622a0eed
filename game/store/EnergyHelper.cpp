/*
 * Keeps the player's energy in Preferences and refills it from the clock. Spending from a full
 * pool starts the timer by storing the time; refuelByTime() later turns the seconds since then
 * into units and moves the stored time on. Changes to the amount are announced to listeners,
 * except in reset(). No state but the listener list and the log flags lives in memory.
 */
#include "game/store/EnergyHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ads/AdConfig.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/Log.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace {

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

std::vector<EnergyHelper::EnergyChangedDelegate*>& listeners() {
  static std::vector<EnergyHelper::EnergyChangedDelegate*> list;
  return list;
}

void sayOnce(bool& said, const std::string& text) {
  if (said) return;
  said = true;
  Platform::logLine(text);
}

// Seconds per refilled unit; a stored speed of 0 or less counts as the standard one.
int32_t refuelSpeed() {
  static bool said = false;
  const int32_t speed = prefs()->getInt(ENERGY_REFUEL_SPEED);
  if (speed > 0) return speed;
  // A negative speed is logged once per run; 0 falls back silently.
  if (speed < 0) sayOnce(said, "energy refuel speed " + std::to_string(speed) + " is read as 300 seconds");
  return EnergyHelper::kStandardRefuelSpeed;
}

// While energy is unlimited the standard pool serves.
int32_t pool() { return EnergyHelper::isUnlimited() ? EnergyHelper::kStandardPool : prefs()->getInt(ENERGY_MAX_POOL); }

void setCurrent(int64_t value) {
  prefs()->setInt(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)), ENERGY_CURRENT, false);
}

int32_t adReward(const char* entry, int32_t fallback) { return AdConfig::instance().energyFor(entry, fallback); }

}  // namespace

// A listener added twice is called twice; removeListener() drops all its entries.
void EnergyHelper::addListener(EnergyChangedDelegate* delegate) { listeners().push_back(delegate); }

void EnergyHelper::removeListener(EnergyChangedDelegate* delegate) {
  auto& list = listeners();
  list.erase(std::remove(list.begin(), list.end(), delegate), list.end());
}

void EnergyHelper::notifyChanged() {
  // The copy lets listeners add or remove themselves while being called. One removed during the
  // round is still called, so it must live until the round ends.
  const std::vector<EnergyChangedDelegate*> list = listeners();
  for (EnergyChangedDelegate* listener : list) listener->energyChanged(getCurrent());
}

int32_t EnergyHelper::getCurrent() { return prefs()->getInt(ENERGY_CURRENT); }

bool EnergyHelper::isUnlimited() {
  return prefs()->getInt(ENERGY_MAX_POOL) == -1 ||
         PurchaseHelper::getAmount(makeProductId(U"hat4"_qs)) == PurchaseHelper::kOwned;
}

bool EnergyHelper::isFull() { return isUnlimited() || getCurrent() >= prefs()->getInt(ENERGY_MAX_POOL); }

bool EnergyHelper::spend(int32_t n) {
  if (isUnlimited()) return true;
  const int32_t current = getCurrent();
  if (current < n) return false;
  // Only leaving a full pool starts the timer. Below that it is already running, and restarting it
  // would throw away progress towards the next unit.
  if (current == prefs()->getInt(ENERGY_MAX_POOL)) prefs()->setDouble(currentTimeSeconds(), ENERGY_TIMESTAMP, false);
  setCurrent(static_cast<int64_t>(current) - n);
  notifyChanged();
  if (current == n) prefs()->addToInt(ENERGY_WAS_ZERO);
  return true;
}

bool EnergyHelper::refuelByTime() {
  const int32_t maxPool = prefs()->getInt(ENERGY_MAX_POOL);
  const int32_t current = getCurrent();
  const double now = currentTimeSeconds();
  // A full pool keeps moving the timer to now, so time spent full earns nothing. A pool of -1 also
  // ends here for any current amount of -1 or more.
  if (current >= maxPool) {
    prefs()->setDouble(now, ENERGY_TIMESTAMP, false);
    return false;
  }
  const int32_t speed = refuelSpeed();
  double start = prefs()->getDouble(ENERGY_TIMESTAMP);
  // A start slightly ahead of the clock, by up to one unit's time, is left alone and simply yields
  // nothing yet.
  if (!std::isfinite(start) || start > now + speed) {
    static bool said = false;
    sayOnce(said, "energy refill time " + std::to_string(start) + " is not a time before now; the refill starts now");
    start = now;
    prefs()->setDouble(now, ENERGY_TIMESTAMP, false);
  }
  const double elapsed = now - start;
  if (elapsed < speed) return false;
  // The cap keeps the conversion to an integer in range when the stored time is very old.
  const int64_t gained = static_cast<int64_t>(std::min(elapsed / speed, 4.0e9));
  // Units are held back until they would reach the refuel level. Nothing is written, so time keeps
  // adding up: at level 5 from 0, four units give nothing and the fifth gives all five.
  if (current + gained < prefs()->getInt(ENERGY_REFUEL_LEVEL)) return false;
  if (current + gained < maxPool) {
    // Advances by whole units only, keeping the remainder: at 300 seconds a unit, 750 elapsed give
    // 2 units, move the start by 600 and leave 150 counting.
    prefs()->setDouble(start + static_cast<double>(gained) * speed, ENERGY_TIMESTAMP, false);
    setCurrent(current + gained);
  } else {
    prefs()->setDouble(now, ENERGY_TIMESTAMP, false);
    setCurrent(maxPool);
  }
  notifyChanged();
  return true;
}

void EnergyHelper::add(int32_t amount) {
  setCurrent(std::min<int64_t>(pool(), static_cast<int64_t>(getCurrent()) + amount));
  notifyChanged();
}

void EnergyHelper::clampToMax() {
  setCurrent(std::min(pool(), getCurrent()));
  notifyChanged();
}

void EnergyHelper::refillFull() {
  if (isUnlimited()) return;
  setCurrent(prefs()->getInt(ENERGY_MAX_POOL));
  notifyChanged();
}

int32_t EnergyHelper::getSecondsToFull() {
  if (isUnlimited()) return 0;
  // Stored values may be anything: the product saturates rather than wrapping into the past.
  const int64_t seconds = (static_cast<int64_t>(pool()) - getCurrent()) * refuelSpeed();
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

int32_t EnergyHelper::getSecondsToNextUnit() {
  // Truncated towards zero and negative once the unit is overdue: a start of 1000, speed 300 and
  // now 1120.5 give 179.
  const double left = prefs()->getDouble(ENERGY_TIMESTAMP) + prefs()->getInt(ENERGY_REFUEL_SPEED) - currentTimeSeconds();
  if (!std::isfinite(left)) return 0;
  return static_cast<int32_t>(std::clamp<double>(std::trunc(left), INT32_MIN, INT32_MAX));
}

// Without force, the current energy and the speed are kept, and so is the pool if energy is
// unlimited.
void EnergyHelper::reset(bool force) {
  if (force || !isUnlimited()) prefs()->setInt(kStandardPool, ENERGY_MAX_POOL, false);
  prefs()->setInt(0, ENERGY_REFUEL_LEVEL, false);
  prefs()->setDouble(currentTimeSeconds(), ENERGY_TIMESTAMP, false);
  if (force) {
    prefs()->setInt(kStandardRefuelSpeed, ENERGY_REFUEL_SPEED, false);
    prefs()->setInt(kStandardPool, ENERGY_CURRENT, false);
  }
}

int32_t EnergyHelper::getVideoAdReward() { return adReward("video_ad", 5); }
int32_t EnergyHelper::getBannerAdReward() { return adReward("banner_ad", 5); }
int32_t EnergyHelper::getCartoonFromPopupReward() { return adReward("cartoon_from_popup", 3); }
