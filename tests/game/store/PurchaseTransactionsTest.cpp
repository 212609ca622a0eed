// Transactions of the platform store through the catalogue, with no screen: each one is granted
// once, in one committed save, and finished only after it; what cannot be granted yet waits in
// the store for the next delivery.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/SigningSecret.h"
#include "game/store/InAppHelper.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/store/StoreCategory.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreSales.h"
#include "game/store/StoreXMLParser.h"
#include "game/store/RoyalBundle.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/SignedXml.h"
#include "tests/game/store/PurchaseTestSupport.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Every test starts on a catalogue that is already running, with its start-up deliveries drained
// and its trace emptied. The sequence lists below can therefore be exact, and the first payment a
// test makes is transaction 1.
class PurchaseTransactionsTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    InAppHelper::instance()->initPurchases();
    deliver();
    // Cleared only after the delivery: lines from the catalogue's start would otherwise come
    // before the test's own and break the exact lists.
    trace.clear();
  }

  static InAppHelper* helper() { return InAppHelper::instance(); }
  int32_t coins() { return QvCoinsHelper::getCoins(); }
  int32_t purchases() { return store->getInt(NUMBER_OF_PURCHASES); }
  // What this run saved, read back as the next run would.
  int32_t savedPurchases() { return Platform::UserDefaults(Platform::UserDefaults::standard().path()).getInt32("NUMBER_OF_PURCHASES"); }

  // The account's transactions file.
  static std::string accountPath() { return Platform::joinPath(Platform::storeDirectory(), "transactions.json"); }

  // Handed to the helper by address, so it lives in the fixture and outlasts the deliveries that
  // report to it.
  Buyer buyer;
  // The data folder of a second device. The store's account is not in it, so a run started there
  // has no grants of its own but shares the same transactions.
  TempDir otherDevice;
};

// Both passes run on one account without a reset, so amounts are compared with the values read at
// the start of the pass: the balance goes from 0 to 300, then from 300 to 600.
TEST_F(PurchaseTransactionsTest, APurchaseIsGrantedOnceWithOrWithoutAWaitingScreen) {
  for (bool waiting : {true, false}) {
    SCOPED_TRACE(waiting ? "a screen waits" : "no screen waits");
    buyer.heard.clear();
    trace.clear();
    const int32_t before = coins();
    const int32_t counted = purchases();
    helper()->buy(product("coins3"), waiting ? &buyer : nullptr);
    deliver();
    EXPECT_EQ(coins(), before + 300);
    EXPECT_EQ(purchases(), counted + 1);
    // Read from the preferences file and not from memory: a count that was raised but not yet
    // saved when the delivery ended would fail here.
    EXPECT_EQ(savedPurchases(), counted + 1);
    // The bought count equals the whole balance because no coins in this test come from anywhere
    // but purchases.
    EXPECT_EQ(PurchaseHelper::getBoughtCount(product("coins")), before + 300);
    EXPECT_THAT(unfinished(), IsEmpty());
    const std::string tx = waiting ? "1" : "2";
    // The order matters as much as the lines: finishing comes last, since a finished transaction
    // is not delivered again and a kill before the grant would lose the coins.
    EXPECT_THAT(storeTrace(), ElementsAre("store payment com.qvstudio.krel2.coins3 tx " + tx,
                                          "store transaction " + tx + " com.qvstudio.krel2.coins3 purchased",
                                          "purchase granted coins3 tx " + tx + " coins +300", "store finished " + tx));
    if (waiting) {
      EXPECT_THAT(buyer.heard, ElementsAre("succeeded coins3"));
    }
    // Neither pass names a source, so both report the coins under shop_purchase.
    EXPECT_THAT(trace, Contains("analytics COINS_MONEY_GOT method=shop_purchase value=300"));
  }
}

// A coin card of the store's configuration pays with real money: the card starts the platform's
// payment and the result comes on the main loop, never inside the tap.
TEST_F(PurchaseTransactionsTest, AStoreCardForRealMoneyBuysThroughThePlatformStore) {
  // The search goes through the whole configuration without stopping, so with several matching
  // cards the last one would be used.
  StoreElement* card = nullptr;
  for (StoreCategory* category : *StoreXMLParser::create()->getCategories()) {
    for (StoreSubcategory* section : *category->getSubcategories()) {
      for (StoreElement* element : *section->getElements()) {
        if (element->getAction()->toStdString() == "coins3") card = element;
      }
    }
  }
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->getCost(), -1) << "a card without a coin price is paid with money";
  EXPECT_TRUE(card->buy(&buyer));
  EXPECT_TRUE(buyer.heard.empty());
  deliver();
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded coins3"));
  EXPECT_EQ(coins(), 300);
}

// The third argument of buy ends up as the method of the analytics event, in place of the default
// shop_purchase.
TEST_F(PurchaseTransactionsTest, AWaitingScreenNamesTheSourceOfItsCoins) {
  helper()->buy(product("coins2"), &buyer, "sale_popup_purchase");
  deliver();
  EXPECT_THAT(trace, Contains(HasSubstr("method=sale_popup_purchase")));
}

// Without a deliver after buy, the paid transaction stays in the account's file. The first restart
// grants it while the catalogue starts; the second has nothing left to deliver, so the balance
// stays at 300 and does not reach 600.
TEST_F(PurchaseTransactionsTest, APurchaseUnfinishedAtAKillIsGrantedOnceAtTheNextStart) {
  helper()->buy(product("coins3"), nullptr);
  // Killed before the store's answer reached the game.
  restart();
  EXPECT_EQ(coins(), 300);
  EXPECT_EQ(purchases(), 1);
  EXPECT_THAT(unfinished(), IsEmpty());
  restart();
  EXPECT_EQ(coins(), 300);
  EXPECT_EQ(purchases(), 1);
}

// A sale's pack paid for, the run killed before the store's answer: the next run, whose sales are
// not read yet when the store delivers, grants the sale's count from the window the preferences keep.
TEST_F(PurchaseTransactionsTest, ASalesPackPaidBeforeAKillIsGrantedAtTheSalesCount) {
  // The two counts differ on purpose: 120 would mean the pack's normal count was granted, 180 that
  // the sale's was.
  ASSERT_TRUE(Platform::writeFileAtomically(
      bundleDir.file("store.xml"),
      signXmlBody(Krel2::kConfigSigningSecret,
                  "<store><category type=\"0\"><subcategory><sku action=\"coins2\" count=\"120\"/></subcategory></category>"
                  "<enableableSales><sale id=\"2\" uniqueId=\"102\" action=\"coins2\" count=\"180\" percent=\"+50%\"/></enableableSales>"
                  "</store>")));
  // The sale is started by its id, 2, while the bought mark checked at the end is kept under its
  // uniqueId, 102.
  StoreSales::instance()->startSaleNow(2, 86400);
  helper()->buy(product("coins2"), nullptr);
  // A restart here stays in the same process, so the sales held in memory are dropped by hand.
  // That leaves the window kept in the preferences as the source of the 180.
  StoreSales::instance()->reset();
  restart();
  EXPECT_EQ(coins(), 180);
  EXPECT_THAT(storeTrace(), Contains("purchase granted coins2 tx 1 coins +180"));
  EXPECT_TRUE(store->getBool(U"SALE_UNIQUE_ID_102_BOUGHT"_qs));
}

// A repeat is recognised by what the preferences remember, not by the state of the store, which
// here still says the payment is open.
TEST_F(PurchaseTransactionsTest, ATransactionDeliveredTwiceIsGrantedOnce) {
  helper()->buy(product("coins3"), nullptr);
  // Copied between the payment and its delivery, while transaction 1 is still unfinished. Writing
  // this copy back later brings the transaction back although its coins are already saved.
  const std::string account = Platform::readFile(accountPath()).value_or("");
  deliver();
  ASSERT_EQ(coins(), 300);
  // The store delivers it again (as after a kill between the grant's save and the finish).
  Platform::writeFileAtomically(accountPath(), account);
  restart();
  EXPECT_EQ(coins(), 300);
  EXPECT_EQ(purchases(), 1);
  // The repeat adds no coins but is still finished; left open, it would come back at every start.
  EXPECT_THAT(storeTrace(), Contains("purchase already granted tx 1"));
  EXPECT_THAT(unfinished(), IsEmpty());
}

// A restore gives back what is owned for good and leaves out the power-ups, which are used up: a
// paid bundle brings 10 bombs, a restored one brings 0.
TEST_F(PurchaseTransactionsTest, TheRoyalBundleRestoredTwiceIsGrantedOnceWithoutPowerUps) {
  helper()->buy(product("royalbundle"), nullptr);
  deliver();
  restartOnAnotherDevice(otherDevice.path());
  ASSERT_FALSE(RoyalBundleElement::isBought());
  trace.clear();
  // Each restore arrives under a new number, 2 and then 3, so the transaction number alone cannot
  // reveal the repeat.
  for (int restore = 0; restore < 2; ++restore) {
    helper()->restorePurchases(&buyer);
    deliver();
  }
  EXPECT_TRUE(RoyalBundleElement::isBought());
  EXPECT_EQ(PurchaseHelper::getAmount(product("hat4")), PurchaseHelper::kActive);
  for (const char* key : {"bombs", "balloons", "teleports", "hints"}) EXPECT_EQ(PurchaseHelper::getAmount(product(key)), 0);
  EXPECT_THAT(storeTrace(), ElementsAre("store transaction 2 com.qvstudio.krel2.royalbundle restored",
                                        "purchase granted royalbundle tx 2 bundle", "store finished 2",
                                        "store transaction 3 com.qvstudio.krel2.royalbundle restored",
                                        "purchase already granted tx 3", "store finished 3"));
  // The screen hears success both times, even though the second restore grants nothing: to the
  // player the product is owned either way.
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded royalbundle", "restore finished", "succeeded royalbundle", "restore finished"));
}

// The second payment gets its own transaction, 2, which is answered as a success and finished, but
// adds no charge, no power-ups and no purchase to the count.
TEST_F(PurchaseTransactionsTest, TheRoyalBundlePaidForTwiceIsChargedAndGrantedOnce) {
  helper()->buy(product("royalbundle"), &buyer);
  deliver();
  helper()->buy(product("royalbundle"), &buyer);
  deliver();
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded royalbundle", "succeeded royalbundle"));
  EXPECT_THAT(Platform::Store::charges(), ElementsAre("1 com.qvstudio.krel2.royalbundle 2.99"));
  // One grant of 10 bombs; a second grant would make it 20.
  EXPECT_EQ(PurchaseHelper::getAmount(product("bombs")), 10);
  EXPECT_EQ(purchases(), 1);
  EXPECT_THAT(storeTrace(), Contains("purchase already granted tx 2"));
  EXPECT_THAT(unfinished(), IsEmpty());
}

// A genuine purchase comes first so that the account's file exists and has an empty transaction
// list to put the forged entry in.
TEST_F(PurchaseTransactionsTest, ATransactionWithoutAValidReceiptIsRefusedAndFinished) {
  helper()->buy(product("coins1"), nullptr);
  deliver();
  // One added by hand: a copy of the first with another product and its receipt.
  std::string account = Platform::readFile(accountPath()).value_or("");
  // The replacement below needs this exact text: if it were missing, find would return npos and
  // replace would throw, so the test stops here with a readable message.
  ASSERT_THAT(account, HasSubstr("\"transactions\" : []"));
  // The receipt names the same id, product and state as the entry around it, so the refusal does
  // not come from a mismatch between those fields.
  const std::string forged =
      "\"transactions\" : [{\"id\": \"9\", \"originalId\": \"9\", \"product\": \"com.qvstudio.krel2.coins6\", "
      "\"state\": \"purchased\", \"receipt\": \"receipt;9;9;com.qvstudio.krel2.coins6;purchased;00\"}]";
  account.replace(account.find("\"transactions\" : []"), std::string("\"transactions\" : []").size(), forged);
  Platform::writeFileAtomically(accountPath(), account);
  restart();
  helper()->setDelegate(&buyer);
  // Only the 50 coins of the genuine pack; had the forged coins6 been granted, its 4500 would make
  // 4550.
  EXPECT_EQ(coins(), 50);
  EXPECT_THAT(storeTrace(), Contains("purchase refused tx 9"));
  // Refused transactions are finished too, otherwise the store would offer them again at each
  // start.
  EXPECT_THAT(unfinished(), IsEmpty());
}

TEST_F(PurchaseTransactionsTest, ARefusedPurchaseIsReportedAsFailedToTheWaitingScreen) {
  helper()->buy(product("coins2"), &buyer);
  // The store's key changes before the answer arrives: its receipt no longer verifies.
  Platform::writeFileAtomically(Platform::joinPath(Platform::storeDirectory(), "store.key"), std::string(32, 'x'));
  deliver();
  EXPECT_THAT(buyer.heard, ElementsAre("failed coins2: The purchase could not be verified."));
  EXPECT_EQ(coins(), 0);
  // The helper lets go of the waiting screen once it has reported the failure, so later results
  // are not sent to a screen that may be gone.
  EXPECT_EQ(helper()->callerDelegate, nullptr);
  EXPECT_THAT(unfinished(), IsEmpty());
}

// A deferred payment is neither a success nor a failure: it stays in the account, costs nothing
// and tells the screen nothing. The screen is kept waiting, so the approval can still report to
// it.
TEST_F(PurchaseTransactionsTest, ADeferredPaymentIsGrantedWhenApproved) {
  Platform::Store::setNextPaymentOutcome(Platform::Store::PaymentOutcome::Deferred);
  helper()->buy(product("coins2"), &buyer);
  deliver();
  EXPECT_EQ(coins(), 0);
  EXPECT_TRUE(buyer.heard.empty());
  EXPECT_THAT(unfinished(), ElementsAre("1 coins2 deferred"));
  EXPECT_THAT(Platform::Store::charges(), IsEmpty());
  Platform::Store::approveDeferred();
  deliver();
  EXPECT_EQ(coins(), 120);
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded coins2"));
  // One transaction, number 1, passes through both states, and it is not finished while deferred,
  // or the approval would have nothing to deliver.
  EXPECT_THAT(storeTrace(), ElementsAre("store payment com.qvstudio.krel2.coins2 tx 1",
                                        "store transaction 1 com.qvstudio.krel2.coins2 deferred",
                                        "store transaction 1 com.qvstudio.krel2.coins2 purchased",
                                        "purchase granted coins2 tx 1 coins +120", "store finished 1"));
}

// Asking for products offline adds no line to what the buyer hears; the single line comes from the
// payment, as a failure and not as a cancel.
TEST_F(PurchaseTransactionsTest, OfflineProductsAndPaymentsFailWithTheNetworkNotACancel) {
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  helper()->setDelegate(&buyer);
  helper()->getProductIds();
  helper()->initPurchases();
  deliver();
  helper()->buy(product("coins2"), &buyer);
  deliver();
  // The network status does not belong to the fixture, so it is put back before the checks.
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  EXPECT_THAT(buyer.heard, ElementsAre("failed coins2: Cannot connect to the store: the network is not reachable."));
  EXPECT_THAT(storeTrace(), Contains("store transaction 1 com.qvstudio.krel2.coins2 failed 7"));
  EXPECT_EQ(coins(), 0);
  EXPECT_THAT(unfinished(), IsEmpty());
}

TEST_F(PurchaseTransactionsTest, DamagedStoreFilesAreSaidOnceAndTheStoreGoesOn) {
  for (const char* name : {"transactions.json", "products.json"}) {
    Platform::writeFileAtomically(Platform::joinPath(Platform::storeDirectory(), name), std::string("{ not json"));
  }
  // Capturing starts before the restart because the damaged files are read, and complained about,
  // from then on. It runs through a purchase and a second restart to catch a repeated message.
  testing::internal::CaptureStderr();
  restart();
  helper()->buy(product("coins1"), nullptr);
  deliver();
  restart();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(coins(), 50);
  for (const char* what : {"store's transactions file", "store's products file"}) {
    const std::size_t first = said.find(what);
    EXPECT_NE(first, std::string::npos) << what << " in: " << said;
    // The second search starts one character after the first hit. If there was no hit, npos + 1
    // wraps to 0 and this check passes, so only the check above fails.
    EXPECT_EQ(said.find(what, first + 1), std::string::npos) << what << " said twice: " << said;
  }
}

// The first purchase takes the sale's 500 and marks the sale bought. The second, inside the same
// time window, gets the pack's normal 120, which makes 620.
TEST_F(PurchaseTransactionsTest, ACoinPackOnSaleGrantsTheSalesCountAndTheSaleIsBought) {
  XMLDocument* document = qvRetain(XMLDocument::create());
  const std::string sales =
      "<store><sales><sale id='1' uniqueId='9' action='coins2' count='500' percent='x' timestampStart='0' "
      "timestampFinish='2000000000'/></sales></store>";
  ASSERT_TRUE(document->parseBytes(sales.data(), sales.size()));
  StoreSales::instance()->loadFromStoreXML(document->root);
  qvRelease(document);
  helper()->buy(product("coins2"), &buyer);
  deliver();
  EXPECT_EQ(coins(), 500);
  EXPECT_TRUE(store->getBool(U"SALE_UNIQUE_ID_9_BOUGHT"_qs));
  EXPECT_EQ(StoreSales::instance()->findRunningSaleFor(U"coins2"_qs), nullptr);
  // The sale's bought mark went out with the grant.
  EXPECT_TRUE(Platform::UserDefaults(Platform::UserDefaults::standard().path()).getBool("SALE_UNIQUE_ID_9_BOUGHT"));
  helper()->buy(product("coins2"), &buyer);
  deliver();
  EXPECT_EQ(coins(), 620);
}

// Without a configuration the pack's count is unknown, so the paid transaction is kept open
// through as many starts as it takes. Once the configuration is back, the next start grants the
// 300, and the last restart shows that it was finished.
TEST_F(PurchaseTransactionsTest, ACoinPackWithoutAReadableConfigurationWaitsForTheNextStart) {
  removeStoreConfig();
  helper()->buy(product("coins3"), &buyer);
  deliver();
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(purchases(), 0);
  EXPECT_THAT(storeTrace(), Contains("purchase waiting tx 1 no count"));
  EXPECT_THAT(unfinished(), ElementsAre("1 coins3 purchased"));
  restart();
  EXPECT_EQ(coins(), 0);
  EXPECT_THAT(unfinished(), ElementsAre("1 coins3 purchased"));
  writeStoreConfig(standardCounts());
  restart();
  EXPECT_EQ(coins(), 300);
  EXPECT_EQ(purchases(), 1);
  EXPECT_THAT(unfinished(), IsEmpty());
  restart();
  EXPECT_EQ(coins(), 300);
}

// The grant counts only once it is saved. With the save failing, the screen hears nothing and the
// transaction stays open, which lets a later start make up for it.
TEST_F(PurchaseTransactionsTest, AGrantThatCannotBeSavedIsNeitherToldNorFinished) {
  // The data folder is taken away and a file stands in its place: the save cannot be written.
  const std::string data = Platform::dataDirectory();
  const std::string aside = data + "-aside";
  ASSERT_EQ(std::rename(data.c_str(), aside.c_str()), 0);
  ASSERT_TRUE(Platform::writeFileAtomically(data, std::string("not a folder")));
  testing::internal::CaptureStderr();
  helper()->buy(product("coins3"), &buyer);
  deliver();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("could not save the preferences file"));
  EXPECT_TRUE(buyer.heard.empty());
  EXPECT_THAT(unfinished(), ElementsAre("1 coins3 purchased"));
  EXPECT_THAT(storeTrace(), Not(Contains("store finished 1")));
  // Once the folder is back, the next start finds the grant unsaved and grants it once.
  ASSERT_TRUE(Platform::removePath(data));
  ASSERT_EQ(std::rename(aside.c_str(), data.c_str()), 0);
  // Done before the restart, so that the next run goes by what is on disk, where the failed grant
  // is absent. The result is 300, not 600.
  Platform::forgetUnsavedFiles();
  restart();
  EXPECT_EQ(coins(), 300);
  EXPECT_THAT(unfinished(), IsEmpty());
}

}  // namespace
