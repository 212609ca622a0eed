// The store screen's purchases on the generated bundle and the platform store's stand-in: the coin
// pack suggested for a shortfall, the buy-more-coins popup with the purchase that waits for its
// coins, the platform results, and customizations put on or offered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/menus/Processing.h"
#include "game/menus/popups/EconomyPopups.h"
#include "game/menus/store/MerchCards.h"
#include "game/menus/store/StorePage.h"
#include "game/menus/store/StoreViewController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "game/resources/SigningSecret.h"
#include "game/social/BlitzHelper.h"
#include "game/store/AmazonShoppingProvider.h"
#include "game/store/EconomyPopupMaker.h"
#include "game/store/EnergyHelper.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/RoyalBundle.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreSales.h"
#include "game/store/StoreVisuals.h"
#include "platform/Alerts.h"
#include "platform/FileSystem.h"
#include "platform/PaymentQueue.h"
#include "platform/Reachability.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/resources/SignedXml.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/TimerElement.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

QvString* product(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

StoreElement* pack(int32_t count) {
  auto* element = qvAutorelease(new StoreElement());
  element->init();
  element->count = count;
  return element;
}

// Every text drawn under element, joined.
std::string textsUnder(BaseElement* element) {
  std::string all;
  if (auto* text = dynamic_cast<Text*>(element); text && text->getString()) all += text->getString()->toStdString() + " ";
  for (int32_t i = 0; i < element->childrenCount(); ++i) all += textsUnder(element->getChild(i));
  return all;
}

// The words of a text, one space apart (a laid-out text spaces its lines out).
std::string wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::string word, words;
  while (in >> word) words += (words.empty() ? "" : " ") + word;
  return words;
}

// Whether element is drawn: it and every element above it up to top are visible.
bool drawnUnder(const BaseElement* element, const BaseElement* top) {
  for (; element; element = element->parent) {
    if (!element->visible) return false;
    if (element == top) return true;
  }
  return false;
}

// The last popup under element, or null (a slot a child left is null).
Popup* lastPopupUnder(BaseElement* element) {
  if (!element) return nullptr;
  Popup* found = dynamic_cast<Popup*>(element);
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    if (Popup* below = lastPopupUnder(element->getChild(i))) found = below;
  }
  return found;
}

class StoreScreenPurchasesTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_STORE_F2P_RIBBONS, IMAGE_HUD, ELEMENT_HUD, ELEMENT_STORE_F2P});
    EconomyPopupMaker::install(&EconomyPopups::instance());
    StoreSales::instance()->reset();
    StoreViewController::resetPageSlot();
    InAppHelper::resetForTests();
    InAppHelper::instance()->initPurchases();
    deliver();
    view->setTransition(ImmediateTransition::create(view));
  }
  void TearDown() override {
    if (store) {
      view->returnFromActiveChildView();
      frames(4);
      store = nullptr;
    }
    deliver();
    InAppHelper::resetForTests();
    EconomyPopupMaker::install(nullptr);
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    StoreSales::instance()->reset();
    EconomyPopupsTest::TearDown();
  }
  static void deliver() {
    while (QvF::MainThread::runPending() > 0) {
    }
  }
  void open(StoreHelper::CategoryType category) {
    store = StoreViewController::create()->initWithParent(view, "map_button_shop", category, 0);
    view->addChildView(store);
    view->showChildViewObject(store);
    frames(90);
  }
  StoreElement* shownElement(const char* key) const {
    for (StoreElement* element : *store->getElements()) {
      if (element->getAction()->isEqualToString(QvString::createWithUtf8(key, -1))) return element;
    }
    return nullptr;
  }
  StoreCustom* shownCustom(const char* key) const {
    for (StoreCustom* custom : *store->getCustoms()) {
      if (custom->getAction()->isEqualToString(product(key))) return custom;
    }
    return nullptr;
  }
  int linesStartingWith(const std::string& start) const {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
  }
  bool tracedStart(const std::string& start) const { return linesStartingWith(start) > 0; }
  // The store the screen reads: document, signed, as the content server's copy in the caches folder.
  static void serveStore(const std::string& document) {
    ASSERT_TRUE(Platform::writeFileAtomically(cachesPathForName(U"store.xml"_qs)->toStdString(),
                                              signXmlBody(Krel2::kConfigSigningSecret, document)));
  }

  StoreViewController* store = nullptr;  // held by the view
};

// The smallest pack that covers the shortfall, the first of equal ones; none when none does.
TEST_F(StoreScreenPurchasesTest, TheSmallestPackCoveringTheShortfallIsSuggested) {
  struct Case {
    std::vector<int32_t> packs;
    int32_t shortfall;
    int expected;  // index, -1 none
  } cases[] = {{{50, 120, 300}, 60, 1}, {{60, 60}, 60, 0}, {{300, 120, 50}, 50, 2}, {{50, 120}, 121, -1}, {{}, 10, -1}};
  for (const Case& c : cases) {
    QvArray<StoreElement>* packs = QvArray<StoreElement>::create();
    for (int32_t count : c.packs) packs->addObject(pack(count));
    StoreElement* found = StoreViewController::smallestPackCovering(packs, c.shortfall);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : packs->objectAtIndex(c.expected)) << c.shortfall;
  }
  // The coins page's packs with 40 coins for an item of 100: the 120 pack.
  setCoins(40);
  open(StoreHelper::kCategoryMain);
  StoreElement* suggested = store->findCoinPackFor(100);
  ASSERT_NE(suggested, nullptr);
  EXPECT_EQ(suggested->getAction()->toStdString(), "coins2");
}

// A power-up bought short of coins: the 120 pack is offered, bought through the platform store,
// credited once, the power-up paid with the new coins, thanks on the next frame, energy full.
TEST_F(StoreScreenPurchasesTest, APackBoughtForAPowerupPaysThePowerupWithItsCoins) {
  setCoins(40);
  emptyEnergy();
  open(StoreHelper::kCategoryPowerups);
  StoreElement* balloons = shownElement("balloons1");
  ASSERT_NE(balloons, nullptr);
  const int32_t before = PurchaseHelper::getAmount(product("balloons"));
  balloons->notifyDelegate();
  EXPECT_THAT(trace, Contains("popup shown buy_more_coins"));
  ASSERT_NE(store->getBuyMoreCoinsPopup(), nullptr);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 40);
  frames(60);

  store->popupCustomButtonPressed(store->getBuyMoreCoinsPopup(), 1);
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 1);
  deliver();
  EXPECT_EQ(linesStartingWith("purchase granted coins2"), 1);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 40 + 120 - 100);
  EXPECT_EQ(PurchaseHelper::getAmount(product("balloons")), before + 5);
  EXPECT_TRUE(EnergyHelper::isFull());
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  EXPECT_TRUE(tracedStart("analytics SHOP_PURCHASE_ADDED"));
  EXPECT_THAT(trace, Not(Contains("popup shown ThanksPopup")));  // the frame after
  frames(1);
  EXPECT_EQ(linesStartingWith("popup shown ThanksPopup"), 1);
  EXPECT_EQ(store->getBuyMoreCoinsPopup(), nullptr);
  frames(200);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 60);
  EXPECT_EQ(linesStartingWith("purchase granted"), 1);
}

// A cancel or a failure of the offered pack: the popup goes, nothing is bought, the overlay goes;
// a cancel is logged, a failure offline says so with the game's message, online the store's alert.
TEST_F(StoreScreenPurchasesTest, ACancelledOrFailedPackBuysNothing) {
  using Outcome = Platform::Store::PaymentOutcome;
  struct Case {
    const char* name;
    Outcome outcome;
    bool online;
    bool cancelLogged, message, alert;
  } cases[] = {{"cancelled", Outcome::Cancelled, true, true, false, false},
               {"failed offline", Outcome::Failed, false, false, true, false},
               {"failed online", Outcome::Failed, true, false, false, true}};
  setCoins(40);
  open(StoreHelper::kCategoryPowerups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    std::vector<std::string> alerts;
    Platform::setAlertBox([&alerts](const Platform::Alert& alert) -> std::optional<int32_t> {
      alerts.push_back(alert.title + ": " + alert.message);
      return 0;
    });
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi : Platform::NetworkStatus::NotReachable);
    Platform::Store::setNextPaymentOutcome(c.outcome, 0, "declined");
    shownElement("bombs1")->notifyDelegate();
    ASSERT_NE(store->getBuyMoreCoinsPopup(), nullptr);
    store->popupCustomButtonPressed(store->getBuyMoreCoinsPopup(), 1);
    deliver();
    frames(60);
    EXPECT_EQ(store->getBuyMoreCoinsPopup(), nullptr);
    EXPECT_EQ(QvCoinsHelper::getCoins(), 40);
    EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
    EXPECT_EQ(tracedStart("analytics SHOP_PURCHASE_CANCELED"), c.cancelLogged);
    EXPECT_EQ(tracedStart("popup shown Krel2Popup"), c.message);
    if (c.message) {
      // The game's own words for a purchase offline.
      const std::string offline = gameString(EconomyPopupMaker::kOfflineString)->toStdString();
      ASSERT_FALSE(offline.empty());
      Popup* said = lastPopupUnder(view->getTopmostView());
      ASSERT_NE(said, nullptr);
      EXPECT_THAT(wordsOf(textsUnder(said)), HasSubstr(wordsOf(offline)));
    }
    EXPECT_EQ(alerts, c.alert ? std::vector<std::string>{"Error: declined"} : std::vector<std::string>{});
    EXPECT_THAT(trace, Not(Contains("popup shown ThanksPopup")));
    Platform::setAlertBox(nullptr);
    frames(120);
  }
}

// With no pack large enough: the not-enough-coins popup and "SHOP_SOFTPURCHASE_FAILED".
TEST_F(StoreScreenPurchasesTest, NoPackLargeEnoughShowsTheNotEnoughCoinsPopup) {
  setCoins(0);
  open(StoreHelper::kCategoryPowerups);
  for (StoreCategory* category : *store->getCategories()) {
    if (category->type == StoreHelper::kCategoryCoins) category->getSubcategories()->objectAtIndex(0)->getElements()->removeAllObjects();
  }
  shownElement("bombs1")->notifyDelegate();
  EXPECT_EQ(store->getBuyMoreCoinsPopup(), nullptr);
  EXPECT_THAT(trace, Contains("popup shown StorePopup"));
  EXPECT_TRUE(tracedStart("analytics SHOP_SOFTPURCHASE_FAILED"));
  EXPECT_THAT(trace, Contains(HasSubstr("type=powerup")));
}

// An owned hat pressed is worn and the hat worn before goes back to owned, each card showing its
// state; a Blitz hat not owned is offered for its wins, never sold.
TEST_F(StoreScreenPurchasesTest, AnOwnedHatIsWornAndABlitzHatIsOffered) {
  // The Blitz hats are on the page once Blitz is open to the player.
  BlitzHelper::setBlitzEnabled(true);
  prefs->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  PurchaseHelper::setState(product("hat1"), PurchaseHelper::kActive, false);
  PurchaseHelper::setState(product("hat2"), PurchaseHelper::kOwned, false);
  setCoins(50000);
  open(StoreHelper::kCategoryCustomization);
  StoreCustom* hat2 = shownCustom("hat2");
  ASSERT_NE(hat2, nullptr);
  store->onStoreCustomPressed(hat2, 0);
  EXPECT_EQ(PurchaseHelper::getAmount(product("hat2")), PurchaseHelper::kActive);
  EXPECT_EQ(PurchaseHelper::getAmount(product("hat1")), PurchaseHelper::kOwned);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 50000);
  // Each card of the section shows its own state: the worn one worn, the others owned or still for
  // sale with their price.
  frames(60);
  struct Card {
    const char* hat;
    bool owned, worn, price;
  } cards[] = {{"hat1", true, false, false}, {"hat2", true, true, false}, {"hat3", false, false, true}};
  for (const Card& c : cards) {
    SCOPED_TRACE(c.hat);
    StoreCustom* custom = shownCustom(c.hat);
    ASSERT_NE(custom, nullptr);
    auto* card = dynamic_cast<StoreVisualCustom*>(custom->getVisual());
    ASSERT_NE(card, nullptr);
    BaseElement* owned = card->content->getChildWithName(U"custom_owned"_qs);
    BaseElement* worn = card->content->getChildWithName(U"custom_worn"_qs);
    BaseElement* price = card->content->getChildWithName(U"custom_price"_qs);
    EXPECT_EQ(owned && drawnUnder(owned, card), c.owned);
    EXPECT_EQ(worn && drawnUnder(worn, card), c.worn);
    EXPECT_EQ(price && drawnUnder(price, card), c.price);
  }

  struct Case {
    const char* hat;
    const char* wins;
  } cases[] = {{"hat6", "10"}, {"hat7", "25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hat);
    trace.clear();
    store->onStoreCustomPressed(shownCustom(c.hat), 0);
    EXPECT_EQ(PurchaseHelper::getAmount(product(c.hat)), 0);
    EXPECT_EQ(QvCoinsHelper::getCoins(), 50000);
    EXPECT_THAT(trace, Contains("popup shown Krel2Popup"));
    Popup* offer = lastPopupUnder(view->getTopmostView());
    ASSERT_NE(offer, nullptr);
    EXPECT_THAT(textsUnder(offer), HasSubstr(c.wins));
    offer->hide();
    frames(60);
  }
  BlitzHelper::setBlitzEnabled(false);
}

// The sales tab's badge counts the running sales and the royal bundle while it is on offer.
TEST_F(StoreScreenPurchasesTest, ThreeSalesAndTheBundleMakeFour) {
  for (const int32_t sale : {2, 4, 8}) StoreSales::instance()->startSaleNow(sale, 3600);
  open(StoreHelper::kCategoryMain);
  EXPECT_EQ(StoreCategory::countSaleBadge(), 4);
}

// The sales tab's button on the main page and the count on its badge ("" when none).
BaseElement* saleButton(StoreViewController* store) {
  return store->getCategoryList()->getChildWithName(U"CHILD_NAME_CATEGORY_BUTTON_1"_qs);
}
std::string saleBadge(StoreViewController* store) {
  BaseElement* button = saleButton(store);
  auto* text = button ? dynamic_cast<Text*>(button->getChildWithName(QvString::createWithUtf8(StoreCategory::kSaleBadgeName, -1))) : nullptr;
  return text && text->getString() ? text->getString()->toStdString() : "";
}

// The royal bundle bought from its card on the sales page, with a special offer and a sale
// running: the bundle's card folds to nothing, everything below it moves up by its height, and
// the badge counts the offer and the sale that are left, the special offer too.
TEST_F(StoreScreenPurchasesTest, TheBundleBoughtOnTheSalesPageFoldsItsRowAndTheBadgeCountsTheRest) {
  const std::string now = std::to_string(static_cast<int64_t>(QvF::Clock::now()) - 60);
  const std::string later = std::to_string(static_cast<int64_t>(QvF::Clock::now()) + 3600);
  const std::string window = "timestampStart='" + now + "' timestampFinish='" + later + "'";
  const std::string document =
      "<store><category name='Coins' icon='2' type='0'><subcategory name='S' icon='5' subtype='1'>"
      "<sku action='coins1' count='50' icon='1'/><sku action='coins2' count='120' icon='2'/></subcategory></category>"
      "<category name='Powerups' icon='3' type='2'><subcategory name='P' icon='5' subtype='1'>"
      "<sku action='hints1' count='3' cost='40' icon='26'/></subcategory></category>"
      "<sales><sale uniqueId='801' action='coins2' count='180' percent='+50%' " + window + "/></sales>"
      "<special><offer id='41' uniqueId='41' action='hints1' cost='30' count='5' percent='x' title='T' desc='D' " + window +
      "/></special></store>";
  serveStore(document);
  open(StoreHelper::kCategorySale);
  ASSERT_EQ(store->getCurrentCategory(), StoreHelper::kCategorySale);
  EXPECT_EQ(saleBadge(store), "3");
  ASSERT_GE(store->getElements()->count(), 3);
  auto* bundle = dynamic_cast<RoyalBundleElement*>(store->getElements()->objectAtIndex(0));
  ASSERT_NE(bundle, nullptr);
  BaseElement* card = bundle->getVisual();
  BaseElement* content = card->parent;
  ASSERT_NE(content, nullptr);
  const float cardHeight = card->height, contentHeight = content->height;
  ASSERT_GT(cardHeight, 0);
  std::vector<BaseElement*> below;
  std::vector<float> belowY;
  for (int32_t i = 0, at = -1; i < content->childrenCount(); ++i) {
    if (content->getChild(i) == card) at = i;
    if (at >= 0 && i > at) {
      below.push_back(content->getChild(i));
      belowY.push_back(content->getChild(i)->y);
    }
  }
  ASSERT_GE(below.size(), 2u) << "the offer's and the sale's rows";

  bundle->notifyDelegate();
  deliver();
  frames(2);
  EXPECT_TRUE(RoyalBundleElement::isBought());
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategorySale);
  EXPECT_FALSE(card->isEnabled());
  EXPECT_FLOAT_EQ(card->width, 0);
  EXPECT_FLOAT_EQ(card->height, 0);
  EXPECT_FLOAT_EQ(content->height, contentHeight - cardHeight);
  for (std::size_t i = 0; i < below.size(); ++i) EXPECT_FLOAT_EQ(below[i]->y, belowY[i] - cardHeight) << i;
  EXPECT_EQ(saleBadge(store), "2") << "the special offer and the sale";
  EXPECT_EQ(StoreCategory::countSaleBadge(), 2);
  frames(200);
}

// With the bundle owned, the last running sale bought on the sales page: the sales tab folds to
// nothing, the sales category goes and the main page returns.
TEST_F(StoreScreenPurchasesTest, TheLastSaleBoughtWithTheBundleOwnedClosesTheSalesPage) {
  ASSERT_TRUE(RoyalBundleElement::grant(true));
  StoreSales::instance()->startSaleNow(2, 3600);  // coins2, platform price
  open(StoreHelper::kCategorySale);
  ASSERT_EQ(store->getCurrentCategory(), StoreHelper::kCategorySale);
  EXPECT_EQ(saleBadge(store), "1");
  StoreElement* coins = shownElement("coins2");
  ASSERT_NE(coins, nullptr);
  const int32_t before = QvCoinsHelper::getCoins();
  coins->notifyDelegate();
  deliver();
  frames(60);
  EXPECT_EQ(linesStartingWith("purchase granted coins2"), 1);
  EXPECT_GT(QvCoinsHelper::getCoins(), before);
  BaseElement* button = saleButton(store);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FLOAT_EQ(button->width, 0);
  EXPECT_FLOAT_EQ(button->height, 0);
  for (StoreCategory* category : *store->getCategories()) EXPECT_NE(category->type, StoreHelper::kCategorySale);
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryMain);
  EXPECT_EQ(store->getActiveChildView(), nullptr) << "the main page shows";
}

// The store left and released while a pack's platform purchase runs: the result arrives after the
// screen is gone. The coins are granted once, nothing reaches the released screen (no thanks, no
// event of its own), and the waiting overlay goes.
TEST_F(StoreScreenPurchasesTest, APurchaseThatOutlivesTheStoreIsGrantedOnceAndReachesNothing) {
  setCoins(0);
  open(StoreHelper::kCategoryCoins);
  StoreElement* pack = shownElement("coins2");
  ASSERT_NE(pack, nullptr);
  pack->notifyDelegate();
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 1);

  view->returnFromActiveChildView();
  frames(60);
  const int32_t index = view->getChildViewIndex(store);
  ASSERT_GE(index, 0);
  view->removeChildViewAt(index);
  store = nullptr;
  QvAutoreleasePool::drainAndRelease();

  trace.clear();
  deliver();
  frames(10);
  EXPECT_EQ(linesStartingWith("purchase granted coins2"), 1);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 120);
  EXPECT_FALSE(tracedStart("analytics SHOP_PURCHASE_ADDED"));
  EXPECT_THAT(trace, Not(Contains("popup shown ThanksPopup")));
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0) << "no overlay left waiting";
}

// Opened on the main page the store shows no page. Opened on the coins, the page is there at once
// without the store's aperture, which the next change runs again. Pages take the two slots in turn
// and the one hidden goes. The bombs button opens the power-ups on the bombs from the main page as
// from a page; from a page the items shown there are let go first.
TEST_F(StoreScreenPurchasesTest, TheStoreGoesFromPageToPage) {
  resources->load({ELEMENT_TRANSITION});  // the aperture's iris
  open(StoreHelper::kCategoryMain);
  EXPECT_EQ(store->getActiveChildView(), nullptr);
  EXPECT_FALSE(tracedStart("store page"));
  store->onButtonPressed(StorePage::kBombsButton);
  frames(240);
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryPowerups);
  EXPECT_THAT(trace, Contains("store page 2 3"));
  view->returnFromActiveChildView();
  frames(60);

  StoreViewController::resetPageSlot();
  trace.clear();
  store = StoreViewController::create()->initWithParent(view, "map_button_shop", StoreHelper::kCategoryCoins, 0);
  view->addChildView(store);
  view->showChildViewObject(store);
  frames(1);
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryCoins);
  EXPECT_EQ(store->getActiveChildView(), store->getChildView(1)) << "the first page in slot 1, shown at once";
  EXPECT_FALSE(store->isTransitionInProgress());
  EXPECT_NE(dynamic_cast<AppertureTransition*>(store->getTransition()), nullptr) << "the aperture is back for the next change";
  StoreElement* coinsPack = shownElement("coins2");
  ASSERT_NE(coinsPack, nullptr);
  ASSERT_EQ(coinsPack->delegate, store);

  store->onButtonPressed(StoreViewController::kFirstTab + StoreHelper::kCategoryPowerups);
  EXPECT_TRUE(store->isTransitionInProgress()) << "the next change is animated";
  EXPECT_THAT(trace, Contains("analytics SHOP_CATEGORY_PRESSED category_id=powerups"));
  // A bar button during the change does nothing.
  trace.clear();
  store->onButtonPressed(StorePage::kHintsButton);
  EXPECT_FALSE(tracedStart("store page"));
  frames(240);
  EXPECT_FALSE(store->isTransitionInProgress());
  EXPECT_EQ(store->getActiveChildView(), store->getChildView(0)) << "the next page in slot 0";
  EXPECT_EQ(store->getChildView(1), nullptr) << "the hidden page is removed";

  store->onButtonPressed(StoreViewController::kFirstTab + StoreHelper::kCategoryCoins);
  frames(240);
  EXPECT_EQ(store->getActiveChildView(), store->getChildView(1));
  EXPECT_EQ(store->getChildView(0), nullptr);
  coinsPack = shownElement("coins2");
  ASSERT_NE(coinsPack, nullptr);
  trace.clear();
  store->onButtonPressed(StorePage::kBombsButton);
  EXPECT_EQ(coinsPack->delegate, nullptr) << "the coins page's items are let go";
  frames(240);
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryPowerups);
  EXPECT_THAT(trace, Contains("store page 2 3"));
  EXPECT_EQ(shownElement("coins2"), nullptr);
  EXPECT_NE(shownElement("bombs1"), nullptr);
}

// The merchandise page reached in the store: a product pressed plays a tap and opens the product's
// page; INFO taps once more of its own, BUY does not.
TEST_F(StoreScreenPurchasesTest, AMerchandiseProductPressedOpensItsPage) {
  serveStore("<store><category name='M' icon='65' type='6'/></store>");
  AmazonShoppingProvider::instance()->setProducts({{"A1", "Mug", "https://example.invalid/mug", 500, "USD", "$5.00", false, "", "", 0, 0}});
  open(StoreHelper::kCategoryMain);
  store->openCategory(StoreHelper::kCategoryMerchandise, 0);
  frames(60);
  ASSERT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryMerchandise);
  View* page = store->getActiveChildView();
  ASSERT_NE(page, nullptr);
  MerchCards* cards = nullptr;
  for (int32_t i = 0; i < page->childrenCount(); ++i) {
    if (auto* found = dynamic_cast<MerchCards*>(page->getChild(i))) cards = found;
  }
  ASSERT_NE(cards, nullptr);
  struct Case {
    const char* button;
    std::size_t taps;
  } cases[] = {{"BUY", 1}, {"INFO", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = dynamic_cast<Button*>(page->getChildWithName(QvString::createWithUtf8(c.button, -1)));
    ASSERT_NE(button, nullptr);
    sounds.played.clear();
    ::testing::internal::CaptureStderr();
    cards->onButtonPressed(button->buttonID);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("open https://example.invalid/mug"));
    EXPECT_EQ(sounds.played.size(), c.taps);
    for (const int32_t sound : sounds.played) EXPECT_TRUE(sound == 356 || sound == 357) << sound;
  }
  AmazonShoppingProvider::instance()->setProducts({});
}

// Opened on a category, the store shows its page at once; the back key leads from a page to the
// main page and from there out of the store, each logged.
TEST_F(StoreScreenPurchasesTest, TheBackKeyLeadsFromThePageToTheMainPageAndOut) {
  open(StoreHelper::kCategoryCoins);
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryCoins);
  EXPECT_NE(store->getActiveChildView(), nullptr);
  EXPECT_THAT(trace, Contains("store page 0 0"));
  trace.clear();
  EXPECT_TRUE(store->processButtonDown(QV_BASE_BUTTON_BACK));
  frames(60);
  EXPECT_EQ(store->getCurrentCategory(), StoreHelper::kCategoryMain);
  EXPECT_THAT(trace, Contains("analytics SHOP_BACKBT_PRESSED screen=coins"));
  EXPECT_TRUE(store->processButtonDown(QV_BASE_BUTTON_BACK));
  frames(60);
  EXPECT_THAT(trace, Contains("analytics SHOP_BACKBT_PRESSED screen=main"));
  EXPECT_NE(view->getActiveChildView(), store);
  store = nullptr;
}

// Every card on the sales page shows its sale: the badge with the percent and "SALE" (or "FREE"
// for a platform price) and, with less than a day left, the countdown; a customization's card as
// well as a pack's, at rest and after a press.
TEST_F(StoreScreenPurchasesTest, EveryCardOnTheSalesPageShowsItsBadgeAndCountdown) {
  StoreSales::instance()->startSaleNow(2, 5 * 3600);  // coins2, platform price
  StoreSales::instance()->startSaleNow(8, 5 * 3600);  // hat3 for 600 coins
  StoreSales::instance()->startSaleNow(7, 5 * 3600);  // fingertrace2 for 400 coins
  open(StoreHelper::kCategorySale);
  ASSERT_EQ(store->getCurrentCategory(), StoreHelper::kCategorySale);
  struct Case {
    StoreAbstractElement* item;
    const char* badge;
  } cases[] = {{shownElement("coins2"), "+50% FREE "}, {shownCustom("hat3"), "-50% SALE "}, {shownCustom("fingertrace2"), "-50% SALE "}};
  for (const Case& c : cases) {
    ASSERT_NE(c.item, nullptr);
    SCOPED_TRACE(c.item->getAction()->toStdString());
    BaseElement* card = c.item->getVisual();
    for (const bool pressed : {false, true}) {
      SCOPED_TRACE(pressed ? "pressed" : "at rest");
      if (pressed) {
        // The button's press and release looks, without buying.
        auto* button = dynamic_cast<AnimatedButtonEx*>(card->getChild(card->childrenCount() - 1));
        ASSERT_NE(button, nullptr);
        button->setState(Button::kDown);
        frames(10);
        button->setState(Button::kUp);
        frames(30);
      }
      BaseElement* size = card->getChildWithName(U"_sale_size"_qs);
      BaseElement* sale = card->getChildWithName(U"_sale"_qs);
      BaseElement* time = card->getChildWithName(U"_time"_qs);
      ASSERT_NE(size, nullptr);
      ASSERT_NE(sale, nullptr);
      ASSERT_NE(time, nullptr);
      EXPECT_EQ(textsUnder(size) + textsUnder(sale), c.badge);
      EXPECT_TRUE(drawnUnder(size, card));
      EXPECT_TRUE(drawnUnder(sale, card));
      ASSERT_EQ(time->childrenCount(), 1);
      EXPECT_NE(dynamic_cast<TimerElement*>(time->getChild(0)), nullptr);
      EXPECT_TRUE(drawnUnder(time->getChild(0), card));
    }
  }
}


}  // namespace
