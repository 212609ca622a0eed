#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/social/ServerConfigManager.h"
#include "game/store/AmazonShopping.h"

class AmazonShoppingConfig;

class AmazonShoppingConfigDelegate {
 public:
  virtual ~AmazonShoppingConfigDelegate() = default;
  virtual void onAmazonShoppingConfigChanged(AmazonShoppingConfig* config) = 0;
};

// The merchandise section of the server configuration ("krel2_amazon_shopping"): its edition, the
// product ids and the countries the offer is shown in. Only a new edition changes it.
class AmazonShoppingConfig : public ServerConfigManagerDelegate {
 public:
  // Made on first use from the stored server configuration.
  static AmazonShoppingConfig* instance();
  // Tests: the next instance() starts again from the stored configuration.
  static void resetInstance();

  void setDelegate(AmazonShoppingConfigDelegate* delegate) { delegate_ = delegate; }
  void onServerConfigReceived(XMLNode* root) override { apply(root, false); }
  bool isValid() const { return hasLists_; }
  const std::vector<std::string>& getCountryCodes() const { return countryCodes_; }
  const std::vector<std::string>& getProductIds() const { return productIds_; }
  bool isForAllCountries() const { return allCountries_; }

 private:
  void apply(XMLNode* root, bool initial);

  AmazonShoppingConfigDelegate* delegate_ = nullptr;
  bool hasLists_ = false;
  std::vector<std::string> countryCodes_;
  std::vector<std::string> productIds_;
  bool allCountries_ = false;
};

class AmazonShoppingProvider;

// Hears a product's record change (its picture arrived).
class AmazonShoppingProviderDelegate {
 public:
  virtual ~AmazonShoppingProviderDelegate() = default;
  virtual void onProductUpdated(AmazonShoppingProvider* provider, const amazon_shopping::ProductInfo& product) = 0;
};

// The merchandise offer: whether it applies to this device's country, the download of a new
// edition's products, the store button's tooltip and the pictures' news for the screens.
class AmazonShoppingProvider : public AmazonShoppingConfigDelegate, public amazon_shopping::ServiceDelegate {
 public:
  static AmazonShoppingProvider* instance();
  // Tests: the next instance() starts again, with a new service and the stored configuration.
  static void resetInstance();

  void addDelegate(AmazonShoppingProviderDelegate* delegate) { delegates_.insert(delegate); }
  void removeDelegate(AmazonShoppingProviderDelegate* delegate) { delegates_.erase(delegate); }
  // The offer applies here and there is a product to show.
  bool isAvailable() const;
  const std::vector<amazon_shopping::ProductInfo>& getProducts() const;
  bool shouldShowTooltip() const;
  // The tooltip is not shown again (saved at once).
  void hideTooltip();
  void saveCache();
  void resumeDownloads();

  void onAmazonShoppingConfigChanged(AmazonShoppingConfig* config) override { evaluate(config, false); }
  void onProductUpdated(amazon_shopping::Service* service, const amazon_shopping::ProductInfo& product) override;
  void onRequestsFinished(amazon_shopping::Service*) override {}

  // Tests: the products a download would have left, the offer applying here.
  void setProducts(std::vector<amazon_shopping::ProductInfo> products);


 private:
  // The tooltip's first state, the service and the configuration heard, the stored
  // configuration evaluated.
  void start();
  void evaluate(AmazonShoppingConfig* config, bool initial);

  std::set<AmazonShoppingProviderDelegate*> delegates_;  // not retained
  bool available_ = false;
};
