/*
 * Turns the store's XML into categories, sections and items, and builds the tabs and section
 * headers that show them. A category reads its subcategory nodes, and each section reads its skus,
 * drops the unusable ones and links the running sale of the rest. The sales category is made the
 * other way round: it starts from the active specials and running sales and looks up each one's
 * sku by its action. Tabs and headers are built anew on each call from the stored name, icon and
 * type, and the caller receives null where there is nothing to show.
 */
#include "game/store/StoreCategory.h"

#include <algorithm>
#include <vector>

#include "game/ads/AdSeams.h"
#include "game/social/BlitzHelper.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/ProductIds.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreSales.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "platform/Log.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include <string>

namespace {

QvString* attribute(XMLNode* node, const char* name) { return node->getAttribute(QvString::createWithUtf8(name, -1)); }

// A node without a name matches nothing.
bool isNamed(XMLNode* node, const char* name) {
  return node->name && node->name->toStdString() == name;
}

// The name of a category or section: its text, else its key; the empty text without a key.
QvString* displayName(QvDictionary* strings, QvString* key) {
  QvString* text = StoreHelper::localised(strings, key);
  return text ? text : QvString::createWithUtf8("", -1);
}

// The sku's action is a short key, but the hat test works on full product ids.
bool isBlitzHatAction(QvString* action) { return StoreHelper::isBlitzHat(makeProductId(action)); }

// A price below -1 would pay the player, a coin pack of fewer than no coins take them: such a
// sku is left out, and the first one of the run is said.
bool hasImpossibleValues(XMLNode* sku, QvString* action) {
  // Exactly -1 is allowed, since it stands for a platform price; cost="-2" is refused. A sku
  // without a cost passes, because readSku turns that into -1.
  const bool pricedBelowFree = sku->hasAttribute(QvString::createWithUtf8("cost", -1)) &&
                               sku->intAttribute(QvString::createWithUtf8("cost", -1)) < -1;
  // rfind from position 0 is a prefix test, so this touches coin packs alone. Other items may have
  // a negative count, which StoreElement::buy takes as unlimited.
  const bool negativeCoins = action->toStdString().rfind("coins", 0) == 0 &&
                             sku->intAttribute(QvString::createWithUtf8("count", -1)) < 0;
  if (!pricedBelowFree && !negativeCoins) return false;
  // The flag is shared by all skus, so one bad configuration does not fill the log.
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
  // The arrays are kept without a retain here, unlike the name, yet dealloc clears all three.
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

// The item type picks the list: consumables go to elements, one-time items to customs. Another
// type, or a sku without an action, adds nothing and returns null, which callers take as skipped.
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
  // Replaces the empty name from initEmpty, which therefore has to run before this.
  qvAssign(subcategory->name, displayName(strings, attribute(node, "name")));
  subcategory->icon = node->intAttribute(QvString::createWithUtf8("icon", -1));
  subcategory->type = categoryType;
  subcategory->subtype = node->intAttribute(QvString::createWithUtf8("subtype", -1));
  // addSku splits the items over two lists; this one keeps them together in file order for the
  // hints rule.
  QvArray<StoreAbstractElement>* read = QvArray<StoreAbstractElement>::create();
  for (XMLNode* sku : *node->children) {
    QvString* action = attribute(sku, "action");
    // The action is tested first because the checks below read its text.
    if (!isNamed(sku, "sku") || !action) continue;
    // Blitz hats are left out until Blitz is ready.
    if (isBlitzHatAction(action) && !BlitzHelper::isBlitzReady()) continue;
    if (hasImpossibleValues(sku, action)) continue;
    if (StoreAbstractElement* item = subcategory->addSku(sku, strings, StoreSales::instance()->findRunningSaleFor(action))) {
      read->addObject(item);
    }
  }
  // Runs after the loop because the smallest pack may stand anywhere in the file.
  if (isHintsCategory) setHintsBase(read);
  return subcategory;
}

// Counts of 30, 10 and 70 are sorted to 10, 30 and 70, and the last two get the pack of 10 as
// their base. The smallest pack keeps no base, so its getFreeCount is 0.
void StoreSubcategory::setHintsBase(QvArray<StoreAbstractElement>* read) {
  // Only a pack of at least one unit for at least one coin has a unit price to count against.
  std::vector<StoreAbstractElement*> priced;
  for (StoreAbstractElement* item : *read) {
    // This leaves out unlimited packs and those with a platform price of -1. Both values come from
    // the getters, so a running sale's count and cost are the ones compared.
    if (item->getCount() >= 1 && item->getCost() >= 1) priced.push_back(item);
  }
  if (priced.size() < 2) return;
  // A stable sort keeps file order among equal counts, so of two smallest packs the earlier one
  // becomes the base.
  std::stable_sort(priced.begin(), priced.end(),
                   [](StoreAbstractElement* a, StoreAbstractElement* b) { return a->getCount() < b->getCount(); });
  // Starts at 1 so that the base does not point to, and retain, itself.
  for (std::size_t i = 1; i < priced.size(); ++i) priced[i]->setBaseElement(priced[0]);
}

StoreSubcategory* StoreSubcategory::createSpecial(XMLNode* root, QvDictionary* strings) {
  auto* subcategory = qvAutorelease(new StoreSubcategory());
  subcategory->initEmpty();
  subcategory->type = StoreHelper::kCategorySale;
  // Special offers are added before the running sales and always land in elements, while a sale's
  // item goes to the list its type asks for.
  for (StoreSales::SpecialSale* special : *StoreSales::instance()->getSpecials()) {
    if (!special->isActive()) continue;
    XMLNode* sku = StoreHelper::findElementByAction(root, special->action);
    // An offer whose action has no sku in the configuration is passed over.
    if (sku && !hasImpossibleValues(sku, special->action)) {
      subcategory->elements->addObject(StoreSpecialOffer::createWithXMLNode(sku, strings, special));
    }
  }
  for (StoreSales::Sale* sale : *StoreSales::instance()->getRunningSales()) {
    XMLNode* sku = StoreHelper::findElementByAction(root, sale->action);
    if (sku && !hasImpossibleValues(sku, sale->action)) subcategory->addSku(sku, strings, sale);
  }
  return subcategory;
}

// Other sections keep their items when a sale ends, since getCost and getCount then fall back to
// the item's own values. Here an item is present because of its sale, so it has to go.
void StoreSubcategory::removeFinishedSales() {
  if (type != StoreHelper::kCategorySale) return;
  const auto finished = [](StoreAbstractElement* item) {
    // An item without a linked sale is never finished and stays.
    return item->sale && (!item->sale->isRunning() || item->sale->wasBought());
  };
  // Counting down keeps the unread indexes valid: removing index 2 of 4 moves item 3 to index 2,
  // which has already been checked.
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
  // Compares the raw key and not the displayed name, which changes with the language.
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
  // The dynamic_cast treats an entry that is no string like a missing one, so the name falls to
  // the next key and at last to the empty text.
  QvString* name = strings ? dynamic_cast<QvString*>(strings->objectForKey(U"STORE_CATEGORY_SPECIAL_OFFERS"_qs)) : nullptr;
  if (!name && strings) name = dynamic_cast<QvString*>(strings->objectForKey(U"STORE_CATEGORY_SALE"_qs));
  category->name = qvRetain(name ? name : QvString::createWithUtf8("", -1));
  // This type gives the tab its sales art and badge, and lets removeFinishedSales work on the
  // section.
  category->type = StoreHelper::kCategorySale;
  category->subcategories = QvArray<StoreSubcategory>::newArray();
  category->subcategories->addObject(StoreSubcategory::createSpecial(root, strings));
  return category;
}

// ---- Tabs and section headers -----------------------------------------------------------------

namespace {

constexpr int32_t kElementFile = 99, kAtlas = 235;
constexpr int8_t kCentre = BaseElement::CENTER;

Vector quadSize(int32_t index) { return getQuadSize(makeImageId(kAtlas, index)); }

using StoreHelper::fittedText;
using StoreHelper::namedChild;
using StoreHelper::rgb;

// One tab type with the timeline it rests on and those the button plays for press and release.
struct TabArt {
  int32_t type, shown, press, release;
};
// Merchandise, customization and sales have their own tabs; every other type shares one. Each
// tab rests on the first pose of its press.
constexpr TabArt kTabArt[] = {{StoreHelper::kCategoryMerchandise, 66, 66, 67},
                              {StoreHelper::kCategoryCustomization, 20, 20, 21},
                              {StoreHelper::kCategorySale, 33, 33, 34}};
// The type -1 is never compared; tabArt returns this entry when no other matches.
constexpr TabArt kOtherTab = {-1, 24, 24, 25};

const TabArt& tabArt(int32_t type) {
  for (const TabArt& art : kTabArt) {
    if (art.type == type) return art;
  }
  return kOtherTab;
}

// Lists the timelines to load for a tab. It must contain those that tabArt names for the same
// type, as createButton plays them on this animation: sales load 31, 33 and 34, rest on 33 and
// release with 34.
std::vector<int32_t> tabTimelines(int32_t type) {
  switch (type) {
    case StoreHelper::kCategoryMerchandise: return {65, 66, 67};
    case StoreHelper::kCategoryCustomization: return {19, 20, 21};
    case StoreHelper::kCategorySale: return {31, 33, 34};
    default: return {23, 24, 25};
  }
}

// The icon's place on the tab: a few icons sit off centre to look centred.
void placeTabIcon(BaseElement* icon, int32_t iconId) {
  struct Place {
    int32_t id;
    float x, y, scale;
  };
  constexpr Place kPlaces[] = {{1, -3, -6, 0.8f}, {4, -5, 5, 0.9f}, {54, 4, 0, 0.8f}, {60, 0, 0, 1.0f}};
  // An icon not in the table sits at the centre at 0.8 of its size; icon 4, for one, moves to -5,
  // 5 and is drawn at 0.9.
  Place place{iconId, 0, 0, 0.8f};
  for (const Place& candidate : kPlaces) {
    if (candidate.id == iconId) place = candidate;
  }
  icon->x = place.x;
  icon->y = place.y;
  icon->setScale(place.scale);
}

}  // namespace

int32_t StoreCategory::countSaleBadge() {
  StoreSales* sales = StoreSales::instance();
  // Two running sales, one active special and the bundle on offer make 4.
  return sales->countRunningSales() + sales->countActiveSpecials() + (RoyalBundleElement::isOnOffer() ? 1 : 0);
}

BaseElement* StoreCategory::createButton(int32_t buttonId, ButtonDelegate* delegate) const {
  // Hidden tabs return null before any art is loaded, so the caller has to skip them.
  if (type == StoreHelper::kCategoryMerchandise && !AmazonShoppingProvider::instance()->isAvailable()) return nullptr;
  if (type == StoreHelper::kCategorySale && StoreSales::instance()->countRunningSales() == 0 &&
      !RoyalBundleElement::isOnOffer()) {
    return nullptr;
  }
  FlashAnimation* art = createFilteredElement(kElementFile, false, tabTimelines(type));
  if (!art) return nullptr;
  const TabArt& timelines = tabArt(type);
  art->playTimeline(timelines.shown);
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(art, nullptr, timelines.press, timelines.release, buttonId);
  // Done once the button has taken the animation, so that these anchors are the ones that hold.
  art->setAnchors(kCentre, kCentre);
  button->setAnchors(kCentre, kCentre);
  button->delegate = delegate;
  const Vector area = quadSize(81);
  button->setSize(area.x, area.y);
  // An icon of 0 or less means the tab has none, and the holder is not even looked up.
  if (BaseElement* holder = icon > 0 ? namedChild(art, "_cat_icon") : nullptr) {
    if (BaseElement* image = StoreHelper::createIcon(icon)) {
      image->setAnchors(kCentre, kCentre);
      placeTabIcon(image, icon);
      holder->addChild(image);
    }
  }
  if (BaseElement* holder = namedChild(art, "_category_title")) {
    if (Text* title = fittedText(name, rgb(46, 86, 114), quadSize(105).x)) holder->addChild(title);
  }
  if (BaseElement* holder = type == StoreHelper::kCategorySale ? namedChild(art, "title_tile_middle") : nullptr) {
    Image* badge = Image::createWithResIDQuad(makeImageId(kAtlas, 134));
    badge->setAnchors(kCentre, kCentre);
    // Cancels the holder's own scale so the badge keeps its natural size: a holder at 0.5 gives
    // the badge a scale of 2. The test keeps a zero scale from being divided by.
    if (holder->scaleX != 0 && holder->scaleY != 0) badge->setScale(1 / holder->scaleX, 1 / holder->scaleY);
    // The number gets 70 percent of the badge's width, so longer counts shrink to stay inside it.
    Text* count = fittedText(QvString::createWithStdString(std::to_string(countSaleBadge())), rgb(146, 41, 4), quadSize(134).x * 0.7f);
    if (count) {
      // The name goes on the number's text and not on the badge image, so a lookup by it finds the
      // text.
      count->setName(QvString::createWithUtf8(kSaleBadgeName, -1));
      badge->addChild(count);
    }
    holder->addChild(badge);
  }
  // The caller gets this plain container, not the button. It carries the name with the type filled
  // in, so type 3 would be "CHILD_NAME_CATEGORY_BUTTON_3".
  BaseElement* container = BaseElement::create();
  container->setSize(area.x, area.y);
  container->setName(QvString::format(QvString::createWithUtf8(kButtonName, -1), QvString::createWithStdString(std::to_string(type))));
  container->addChild(button);
  return container;
}

BaseElement* StoreSubcategory::createHeader() const {
  if ((!name || name->length() == 0) && icon == 0) return nullptr;
  const bool powerups = type == StoreHelper::kCategoryPowerups;
  const int32_t timeline = powerups ? 28 : 27;
  FlashAnimation* tree = createFilteredElement(kElementFile, false, {timeline});
  if (!tree) return nullptr;
  tree->playTimeline(timeline);
  // StoreCustom::showInHeader looks for this same holder and swaps its icon for that of the worn
  // item, so its name must stay the same in both places.
  if (BaseElement* holder = namedChild(tree, "_cat_icon")) {
    if (BaseElement* image = StoreHelper::createIcon(icon)) {
      image->setAnchors(kCentre, kCentre);
      holder->addChild(image);
    }
  }
  if (BaseElement* holder = namedChild(tree, "_Item_discription")) {
    const Vector box = quadSize(77);
    holder->setSize(box.x, box.y);
    if (Text* title = name ? fittedText(name, rgb(101, 41, 18), box.x) : nullptr) holder->addChild(title);
  }
  const Vector size = quadSize(powerups ? 118 : 119);
  BaseElement* header = BaseElement::create();
  // Powerup headers are as tall as their quad; the others get 10 more. The plate is also shifted
  // down, by 24 or 20, within that height.
  header->setSize(size.x, size.y + (powerups ? 0 : 10));
  tree->setAnchors(kCentre, kCentre);
  tree->y = powerups ? 24 : 20;
  header->addChild(tree);
  return header;
}
