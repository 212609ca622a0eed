#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The coin balance: the protected amount of the item "coins", its bought and spent counters,
// with every change reported to the missions and the analytics.
class QvCoinsHelper {
 public:
  static int32_t getCoins();
  // The coins ever added as bought.
  static int32_t getCoinsBought();
  static int32_t getCoinsSpent();
  // Mission event 31 and "COINS_MONEY_GOT" with the source as its method.
  static void increment(int32_t amount, bool countAsBought, const std::string& source);
  // Not checked against the balance (callers check first); one soft purchase more, mission
  // event 30 and "COINS_MONEY_SPENT" with the reason as its method.
  static void consume(int32_t amount, const std::string& reason);

  // Coins for a cartoon or video ad watched from the map and for a banner ad from the map.
  static int32_t getCartoonFromMapReward();
  static int32_t getVideoAdFromMapReward();
  static int32_t getBannerAdFromMapReward();

  // Where coin events go (event id, amount): installed by the missions, which sit above the
  // store; none until then.
  static void setMissionReporter(std::function<void(int32_t eventId, int32_t amount)> reporter);
};
