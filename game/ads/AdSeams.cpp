#include "game/ads/AdSeams.h"

#include <string>

#include "game/media/SeamLog.h"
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
