// The product catalogue: default records, buying with its owned shortcut and its refusal while
// payments are off, the one waiting screen, restores, the product tables, the store cheat and
// the royal bundle's grant.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/ads/AdSeams.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/EnergyHelper.h"
#include "game/store/InAppHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/PurchaseTestSupport.h"

using ::testing::ElementsAre;

namespace {

// Starts the catalogue for each test but leaves the store's answers waiting until the test calls
// deliver(), so the state before and after an answer can be checked apart. A test that relaunches,
// restarts or resets the helper must fetch the instance again before using it.
class InAppHelperTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    helper = InAppHelper::instance();
    helper->initPurchases();
  }

  // One counter serves both kinds of product: for clothes it is a state, 1 owned and 2 worn, for
  // power-ups the number held.
  int32_t amountOf(const std::string& key) { return PurchaseHelper::getAmount(product(key)); }

  InAppHelper* helper = nullptr;
  Buyer buyer;
};

TEST_F(InAppHelperTest, BeforeTheStoreAnswersEveryProductHasItsDefaultPriceAndNoCount) {
  QvArray<QvString>* ids = helper->getProductIds();
  ASSERT_EQ(ids->count(), 13);
  EXPECT_EQ(ids->objectAtIndex(0)->toStdString(), "com.qvstudio.krel2.coins1");
  EXPECT_EQ(ids->objectAtIndex(12)->toStdString(), "com.qvstudio.krel2.royalbundle");
  EXPECT_TRUE(helper->hasAllProducts());
  ProductData* coins3 = helper->getProductData(product("coins3"));
  ASSERT_NE(coins3, nullptr);
  EXPECT_EQ(coins3->priceText->toStdString(), "$3.99");
  EXPECT_EQ(coins3->count, 0);
  // A product without a default price gives an empty string, not null, so callers can use the
  // result directly.
  EXPECT_EQ(helper->getDefaultPrice(product("hat1"))->toStdString(), "");
  EXPECT_EQ(helper->getDefaultPrice(product("cr1"))->toStdString(), "");
  EXPECT_EQ(helper->getDefaultCount(product("coins3")), 0);
  // Until here the count of coins3 was 0; the store's answer brings the 300 checked next.
  deliver();
  // The store's own titles and prices replace them.
  EXPECT_EQ(helper->getProductData(product("coins3"))->count, 300);
  EXPECT_EQ(helper->getProductData(product("royalbundle"))->priceText->toStdString(), "$2.99");
  EXPECT_THAT(storeTrace(), ElementsAre("store products 13"));
}

TEST_F(InAppHelperTest, ABoughtCoinPackIsCountedForwardedOnceAndTheCallerCleared) {
  deliver();
  helper->buy(product("coins2"), &buyer);
  // The caller is kept while the store works and is let go once its result has been passed on.
  EXPECT_EQ(helper->callerDelegate, &buyer);
  deliver();
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded coins2"));
  EXPECT_EQ(helper->callerDelegate, nullptr);
  EXPECT_EQ(store->getInt(NUMBER_OF_PURCHASES), 1);
  EXPECT_FLOAT_EQ(store->getFloat(PREFS_MONEY_SPENT), 1.99f);
  EXPECT_EQ(QvCoinsHelper::getCoins(), 120);
}

TEST_F(InAppHelperTest, PowerUpPacksNeverTakeTheOwnedShortcut) {
  deliver();
  // For a pack a stored amount of 5 is a supply and not ownership; taking it for ownership would
  // report success without a payment.
  PurchaseHelper::setAmount(product("hints1"), 5);
  helper->buy(product("hints1"), &buyer);
  deliver();
  // The store was asked (it does not sell hints here), not the shortcut.
  EXPECT_THAT(storeTrace(), testing::Contains("store payment com.qvstudio.krel2.hints1 tx 1"));
  EXPECT_THAT(buyer.heard, ElementsAre("failed hints1: This product is not available in the store."));
  EXPECT_EQ(store->getInt(NUMBER_OF_PURCHASES), 0);
}

TEST_F(InAppHelperTest, AnOwnedItemSucceedsAtOnceWithoutTheStoreAndGrantsNothing) {
  deliver();
  // State 1 marks the product as owned. No deliver() follows the buy, so the success has to come
  // from within the call itself. The purchase counter still goes up, while the coins stay as they
  // were.
  PurchaseHelper::setState(product("coins3"), 1, false);
  const int32_t coins = QvCoinsHelper::getCoins();
  helper->buy(product("coins3"), &buyer);
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded coins3"));
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins);
  EXPECT_EQ(store->getInt(NUMBER_OF_PURCHASES), 1);
  EXPECT_THAT(storeTrace(), ElementsAre("store products 13"));
}

TEST_F(InAppHelperTest, WhilePaymentsAreOffTheBuyerHearsAtOnceAndTheWaitingScreenStays) {
  launch();  // the game's strings
  // Fetched again after the launch, since the pointer from SetUp may belong to the earlier run.
  helper = InAppHelper::instance();
  Buyer waiting;
  helper->setDelegate(&waiting);
  Platform::Store::setPaymentsAllowed(false);
  helper->buy(product("coins2"), &buyer);
  EXPECT_THAT(buyer.heard, ElementsAre("failed coins2: Text 107"));
  // The refused buyer is told directly and never takes the waiting screen's place, so a result
  // that screen still expects can reach it. The same holds for a buy without a caller.
  EXPECT_EQ(helper->callerDelegate, &waiting);
  helper->buy(product("coins2"), nullptr);
  EXPECT_EQ(helper->callerDelegate, &waiting);
  quit();
}

TEST_F(InAppHelperTest, DuringARestoreEveryRestoredItemReachesTheOneCallerUntilItFinishes) {
  // Two things this account owns for good.
  Platform::Store::Product sale = productNamed("sale1");
  // A consumable is used up when bought and is not brought back by a restore, so sale1 has to be
  // made permanent for this test.
  sale.consumable = false;
  writeCatalogue({sale, productNamed("royalbundle")});
  helper->buy(product("sale1"), nullptr);
  helper->buy(product("royalbundle"), nullptr);
  deliver();
  restart();
  helper = InAppHelper::instance();
  helper->restorePurchases(&buyer);
  EXPECT_TRUE(helper->restoring);
  deliver();
  // Unlike a single buy, a restore keeps its caller after the first success; clearing it there
  // would lose the second item and the closing message.
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded royalbundle", "succeeded sale1", "restore finished"));
  EXPECT_FALSE(helper->restoring);
  EXPECT_EQ(helper->callerDelegate, nullptr);
}

TEST_F(InAppHelperTest, AFailedOrCancelledRestoreEndsItAndClearsTheCaller) {
  using Platform::Store::RestoreOutcome;
  for (const auto& [outcome, heard] : {std::pair{RestoreOutcome::Failed, "restore failed: No account"},
                                       std::pair{RestoreOutcome::Cancelled, "restore cancelled"}}) {
    buyer.heard.clear();
    Platform::Store::setRestoreOutcome(outcome, "No account");
    // Lets the answers still pending from the start arrive first, so that the restore is judged
    // with the store ready.
    deliver();
    helper->restorePurchases(&buyer);
    deliver();
    // The message text given above reaches the caller in the failed case alone; a cancelled
    // restore carries none.
    EXPECT_THAT(buyer.heard, ElementsAre(heard));
    EXPECT_FALSE(helper->restoring);
    EXPECT_EQ(helper->callerDelegate, nullptr);
  }
}

TEST_F(InAppHelperTest, ARestoreBeforeTheStoreIsStartedFailsAtOnce) {
  // Drops the instance that SetUp had started; the new one is used without initPurchases(), so
  // there is no store to ask.
  InAppHelper::resetForTests();
  helper = InAppHelper::instance();
  helper->restorePurchases(&buyer);
  EXPECT_EQ(buyer.heard.size(), 1u);
  // rfind from position 0 can match only at the very start, which makes this a prefix check; the
  // reason after it is left open.
  EXPECT_EQ(buyer.heard.front().rfind("restore failed: ", 0), 0u) << buyer.heard.front();
  EXPECT_FALSE(helper->restoring);
  EXPECT_EQ(helper->callerDelegate, nullptr);
}

TEST_F(InAppHelperTest, ProductTablesNameThePacksTheCustomizationsAndTheirIcons) {
  struct Case {
    const char* key;
    bool powerup;
    bool customization;
    int32_t icon;
  };
  // An icon number holds two values, the first shifted up 16 bits and the second in the low bits:
  // 235 << 16 | 37 is 15400997. -1 means no icon, which a customization may have too, as hat6 and
  // itemset3 show.
  const Case cases[] = {
      {"hints1", true, false, -1},       {"pubundle5", true, false, -1},        {"bm3", true, false, -1},
      {"hat1", false, true, 235 << 16 | 37}, {"hat5", false, true, 235 << 16 | 41}, {"hat6", false, true, -1},
      {"candyskin5", false, true, 235 << 16 | 36}, {"fingertrace1", false, true, 235 << 16 | 46},
      {"itemset3", false, true, -1},     {"coins1", false, false, -1},         {"hatred", false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(helper->isPowerupPack(product(c.key)), c.powerup);
    EXPECT_EQ(helper->isCustomizationProduct(product(c.key)), c.customization);
    EXPECT_EQ(helper->getCustomizationIcon(product(c.key)), c.icon);
  }
  EXPECT_FALSE(helper->isCustomizationProduct(nullptr));
}

TEST_F(InAppHelperTest, TheStoreCheatOwnsEveryItemWearsTheFirstsAndAddsFiveOfEachPowerUp) {
  // The cheat works within the call: the amounts are there without a deliver(), and no caller or
  // restore is left behind.
  helper->useStoreCheat(&buyer);
  for (const char* key : {"hat1", "candyskin1", "fingertrace1", "itemset1", "itemsetred"}) EXPECT_EQ(amountOf(key), 2) << key;
  for (const char* key : {"hat7", "hatred", "candyskin5", "fingertrace3", "itemset5"}) EXPECT_EQ(amountOf(key), 1) << key;
  for (const char* key : {"hints", "candyrain", "balloons", "teleports", "bombs"}) EXPECT_EQ(amountOf(key), 5) << key;
  EXPECT_FALSE(helper->restoring);
  EXPECT_EQ(helper->callerDelegate, nullptr);
}

TEST_F(InAppHelperTest, TheRoyalBundleIsGrantedOnceWearingTheEnergyHatInPlaceOfAnyOther) {
  PurchaseHelper::setState(product("hat2"), PurchaseHelper::kActive, false);
  // With true the bundle comes without its power-ups, so their counters stay at 0. The hat worn
  // before drops back to owned, which leaves a single hat worn.
  EXPECT_TRUE(RoyalBundleElement::grant(true));
  EXPECT_TRUE(RoyalBundleElement::isBought());
  EXPECT_EQ(amountOf("hat2"), PurchaseHelper::kOwned);
  EXPECT_EQ(amountOf("hat4"), PurchaseHelper::kActive);
  EXPECT_TRUE(PurchaseHelper::isBought(product("hat4")));
  EXPECT_TRUE(EnergyHelper::isUnlimited());
  EXPECT_TRUE(ExtInterstitial::AdSystem::isShutDown());
  for (const char* key : {"bombs", "balloons", "teleports", "hints"}) EXPECT_EQ(amountOf(key), 0) << key;
  // Granted before: nothing more, not even the power-ups a purchase brings.
  EXPECT_FALSE(RoyalBundleElement::grant(false));
  for (const char* key : {"bombs", "balloons", "teleports", "hints"}) EXPECT_EQ(amountOf(key), 0) << key;
}

TEST_F(InAppHelperTest, ABoughtRoyalBundleBringsItsPowerUps) {
  EXPECT_TRUE(RoyalBundleElement::grant(false));
  EXPECT_EQ(amountOf("bombs"), 10);
  EXPECT_EQ(amountOf("balloons"), 10);
  EXPECT_EQ(amountOf("teleports"), 10);
  EXPECT_EQ(amountOf("hints"), 5);
  // Power-ups from the bundle are also entered as bought, apart from the amount held, which goes
  // down with use.
  EXPECT_EQ(PurchaseHelper::getBoughtCount(product("hints")), 5);
}

// A screen that closes before its purchase's result: the result must not reach it.
TEST_F(InAppHelperTest, AWaitingScreenThatGoesAwayHearsNoLateResult) {
  deliver();
  auto* screen = new Buyer();
  helper->buy(product("coins2"), screen);
  delete screen;
  // Destroying the waiting screen clears the caller, so no dangling pointer is left for the
  // result. The purchase itself goes on: the coins are credited although nobody hears of it.
  EXPECT_EQ(helper->callerDelegate, nullptr);
  deliver();  // under the address sanitizer a call into the freed screen fails here
  EXPECT_EQ(QvCoinsHelper::getCoins(), 120);
  // Another screen's waiting is not undone by one that did not wait.
  helper->setDelegate(&buyer);
  delete new Buyer();
  EXPECT_EQ(helper->callerDelegate, &buyer);
}

}  // namespace
