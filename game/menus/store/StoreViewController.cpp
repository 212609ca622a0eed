/*
 * Runs the store screen: a list of category tabs, with category pages shown over it as child
 * views. A tab press, a press on the power-up bar and a start category other than main all end in
 * openCategory, which builds the page, has the elements and customs lists filled with its items
 * and makes this screen their delegate. currentCategory tells the button, back and sale handlers
 * what is on show, so it has to change together with the page. Sale purchases come back as
 * callbacks that update the tab's badge and the open page, or take the sales category away once
 * nothing is left to offer.
 */
#include "game/menus/store/StoreViewController.h"

#include <GLES2/gl2.h>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/popups/StorePopups.h"
#include "game/menus/store/StorePage.h"
#include "game/menus/Processing.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/InAppHelper.h"
#include "qvframework/core/TextEncoding.h"
#include "game/store/RoyalBundle.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreVisuals.h"
#include "game/store/StoreXMLParser.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Which of the two child-view slots the next page goes into, shared by every store screen.
bool storePageSlot = false;

// Maps a bar button to the page and section it opens. The section numbers do not follow the button
// ids: id 4 opens the powerups at section 3, id 5 at section 1 and id 6 at section 2.
struct BarButton {
  int32_t id;
  StoreHelper::CategoryType category;
  StoreHelper::SubCategoryType subCategory;
};
constexpr BarButton kBarButtons[] = {{StorePage::kHintsButton, StoreHelper::kCategoryHints, 0},
                                     {StorePage::kBombsButton, StoreHelper::kCategoryPowerups, 3},
                                     {StorePage::kBalloonsButton, StoreHelper::kCategoryPowerups, 1},
                                     {StorePage::kTeleportsButton, StoreHelper::kCategoryPowerups, 2}};

// Puts the type number into the tabs' name pattern; the sale handlers find the sales tab in
// categoryList by this name, so it must match the name the tab was given.
QvString* categoryButtonName(int32_t type) {
  return QvString::format(QvString::createWithUtf8(StoreCategory::kButtonName, -1),
                          QvString::createWithStdString(std::to_string(type)));
}

}  // namespace

StoreViewController* StoreViewController::create() { return qvAutorelease(new StoreViewController()); }

// openCategory flips the flag before using it, so the first page after a reset goes into slot 1
// and the next into slot 0.
void StoreViewController::resetPageSlot() { storePageSlot = false; }

std::string StoreViewController::categoryName(int32_t type) { return StoreHelper::getCategoryName(type); }

StoreViewController* StoreViewController::showIn(View* parent, int32_t slot, const std::string& from,
                                                 StoreHelper::CategoryType category,
                                                 StoreHelper::SubCategoryType subCategory) {
  StoreViewController* store = create()->initWithParent(parent, from, category, subCategory);
  parent->setChildViewAt(store, slot);
  parent->showChildView(slot);
  return store;
}

StoreViewController* StoreViewController::initWithParent(View* parent, const std::string& from,
                                                         StoreHelper::CategoryType category,
                                                         StoreHelper::SubCategoryType subCategory) {
  View::initWithParent(parent);
  RoadTrace::storeOpened(from, category, subCategory);
  from_ = from;
  initialCategory = currentCategory = category;
  initialSubCategory = subCategory;
  categoryList = VBox::create()->initWithOffsetAlignWidth(0, HCENTER, ScreenSizeMgr::instance().extendedSize.x);
  // A failed read gives an empty list instead of null, so the loops over categories need no check
  // of their own.
  QvArray<StoreCategory>* read = StoreXMLParser::create()->getCategories();
  categories = qvRetain(read ? read : QvArray<StoreCategory>::create());
  elements = qvRetain(QvArray<StoreElement>::create());
  customs = qvRetain(QvArray<StoreCustom>::create());
  for (StoreCategory* each : *categories) {
    // A tab's id is its category type plus kFirstTab, and onButtonPressed subtracts it again. That
    // test runs first there, so the other button ids must stay below kFirstTab. A category that
    // yields no button gets no tab but stays in categories, where openCategory can still find it.
    if (BaseElement* button = each->createButton(each->type + kFirstTab, this)) categoryList->addChild(button);
  }
  StorePage::addFrame(this, categoryList, StorePage::quadY(10), kBackButton, this);
  StoreSales::instance()->setDelegate(this);
  const std::string screen = categoryName(currentCategory);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("SHOP_SCREEN_SHOWN", [screen, from](QvDictionary* params) {
    AnalyticsParams::putText(params, "screen", screen);
    AnalyticsParams::putText(params, "from", from);
  });
  setTransition(AppertureTransition::createWithDelegate(this));
  return this;
}

void StoreViewController::dealloc() {
  StoreSales* sales = StoreSales::instance();
  // The sales object holds a single delegate, and a store screen created later may have taken the
  // place already; only our own registration is removed.
  if (sales->getDelegate() == this) sales->setDelegate(nullptr);
  // A platform purchase this screen waits for: its result reaches nobody who would take the
  // waiting overlay away, so it goes now (the catalogue still grants the purchase).
  InAppHelper* catalogue = InAppHelper::instance();
  if (catalogue->getDelegate() == static_cast<InAppPurchaseDelegate*>(this)) {
    catalogue->forgetDelegate(this);
    Krel2ProcessingSupervisor::instance().hide();
  }
  // The lists are null when initWithParent never ran.
  if (elements) releaseShownItems(true);
  // A popup that outlives the screen must not call back into it.
  if (buyMoreCoinsPopup) buyMoreCoinsPopup->delegate = nullptr;
  buyMoreCoinsPopup = nullptr;
  qvClear(suggestedCoinPack);
  qvClear(pendingElement);
  qvClear(pendingCustom);
  qvClear(savedTransition);
  qvClear(categories);
  qvClear(elements);
  qvClear(customs);
  View::dealloc();
}

void StoreViewController::draw() {
  // glClear writes the value set here, so each frame's children start with a stencil buffer of
  // zeros; colour and depth are left alone.
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  View::draw();
}

// A store asked to start on a category page opens it without animation: the normal transition is
// kept in savedTransition while an immediate one stands in, and onTransitionFinished puts it back.
void StoreViewController::onActivated() {
  if (initialCategory == StoreHelper::kCategoryMain) return;
  qvAssign(savedTransition, transition);
  setTransition(LegacyImmediateTransition::createWithDelegate(this));
  openCategory(initialCategory, initialSubCategory);
}

void StoreViewController::onTransitionFinished(View*, View*) {
  if (!savedTransition) return;
  // Restored before the clear, which drops our reference and nulls the pointer.
  setTransition(savedTransition);
  qvClear(savedTransition);
}

void StoreViewController::onChildViewHidden(int32_t index) { removeChildViewAt(index); }

// Pages alternate between two slots, so the new page does not replace the outgoing one while the
// transition still shows it; onChildViewHidden removes the old page afterwards. An unknown type
// returns before the slot or currentCategory changes.
void StoreViewController::openCategory(StoreHelper::CategoryType type, StoreHelper::SubCategoryType subCategory) {
  StoreCategory* category = nullptr;
  for (StoreCategory* each : *categories) {
    if (each->type == type) {
      category = each;
      break;
    }
  }
  if (!category) return;
  storePageSlot = !storePageSlot;
  const int32_t slot = storePageSlot ? 1 : 0;
  CategoryView* page = StorePage::createView(category, this, this, subCategory, elements, customs,
                                             [this](BaseElement* card) { onRoyalBundleBought(card); }, openMerchProduct);
  for (StoreElement* element : *elements) element->setDelegate(this);
  for (StoreCustom* custom : *customs) custom->setDelegate(this);
  setChildViewAt(page, slot);
  showChildView(slot);
  currentCategory = type;
  RoadTrace::storePage(type, subCategory);
}

void StoreViewController::releaseShownItems(bool customsToo) {
  for (StoreElement* element : *elements) {
    // An item may have been given another delegate since, and that one is left in place.
    if (element->delegate == this) element->setDelegate(nullptr);
    // A bundle purchase may still run: its result must not reach this screen.
    if (auto* bundle = dynamic_cast<RoyalBundleElement*>(element)) bundle->onBought = nullptr;
    element->releaseVisual();
  }
  elements->removeAllObjects();
  if (!customsToo) return;
  for (StoreCustom* custom : *customs) {
    if (custom->delegate == this) custom->setDelegate(nullptr);
    custom->releaseVisual();
  }
  customs->removeAllObjects();
}

void StoreViewController::logBack() {
  const std::string screen = categoryName(currentCategory);
  AnalyticsSupervisor::instance()->logEventF2pWithParams("SHOP_BACKBT_PRESSED", [screen](QvDictionary* params) {
    AnalyticsParams::putText(params, "screen", screen);
  });
}

void StoreViewController::onButtonPressed(int32_t buttonId) {
  if (buttonId >= kFirstTab) {
    const int32_t type = buttonId - kFirstTab;
    openCategory(static_cast<StoreHelper::CategoryType>(type), 0);
    const std::string name = categoryName(type);
    AnalyticsSupervisor::instance()->logEventF2pWithParams("SHOP_CATEGORY_PRESSED", [name](QvDictionary* params) {
      AnalyticsParams::putText(params, "category_id", name);
    });
    return;
  }
  for (const BarButton& bar : kBarButtons) {
    if (bar.id != buttonId) continue;
    // During a transition both slots can be occupied, and another flip would put the new page into
    // the slot of the one still leaving.
    if (isTransitionInProgress()) return;
    // Must come before openCategory, which refills the same list: afterwards the loop would detach
    // the new page's elements instead of the old ones.
    if (currentCategory != StoreHelper::kCategoryMain) releaseShownItems(false);
    openCategory(bar.category, bar.subCategory);
    return;
  }
  if (buttonId == kBackButton) {
    logBack();
    deactivate();
  } else if (buttonId == kPageBackButton) {
    // Logged first, because the event names the screen from currentCategory, which is set to main
    // below.
    logBack();
    releaseShownItems(true);
    returnFromActiveChildView();
    currentCategory = StoreHelper::kCategoryMain;
  }
}

// The base class gets the back key first. If it does not take it, the key leaves the store from
// the main page and acts as the page's back button elsewhere; during a transition it is swallowed,
// so it reaches no further handler.
bool StoreViewController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK) return View::processButtonDown(event);
  if (View::processButtonDown(event)) return true;
  if (isTransitionInProgress()) return true;
  if (currentCategory == StoreHelper::kCategoryMain || !getActiveChildView()) {
    logBack();
    deactivate();
  } else {
    onButtonPressed(kPageBackButton);
  }
  return true;
}

// ---- Sales ----------------------------------------------------------------------------------------

void StoreViewController::setCategoryBadgeCount(int32_t count) {
  BaseElement* button = categoryList->getChildWithName(categoryButtonName(StoreHelper::kCategorySale));
  auto* text = button ? dynamic_cast<Text*>(button->getChildWithName(QvString::createWithUtf8(StoreCategory::kSaleBadgeName, -1))) : nullptr;
  if (text) text->setString(QvString::createWithStdString(std::to_string(count)));
}

void StoreViewController::onSaleBought(StoreSales::Sale* sale) {
  const int32_t count = StoreCategory::countSaleBadge();
  if (count == 0) {
    closeSaleCategory();
    return;
  }
  setCategoryBadgeCount(count);
  if (currentCategory == StoreHelper::kCategorySale) removeSaleCard(sale);
}

void StoreViewController::onRoyalBundleBought(BaseElement* card) {
  const int32_t count = StoreCategory::countSaleBadge();
  if (count == 0) {
    closeSaleCategory();
    return;
  }
  setCategoryBadgeCount(count);
  // The cards below the bundle's move up into its place.
  BaseElement* content = card->parent;
  // Shifting follows child order, and the flag is set after the move, so the card itself stays
  // put. With a card 300 high and later children at y 300 and 500, they end at 0 and 200.
  if (!content) return;
  bool below = false;
  for (int32_t i = 0; i < content->childrenCount(); ++i) {
    BaseElement* child = content->getChild(i);
    if (below) child->y -= card->height;
    below = below || child == card;
  }
  // Has to read the height before setSize zeroes it, or the content would keep its old length.
  content->height -= card->height;
  card->setEnabled(false);
  card->setSize(0, 0);
}

// No offer left: the sales tab goes, and its page when it shows.
void StoreViewController::closeSaleCategory() {
  // The tab is collapsed to zero size rather than removed, and the new layout closes its gap.
  if (BaseElement* button = categoryList->getChildWithName(categoryButtonName(StoreHelper::kCategorySale))) {
    button->setEnabled(false);
    button->setSize(0, 0);
    categoryList->layout();
  }
  // Runs backwards so that a removal does not shift an entry not yet visited. With the category
  // gone, openCategory finds no match for it.
  for (int32_t i = categories->count() - 1; i >= 0; --i) {
    if (categories->objectAtIndex(i)->type == StoreHelper::kCategorySale) categories->removeObjectAtIndex(i);
  }
  if (currentCategory == StoreHelper::kCategorySale) {
    returnFromActiveChildView();
    currentCategory = StoreHelper::kCategoryMain;
  }
}

// Takes the first item that carries the sale, elements before customs. An ordinary card shrinks to
// nothing and its row is laid out again; a bundle takes its whole row with it.
void StoreViewController::removeSaleCard(StoreSales::Sale* sale) {
  StoreAbstractElement* item = nullptr;
  for (StoreElement* element : *elements) {
    if (!item && element->getSale() == sale) item = element;
  }
  for (StoreCustom* custom : *customs) {
    if (!item && custom->getSale() == sale) item = custom;
  }
  BaseElement* card = item ? item->getVisual() : nullptr;
  BaseElement* row = card ? card->parent : nullptr;
  if (!row) return;
  auto* base = dynamic_cast<StoreVisualElementBase*>(card);
  if (!base || !base->isBundleVisual()) {
    card->setEnabled(false);
    card->setSize(0, 0);
    if (auto* box = dynamic_cast<HBox*>(row)) box->layout();
    return;
  }
  // The bundle's row closes its gap by hand: everything above it moves down by the gap.
  BaseElement* content = row->parent;
  int32_t at = -1;
  for (int32_t i = 0; content && i < content->childrenCount(); ++i) {
    if (content->getChild(i) == row) at = i;
  }
  if (at <= 0) return;
  // The distance is signed: with the previous child at y 300 and the row at 500 it is -200, so
  // subtracting it moves the earlier children from 300 to 500, into the row's place.
  const float gap = content->getChild(at - 1)->y - row->y;
  for (int32_t i = at - 1; i >= 0; --i) content->getChild(i)->y -= gap;
  content->height -= gap;
  row->setEnabled(false);
}
