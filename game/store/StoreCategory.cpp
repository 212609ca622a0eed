#include "game/store/StoreCategory.h"

#include <algorithm>
#include <vector>

#include "game/social/BlitzHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreSales.h"
#include "platform/Log.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

QvString* attribute(XMLNode* node, const char* name) { return node->getAttribute(QvString::createWithUtf8(name, -1)); }

bool isNamed(XMLNode* node, const char* name) {
  return node->name && node->name->toStdString() == name;
}

// The name of a category or section: its text, else its key; the empty text without a key.
QvString* displayName(QvDictionary* strings, QvString* key) {
  QvString* text = StoreHelper::localised(strings, key);
  return text ? text : QvString::createWithUtf8("", -1);
}

bool isBlitzHatAction(QvString* action) { return StoreHelper::isBlitzHat(makeProductId(action)); }

// A price below -1 would pay the player, a coin pack of fewer than no coins take them: such a
// sku is left out, and the first one of the run is said.
bool hasImpossibleValues(XMLNode* sku, QvString* action) {
  const bool pricedBelowFree = sku->hasAttribute(QvString::createWithUtf8("cost", -1)) &&
                               sku->intAttribute(QvString::createWithUtf8("cost", -1)) < -1;
  const bool negativeCoins = action->toStdString().rfind("coins", 0) == 0 &&
                             sku->intAttribute(QvString::createWithUtf8("count", -1)) < 0;
  if (!pricedBelowFree && !negativeCoins) return false;
  static bool said = false;
  if (!said) {
    said = true;
    Platform::logLine("store configuration: the item " + action->toStdString() +
                      " has an impossible price or count and is left out (later ones are left out silently)");
  }
  return true;
}

}  // namespace

// ---- StoreSubcategory -------------------------------------------------------------------------

void StoreSubcategory::initEmpty() {
  init();
  elements = QvArray<StoreElement>::newArray();
  customs = QvArray<StoreCustom>::newArray();
  name = qvRetain(QvString::createWithUtf8("", -1));
}

void StoreSubcategory::dealloc() {
  qvClear(name);
  qvClear(elements);
  qvClear(customs);
  QvObject::dealloc();
}

StoreAbstractElement* StoreSubcategory::addSku(XMLNode* sku, QvDictionary* strings, StoreSales::Sale* sale) {
  QvString* action = attribute(sku, "action");
  if (!action) return nullptr;
  switch (StoreHelper::getItemType(action)) {
    case StoreHelper::kItemConsumable: {
      StoreElement* element = StoreElement::createWithXMLNode(sku, strings, sale);
      elements->addObject(element);
      return element;
    }
    case StoreHelper::kItemOneTime: {
      StoreCustom* custom = StoreCustom::createWithXMLNode(sku, strings, sale);
      customs->addObject(custom);
      return custom;
    }
    default:
      return nullptr;
  }
}

StoreSubcategory* StoreSubcategory::createWithXMLNode(XMLNode*, XMLNode* node, QvDictionary* strings,
                                                      int32_t categoryType, bool isHintsCategory) {
  auto* subcategory = qvAutorelease(new StoreSubcategory());
  subcategory->initEmpty();
  qvAssign(subcategory->name, displayName(strings, attribute(node, "name")));
  subcategory->icon = node->intAttribute(QvString::createWithUtf8("icon", -1));
  subcategory->type = categoryType;
  subcategory->subtype = node->intAttribute(QvString::createWithUtf8("subtype", -1));
  QvArray<StoreAbstractElement>* read = QvArray<StoreAbstractElement>::create();
  for (XMLNode* sku : *node->children) {
    QvString* action = attribute(sku, "action");
    if (!isNamed(sku, "sku") || !action) continue;
    if (isBlitzHatAction(action) && !BlitzHelper::isBlitzReady()) continue;
    if (hasImpossibleValues(sku, action)) continue;
    if (StoreAbstractElement* item = subcategory->addSku(sku, strings, StoreSales::instance()->findRunningSaleFor(action))) {
      read->addObject(item);
    }
  }
  if (isHintsCategory) setHintsBase(read);
  return subcategory;
}

void StoreSubcategory::setHintsBase(QvArray<StoreAbstractElement>* read) {
  // Only a pack of at least one unit for at least one coin has a unit price to count against.
  std::vector<StoreAbstractElement*> priced;
  for (StoreAbstractElement* item : *read) {
    if (item->getCount() >= 1 && item->getCost() >= 1) priced.push_back(item);
  }
  if (priced.size() < 2) return;
  std::stable_sort(priced.begin(), priced.end(),
                   [](StoreAbstractElement* a, StoreAbstractElement* b) { return a->getCount() < b->getCount(); });
  for (std::size_t i = 1; i < priced.size(); ++i) priced[i]->setBaseElement(priced[0]);
}

StoreSubcategory* StoreSubcategory::createSpecial(XMLNode* root, QvDictionary* strings) {
  auto* subcategory = qvAutorelease(new StoreSubcategory());
  subcategory->initEmpty();
  subcategory->type = StoreHelper::kCategorySale;
  // (The special offers' cards join this section with the store screen.)
  for (StoreSales::Sale* sale : *StoreSales::instance()->getRunningSales()) {
    XMLNode* sku = StoreHelper::findElementByAction(root, sale->action);
    if (sku && !hasImpossibleValues(sku, sale->action)) subcategory->addSku(sku, strings, sale);
  }
  return subcategory;
}

void StoreSubcategory::removeFinishedSales() {
  if (type != StoreHelper::kCategorySale) return;
  const auto finished = [](StoreAbstractElement* item) {
    return item->sale && (!item->sale->isRunning() || item->sale->wasBought());
  };
  for (int32_t i = elements->count() - 1; i >= 0; --i) {
    if (finished(elements->objectAtIndex(i))) elements->removeObjectAtIndex(i);
  }
  for (int32_t i = customs->count() - 1; i >= 0; --i) {
    if (finished(customs->objectAtIndex(i))) customs->removeObjectAtIndex(i);
  }
}

// ---- StoreCategory ----------------------------------------------------------------------------

void StoreCategory::dealloc() {
  qvClear(name);
  qvClear(subcategories);
  QvObject::dealloc();
}

StoreCategory* StoreCategory::createWithXMLNode(XMLNode* root, XMLNode* node, QvDictionary* strings) {
  auto* category = qvAutorelease(new StoreCategory());
  category->init();
  QvString* rawName = attribute(node, "name");
  category->name = qvRetain(displayName(strings, rawName));
  category->icon = node->intAttribute(QvString::createWithUtf8("icon", -1));
  category->type = node->intAttribute(QvString::createWithUtf8("type", -1));
  category->subcategories = QvArray<StoreSubcategory>::newArray();
  const bool isHints = rawName && rawName->toStdString() == "STORE_CATEGORY_HINTS";
  for (XMLNode* child : *node->children) {
    if (!isNamed(child, "subcategory")) continue;
    category->subcategories->addObject(StoreSubcategory::createWithXMLNode(root, child, strings, category->type, isHints));
  }
  return category;
}

StoreCategory* StoreCategory::createSpecial(XMLNode* root, QvDictionary* strings) {
  auto* category = qvAutorelease(new StoreCategory());
  category->init();
  QvString* name = strings ? dynamic_cast<QvString*>(strings->objectForKey(U"STORE_CATEGORY_SPECIAL_OFFERS"_qs)) : nullptr;
  if (!name && strings) name = dynamic_cast<QvString*>(strings->objectForKey(U"STORE_CATEGORY_SALE"_qs));
  category->name = qvRetain(name ? name : QvString::createWithUtf8("", -1));
  category->type = StoreHelper::kCategorySale;
  category->subcategories = QvArray<StoreSubcategory>::newArray();
  category->subcategories->addObject(StoreSubcategory::createSpecial(root, strings));
  return category;
}
