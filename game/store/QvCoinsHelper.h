#pragma once

#include <cstdint>

// The coin balance: the amount of the item "coins". (A first cut: what the reminders read.)
class QvCoinsHelper {
 public:
  static int32_t getCoins();
  // The coins ever added as bought.
  static int32_t getCoinsBought();
};
