#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/EnergyHelper.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Contains;

class PurchaseHelperTest : public StoreTest {};

enum class Companion { Ok, Missing, Wrong };
// Unreadable: the keychain is damaged; it is set aside and a new secret made.
enum class Secret { Loaded, NewThisRun, Unreadable };

// A run signs 40 coins; the next run finds the companion as the case says and the secret as the
// case says, and reads the coins once.
TEST_F(PurchaseHelperTest, ACheckedReadFollowsTheCompanionAndTheSecret) {
  struct Case {
    Companion companion;
    Secret secret;
    int32_t read;
    bool toldListeners;
  };
  const Case cases[] = {
      {Companion::Ok, Secret::Loaded, 40, false},       {Companion::Missing, Secret::Loaded, 0, true},
      {Companion::Wrong, Secret::Loaded, 0, true},      {Companion::Ok, Secret::NewThisRun, 40, true},
      {Companion::Missing, Secret::NewThisRun, 40, true}, {Companion::Wrong, Secret::NewThisRun, 40, true},
      {Companion::Ok, Secret::Unreadable, 40, true},    {Companion::Missing, Secret::Unreadable, 40, true},
      {Companion::Wrong, Secret::Unreadable, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.companion)) + " " + std::to_string(static_cast<int>(c.secret)));
    store->removeAll(true);
    restoreKeychain();
    PurchaseHelper::setAmount(item("coins"), 40);
    newRun();
    if (c.companion == Companion::Missing) store->removeKey(companionOf("coins"), false);
    if (c.companion == Companion::Wrong) store->setString(U"0123"_qs, companionOf("coins"), false);
    if (c.secret == Secret::NewThisRun) loseKeychain();
    if (c.secret == Secret::Unreadable) breakKeychain();
    Recorder recorder;
    EXPECT_EQ(PurchaseHelper::readProtected(item("coins")), c.read);
    EXPECT_EQ(store->getInt(item("coins")), c.read);
    // A new secret also signs every other item anew, each told.
    const auto coinCalls = std::count_if(recorder.calls.begin(), recorder.calls.end(),
                                         [](const std::string& call) { return call.rfind("amount coins ", 0) == 0; });
    EXPECT_EQ(coinCalls, c.toldListeners ? 1 : 0);
    if (c.toldListeners) { EXPECT_THAT(recorder.calls, Contains("amount coins " + std::to_string(c.read))); }
    EXPECT_TRUE(PurchaseHelper::companionMatches(item("coins"), c.read));
    if (c.secret != Secret::Loaded) restoreKeychain();
    newRun();
  }
}

TEST_F(PurchaseHelperTest, AHandEditedValueReadsZeroAndTheSecretStaysTheSame) {
  PurchaseHelper::setAmount(item("hints"), 7);
  const std::string keychain = keychainText();
  newRun();
  store->setInt(500, item("hints"), false);
  PurchaseHelper::init();
  Recorder recorder;
  EXPECT_EQ(PurchaseHelper::getAmount(item("hints")), 0);
  EXPECT_THAT(recorder.calls, ElementsAre("amount hints 0"));
  EXPECT_EQ(PurchaseHelper::getAmount(item("hints")), 0);
  EXPECT_EQ(keychainText(), keychain);
}

// A new secret signs every kept item, also those that are not named items of the counters: an
// unlimited pack, an unlock box, special levels and a red item outlive a lost keychain.
TEST_F(PurchaseHelperTest, ANewSecretSignsEveryItemThatHasACompanion) {
  const char* items[] = {"hints5", "unlockbox3", "speciallevels2", "hatred", "royalbundle", "coins"};
  for (const char* name : items) PurchaseHelper::setState(item(name), PurchaseHelper::kActive, false);
  newRun();
  loseKeychain();
  PurchaseHelper::init();
  newRun();  // the secret made in the last run is found
  for (const char* name : items) EXPECT_EQ(PurchaseHelper::getAmount(item(name)), PurchaseHelper::kActive) << name;
}

// The first load of a run's secret may come while the first-launch values are filled in, which
// leaves every stored key alone: a damaged or lost keychain still keeps every item, the coins
// earned after it included, and signs them for the runs after.
TEST_F(PurchaseHelperTest, ANewSecretLoadedWhileFillingInSignsEveryItem) {
  const char* items[] = {"hat1", "candyskin1", "unlockbox2", "speciallevels2"};
  for (const char* name : items) PurchaseHelper::setState(item(name), PurchaseHelper::kActive, false);
  PurchaseHelper::setAmount(item("bombs"), 7);
  PurchaseHelper::setAmount(item("coins"), 10);
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "lost");
    newRun();
    damaged ? breakKeychain() : loseKeychain();
    store->beginFillingIn();
    PurchaseHelper::setState(item("hat1"), PurchaseHelper::kActive, false);  // loads the secret
    store->endFillingIn();
    PurchaseHelper::increment(item("coins"), 50, false);
    newRun();
    newRun();
    for (const char* name : items) EXPECT_EQ(PurchaseHelper::getAmount(item(name)), PurchaseHelper::kActive) << name;
    EXPECT_EQ(PurchaseHelper::getAmount(item("bombs")), 7);
    EXPECT_EQ(PurchaseHelper::getAmount(item("coins")), damaged ? 110 : 60);
  }
}

// A signature made for one item does not pass for another with the same value.
TEST_F(PurchaseHelperTest, ASignatureCopiedToAnotherItemIsRefused) {
  PurchaseHelper::setAmount(item("hints"), 40);
  newRun();
  store->setInt(40, item("coins"), false);
  store->setString(store->getString(companionOf("hints")), companionOf("coins"), false);
  EXPECT_EQ(PurchaseHelper::getAmount(item("hints")), 40);
  EXPECT_EQ(PurchaseHelper::getAmount(item("coins")), 0);
}

// A listener that reads the amount it is told of gets the told value, also when the repair
// could not be written (filling in leaves a stored key alone): no endless repair.
TEST_F(PurchaseHelperTest, AListenerReadingWhileItIsToldGetsTheToldValue) {
  PurchaseHelper::setAmount(item("coins"), 40);
  newRun();
  PurchaseHelper::init();
  store->setInt(500, item("coins"), true);  // edited by hand
  newRun();
  PurchaseHelper::init();
  struct Rereader : Recorder {
    void purchaseAmountChanged(const QvString* product, int32_t amount) override {
      Recorder::purchaseAmountChanged(product, amount);
      reads.push_back(PurchaseHelper::getAmount(const_cast<QvString*>(product)));
    }
    std::vector<int32_t> reads;
  } rereader;
  store->beginFillingIn();
  EXPECT_EQ(PurchaseHelper::getAmount(item("coins")), 0);
  store->endFillingIn();
  EXPECT_THAT(rereader.calls, ElementsAre("amount coins 0"));
  EXPECT_THAT(rereader.reads, ElementsAre(0));
}

TEST_F(PurchaseHelperTest, AddingAndTakingSaturate) {
  PurchaseHelper::setAmount(item("bombs"), INT32_MAX - 1);
  PurchaseHelper::increment(item("bombs"), 5, true);
  PurchaseHelper::increment(item("bombs"), INT32_MAX, true);
  EXPECT_EQ(PurchaseHelper::getAmount(item("bombs")), INT32_MAX);
  EXPECT_EQ(PurchaseHelper::getBoughtCount(item("bombs")), INT32_MAX);
  PurchaseHelper::setAmount(item("bombs"), INT32_MIN + 1);
  PurchaseHelper::consume(item("bombs"), 5);
  EXPECT_EQ(PurchaseHelper::getAmount(item("bombs")), INT32_MIN);
}

TEST_F(PurchaseHelperTest, ConsumingGoesBelowZeroExceptWhileTheUnlimitedPackIsOwned) {
  PurchaseHelper::setAmount(item("hints"), 2);
  PurchaseHelper::consume(item("hints"), 3);
  EXPECT_EQ(PurchaseHelper::getAmount(item("hints")), -1);
  EXPECT_EQ(PurchaseHelper::getUsedCount(item("hints")), 3);
  EXPECT_FALSE(PurchaseHelper::hasAny(item("hints")));
  for (int32_t state : {PurchaseHelper::kOwned, PurchaseHelper::kActive}) {
    PurchaseHelper::setState(item("hints5"), state, false);
    PurchaseHelper::consume(item("hints"), 3);
    EXPECT_EQ(PurchaseHelper::getAmount(item("hints")), -1);
    EXPECT_EQ(PurchaseHelper::getUsedCount(item("hints")), 3);
    EXPECT_TRUE(PurchaseHelper::hasAny(item("hints")));
    EXPECT_EQ(PurchaseHelper::isUnlimited(item("hints")), state == PurchaseHelper::kActive);
    EXPECT_EQ(PurchaseHelper::getAmountText(item("hints"))->toStdString(),
              state == PurchaseHelper::kActive ? "\u221E" : "-1");
  }
  EXPECT_EQ(PurchaseHelper::getUnlimitedProduct(item("hat1")), nullptr);
}

TEST_F(PurchaseHelperTest, AddingCountsBoughtAndFlagsThePowerUpSale) {
  PurchaseHelper::increment(item("candyrain"), 5, true);
  PurchaseHelper::increment(item("balloons"), 2, false);
  EXPECT_EQ(PurchaseHelper::getAmount(item("candyrain")), 5);
  EXPECT_EQ(PurchaseHelper::getBoughtCount(item("candyrain")), 5);
  EXPECT_EQ(PurchaseHelper::getBoughtCount(item("balloons")), 0);
  EXPECT_FALSE(store->getBool(QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, item("candyrain"))));
  EXPECT_TRUE(store->getBool(QvString::format(PREFS_TARGETSALE_POWERUP_POPUP, item("balloons"))));
}

TEST_F(PurchaseHelperTest, HatsSetTheEnergyPool) {
  EnergyHelper::reset(true);
  store->setInt(12, ENERGY_CURRENT, false);
  PurchaseHelper::init();
  Recorder recorder;
  PurchaseHelper::setState(item("hat4"), PurchaseHelper::kActive, true);
  EXPECT_EQ(store->getInt(ENERGY_MAX_POOL), -1);
  EXPECT_EQ(EnergyHelper::getCurrent(), 30);
  EXPECT_TRUE(PurchaseHelper::isBought(item("hat4")));
  EXPECT_THAT(recorder.calls, ElementsAre("state hat4 2", "energy 30", "energy 30"));
  PurchaseHelper::setState(item("hat4"), PurchaseHelper::kOwned, false);
  PurchaseHelper::setState(item("hat2"), PurchaseHelper::kActive, false);
  EXPECT_EQ(store->getInt(ENERGY_MAX_POOL), 35);
  EXPECT_EQ(EnergyHelper::getCurrent(), 30);
  EXPECT_TRUE(EnergyHelper::isUnlimited());
  EXPECT_EQ(PurchaseHelper::getPowerupGiftAmount(2), 10);
  EXPECT_EQ(PurchaseHelper::getPowerupGiftAmount(3), 0);
  EXPECT_EQ(PurchaseHelper::getPowerupGiftAmount(6), 0);
}

TEST_F(PurchaseHelperTest, ListenersAreToldInTheOrderTheyWereAdded) {
  PurchaseHelper::init();
  std::vector<std::string> told;
  Recorder second("second"), first("first");
  second.shared = &told;
  first.shared = &told;
  PurchaseHelper::addAmountChangedDelegate(&second);  // a second add changes nothing
  PurchaseHelper::setAmount(item("coins"), 3);
  EXPECT_THAT(told, ElementsAre("second amount coins 3", "first amount coins 3"));
}

}  // namespace
