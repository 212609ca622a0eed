#include "game/store/StoreSeams.h"

#include <string>

#include "game/ads/AdSeams.h"
#include "game/media/SeamLog.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/resources/ConfigPasswordGenerator.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

std::string joined(int32_t a, int32_t b, int32_t c) {
  return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

}  // namespace

InAppStore* InAppStore::create() { return qvAutorelease(new InAppStore()); }

InAppStore* InAppStore::initWith(int32_t entry, int32_t source, int32_t type) {
  BaseElement::init();
  setName(QvString::createWithUtf8(kName, -1));
  SeamLog::record(kName, "initWith " + joined(entry, source, type));
  return this;
}

InAppStore* InAppStore::createForLink(const std::string& link) {
  if (link == "lk:blueshop") return create()->initWith(0, 3, 0);
  if (link == "lk:greenshop") return create()->initWith(1, 7, 0);
  return nullptr;
}

bool InAppStore::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK || isMarkedForRemoval()) return BaseElement::processButtonDown(event);
  SeamLog::record(kName, "back");
  markForRemoval();
  if (delegate) delegate->onInAppStoreClosed(this);
  return true;
}

RoyalBundleElement* RoyalBundleElement::create() { return qvAutorelease(new RoyalBundleElement()); }

namespace {

constexpr int32_t kStoreAtlas = 235;
constexpr int32_t kTileQuad = 70, kPricePillQuad = 73, kCrownHatQuad = 40;
constexpr int32_t kPowerupQuads[] = {25, 26, 27, 28};
constexpr float kPowerupScale = 0.42f;

QvString* bundleProduct() { return makeProductId(U"royalbundle"_qs); }

Image* storeImage(int32_t quad, int8_t anchor) {
  Image* image = Image::createWithResIDQuad(makeImageId(kStoreAtlas, quad));
  image->setAnchor(anchor);
  return image;
}

// The card: the unlimited-energy hat over the row of power-ups, and the price on a pill.
BaseElement* createCard(QvString* price, float shade) {
  Image* tile = storeImage(kTileQuad, BaseElement::TOP | BaseElement::LEFT);
  tile->color = RGBAColor{shade, shade, shade, 1};
  Image* hat = storeImage(kCrownHatQuad, BaseElement::CENTER);
  hat->setScale(2);
  hat->y = -tile->height * 0.22f;
  tile->addChild(hat);
  const float step = tile->width / (std::size(kPowerupQuads) + 1);
  for (std::size_t i = 0; i < std::size(kPowerupQuads); ++i) {
    Image* powerup = storeImage(kPowerupQuads[i], BaseElement::CENTER);
    powerup->setScale(kPowerupScale);
    powerup->x = step * (static_cast<float>(i) + 1) - tile->width / 2;
    powerup->y = tile->height * 0.12f;
    tile->addChild(powerup);
  }
  Image* pill = storeImage(kPricePillQuad, BaseElement::CENTER);
  pill->setAnchors(BaseElement::CENTER, BaseElement::BOTTOM | BaseElement::HCENTER);
  pill->y = -pill->height / 2 - 4;
  if (Text* text = StoreHelper::fittedText(price, StoreHelper::rgb(255, 255, 255), pill->width - 20)) {
    text->setAnchor(BaseElement::CENTER);
    pill->addChild(text);
  }
  tile->addChild(pill);
  return tile;
}

QvString* priceOfBundle() {
  InAppHelper* helper = InAppHelper::instance();
  ProductData* product = helper->getProductData(bundleProduct());
  return product && product->priceText->length() > 0 ? formatPrice(product) : helper->getDefaultPrice(bundleProduct());
}

}  // namespace

RoyalBundleElement* RoyalBundleElement::initWithMode(int32_t) {
  BaseElement::init();
  QvString* price = priceOfBundle();
  BaseElement* up = createCard(price, 1);
  Button* button = Button::createWithElements(up, createCard(price, 0.85f), kBuyButton);
  button->delegate = this;
  button->setSize(up->width, up->height);
  button->setAnchor(TOP | LEFT);
  setSize(up->width, up->height);
  addChild(button);
  return this;
}

void RoyalBundleElement::onButtonPressed(int32_t buttonId) {
  if (buttonId == kBuyButton && !isBought()) InAppHelper::instance()->buy(bundleProduct(), this);
}

void RoyalBundleElement::purchaseSucceeded(QvString*) {
  if (onBought) onBought();
}

bool RoyalBundleElement::isBought() {
  Preferences* prefs = Preferences::sharedInstance;
  return prefs && prefs->getBool(U"royalbundle"_qs);
}

bool RoyalBundleElement::isOnOffer() { return isFreeToPlayBuild() && !isBought(); }

bool RoyalBundleElement::grant(bool restoring) {
  SeamLog::record("RoyalBundleElement", restoring ? "grant restoring" : "grant");
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || isBought()) return false;
  prefs->setBool(true, U"royalbundle"_qs, false);
  auto product = [](const std::string& key) { return makeProductId(QvString::createWithStdString(key)); };
  if (!restoring) {
    for (const auto& [item, amount] : {std::pair{"bombs", 10}, {"balloons", 10}, {"teleports", 10}, {"hints", 5}}) {
      PurchaseHelper::increment(product(item), amount, true);
    }
  }
  for (int32_t hat = 1; hat <= 7; ++hat) {
    QvString* key = product("hat" + std::to_string(hat));
    if (hat != 4 && PurchaseHelper::getAmount(key) == PurchaseHelper::kActive) {
      PurchaseHelper::setState(key, PurchaseHelper::kOwned, false);
    }
  }
  PurchaseHelper::setState(product("hat4"), PurchaseHelper::kActive, true);
  ExtInterstitial::AdSystem::shutdown();
  return true;
}

