#pragma once

#include <cstdint>

// The player's energy, kept in the "ENERGY_" preferences: one unit per level started, refilled
// over time up to the pool. (A first cut: what the launch, the reminders and the preference
// migration use; spending, the time refill and the listeners come with the store.)
class EnergyHelper {
 public:
  static constexpr int32_t kStandardPool = 30;
  static constexpr int32_t kStandardRefuelSpeed = 300;  // seconds per unit

  static int32_t getCurrent();
  // A pool of -1, or the unlimited-energy hat owned.
  static bool isUnlimited();
  // (pool - current) x seconds per unit, held within int32; 0 when unlimited.
  static int32_t getSecondsToFull();
  static void add(int32_t amount);
  // The current energy lowered to the pool.
  static void clampToMax();
  // Pool 30 (kept while unlimited unless forced), refuel level 0, counted from now; forced also
  // 300 seconds per unit and a full pool of 30.
  static void reset(bool force);
};
