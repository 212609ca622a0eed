#pragma once

#include "game/ads/AnalyticsSupervisor.h"

// The analytics standard parameters that progress, the store and the social services hold.
class GameAnalyticsParams : public AnalyticsParamsSource {
 public:
  static GameAnalyticsParams& instance();

  int32_t levelsWon() override;
  int32_t medals() override;
  int32_t energy() override;
  int32_t coins() override;
  int32_t coinsSpent() override;
  ItemCounts itemCounts(const char* shortKey) override;
  int32_t clothesOwned() override;
  int32_t blitzWon() override;
  int32_t blitzPlayed() override;
  SocialUser socialUser() override;
};
