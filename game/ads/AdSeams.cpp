#include "game/ads/AdSeams.h"

#include <algorithm>
#include <string>

#include "game/media/SeamLog.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

PromoResultScreenBox* PromoResultScreenBox::create() {
  auto* box = new PromoResultScreenBox();
  box->init();
  SeamLog::record("PromoResultScreenBox", "create");
  return qvAutorelease(box);
}

MoreGamesElement* MoreGamesElement::create() { return qvAutorelease(new MoreGamesElement()); }

MoreGamesElement* MoreGamesElement::initWith(View*, BaseBannerSystem*, BaseElement*) {
  BaseElement::init();
  setName(QvString::createWithUtf8(kName, -1));
  SeamLog::record("MoreGamesElement", "init");
  return this;
}

PromoConfirmPopup* PromoConfirmPopup::initWithType(int32_t type) {
  SeamLog::record(kName, "initWithType " + std::to_string(type));
  return this;
}

PromoConfig* PromoConfig::instance() {
  static PromoConfig config;
  return &config;
}

void PromoConfig::fetchDataFromServer() { SeamLog::record("PromoConfig", "fetchDataFromServer"); }

void PromoConfig::flushDataToServer() { SeamLog::record("PromoConfig", "flushDataToServer"); }

PromoBanner* PromoBanner::create(int32_t location, const std::function<bool(int32_t)>&) {
  SeamLog::record("PromoBanner", "create " + std::to_string(location));
  return nullptr;
}

AmazonShoppingProvider* AmazonShoppingProvider::instance() {
  static AmazonShoppingProvider provider;
  return &provider;
}

void AmazonShoppingProvider::requestProducts() { SeamLog::record("AmazonShoppingProvider", "requestProducts"); }

void AmazonShoppingProvider::hideTooltip() {
  if (Preferences* prefs = Preferences::sharedInstance) prefs->setInt(2, PREFS_AMAZON_SHOPPING_SHOW_TOOLTIP, true);
}

void AmazonShoppingProvider::addDelegate(AmazonShoppingProviderDelegate* delegate) {
  if (std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) delegates_.push_back(delegate);
}

void AmazonShoppingProvider::removeDelegate(AmazonShoppingProviderDelegate* delegate) {
  delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void AmazonShoppingProvider::productUpdated(const amazon_shopping::ProductInfo& product) {
  for (amazon_shopping::ProductInfo& listed : products_) {
    if (listed.asin == product.asin) listed = product;
  }
  // A delegate may leave while it hears: each one still listed hears once.
  const std::vector<AmazonShoppingProviderDelegate*> hearing = delegates_;
  for (AmazonShoppingProviderDelegate* delegate : hearing) {
    if (std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end()) delegate->onProductsUpdated(this, product);
  }
}
