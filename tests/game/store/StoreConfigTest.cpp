/*
 * Checks how a signed store document turns into categories, packs, customizations and sales, and
 * what buying them does to coins and item amounts. The tests install a store.xml in the caches
 * folder or the bundle, let StoreXMLParser::create() read it at once and inspect the resulting
 * tree. Sales read on the way go to the shared StoreSales instance, which outlives the parser, so
 * a sale started after one parse shows up in the next. Index 0 of the categories is the sales
 * category that the parser adds; the file's own categories start at 1. The buying tests reuse the
 * same helpers and compare coins and amounts after buy().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/InAppHelper.h"
#include "game/store/StoreHelper.h"
#include "platform/FileSystem.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/resources/CachesPath.h"
#include "game/social/BlitzHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreXMLParser.h"
#include "platform/Reachability.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/store/StoreModelSupport.h"

namespace {

using ::testing::ElementsAre;

// A store with one coins category whose single pack names the copy it came from.
std::string storeNamed(const std::string& copy) {
  return "<store><category name='" + copy + "' type='0'><subcategory><sku action='coins1' count='50'/></subcategory>"
         "</category></store>";
}

std::vector<std::string> categoryNames(StoreXMLParser* parser) {
  std::vector<std::string> names;
  // The category array can be null when no document was read. The empty list returned then stands
  // apart from a loaded store, whose list begins with the sales category.
  if (!parser->getCategories()) return names;
  for (StoreCategory* category : *parser->getCategories()) names.push_back(category->name->toStdString());
  return names;
}

// The items of the first subcategory of category index 1 (the first of the file).
StoreSubcategory* firstSubcategory(StoreXMLParser* parser, int32_t category = 1) {
  return parser->getCategories()->objectAtIndex(category)->subcategories->objectAtIndex(0);
}

class StoreConfigTest : public StoreModelTest {
 protected:
  // Signs the body and installs it as the caches copy, which wins over the bundle, then parses it.
  // The copy stays installed, so a later StoreXMLParser::create() without a new install reads the
  // same body again.
  StoreXMLParser* parseStore(const std::string& body) {
    installCachesStore(signedBody(body));
    return StoreXMLParser::create();
  }
};

// A copy is used if its signature matches its body and the body parses as XML; a copy that fails
// either check is passed over for the next source. The trace line names the source that was taken
// in the end.
TEST_F(StoreConfigTest, AValidCachesCopyWinsElseTheBundlesElseNothingAndTheSalesStay) {
  const std::string saleSection = "<enableableSales><sale id='2' uniqueId='1' action='coins1' percent='+50%'/></enableableSales>";
  struct Case {
    const char* name;
    std::string caches;  // empty: no file
    std::string bundle;
    std::vector<std::string> categories;
    const char* source;
  };
  // The sale section has to sit inside the store element, so substr(7) drops the seven characters
  // of the opening store tag, which is written again in front of the section.
  const std::string bundleBody = "<store>" + saleSection + storeNamed("bundle").substr(7);
  // A signature line is a bracketed value of 32 digits and a newline, 1 + 32 + 1 + 1 = 35
  // characters. Taking substr(0, 35) of one signed store therefore yields a genuine signature,
  // which is then put in front of a different body.
  const Case cases[] = {
      {"a good caches copy", signedBody(storeNamed("caches")), signedBody(bundleBody), {"", "caches"}, "caches"},
      {"a wrongly signed caches copy", "[0123456789abcdef0123456789abcdef]\n" + storeNamed("caches"),
       signedBody(bundleBody), {"", "bundle"}, "bundle"},
      {"a caches copy signed for another body", signedBody(storeNamed("other")).substr(0, 35) + storeNamed("caches"),
       signedBody(bundleBody), {"", "bundle"}, "bundle"},
      {"no caches copy", "", signedBody(bundleBody), {"", "bundle"}, "bundle"},
      {"a signed caches copy that is not XML", signedBody("<store"), signedBody(bundleBody), {"", "bundle"}, "bundle"},
      {"both unsigned", storeNamed("caches"), storeNamed("bundle"), {}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trace gathers lines over the whole test, so it is emptied here for ElementsAre to see
    // just the line of this load.
    trace.clear();
    // An empty string asks for no file at all. The copy left by the case before has to be removed,
    // or it would be read again and win over the bundle.
    if (!c.caches.empty()) installCachesStore(c.caches);
    else Platform::removePath(cachesPathForName(U"store.xml"_qs)->toStdString());
    installBundleStore(c.bundle);
    StoreXMLParser* parser = StoreXMLParser::create();
    EXPECT_EQ(categoryNames(parser), c.categories);
    // The state is finished even when both copies were refused, so it does not tell whether a
    // store was read; a null root does.
    EXPECT_EQ(parser->getState(), StoreXMLParser::kFinished);
    EXPECT_THAT(trace, ElementsAre(std::string("store config ") + c.source));
    EXPECT_EQ(parser->getRoot() != nullptr, c.categories.size() > 0);
  }
  // The last case read nothing: the bundle's sale of the case before is still known.
  EXPECT_NE(sales()->findSaleById(2), nullptr);
}

// Each entry shows one rule: BOTH takes the player's language, ENGLISH falls back to English,
// EMPTY is dropped because its own-language text is there but empty, NONE has neither language,
// and the later TWICE replaces the earlier. A category name without an entry stays as it is
// written.
TEST_F(StoreConfigTest, StringsTakeThePlayersLanguageElseEnglishAndAnEmptyOwnTextLeavesTheEntryOut) {
  // The language must be set before the parse, because the category names are already resolved
  // when create() returns.
  store->setString(U"ru"_qs, PREFS_LOCALE, false);
  StoreXMLParser* parser = parseStore(
      "<store><strings>"
      "<s name='BOTH'><en>Coins</en><ru>Монеты</ru></s>"
      "<s name='ENGLISH'><en>Hints</en></s>"
      "<s name='EMPTY'><en>Hats</en><ru></ru></s>"
      "<s name='NONE'><de>Hut</de></s>"
      "<s name='TWICE'><en>first</en></s><s name='TWICE'><en>second</en></s>"
      "<s><en>nameless</en></s>"
      "</strings>"
      "<category name='BOTH'/><category name='ENGLISH'/><category name='EMPTY'/><category name='NONE'/>"
      "<category name='TWICE'/><category/></store>");
  // The first empty name belongs to the added sales category, which has no strings entry in this
  // store; the last one belongs to the category without a name.
  EXPECT_EQ(categoryNames(parser), (std::vector<std::string>{"", "Монеты", "Hints", "EMPTY", "NONE", "second", ""}));
  // Seven elements leave three entries: EMPTY and NONE have no usable text, the nameless one has
  // no key, and the two TWICE share one.
  EXPECT_EQ(parser->getStrings()->count(), 3);
}

// The action decides what a sku becomes: coins2 and balloons1 turn into packs, hat2 into a
// customization, and the two kinds go into separate lists of the subcategory. The key sku, the sku
// without an action and the elements of another name leave nothing behind.
TEST_F(StoreConfigTest, SkusBecomePacksOrCustomizationsWithTheirPricesAndUnknownActionsAreSkipped) {
  StoreXMLParser* parser = parseStore(
      "<store><category name='c' type='2' icon='4'><subcategory name='s' icon='2' subtype='3'>"
      "<sku action='coins2' count='120' icon='2' best_value='true'/>"
      "<sku action='balloons1' count='5' cost='0'/>"
      "<sku action='hat2' cost='600' categoryIcon='32' description='D' descText='35'/>"
      "<sku action='key' count='1' cost='10'/><sku count='1' cost='10'/><other action='hints1'/>"
      "</subcategory><other/></category></store>");
  StoreCategory* category = parser->getCategories()->objectAtIndex(1);
  EXPECT_EQ(category->icon, 4);
  EXPECT_EQ(category->type, 2);
  ASSERT_EQ(category->subcategories->count(), 1);
  StoreSubcategory* subcategory = category->subcategories->objectAtIndex(0);
  EXPECT_EQ(subcategory->getSubtype(), 3);
  // The subcategory has no type attribute of its own; the expected 2 equals the type of its
  // category.
  EXPECT_EQ(subcategory->type, 2);
  ASSERT_EQ(subcategory->getElements()->count(), 2);
  StoreElement* coins = subcategory->getElements()->objectAtIndex(0);
  EXPECT_EQ(coins->getCost(), -1) << "no cost: sold through the platform store";
  EXPECT_EQ(coins->getCount(), 120);
  EXPECT_TRUE(coins->bestValue);
  EXPECT_EQ(subcategory->getElements()->objectAtIndex(1)->getCost(), 0) << "cost 0: free for coins";
  ASSERT_EQ(subcategory->getCustoms()->count(), 1);
  StoreCustom* hat = subcategory->getCustoms()->objectAtIndex(0);
  // A customization holds the full product id as its action, while a pack keeps the short key from
  // the file. Code that compares actions has to know which of the two it is looking at.
  EXPECT_EQ(hat->action->toStdString(), item("hat2")->toStdString());
  EXPECT_EQ(hat->description->toStdString(), "D") << "no strings entry: the raw text";
  EXPECT_EQ(hat->categoryIcon, 32);
  EXPECT_FALSE(hat->owned);
}

// hat5 is in the list at every step, while hat6 and hat7 join at the last one, when Blitz is
// enabled, its tutorial is marked as shown and WiFi is reported. Each step parses the store anew,
// since the list is filled while the document is read.
TEST_F(StoreConfigTest, TheBlitzHatsStayOutUntilBlitzIsReady) {
  const std::string body =
      "<store><category type='4'><subcategory><sku action='hat5' cost='1'/><sku action='hat6' cost='1'/>"
      "<sku action='hat7' cost='1'/></subcategory></category></store>";
  EXPECT_EQ(firstSubcategory(parseStore(body))->getCustoms()->count(), 1);
  BlitzHelper::setBlitzEnabled(true);
  EXPECT_EQ(firstSubcategory(parseStore(body))->getCustoms()->count(), 1) << "enabled, tutorial not shown";
  store->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(firstSubcategory(parseStore(body))->getCustoms()->count(), 3);
}

TEST_F(StoreConfigTest, TheSalesCategoryComesFirstAndHoldsTheItemsOfRunningSales) {
  StoreXMLParser* parser = parseStore(
      "<store><strings><s name='STORE_CATEGORY_SALE'><en>Sale</en></s></strings>"
      "<category name='c'><subcategory><sku action='hints2' count='3' cost='120'/><sku action='hat3' cost='900'/>"
      "</subcategory></category>"
      "<enableableSales><sale id='7' uniqueId='1' action='hints2' count='5' cost='100' percent='x'/>"
      "<sale id='8' uniqueId='2' action='hat3' cost='450' percent='y'/></enableableSales></store>");
  StoreCategory* salesCategory = parser->getCategories()->objectAtIndex(0);
  EXPECT_EQ(salesCategory->type, StoreHelper::kCategorySale);
  EXPECT_EQ(salesCategory->name->toStdString(), "Sale");
  EXPECT_EQ(salesCategory->subcategories->objectAtIndex(0)->getElements()->count(), 0) << "no sale runs";

  // The sales started here are the ones the first parse loaded, so that parse has to come first.
  // The sales category is filled during a parse, hence the second create(), which reads the same
  // caches copy and finds the opened windows still in place.
  sales()->startSaleNow(7, 3600);
  sales()->startSaleNow(8, 3600);
  parser = StoreXMLParser::create();
  StoreSubcategory* onSale = parser->getCategories()->objectAtIndex(0)->subcategories->objectAtIndex(0);
  ASSERT_EQ(onSale->getElements()->count(), 1);
  // While its sale runs, hints2 sells 5 for 100 instead of 3 for 120, and hat3 costs 450 instead
  // of 900. The usual getters report the sale's values, so callers need no separate path for a
  // sale.
  EXPECT_EQ(onSale->getElements()->objectAtIndex(0)->getCost(), 100);
  ASSERT_EQ(onSale->getCustoms()->count(), 1);
  EXPECT_EQ(onSale->getCustoms()->objectAtIndex(0)->getCost(), 450);
  EXPECT_EQ(firstSubcategory(parser)->getElements()->objectAtIndex(0)->getCount(), 5) << "the category's item too";

  // Bought and ended sales leave the sales section; the other sections keep their items.
  onSale->getElements()->objectAtIndex(0)->getSale()->markBought();
  // The sales were started for 3600 seconds at or before this moment, so moving the clock on by
  // that much ends both windows. A sale has already stopped at its finish second, so no extra
  // second is needed.
  setClockSeconds(currentTimeSeconds() + 3600);
  onSale->removeFinishedSales();
  EXPECT_EQ(onSale->getElements()->count(), 0);
  EXPECT_EQ(onSale->getCustoms()->count(), 0);
  firstSubcategory(parser)->removeFinishedSales();
  EXPECT_EQ(firstSubcategory(parser)->getElements()->count(), 1);
}

// The base must have a count and a coin price above 0. In the case with five packs the counts are
// -1, 0, 4, 1, 3 and the costs 300, 5, 0, 10, 30: the first two fail on the count, the third on
// the cost, so the single unit for 10 becomes the base of the three for 30 and has no base itself.
TEST_F(StoreConfigTest, TheSmallestUsablePricedHintsPackIsTheBaseOfTheOthers) {
  struct Case {
    const char* name;
    const char* category;
    const char* skus;
    std::vector<int32_t> baseCounts;  // per element: the count of its base, 0 for none
  };
  // In the case of equal counts, {0, 2} means that the first pack has no base and the second has
  // one with a count of 2, so a tie goes to the pack that comes first in the file.
  const Case cases[] = {
      {"counts 1 and 3", "STORE_CATEGORY_HINTS", "<sku action='hints1' count='1' cost='10'/><sku action='hints2' count='3' cost='30'/>",
       {0, 1}},
      {"the smallest later in the file", "STORE_CATEGORY_HINTS",
       "<sku action='hints2' count='10' cost='70'/><sku action='hints1' count='1' cost='10'/>", {1, 0}},
      {"equal counts: the first", "STORE_CATEGORY_HINTS",
       "<sku action='hints1' count='2' cost='10' id='a'/><sku action='hints2' count='2' cost='20'/>", {0, 2}},
      {"platform packs take no part", "STORE_CATEGORY_HINTS", "<sku action='hints1' count='1'/><sku action='hints2' count='3' cost='30'/>",
       {0, 0}},
      // An unlimited pack (-1), an empty one and a free one have no unit price to count against.
      {"unlimited, empty and free packs take no part", "STORE_CATEGORY_HINTS",
       "<sku action='hints5' count='-1' cost='300'/><sku action='hints0' count='0' cost='5'/>"
       "<sku action='hints9' count='4' cost='0'/><sku action='hints1' count='1' cost='10'/><sku action='hints2' count='3' cost='30'/>",
       {0, 0, 0, 0, 1}},
      {"another category", "STORE_CATEGORY_OTHER", "<sku action='hints1' count='1' cost='10'/><sku action='hints2' count='3' cost='30'/>",
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreXMLParser* parser =
        parseStore(std::string("<store><category name='") + c.category + "'><subcategory>" + c.skus + "</subcategory></category></store>");
    std::vector<int32_t> baseCounts;
    for (StoreElement* element : *firstSubcategory(parser)->getElements()) {
      // 0 can stand for a missing base because a pack with a count of 0 is not accepted as one.
      baseCounts.push_back(element->getBaseElement() ? element->getBaseElement()->getCount() : 0);
    }
    EXPECT_EQ(baseCounts, c.baseCounts);
  }
}

// In both fields -1 has a meaning, a platform price as cost and unlimited as count, so it must
// pass while other negative values are refused. hints2 with cost -1 and balloons1 with count -1
// stay; the costs -50 and -2 and the coin count of -100 go.
TEST_F(StoreConfigTest, ImpossiblePricesAndCoinCountsAreLeftOutWhenRead) {
  StoreXMLParser* parser = parseStore(
      "<store><category><subcategory>"
      "<sku action='hints1' count='5' cost='-50'/><sku action='coins1' count='-100'/><sku action='hat2' cost='-2'/>"
      "<sku action='hints2' count='5' cost='-1'/><sku action='balloons1' count='-1' cost='300'/><sku action='hat3' cost='10'/>"
      "</subcategory></category>"
      "<sales><sale uniqueId='1' action='hints3' cost='-30' count='1' percent='x' timestampStart='0' timestampFinish='99999999999'/>"
      "</sales></store>");
  std::vector<std::string> kept;
  for (StoreElement* element : *firstSubcategory(parser)->getElements()) kept.push_back(element->action->toStdString());
  for (StoreCustom* custom : *firstSubcategory(parser)->getCustoms()) kept.push_back(custom->action->toStdString());
  EXPECT_EQ(kept, (std::vector<std::string>{"hints2", "balloons1", item("hat3")->toStdString()}));
  // The window from 0 to 99999999999 covers the present, so a count of 0 here comes from the price
  // of -30 and not from the time.
  EXPECT_EQ(sales()->countRunningSales(), 0) << "a sale that would pay the player is left out too";
}

TEST_F(StoreConfigTest, TheShippedStoreOffersEveryKindOfItemInEveryLanguage) {
  const std::string body = Platform::readFile(KREL2_STORE_XML).value_or("");
  // A file that cannot be read gives an empty body and stops the test here; the checks below index
  // into categories that would not exist.
  ASSERT_FALSE(body.empty());
  store->setString(U"ru"_qs, PREFS_LOCALE, false);
  StoreXMLParser* parser = parseStore(body);
  // Russian names mean that the shipped strings have an entry for these categories, since a name
  // without one would appear as its raw key.
  EXPECT_EQ(categoryNames(parser), (std::vector<std::string>{"Спецпредложения", "Монеты", "Бонусы", "Подсказки", "Настройка"}));
  QvArray<StoreCategory>* categories = parser->getCategories();
  std::vector<int32_t> types;
  for (StoreCategory* category : *categories) types.push_back(category->type);
  // The numbers are types and not positions: the sales category has type 1 and stands first, the
  // coins have type 0 and stand second.
  EXPECT_EQ(types, (std::vector<int32_t>{1, 0, 2, 3, 4}));

  // Coin packs for real money, more coins for more money, one best value.
  std::vector<int32_t> coinCounts;
  int32_t bestValues = 0;
  for (StoreElement* pack : *firstSubcategory(parser, 1)->getElements()) {
    EXPECT_EQ(pack->getCost(), -1);
    coinCounts.push_back(pack->getCount());
    bestValues += pack->bestValue ? 1 : 0;
  }
  EXPECT_EQ(coinCounts.size(), 6u);
  EXPECT_TRUE(std::is_sorted(coinCounts.begin(), coinCounts.end()));
  EXPECT_EQ(bestValues, 1);

  // Each power-up section: packs for coins and an unlimited one.
  std::vector<int32_t> subtypes;
  for (StoreSubcategory* section : *categories->objectAtIndex(2)->subcategories) {
    subtypes.push_back(section->getSubtype());
    // The unlimited pack, with a count of -1, has to stay the last of its section. The loop below
    // goes over it as well, so it too needs a coin price.
    EXPECT_EQ(section->getElements()->lastObject()->getCount(), -1);
    for (StoreElement* pack : *section->getElements()) EXPECT_GT(pack->getCost(), 0);
  }
  EXPECT_EQ(subtypes, (std::vector<int32_t>{1, 2, 3}));

  // The hints packs show free units against the smallest one.
  int32_t withFreeUnits = 0;
  for (StoreElement* pack : *firstSubcategory(parser, 3)->getElements()) withFreeUnits += pack->getFreeCount() > 0 ? 1 : 0;
  // One such pack is enough, because the base pack itself and packs sold at its unit price have no
  // free units.
  EXPECT_GE(withFreeUnits, 1);

  // Customizations: priced, described, with their header icons; the Blitz hats wait for Blitz.
  int32_t customs = 0;
  for (StoreSubcategory* section : *categories->objectAtIndex(4)->subcategories) {
    for (StoreCustom* custom : *section->getCustoms()) {
      ++customs;
      EXPECT_GE(custom->getCost(), 0) << custom->action->toStdString();
      EXPECT_GT(custom->categoryIcon, 0) << custom->action->toStdString();
      // A description without a strings entry keeps its raw key, so finding this prefix in it
      // means that the shipped strings lack the text.
      EXPECT_EQ(custom->description->toStdString().find("STORE_DESC"), std::string::npos) << custom->action->toStdString();
    }
  }
  EXPECT_EQ(customs, 5 + 5 + 5 + 5);

  // The enableable sales of the popups and the reminder, each bought on its own.
  std::vector<int32_t> uniqueIds;
  for (int32_t id : {2, 4, 7, 8}) {
    StoreSales::Sale* sale = sales()->findSaleById(id);
    ASSERT_NE(sale, nullptr) << id;
    uniqueIds.push_back(sale->uniqueId);
  }
  // std::unique compares neighbours, so the ids are sorted first; it then returns end() if no id
  // occurs twice. Two sales that shared a unique id would count as bought together.
  std::sort(uniqueIds.begin(), uniqueIds.end());
  EXPECT_EQ(std::unique(uniqueIds.begin(), uniqueIds.end()), uniqueIds.end());
  EXPECT_EQ(sales()->findSaleById(8)->action->toStdString(), "hat3");
  EXPECT_EQ(sales()->findSaleById(7)->action->toStdString(), "fingertrace2");
}

// ---- Buying ---------------------------------------------------------------------------------

class StoreBuyTest : public StoreConfigTest {
 protected:
  // The pack's parser, which owns it, stays in the test's pool until TearDown.
  StoreElement* element(const std::string& sku, const std::string& sales = "") {
    // The category carries the hints name because base packs are assigned there and not in other
    // categories. The sku under test may still be of another kind, such as balloons or coins.
    StoreXMLParser* parser = parseStore("<store><category name='STORE_CATEGORY_HINTS'><subcategory>" + sku +
                                        "</subcategory></category>" + sales + "</store>");
    // The last element is the pack under test, so a caller can put a base pack in front of it in
    // the same string.
    return firstSubcategory(parser)->getElements()->lastObject();
  }
};

TEST_F(StoreBuyTest, AnUnlimitedBalloonPackForCoinsIsActivatedAndPaid) {
  setCoins(1000);
  StoreElement* pack = element("<sku action='balloons5' count='-1' cost='300'/>");
  EXPECT_TRUE(pack->buy(nullptr));
  // Buying the unlimited pack sets its own key bm5 to 2, the same value that marks a customization
  // as worn, so this is a state and not two units.
  EXPECT_EQ(amountOf("bm5"), 2);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 700);
  EXPECT_EQ(QvCoinsHelper::getCoinsSpent(), 300);
}

TEST_F(StoreBuyTest, APackOnSaleGrantsTheCountItsCardShowedForTheSalePrice) {
  setCoins(100);
  // The time 1000 lies in the sale's window from 500 to 5000. It is set before the parse so that
  // the sale is running when the pack is built.
  setClockSeconds(1000);
  StoreElement* pack = element("<sku action='hints1' count='2' cost='30'/>",
                               "<sales><sale uniqueId='9' action='hints1' cost='20' count='3' percent='x' "
                               "timestampStart='500' timestampFinish='5000'/></sales>");
  ASSERT_NE(pack->getSale(), nullptr);
  EXPECT_EQ(pack->getCount(), 3);
  EXPECT_EQ(pack->getCost(), 20);
  EXPECT_TRUE(pack->buy(nullptr));
  EXPECT_EQ(QvCoinsHelper::getCoins(), 80);
  EXPECT_EQ(amountOf("hints"), 3) << "what the card showed, not the pack's own 2";
  // The pack still returns its sale after the purchase, now marked as bought. Its getters leave
  // that sale out of account and go back to the pack's own 30 and 2 without a new parse.
  EXPECT_TRUE(pack->getSale()->wasBought());
  EXPECT_EQ(pack->getCost(), 30) << "bought: the normal price again";
  EXPECT_EQ(pack->getCount(), 2);
}

// A refused purchase must leave no trace, so the coins, the hints and the coins spent are compared
// afterwards. A coin pack is refused even with 500 coins against a price of 10, and 29 coins for a
// price of 30 miss by one.
TEST_F(StoreBuyTest, WhatCannotBePaidChangesNothing) {
  struct Case {
    const char* name;
    const char* sku;
    int32_t coins;
  };
  const Case cases[] = {
      {"a coin pack with a coin price", "<sku action='coins2' count='100' cost='10'/>", 500},
      {"too few coins", "<sku action='hints2' count='3' cost='30'/>", 29},
      {"a pack of another kind", "<sku action='hintsx' count='3' cost='30'/>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCoins(c.coins);
    StoreElement* pack = element(c.sku);
    EXPECT_EQ(pack->buy(nullptr), false);
    EXPECT_EQ(QvCoinsHelper::getCoins(), c.coins);
    EXPECT_EQ(amountOf("hints"), 0);
    EXPECT_EQ(QvCoinsHelper::getCoinsSpent(), 0);
  }
}

TEST_F(StoreBuyTest, FreeUnitsAreCountedAgainstTheBasePacksUnitPrice) {
  struct Case {
    const char* base;
    const char* pack;
    int32_t free;
  };
  // At 10 a unit, ten units for 70 are seven paid and three free, and five for 40 are four paid
  // and one free. In the last case both packs hold two units, and the cheaper one still has none
  // free.
  const Case cases[] = {
      {"<sku action='hints1' count='1' cost='10'/>", "<sku action='hints2' count='10' cost='70'/>", 3},
      {"<sku action='hints1' count='1' cost='10'/>", "<sku action='hints2' count='3' cost='30'/>", 0},
      {"<sku action='hints1' count='1' cost='10'/>", "<sku action='hints2' count='5' cost='40'/>", 1},
      {"<sku action='hints1' count='2' cost='10'/>", "<sku action='hints2' count='2' cost='5'/>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    EXPECT_EQ(element(std::string(c.base) + c.pack)->getFreeCount(), c.free);
  }
}

TEST_F(StoreBuyTest, ABaseWithoutAUnitPriceGivesNoFreeUnits) {
  StoreElement* pack = element("<sku action='hints2' count='10' cost='70'/>");
  StoreElement* base = element("<sku action='hints5' count='-1' cost='300'/>");
  // A parse would not choose such a pack as a base, so the values are written into it by hand. A
  // unit price of cost divided by count has no meaning for a count of -1 or 0, and a cost of 0
  // gives a unit price that nothing can be divided by.
  for (const auto& [count, cost] : {std::pair{-1, 300}, std::pair{0, 10}, std::pair{1, 0}, std::pair{1, -1}}) {
    base->count = count;
    base->cost = cost;
    pack->setBaseElement(base);
    EXPECT_EQ(pack->getFreeCount(), 0) << count << " for " << cost;
  }
}

TEST_F(StoreBuyTest, ACustomizationIsPaidOnceAndWornAloneInItsTable) {
  // State 2 is worn and state 1 is owned but not worn. A hat and a candy skin both start as worn,
  // so the test can tell a swap among the hats from a change that reaches other kinds.
  PurchaseHelper::setState(item("hat2"), 2, false);
  PurchaseHelper::setState(item("candyskin2"), 2, false);
  setCoins(1000);
  StoreXMLParser* parser = parseStore(
      "<store><category type='4'><subcategory><sku action='hat3' cost='600'/><sku action='itemset3' cost='-1'/>"
      "</subcategory></category></store>");
  StoreCustom* hat = firstSubcategory(parser)->getCustoms()->objectAtIndex(0);
  EXPECT_TRUE(hat->buy(nullptr));
  EXPECT_EQ(QvCoinsHelper::getCoins(), 400);
  EXPECT_EQ(amountOf("hat3"), 2);
  EXPECT_EQ(amountOf("hat2"), 1) << "the hat worn before is taken off, still owned";
  EXPECT_EQ(amountOf("candyskin2"), 2) << "another table is left alone";
  EXPECT_TRUE(hat->owned);
  // The item set lies in the customs list beside the hat, but its cost of -1 leaves it to the
  // platform store, so buy() returns false and the coins stay at 400.
  EXPECT_FALSE(firstSubcategory(parser)->getCustoms()->objectAtIndex(1)->buy(nullptr)) << "no coin price, nothing to pay";
  EXPECT_EQ(QvCoinsHelper::getCoins(), 400);

  // Putting on an owned one costs nothing and swaps again.
  StoreCustomUtils::activateState(item("hat2"));
  EXPECT_EQ(amountOf("hat2"), 2);
  EXPECT_EQ(amountOf("hat3"), 1);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 400);
  // The full product id of hat2 is reported split into its kind and number. Contains is used
  // because the trace may hold lines of the earlier steps as well.
  EXPECT_THAT(trace, ::testing::Contains("analytics SHOP_CHOMPEL_DRESSED item=hat value=2"));
}

}  // namespace
