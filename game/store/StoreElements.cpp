/*
 * Holds the store's items, builds their cards on demand and carries out purchases. readSku fills
 * the fields that packs and customizations share, and the count and cost getters ask the linked
 * sale on each call, so card and payment follow the same sale. A pack is bought through the
 * platform or with coins that raise a counter. A customization is paid with coins and then handed
 * to StoreCustomUtils, which keeps at most one item per table worn. Customization states are 0 for
 * not owned, 1 for owned and 2 for worn.
 */
#include "game/store/StoreElements.h"

#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/store/EconomyPopupMaker.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreHelper.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreVisuals.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/BaseElement.h"

namespace {

constexpr int32_t kPurchaseSound = 365;

QvString* attribute(XMLNode* node, const char* name) { return node->getAttribute(QvString::createWithUtf8(name, -1)); }

int32_t intAttribute(XMLNode* node, const char* name) { return node->intAttribute(QvString::createWithUtf8(name, -1)); }

void playPurchaseSound() {
  if (QvF::SoundService* sounds = QvF::installedSoundService()) sounds->playSound(kPurchaseSound, 0, 1.0f);
}

// A null text has no prefix, so the answer is false.
bool startsWith(const QvString* text, const char* prefix) {
  return text && text->toStdString().rfind(prefix, 0) == 0;
}

// The customization tables: of each, at most one item is worn.
struct Table {
  const char* prefix;
  int32_t size;
};
constexpr Table kCustomizationTables[] = {{"hat", 7}, {"candyskin", 5}, {"fingertrace", 5}, {"itemset", 5}};

}  // namespace

// ---- StoreAbstractElement ---------------------------------------------------------------------

void StoreAbstractElement::dealloc() {
  // The card points back at this item without retaining it, so it is let go before the fields it
  // reads.
  releaseVisual();
  qvClear(base_);
  qvClear(action);
  qvClear(sale);
  QvObject::dealloc();
}

void StoreAbstractElement::readSku(XMLNode* node, StoreSales::Sale* itemSale) {
  count = intAttribute(node, "count");
  // A missing cost becomes -1, the mark that sends StoreElement::buy to the platform.
  cost = node->hasAttribute(QvString::createWithUtf8("cost", -1)) ? intAttribute(node, "cost") : -1;
  icon = intAttribute(node, "icon");
  QvString* actionText = attribute(node, "action");
  // The action is the empty text rather than null when the attribute is missing, so later code can
  // read it.
  qvAssign(action, actionText ? actionText : QvString::createWithUtf8("", -1));
  bestValue = node->boolAttribute(QvString::createWithUtf8("best_value", -1));
  qvAssign(sale, itemSale);
}

int32_t StoreAbstractElement::getCount() const {
  // The sale counts only while it runs and is not yet bought: a pack of 5 with a sale count of 8
  // gives 8 until then and 5 afterwards.
  return sale && sale->isRunning() && !sale->wasBought() ? sale->count : count;
}

int32_t StoreAbstractElement::getCost() const {
  return sale && sale->isRunning() && !sale->wasBought() ? sale->cost : cost;
}

// Works out how many units of this pack come free when the rest are paid at the base pack's unit
// price.
int32_t StoreAbstractElement::getFreeCount() const {
  if (!base_) return 0;
  const int32_t baseCount = base_->getCount();
  const int32_t baseCost = base_->getCost();
  // An unlimited or empty base, or a free one, has no unit price to count against.
  if (baseCount <= 0 || baseCost <= 0 || getCount() <= baseCount) return 0;
  const double unitPrice = static_cast<double>(baseCost) / baseCount;
  // With a base of 10 for 50 a unit costs 5; a pack of 30 for 100 pays for 20 of them, so 10 are
  // free.
  const double free = getCount() - getCost() / unitPrice;
  // Less than one whole unit counts as none, and a fraction above that is cut off.
  return free < 1 ? 0 : static_cast<int32_t>(free);
}

BaseElement* StoreAbstractElement::getVisual() {
  // The card is made on first use and kept until releaseVisual, so repeated calls return the same
  // one.
  if (!visual_) visual_ = qvRetain(createVisual());
  return visual_;
}

void StoreAbstractElement::releaseVisual() { qvClear(visual_); }

void StoreAbstractElement::setBaseElement(StoreAbstractElement* base) {
  if (base != base_) qvAssign(base_, base);
}

// ---- StoreElement -----------------------------------------------------------------------------

StoreElement* StoreElement::createWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale) {
  auto* element = new StoreElement();
  element->init();
  qvAutorelease(element);
  return element->initWithXMLNode(node, strings, itemSale);
}

StoreElement* StoreElement::initWithXMLNode(XMLNode* node, QvDictionary*, StoreSales::Sale* itemSale) {
  readSku(node, itemSale);
  return this;
}

// Matches by prefix, so an action such as "bombs3" would raise the "bombs" counter. A positive
// count picks that counter, any other the unlimited product. An unknown prefix gives null, on
// which buy stops.
QvString* StoreElement::getGrantProduct(int32_t units) const {
  struct Kind {
    const char* prefix;
    const char* counter;
    const char* unlimited;
  };
  static const Kind kKinds[] = {{"balloons", "balloons", "bm5"},
                                {"hints", "hints", "hints5"},
                                {"teleports", "teleports", "teleports4"},
                                {"bombs", "bombs", "bombs4"}};
  for (const Kind& kind : kKinds) {
    if (startsWith(action, kind.prefix)) {
      return makeProductId(QvString::createWithUtf8(units > 0 ? kind.counter : kind.unlimited, -1));
    }
  }
  return nullptr;
}

bool StoreElement::buy(InAppPurchaseDelegate* purchaseDelegate) {
  const int32_t price = getCost();
  if (price == -1) {
    InAppHelper::instance()->buy(makeProductId(action), purchaseDelegate, coinsSource);
    // True here means that the purchase was handed over, not that it is finished.
    return true;
  }
  // A price of 0 passes as free; negative prices other than -1 are refused.
  if (price < 0 || QvCoinsHelper::getCoins() < price) return false;
  // The player gets what the card showed: a running sale's count, not the pack's own.
  const int32_t units = getCount();
  QvString* product = getGrantProduct(units);
  // Checked before any coins are taken, so an item that cannot be granted costs nothing.
  if (!product) return false;
  // A negative count means unlimited: the product is switched to state 2 instead of being counted
  // up.
  if (units < 0) {
    PurchaseHelper::setState(product, 2, true);
  } else {
    PurchaseHelper::increment(product, units, true);
  }
  QvCoinsHelper::consume(price, StoreHelper::getItemKindName(action)->toStdString());
  playPurchaseSound();
  // Comes last because the getters return the pack's own values once the sale is bought; price and
  // units were read before.
  if (sale && !sale->wasBought()) sale->markBought();
  return true;
}

BaseElement* StoreElement::createVisual() { return StoreVisualElement::create()->initWithElement(this); }

void StoreElement::notifyDelegate() {
  // Without a delegate the press has no effect.
  if (delegate) delegate->onStoreElementPressed(this, 0);
}

// ---- StoreCustom ------------------------------------------------------------------------------

StoreCustom* StoreCustom::createWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale) {
  auto* custom = new StoreCustom();
  custom->init();
  qvAutorelease(custom);
  return custom->initWithXMLNode(node, strings, itemSale);
}

StoreCustom* StoreCustom::initWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale) {
  readSku(node, itemSale);
  QvString* descText = attribute(node, "descText");
  QvString* key = attribute(node, "description");
  QvString* text = StoreHelper::localised(strings, key);
  // The text is a pattern that descText is put into; without descText it is used as it stands.
  if (text && descText) text = QvString::format(text, descText);
  qvAssign(description, text);
  categoryIcon = intAttribute(node, "categoryIcon");
  descIcon1 = intAttribute(node, "descIcon1");
  descIcon2 = intAttribute(node, "descIcon2");
  // From here on the action is the full product id, which the state lookup below and
  // StoreCustomUtils need.
  qvAssign(action, makeProductId(action));
  const int32_t state = PurchaseHelper::getAmount(action);
  owned = state != 0;
  active = state == 2;
  return this;
}

void StoreCustom::dealloc() {
  qvClear(description);
  StoreAbstractElement::dealloc();
}

bool StoreCustom::buy(InAppPurchaseDelegate*) { return payAndActivate(); }

bool StoreCustom::payAndActivate() {
  if (!StoreCustomUtils::payAndActivate(getCost(), action)) return false;
  // Marked only after the payment went through, so a refused one leaves the sale open.
  if (sale && !sale->wasBought()) sale->markBought();
  owned = true;
  active = true;
  return true;
}

// An owned item is put on without paying again; one not yet owned is bought first. False means the
// payment was refused.
bool StoreCustom::press() {
  if (!owned) return payAndActivate();
  StoreCustomUtils::activateState(action);
  active = true;
  return true;
}

void StoreCustom::setHeader(int32_t index, BaseElement* headerElement) {
  subcategoryIndex = index;
  // Kept without a retain, so the header has to live as long as this item may draw into it.
  header = headerElement;
  if (active) showInHeader();
}

void StoreCustom::showInHeader() {
  BaseElement* holder = header ? header->getChildWithName(QvString::createWithUtf8("_cat_icon", -1)) : nullptr;
  if (!holder) return;
  // The old icon is removed first, so the header shows one icon and not a pile of them.
  holder->removeAllChildren();
  if (BaseElement* iconElement = StoreHelper::createIcon(categoryIcon)) {
    iconElement->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    holder->addChild(iconElement);
  }
}

BaseElement* StoreCustom::createVisual() { return StoreVisualCustom::create()->initWithCustom(this); }

void StoreCustom::refreshVisual() {
  auto* card = dynamic_cast<StoreVisualCustom*>(getVisual());
  if (!card) return;
  // Has to come before the timelines are played, since it settles the art whose idle pose is used
  // below.
  card->chooseArt();
  if (!card->content) return;
  card->content->playTimeline(61);
  // The refresh is every state's: the card then takes its own state's look (a card for sale
  // beside the one just put on shows no owned mark, the worn one its worn mark).
  card->content->playTimeline(card->art.idle);
}

// ---- StoreCustomUtils -------------------------------------------------------------------------

namespace StoreCustomUtils {

void activateState(QvString* productId) {
  if (!productId) return;
  // The sound marks a first acquisition, so the state is read before it is set to 2 below.
  if (PurchaseHelper::getAmount(productId) == 0) playPurchaseSound();
  for (const Table& table : kCustomizationTables) {
    QvArray<QvString>* items = QvArray<QvString>::create();
    for (int32_t n = 1; n <= table.size; ++n) {
      // Builds the ids by number, so the hat table yields hat1 to hat7.
      items->addObject(makeProductId(QvString::createWithStdString(table.prefix + std::to_string(n))));
    }
    bool inTable = false;
    for (QvString* item : *items) inTable = inTable || item->isEqualToString(productId);
    // Other tables are left alone: putting on hat3 takes off another hat but keeps the candy skin.
    if (!inTable) continue;
    for (QvString* other : *items) {
      // Only a worn item is changed, from 2 to 1, so it stays owned. Setting the rest to 1 as well
      // would give the player items never bought.
      if (!other->isEqualToString(productId) && PurchaseHelper::getAmount(other) == 2) {
        PurchaseHelper::setState(other, 1, false);
      }
    }
  }
  PurchaseHelper::setState(productId, 2, false);
  QvString* kind = nullptr;
  QvString* number = nullptr;
  StoreHelper::splitCustomizationId(productId, &kind, &number);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("SHOP_CHOMPEL_DRESSED", [kind, number](QvDictionary* parameters) {
    // If the id could not be split into kind and number, the event goes out without these
    // parameters.
    if (!kind) return;
    parameters->setObjectForKey(kind, U"item"_qs);
    parameters->setObjectForKey(number, U"value"_qs);
  });
}

bool payAndActivate(int32_t price, QvString* productId) {
  // Refuses every negative price, including the platform mark -1, so customizations can be paid
  // with coins alone.
  if (price < 0 || QvCoinsHelper::getCoins() < price) return false;
  QvCoinsHelper::consume(price, "customize");
  activateState(productId);
  if (EconomyPopupMaker* popups = EconomyPopupMaker::installed()) popups->showThanks(nullptr);
  return true;
}

}  // namespace StoreCustomUtils
