// The paid edition's catalogue through the platform store's stand-in: its default records, and
// what each family of its products grants once bought, restored or already owned.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "game/ads/Edition.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/PurchaseTestSupport.h"

using ::testing::ElementsAre;

namespace {

using State = PurchaseHelper::NonConsumableState;

// These helpers are free functions because the grant table's lambdas run outside the fixture and
// cannot use its members.
QvString* productOf(const std::string& key) { return makeProductId(QvString::createWithStdString(key)); }
int32_t amountOf(const std::string& key) { return PurchaseHelper::getAmount(productOf(key)); }
int32_t boughtOf(const std::string& key) { return PurchaseHelper::getBoughtCount(productOf(key)); }
bool isBought(const std::string& key) { return PurchaseHelper::isBought(productOf(key)); }
// The false leaves the product unmarked as bought, so a prepared state can be told from a
// purchase.
void setState(const std::string& key, int32_t state) { PurchaseHelper::setState(productOf(key), state, false); }

class PaidProductsTest : public PurchaseTest {
 protected:
  // Stops before deliver on purpose: a test can look at the default records first, and the tests
  // that buy call deliver themselves to let the store's answer in.
  void SetUp() override {
    PurchaseTest::SetUp();
    helper = InAppHelper::instance();
    helper->initPurchases();
  }

  void buy(const std::string& key) {
    helper->buy(product(key), &buyer);
    deliver();
  }

  InAppHelper* helper = nullptr;
  Buyer buyer;
  // A member and not a local, so it lasts until after TearDown, when the fixture has stopped
  // working in that directory.
  TempDir otherDevice;
};

TEST_F(PaidProductsTest, BeforeTheStoreAnswersThePaidProductsHaveTheirDefaultPricesAndCounts) {
  ASSERT_TRUE(isPaidBuild());
  QvArray<QvString>* ids = helper->getProductIds();
  // Asserted before the indexes are used, as 46 is the last one only in a list of 47.
  ASSERT_EQ(ids->count(), 47);
  EXPECT_EQ(ids->objectAtIndex(0)->toStdString(), "com.qvstudio.krel2.key");
  EXPECT_EQ(ids->objectAtIndex(14)->toStdString(), "com.qvstudio.krel2.speciallevels7");
  EXPECT_EQ(ids->objectAtIndex(46)->toStdString(), "com.qvstudio.krel2.fingertrace5");
  // True although nothing has been delivered yet, because the default records already cover the
  // whole list.
  EXPECT_TRUE(helper->hasAllProducts());
  const struct {
    const char* key;
    const char* price;
    int32_t count;
  } records[] = {{"bm3", "$9.99", 150}, {"key", "$5.99", 0}, {"pubundle5", "$49.99", 0}, {"cr2", "$3.99", 12}};
  for (const auto& r : records) {
    ProductData* record = helper->getProductData(product(r.key));
    ASSERT_NE(record, nullptr) << r.key;
    EXPECT_EQ(record->priceText->toStdString(), r.price) << r.key;
    EXPECT_EQ(record->count, r.count) << r.key;
  }
  // Priced, never asked of the store; the free edition's products have no price here.
  EXPECT_EQ(helper->getProductData(product("hat1")), nullptr);
  EXPECT_EQ(helper->getDefaultPrice(product("hat1"))->toStdString(), "$0.00");
  EXPECT_EQ(helper->getDefaultPrice(product("coins1"))->toStdString(), "");
  EXPECT_EQ(helper->getDefaultCount(product("coins1")), 0);
  deliver();
  EXPECT_THAT(storeTrace(), ElementsAre("store products 47"));
}

// One purchase through the platform store from a prepared state, then what it left.
struct GrantCase {
  const char* name;
  // Also serves as the name of the generated test, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* product;
  // Runs after the store's products have arrived and just before the purchase.
  std::function<void()> before;
  // Runs twice, after the purchase and again in a new run, so it may only read; a change made here
  // would spoil the second pass.
  std::function<void()> check;
};

const GrantCase kGrantCases[] = {
    {"a bundle adds its store title's count of each power-up", "pubundle2", [] {},
     [] {
       for (const char* item : {"candyrain", "balloons", "hints"}) {
         EXPECT_EQ(amountOf(item), 12) << item;
         EXPECT_EQ(boughtOf(item), 12) << item;
       }
     }},
    {"the unlimited bundle holds the three unlimited packs, bought once", "pubundle5", [] {},
     [] {
       for (const char* pack : {"pubundle5", "cr5", "bm5", "hints5"}) EXPECT_EQ(amountOf(pack), State::kActive) << pack;
       EXPECT_TRUE(isBought("pubundle5"));
       // The packs inside work like bought ones but carry no bought mark, so a purchase can be
       // traced to the bundle alone.
       for (const char* pack : {"cr5", "bm5", "hints5"}) EXPECT_FALSE(isBought(pack)) << pack;
     }},
    {"an item set is owned, its missing pieces given, nothing worn changes", "itemset3",
     [] { setState("hat3", State::kActive); },
     [] {
       EXPECT_EQ(amountOf("itemset3"), State::kOwned);
       EXPECT_TRUE(isBought("itemset3"));
       // hat3 was worn before and stays kActive, while the pieces that were missing arrive as
       // kOwned: the set never puts anything on.
       EXPECT_EQ(amountOf("hat3"), State::kActive);
       EXPECT_EQ(amountOf("candyskin3"), State::kOwned);
       EXPECT_FALSE(isBought("candyskin3"));
       EXPECT_EQ(amountOf("fingertrace3"), State::kOwned);
     }},
    {"an unlock box opens its locked pack, its first level and its secret levels", "unlockbox3", [] {},
     [] {
       EXPECT_EQ(amountOf("unlockbox3"), State::kActive);
       // Product keys number the packs from 1 and ProgressPrefs from 0, so unlockbox3 opens index
       // 2 and index 3 has to stay shut.
       EXPECT_EQ(ProgressPrefs::getPackStatus(2), 1);
       EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(2, 0));
       EXPECT_FALSE(ProgressPrefs::isLevelUnlocked(2, 1));
       EXPECT_EQ(amountOf("speciallevels3"), State::kActive);
       EXPECT_FALSE(isBought("speciallevels3"));
       EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(2), 1);
       EXPECT_EQ(ProgressPrefs::getPackStatus(3), 0);
     }},
    {"special levels the clovers opened stay opened by clovers", "speciallevels2",
     [] { ProgressPrefs::setSecretLevelsStatus(1, 1); },
     [] {
       EXPECT_EQ(amountOf("speciallevels2"), State::kActive);
       // Status 1 survives the purchase. Only levels that were still locked get the 2 that stands
       // for bought, as the speciallevels4 case shows.
       EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(1), 1);
     }},
    {"special levels bought open their locked secret levels as bought", "speciallevels4", [] {},
     [] { EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(3), 2); }},
    {"the key opens every pack and its secret levels", "key",
     [] {
       // Both words are set to 2, a value the key does not write itself, so an overwritten word
       // would show up as 1.
       ProgressPrefs::setPackStatus(3, 2);
       ProgressPrefs::setSecretLevelsStatus(4, 2);
     },
     [] {
       EXPECT_EQ(amountOf("key"), State::kActive);
       // Pack 3 was open already: its words stay as they were.
       for (int32_t pack = 1; pack < ProgressPrefs::kPackCount; ++pack) {
         EXPECT_EQ(ProgressPrefs::getPackStatus(pack), pack == 3 ? 2 : 1) << pack;
         // Level 0 of pack 3 stays locked because the preparation wrote only the pack's word, and
         // the key passes over a pack that is open.
         EXPECT_EQ(ProgressPrefs::isLevelUnlocked(pack, 0), pack != 3) << pack;
       }
       for (int32_t pack = 0; pack < ProgressPrefs::kPackCount; ++pack) {
         EXPECT_EQ(amountOf("speciallevels" + std::to_string(pack + 1)), State::kActive) << pack;
         EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(pack), pack == 4 ? 2 : 1) << pack;
       }
       // The key stops at the packs that have levels, and it opens them directly without handing
       // out their unlock boxes.
       EXPECT_EQ(amountOf("speciallevels7"), State::kNotOwned);
       EXPECT_EQ(amountOf("unlockbox2"), State::kNotOwned);
     }},
    {"the red bundle gives its items and its balloons once", "itemsetred", [] { setState("hatred", State::kOwned); },
     [] {
       EXPECT_EQ(amountOf("itemsetred"), State::kActive);
       for (const char* item : {"hatred", "candyskinred", "fingertracered", "itemsetred1"}) {
         EXPECT_EQ(amountOf(item), State::kOwned) << item;
       }
       // The hat was owned before the purchase, and receiving it again as part of the bundle does
       // not mark it as bought.
       EXPECT_FALSE(isBought("hatred"));
       EXPECT_TRUE(isBought("itemsetred1"));
       // As this check also runs in the next run, it shows too that starting up again does not add
       // another 50.
       EXPECT_EQ(amountOf("balloons"), 50);
       EXPECT_TRUE(Preferences::sharedInstance->getBool(PREFS_RED_BUNDLE_WAS_BOUGHT));
     }},
};

// Googletest finds this by argument type, so it must stay in the namespace of GrantCase; without
// it a failing case would be printed as raw bytes.
void PrintTo(const GrantCase& c, std::ostream* out) { *out << c.name; }

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class PaidGrantTest : public PaidProductsTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(PaidGrantTest, EachFamilyGrantsWhatItSellsOnceStoredWithTheCount) {
  const GrantCase& c = GetParam();
  SCOPED_TRACE(c.name);
  // The store's products have to be in before the purchase, because a bundle takes its count from
  // the store title.
  deliver();
  c.before();
  buy(c.product);
  EXPECT_THAT(buyer.heard, ElementsAre(std::string("succeeded ") + c.product));
  // The space after the key keeps a longer key from matching: "itemsetred" alone would also accept
  // a line for itemsetred1.
  EXPECT_THAT(storeTrace(), testing::Contains(testing::StartsWith(std::string("purchase granted ") + c.product + " ")));
  c.check();
  // One purchase counts once, however many items it hands out.
  EXPECT_EQ(store->getInt(NUMBER_OF_PURCHASES), 1);
  // Saved with the grant: the next run reads it all.
  newRun();
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Families, PaidGrantTest, ::testing::ValuesIn(kGrantCases),
                         [](const ::testing::TestParamInfo<GrantCase>& info) { return std::string(info.param.product); });

// Pack index 6 has products but no levels: its words are written, no word of the six packs is.
TEST_F(PaidProductsTest, TheSeventhPacksProductsWriteItsOwnWordsOnly) {
  deliver();
  // The box comes first and opens the secret levels with 1, so speciallevels7 finds them open and
  // leaves the 1. The other way round they would be locked and get 2.
  buy("unlockbox7");
  buy("speciallevels7");
  EXPECT_EQ(amountOf("unlockbox7"), State::kActive);
  EXPECT_EQ(amountOf("speciallevels7"), State::kActive);
  EXPECT_EQ(ProgressPrefs::getPackStatus(6), 1);
  EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(6), 1);
  for (int32_t pack = 1; pack < ProgressPrefs::kPackCount; ++pack) {
    EXPECT_EQ(ProgressPrefs::getPackStatus(pack), 0) << pack;
    EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(pack), 0) << pack;
    EXPECT_EQ(ProgressPrefs::getLevelStatus(pack, 0), 0) << pack;
  }
  // Kept under the device's secret like every other pack word.
  newRun();
  EXPECT_EQ(ProgressPrefs::getPackStatus(6), 1);
}

TEST_F(PaidProductsTest, TheRedBundleRestoredGivesNoBalloonsAgain) {
  deliver();
  buy("itemsetred");
  ASSERT_EQ(amountOf("balloons"), 50);
  // The same device: the restored transaction was granted already.
  helper->restorePurchases(&buyer);
  deliver();
  EXPECT_EQ(amountOf("balloons"), 50);
  // Another device of the account: the items come back, the balloons were had on the first.
  restartOnAnotherDevice(otherDevice.path());
  // The restart began a new run, so the helper is fetched again and the pointer from the last run
  // is not used any more.
  helper = InAppHelper::instance();
  // Shows that the new device starts with nothing; otherwise the states checked after the restore
  // might have been left over from the first one.
  ASSERT_EQ(amountOf("itemsetred"), State::kNotOwned);
  helper->restorePurchases(&buyer);
  deliver();
  EXPECT_EQ(amountOf("itemsetred"), State::kActive);
  EXPECT_EQ(amountOf("hatred"), State::kOwned);
  EXPECT_EQ(amountOf("balloons"), 0);
}

TEST_F(PaidProductsTest, AnOwnedItemIsCountedAndChargedNothingAndChangesNoState) {
  deliver();
  setState("hat2", State::kOwned);
  buy("hat2");
  EXPECT_THAT(buyer.heard, ElementsAre("succeeded hat2"));
  EXPECT_EQ(amountOf("hat2"), State::kOwned);
  EXPECT_EQ(store->getInt(NUMBER_OF_PURCHASES), 1);
  // The game's own books count the purchase and its 0.99, while the store's list of charges below
  // stays empty.
  EXPECT_FLOAT_EQ(store->getFloat(PREFS_MONEY_SPENT), 0.99f);
  EXPECT_TRUE(Platform::Store::charges().empty());
}

}  // namespace
