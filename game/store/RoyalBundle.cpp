/*
 * Two kinds of offer card built on the common store element: the royal bundle and the offer of a
 * special sale. A self-buying bundle retains itself, shows the processing overlay and starts the
 * purchase; whichever result callback comes then ends the wait. Those callbacks hand out no goods:
 * grant() does, once, guarded by the preference "royalbundle". A special offer takes its texts and
 * picture from its sale and is either paid in coins or bought the way other store elements are.
 */
#include "game/store/RoyalBundle.h"

#include <string>
#include <utility>

#include "game/ads/AdSystem.h"
#include "game/ads/Edition.h"
#include "game/resources/GameStrings.h"
#include "game/store/EconomyPopupMaker.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/RoyalBundleVisualElement.h"
#include "game/store/StoreHelper.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"

namespace {

constexpr int32_t kPurchaseSound = 365;

QvString* bundleProduct() { return makeProductId(U"royalbundle"_qs); }

EconomyPopupMaker* popups() { return EconomyPopupMaker::installed(); }

}  // namespace

// ---- RoyalBundleElement ---------------------------------------------------------------------------

RoyalBundleElement* RoyalBundleElement::create() {
  // The element comes back autoreleased, so a caller that keeps it must retain it.
  auto* element = new RoyalBundleElement();
  element->init();
  return qvAutorelease(element);
}

RoyalBundleElement* RoyalBundleElement::initWithFlag(bool buysItself) {
  selfBuying = buysItself;
  largeCard = buysItself;
  count = -1;
  cost = -1;
  icon = 0;
  qvAssign(action, U"royalbundle"_qs);
  return this;
}

void RoyalBundleElement::dealloc() {
  // The purchase helper must drop its pointer before the element goes, or a late result would be
  // delivered to a destroyed object.
  InAppHelper::instance()->forgetDelegate(this);
  RoyalBundleBase::dealloc();
}

BaseElement* RoyalBundleElement::createVisual() {
  return RoyalBundleVisualElement::create()->initWithElement(this, largeCard);
}

QvString* RoyalBundleElement::getTitle() { return gameString(kTitleString); }

QvString* RoyalBundleElement::getDescription() { return gameString(kDescriptionString); }

void RoyalBundleElement::notifyDelegate() {
  if (!selfBuying) return StoreElement::notifyDelegate();
  // A second press while the first purchase runs would start nothing new: the overlay covers it.
  if (waiting_) return;
  // The holder of the card may go while the purchase runs (the out-of-energy popup closes when the
  // energy fills by time): the element keeps itself until its result, so the overlay is hidden.
  waiting_ = true;
  // Balanced by the autorelease in finishWaiting. Both this and the flag come before buy(), so a
  // result delivered while buy() is still running finds the wait already set up.
  retain();
  if (EconomyPopupMaker* maker = popups()) maker->showProcessing();
  buy(this);
}

void RoyalBundleElement::finishWaiting() {
  // Without this check a result that arrives when nothing waits would hide an overlay shown by
  // others and give back a reference that was never taken.
  if (!waiting_) return;
  waiting_ = false;
  if (EconomyPopupMaker* maker = popups()) maker->hideProcessing();
  // Autorelease rather than release: the callbacks that end here are still running on this
  // element.
  autorelease();
}

void RoyalBundleElement::purchaseSucceeded(QvString* productId) {
  // A success for another product brings no thanks and no callback, but it still ends the wait
  // below.
  if (productId && productId->isEqualToString(bundleProduct())) {
    if (EconomyPopupMaker* maker = popups()) maker->showThanks(nullptr);
    if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kPurchaseSound, 0, 1.0f);
    // The callback may drop the last other hold on this element.
    std::function<void()> bought = onBought;
    // Run through the copy, because the callback may also clear onBought, which would destroy the
    // function while it runs.
    if (bought) bought();
  }
  // Comes last, so that during a wait the element's own reference outlasts the callback.
  finishWaiting();
}

void RoyalBundleElement::purchaseCancelled(QvString*) { finishWaiting(); }

void RoyalBundleElement::purchaseFailed(QvString*, QvString* message) {
  EconomyPopupMaker::showPurchaseFailure(message);
  finishWaiting();
}

bool RoyalBundleElement::isBought() {
  Preferences* prefs = Preferences::sharedInstance;
  // The flag is stored under the short name, not the full product identifier; grant() must write
  // the same key. Without preferences the bundle counts as not bought.
  return prefs && prefs->getBool(U"royalbundle"_qs);
}

bool RoyalBundleElement::isOnOffer() { return isFreeToPlayBuild() && !isBought(); }

bool RoyalBundleElement::grant(bool restoring) {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || isBought()) return false;
  // Set before anything is handed out, so a listener that calls grant() again during the steps
  // below gets false and nothing is given twice.
  prefs->setBool(true, U"royalbundle"_qs, false);
  auto product = [](const std::string& key) { return makeProductId(QvString::createWithStdString(key)); };
  if (!restoring) {
    // The first pair is spelled out so that the compiler can deduce the type of the whole list.
    // The last argument of increment adds the amounts to the bought counters too.
    for (const auto& [item, amount] : {std::pair{"bombs", 10}, {"balloons", 10}, {"teleports", 10}, {"hints", 5}}) {
      PurchaseHelper::increment(product(item), amount, true);
    }
  }
  for (int32_t hat = 1; hat <= 7; ++hat) {
    QvString* key = product("hat" + std::to_string(hat));
    // Only a worn hat is changed: "hat2" at 2 (active) goes to 1 (owned), while one at 0 stays not
    // owned. "hat4" is left out because it is set below.
    if (hat != 4 && PurchaseHelper::getAmount(key) == PurchaseHelper::kActive) {
      PurchaseHelper::setState(key, PurchaseHelper::kOwned, false);
    }
  }
  // Done after the other hats are taken off, since setState applies a hat's energy pool and the
  // last call must be the one for "hat4". This also runs when restoring.
  PurchaseHelper::setState(product("hat4"), PurchaseHelper::kActive, true);
  ExtInterstitial::AdSystem::shutdown();
  return true;
}

// ---- StoreSpecialOffer ----------------------------------------------------------------------------

StoreSpecialOffer* StoreSpecialOffer::createWithXMLNode(XMLNode* node, QvDictionary* strings,
                                                        StoreSales::SpecialSale* special) {
  auto* offer = new StoreSpecialOffer();
  offer->init();
  qvAutorelease(offer);
  return offer->initWithXMLNode(node, strings, special);
}

StoreSpecialOffer* StoreSpecialOffer::initWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* special) {
  // Goes first: the item type on the next line is derived from action, which the base reads from
  // the node.
  StoreElement::initWithXMLNode(node, strings, special);
  itemType = StoreHelper::getItemType(action);
  // The parameter has the base type of the overridden method. A plain sale or null gives null
  // here, and the offer then has neither title nor description.
  auto* offer = dynamic_cast<StoreSales::SpecialSale*>(special);
  auto text = [strings](QvString* key) -> QvString* {
    // An entry that is not a string also gives null.
    return strings && key ? dynamic_cast<QvString*>(strings->objectForKey(key)) : nullptr;
  };
  qvAssign(title, offer ? text(offer->title) : nullptr);
  qvAssign(description, offer ? text(offer->desc) : nullptr);
  return this;
}

void StoreSpecialOffer::dealloc() {
  qvClear(title);
  qvClear(description);
  RoyalBundleBase::dealloc();
}

bool StoreSpecialOffer::buy(InAppPurchaseDelegate* purchaseDelegate) {
  if (itemType != StoreHelper::kItemOneTime) return StoreElement::buy(purchaseDelegate);
  // This path never calls the delegate; the caller learns the outcome from the return value alone.
  // When the payment is refused, the sale stays unmarked.
  if (!StoreCustomUtils::payAndActivate(getCost(), makeProductId(action))) return false;
  if (sale && !sale->wasBought()) sale->markBought();
  return true;
}

QvString* StoreSpecialOffer::getPicturePath() {
  auto* special = dynamic_cast<StoreSales::SpecialSale*>(sale);
  QvString* name = special ? special->getImageFileName() : nullptr;
  // An empty name counts as no picture, so the card gets null instead of a path without a file
  // name.
  if (!name || name->length() == 0) return nullptr;
  return cachesPathForName(name);
}

BaseElement* StoreSpecialOffer::createIconElement() { return StoreHelper::createIcon(icon); }

BaseElement* StoreSpecialOffer::createVisual() {
  // Drawn plain, as this card has no large form; the bundle passes its largeCard here.
  return RoyalBundleVisualElement::create()->initWithElement(this, false);
}
