#pragma once

#include <cstdint>
#include <string>

#include "game/ads/BannerSystem.h"

// The daily-gift banner: the heaviest of the configuration (or the one the daily-gift screen
// activated, which stays), its picture pack fetched from the feeder, and each activated banner
// reported to the feeder once.
class DailyBannerSystem : public BaseBannerSystem {
 public:
  // Where the daily-gift screen keeps a pack and whether the active banner's pack is there; the
  // screen, above this layer, installs it at start. Without one no pack is fetched or activated.
  class PackStore {
   public:
    virtual ~PackStore() = default;
    // Empty when the pack has no place.
    virtual std::string packPath(int32_t packId) = 0;
    virtual bool isActivePackReady() = 0;
  };

  // Made and registered with the manager on first use; packs the last configurations dropped
  // are deleted first, and a report that failed is sent again.
  static DailyBannerSystem* instance();
  // Tests: the next instance() starts again.
  static void resetInstance();
  static void setPackStore(PackStore* store);

  DailyBannerSystem();
  ~DailyBannerSystem() override;
  void applyConfig(XMLNode* configRoot) override;
  int32_t getActiveBannerId() const;
  int32_t getLastActivatedBannerId() const;
  // The daily-gift screen shows the active banner: remembered, then reported, once its pack is ready.
  void activateBanner();
  void sendBannerShown();
  void loadDailyBannerData(BaseBanner* banner);
  BaseBanner* getActiveBanner() const { return activeBanner_; }

 private:
  void setActiveBanner(BaseBanner* banner);
  BaseBanner* activeBanner_ = nullptr;  // retained
};
