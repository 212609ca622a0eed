// What the store screen does when an item is pressed: coin purchases, platform purchases and their
// results, the buy-more-coins popup with the purchase that waits for its coins, and the item
// parameters of the store's analytics events.
#include <string>

#include "game/menus/AnalyticsParams.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/menus/store/StoreViewController.h"
#include "game/social/BlitzHelper.h"
#include "game/store/EconomyPopupMaker.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreVisuals.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/BaseElement.h"

namespace {

constexpr int32_t kPurchaseSound = 365;
constexpr int32_t kBuyCoinsButton = 1;

bool isPlatformItem(const StoreAbstractElement* item) { return item->getCost() == -1; }

// The short key of a full product id ("coins2" of "<bundle id>.coins2").
std::string shortKeyOf(const QvString* productId) {
  const std::string id = productId ? productId->toStdString() : "";
  const std::string prefix = makeProductId(U""_qs)->toStdString();
  return id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : id;
}

}  // namespace

// ---- Items pressed --------------------------------------------------------------------------------

void StoreViewController::onStoreElementPressed(StoreElement* element, int32_t value) {
  if (value != 0 || isTransitionInProgress()) return;
  const bool platform = isPlatformItem(element);
  if (platform) Krel2ProcessingSupervisor::instance().show();
  logWithSubject(platform ? "SHOP_PURCHASE_PRESSED" : "SHOP_SOFTPURCHASE_PRESSED", element);
  // Packs sold for real money go through the platform store, granted by its transaction whether
  // or not this screen is still there; the others are paid in coins at once.
  const bool bought = element->buy(this);
  if (platform) return;
  if (bought) {
    ThanksPopup::show(nullptr);
    logWithSubject("SHOP_SOFTPURCHASE_ADDED", element);
  } else {
    offerCoinsFor(element, element, nullptr);
  }
}

void StoreViewController::onStoreCustomPressed(StoreCustom* custom, int32_t value) {
  if (value != 0 || isTransitionInProgress()) return;
  logWithSubject("SHOP_SOFTPURCHASE_PRESSED", custom);
  QvString* product = custom->getAction();
  if (StoreHelper::isBlitzHat(product)) {
    // Blitz hats are won, never sold for coins.
    if (PurchaseHelper::getAmount(product) == 0) {
      const bool hat6 = product->isEqualToString(makeProductId(U"hat6"_qs));
      const int32_t wins = hat6 ? BlitzHelper::getWinsForHat6() : BlitzHelper::getWinsForHat7();
      Krel2Popup::createHatOfferPopup(wins, product)->showInCurrentView();
    } else {
      custom->press();
      dressCustomization(custom);
    }
    return;
  }
  if (custom->press()) {
    dressCustomization(custom);
    logWithSubject("SHOP_SOFTPURCHASE_ADDED", custom);
  } else {
    offerCoinsFor(custom, nullptr, custom);
  }
}

void StoreViewController::offerCoinsFor(StoreAbstractElement* item, StoreElement* element, StoreCustom* custom) {
  StoreElement* pack = findCoinPackFor(item->getCost());
  if (!pack) {
    StorePopup::create()->initWithDelegate(this)->showInCurrentView();
    logWithSubject("SHOP_SOFTPURCHASE_FAILED", item);
    return;
  }
  // A fresh card: the pack's old one may still hang in a page that is going.
  pack->releaseVisual();
  qvAssign(suggestedCoinPack, pack);
  qvAssign(pendingElement, element);
  qvAssign(pendingCustom, custom);
  buyMoreCoinsPopup = Krel2Popup::createBuyMoreCoinsPopup(pack->getVisual());
  buyMoreCoinsPopup->delegate = this;
  buyMoreCoinsPopup->showInCurrentView();
}

StoreElement* StoreViewController::findCoinPackFor(int32_t cost) {
  QvArray<StoreElement>* packs = nullptr;
  for (StoreCategory* category : *categories) {
    if (category->type != StoreHelper::kCategoryCoins || category->getSubcategories()->count() == 0) continue;
    packs = category->getSubcategories()->objectAtIndex(0)->getElements();
    break;
  }
  return packs ? smallestPackCovering(packs, cost - QvCoinsHelper::getCoins()) : nullptr;
}

StoreElement* StoreViewController::smallestPackCovering(QvArray<StoreElement>* packs, int32_t shortfall) {
  StoreElement* best = nullptr;
  for (StoreElement* pack : *packs) {
    if (pack->getCount() >= shortfall && (!best || pack->getCount() < best->getCount())) best = pack;
  }
  return best;
}

void StoreViewController::dressCustomization(StoreCustom* item) {
  // Putting an item on took the previous one of its kind off (StoreCustomUtils::activateState).
  for (StoreCustom* each : *customs) {
    if (each == item || each->subcategoryIndex == item->subcategoryIndex) each->refreshVisual();
  }
  if (item->active) item->showInHeader();
}

// ---- The buy-more-coins popup -----------------------------------------------------------------

void StoreViewController::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  if (popup != buyMoreCoinsPopup || buttonId != kBuyCoinsButton || !suggestedCoinPack) return;
  Krel2ProcessingSupervisor::instance().show();
  logWithSubject("SHOP_PURCHASE_PRESSED", suggestedCoinPack);
  suggestedCoinPack->buy(this);
}

void StoreViewController::popupClosed(Popup* popup) {
  if (!popup || popup != buyMoreCoinsPopup) return;
  if (suggestedCoinPack) suggestedCoinPack->releaseVisual();
  qvClear(suggestedCoinPack);
  buyMoreCoinsPopup = nullptr;
  qvClear(pendingElement);
  qvClear(pendingCustom);
}

void StoreViewController::completePendingPurchase() {
  if (buyMoreCoinsPopup) {
    Popup* popup = buyMoreCoinsPopup;
    buyMoreCoinsPopup = nullptr;
    popup->delegate = nullptr;
    popup->hide();
  }
  if (suggestedCoinPack) suggestedCoinPack->releaseVisual();
  qvClear(suggestedCoinPack);
  // Paid with the coins just bought; nothing happens while they still fall short.
  if (pendingElement && pendingElement->buy(this)) logWithSubject("SHOP_SOFTPURCHASE_ADDED", pendingElement);
  qvClear(pendingElement);
  if (pendingCustom && pendingCustom->press()) {
    dressCustomization(pendingCustom);
    logWithSubject("SHOP_SOFTPURCHASE_ADDED", pendingCustom);
  }
  qvClear(pendingCustom);
}

void StoreViewController::onStorePopupOpenStore() {
  // The page the popup came from may be the one replaced: it lives to the end of the frame.
  if (View* page = getActiveChildView()) {
    page->retain();
    page->autorelease();
  }
  releaseShownItems(false);
  openCategory(StoreHelper::kCategoryCoins, 0);
}

// ---- Platform results -------------------------------------------------------------------------

StoreElement* StoreViewController::shownElementOf(QvString* productId) const {
  const std::string key = shortKeyOf(productId);
  for (StoreElement* element : *elements) {
    if (element->getAction() && element->getAction()->toStdString() == key) return element;
  }
  return nullptr;
}

void StoreViewController::purchaseSucceeded(QvString* productId) {
  const std::string key = shortKeyOf(productId);
  if (key.rfind("coins", 0) == 0) {
    StoreElement* element = shownElementOf(productId);
    if (!element) element = suggestedCoinPack;
    if (element) {
      // The catalogue marked the sale bought: the card drops its sale.
      if (element->getSale()) {
        if (auto* card = dynamic_cast<StoreVisualElementBase*>(element->getVisual())) card->refreshAfterSale();
      }
      logWithSubject("SHOP_PURCHASE_ADDED", element);
    }
    completePendingPurchase();
  }
  // The royal bundle's card buys the bundle itself and tells the screen (onRoyalBundleBought).
  thanksPending = true;
  Krel2ProcessingSupervisor::instance().hide();
}

void StoreViewController::purchaseCancelled(QvString* productId) {
  Krel2ProcessingSupervisor::instance().hide();
  completePendingPurchase();
  logWithSubject("SHOP_PURCHASE_CANCELED", shownElementOf(productId));
}

void StoreViewController::purchaseFailed(QvString*, QvString* message) {
  EconomyPopupMaker::showPurchaseFailure(message);
  Krel2ProcessingSupervisor::instance().hide();
  completePendingPurchase();
}

void StoreViewController::update(float dt) {
  View::update(dt);
  if (!thanksPending) return;
  thanksPending = false;
  ThanksPopup::show(nullptr);
  MenuSounds::play(kPurchaseSound);
}

// ---- Analytics --------------------------------------------------------------------------------

void StoreViewController::logWithSubject(const char* event, StoreAbstractElement* item) {
  analyticsSubject = item;
  AnalyticsSupervisor::instance()->logEventF2p(event, this);
  analyticsSubject = nullptr;
}

void StoreViewController::fillAnalyticsParamsF2p(QvDictionary* parameters, const AnalyticsEventF2p*) {
  StoreAbstractElement* item = analyticsSubject;
  if (!item) return;
  AnalyticsParams::putText(parameters, "screen", categoryName(currentCategory));
  AnalyticsParams::putInt(parameters, "sale", item->getSale() ? 1 : 0);
  QvString* action = item->getAction();
  if (isPlatformItem(item)) {
    AnalyticsParams::putText(parameters, "type", "coins");
    AnalyticsParams::putInt(parameters, "value", item->getCount());
  } else if (StoreHelper::isCustomizationId(action)) {
    AnalyticsParams::putText(parameters, "type", "customize");
    QvString* kind = nullptr;
    QvString* rest = nullptr;
    StoreHelper::splitCustomizationId(action, &kind, &rest);
    if (kind && rest) {
      AnalyticsParams::putText(parameters, "item", kind->toStdString());
      AnalyticsParams::putText(parameters, "value", rest->toStdString());
    }
  } else {
    AnalyticsParams::putText(parameters, "type", "powerup");
    AnalyticsParams::putText(parameters, "item", StoreHelper::getItemKindName(action)->toStdString());
    AnalyticsParams::putInt(parameters, "value", item->getCount());
  }
}
