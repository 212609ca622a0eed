#include "game/store/StoreSeams.h"

#include <string>

#include "game/ads/AdSeams.h"
#include "game/media/SeamLog.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/resources/ConfigPasswordGenerator.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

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

RoyalBundleElement* RoyalBundleElement::initWithMode(int32_t mode) {
  BaseElement::init();
  SeamLog::record("RoyalBundleElement", "initWithMode " + std::to_string(mode));
  return this;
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

namespace {

void setShown(QvString* key) {
  if (Preferences::sharedInstance) Preferences::sharedInstance->setBool(true, key, false);
}

}  // namespace

void FingertraceSalePopup::disarm(int32_t) { setShown(PREFS_TARGETSALE_FINGERTRACE_POPUP); }

void CoinsSalePopup::disarm(int32_t) { setShown(PREFS_TARGETSALE_COINS_POPUP); }

void HatSalePopup::disarm(int32_t) { setShown(PREFS_TARGETSALE_HAT_POPUP); }

QvString* PowerupSalePopup::productOfKind(int32_t kind) {
  constexpr const char* kProducts[] = {"balloons", "hints", "teleports", "bombs"};
  if (kind < 2 || kind > 5) return nullptr;
  return makeProductId(QvString::createWithStdString(kProducts[kind - 2]));
}

void PowerupSalePopup::disarm(int32_t kind) {
  QvString* product = productOfKind(kind);
  if (product && Preferences::sharedInstance) {
    Preferences::sharedInstance->setBool(false, QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, product), false);
  }
}
