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
    // With a secret the pair is whole again; without one nothing is signed with a stand-in.
    if (c.secret == Secret::Unreadable) {
      EXPECT_EQ(PurchaseHelper::computeHash(item("coins"), c.read), nullptr);
    } else {
      EXPECT_TRUE(PurchaseHelper::companionMatches(item("coins"), c.read));
    }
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

// While the keychain cannot be read nothing is signed with a stand-in secret: what the run wrote
// is signed once the secret loads, in a later run too, and not wiped.
TEST_F(PurchaseHelperTest, ValuesWrittenWhileTheKeychainIsUnreadableAreSignedLater) {
  PurchaseHelper::setAmount(item("coins"), 10);
  const std::string keychain = keychainText();
  newRun();
  breakKeychain();
  PurchaseHelper::increment(item("coins"), 50, false);
  EXPECT_EQ(PurchaseHelper::getAmount(item("coins")), 60);
  newRun();
  restoreKeychain();
  EXPECT_EQ(PurchaseHelper::getAmount(item("coins")), 60);
  newRun();
  EXPECT_EQ(PurchaseHelper::getAmount(item("coins")), 60);
  EXPECT_EQ(keychainText(), keychain);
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
