#pragma once

#include <cstdint>
#include <functional>

#include "game/ads/BannerSystem.h"

class CurtainBannerSystemDelegate {
 public:
  virtual ~CurtainBannerSystemDelegate() = default;
  // A configuration was applied; several says more than one banner passes the filter.
  virtual void onBannersChanged(bool several) = 0;
};

// The curtain banner of a menu: pages through the banners its owner's filter accepts, moves on
// to the next banner with a weight after each show, and forces one campaign banner ("forceshow")
// to be shown once per campaign on the launches the feeder's curtain sessions pick.
class CurtainBannerSystem : public BaseBannerSystem {
 public:
  using Filter = std::function<bool(BaseBanner*)>;

  explicit CurtainBannerSystem(int32_t location);
  void applyConfig(XMLNode* configRoot) override;
  bool hasAcceptedBanner() const override;
  bool hasSeveralAcceptedBanners() const;

  BaseBanner* getCurrentBanner() const;
  void selectNextBanner();
  void selectPreviousBanner();
  void rotateToNextWeighted();
  void setFilter(Filter accepts);
  // The campaign's banner while the campaign was not shown yet; else null.
  BaseBanner* takeForcedBanner() const;
  bool shouldForceShow() const;
  void markForceShown();

  CurtainBannerSystemDelegate* delegate = nullptr;
  int32_t forceShowId = -1;
  int32_t forcedBannerId = -1;
  int32_t currentIndex = 0;
  int32_t curtainSessions = 1;

 private:
  bool accepts(BaseBanner* banner) const { return !filter_ || filter_(banner); }
  int32_t acceptedCount() const;
  // Moves by step (1 or -1, wrapping) until the banner there passes the filter and, with
  // weighted, has a weight of at least 1; back at the start when none does.
  void walk(int32_t step, bool weighted);
  bool wasForceShown() const;

  Filter filter_;
};
