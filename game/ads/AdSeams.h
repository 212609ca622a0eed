#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdSystem.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/Edition.h"
#include "game/ads/PromoConfig.h"
#include "game/media/SeamPopup.h"
#include "qvframework/visual/BaseElement.h"

// Stand-ins for the banner and promotion services: no banner server is reachable, no campaign runs.


class PromoBanner;
class XMLNode;

// The result screen's box about the sibling product: recorded, shows nothing.
class PromoResultScreenBox : public BaseElement {
 public:
  static PromoResultScreenBox* create();
};

// The listener of a cross-promotion banner (the pause screen moves its column out of the way).
class PromoBannerDelegate {
 public:
  virtual ~PromoBannerDelegate() = default;
  virtual void onPromoBannerOpened() {}
  virtual void onPromoBannerClosed() {}
};

// The cross-promotion banner of a location; there is never one to show (null is legal for every
// caller).
class PromoBanner {
 public:
  static PromoBanner* create(int32_t location, const std::function<bool(int32_t)>& bannerFilter);
  // True when its butterfly has just taken off (the menu hero then watches it).
  bool updateButterfly() { return false; }
  bool isClosed() const { return true; }
};
