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
#include "game/media/SeamPopup.h"
#include "qvframework/visual/BaseElement.h"

// Stand-ins for the banner and promotion services: no banner server is reachable, no campaign runs.


class PromoBanner;
class View;
class XMLNode;

// The main menu's strip of the studio's other games, named "MoreGamesBanner": empty, since the
// more-games banner system is never ready.
class MoreGamesElement : public BaseElement {
 public:
  static constexpr const char* kName = "MoreGamesBanner";
  static MoreGamesElement* create();
  MoreGamesElement* initWith(View* view, BaseBannerSystem* system, BaseElement* container);
};

// The cross-promotion campaign: no campaign runs.
class PromoConfig {
 public:
  static PromoConfig* instance();
  int32_t getState() const { return 0; }
  bool isSiblingReleased() const { return false; }
  bool isFallShown() const { return false; }
  int32_t getOrderId() const { return 0; }
  void fetchDataFromServer();
  void flushDataToServer();
};

// The result screen's box about the sibling product: recorded, shows nothing.
class PromoResultScreenBox : public BaseElement {
 public:
  static PromoResultScreenBox* create();
};

// The cross-promotion campaign's popups: the confirmation (type 1 or 2), the final one, the
// notify-me one and the share one.
class PromoConfirmPopup : public NamedSeamPopup<PromoConfirmPopup> {
 public:
  static constexpr const char* kName = "PromoConfirmPopup";
  PromoConfirmPopup* initWithType(int32_t type);
};

class PromoFinalPopup : public NamedSeamPopup<PromoFinalPopup> {
 public:
  static constexpr const char* kName = "PromoFinalPopup";
};

class PromoNotifyMePopup : public NamedSeamPopup<PromoNotifyMePopup> {
 public:
  static constexpr const char* kName = "PromoNotifyMePopup";
};

class PromoSharePopup : public NamedSeamPopup<PromoSharePopup> {
 public:
  static constexpr const char* kName = "PromoSharePopup";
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

namespace amazon_shopping {
// One merchandise product, copied by value wherever it goes.
struct ProductInfo {
  std::string asin;
  std::string title;
  std::string detailPageUrl;
  std::string formattedPrice;
  std::string imageLocalFile;  // the picture's file in the caches folder; empty until it is there
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
};
}  // namespace amazon_shopping

class AmazonShoppingProvider;

// Hears a product's record change (its picture arrived).
class AmazonShoppingProviderDelegate {
 public:
  virtual ~AmazonShoppingProviderDelegate() = default;
  virtual void onProductsUpdated(AmazonShoppingProvider* provider, const amazon_shopping::ProductInfo& product) = 0;
};

// The merchandise offers: none are available in this edition, so no screen shows them; the
// store's merchandise page reads whatever products the provider holds.
class AmazonShoppingProvider {
 public:
  static AmazonShoppingProvider* instance();
  void requestProducts();
  bool shouldShowTooltip() const { return false; }
  // No merchandise is offered in this edition: the store shows no merchandise tab.
  bool isAvailable() const { return false; }
  const std::vector<amazon_shopping::ProductInfo>& getProducts() const { return products_; }
  // The tooltip is not shown again.
  void hideTooltip();
  void addDelegate(AmazonShoppingProviderDelegate* delegate);
  void removeDelegate(AmazonShoppingProviderDelegate* delegate);
  // A product's record changed: it replaces the listed one and every delegate hears it.
  void productUpdated(const amazon_shopping::ProductInfo& product);
  // Tests: the products a service would have listed.
  void setProducts(std::vector<amazon_shopping::ProductInfo> products) { products_ = std::move(products); }

 private:
  std::vector<amazon_shopping::ProductInfo> products_;
  std::vector<AmazonShoppingProviderDelegate*> delegates_;  // not retained
};
