#pragma once

#include <cstdint>

// The player's energy, kept in the "ENERGY_" preferences: one unit per level started, refilled
// over time (the engine clock) up to the pool; a pool of -1 or the unlimited-energy hat owned
// makes it unlimited.
class EnergyHelper {
 public:
  static constexpr int32_t kStandardPool = 30;
  static constexpr int32_t kStandardRefuelSpeed = 300;  // seconds per unit

  class EnergyChangedDelegate {
   public:
    virtual void energyChanged(int32_t current) = 0;
    virtual ~EnergyChangedDelegate() = default;
  };
  // Appended: one added twice is told twice. Removing removes every occurrence.
  static void addListener(EnergyChangedDelegate* delegate);
  static void removeListener(EnergyChangedDelegate* delegate);
  // Every listener in order, each with the current energy read anew.
  static void notifyChanged();

  static int32_t getCurrent();
  // A pool of -1, or the unlimited-energy hat owned.
  static bool isUnlimited();
  static bool isFull();
  // False, changing nothing, when less than n is left; leaving a full pool starts the refill
  // clock.
  static bool spend(int32_t n);
  static bool spendOne() { return spend(1); }
  // Adds the units the time since the refill clock's start earned, up to the pool; true when the
  // energy changed. A refuel speed of 0 or less counts as 300 seconds; a start that is no time
  // (NaN, infinite) or lies more than one unit's time ahead (a damaged file, a clock set back)
  // starts again now; both are said once.
  static bool refuelByTime();
  // Up to the pool (30 while unlimited).
  static void add(int32_t amount);
  // The current energy lowered to the pool.
  static void clampToMax();
  // A full pool, unless unlimited.
  static void refillFull();
  // (pool - current) x seconds per unit, held within int32; 0 when unlimited.
  static int32_t getSecondsToFull();
  // The refill clock's start plus the stored speed, less now.
  static int32_t getSecondsToNextUnit();
  // Pool 30 (kept while unlimited unless forced), refuel level 0, counted from now; forced also
  // 300 seconds per unit and a full pool of 30.
  static void reset(bool force);

  // Energy for a watched video ad, a banner ad and a cartoon from the out-of-energy popup.
  static int32_t getVideoAdReward();
  static int32_t getBannerAdReward();
  static int32_t getCartoonFromPopupReward();
};
