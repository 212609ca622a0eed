/*
 * Moves a virtual clock by hand and checks how energy is spent, comes back with time, is topped up
 * and is announced to listeners. The state lies in the preferences (energy, start time, pool size,
 * speed) and in that clock. A test writes energy and start through the fixture, sets the clock,
 * calls the helper and reads the preferences back. The clock has to be moved before the call that
 * should see the new time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/store/EnergyHelper.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvClock.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Times are whole seconds from this base, which a double holds exactly, so timestamps are compared
// with EXPECT_EQ and no tolerance.
const double T = isoSeconds("2024-05-01T12:00:00Z");

class EnergyHelperTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    at(0);
    EnergyHelper::reset(true);
  }
  static void at(double secondsAfterT) { QvF::Clock::setVirtual(T + secondsAfterT); }
  // Writes the preferences directly, past the helper's limits, so a test can also store 40 units
  // over a pool of 30.
  void setEnergy(int32_t current, double timestampAfterT) {
    store->setInt(current, ENERGY_CURRENT, false);
    store->setDouble(T + timestampAfterT, ENERGY_TIMESTAMP, false);
  }
  double timestamp() const { return store->getDouble(ENERGY_TIMESTAMP) - T; }
};

TEST_F(EnergyHelperTest, SpendingFromAFullPoolStartsTheClockAndAUnitComesBackAfterItsTime) {
  at(10);
  ASSERT_TRUE(EnergyHelper::spendOne());
  // The start moves to the moment of spending: had it stayed at 0, the unit would be back at 300
  // and the check at 309 would fail.
  EXPECT_EQ(timestamp(), 10);
  at(10 + 299);
  EXPECT_FALSE(EnergyHelper::refuelByTime());
  EXPECT_EQ(EnergyHelper::getCurrent(), 29);
  at(10 + 300);
  EXPECT_TRUE(EnergyHelper::refuelByTime());
  EXPECT_EQ(EnergyHelper::getCurrent(), 30);
  EXPECT_EQ(timestamp(), 310);
}

TEST_F(EnergyHelperTest, TheTimeRefillCarriesTheRestOfAnIntervalOverAndStopsAtThePool) {
  struct Case {
    int32_t current;
    double elapsed;
    int32_t after;
    double timestampAfter;
  };
  // With 300 seconds a unit, 1000 seconds give 3 units and use up 900, so the start moves to 900
  // and 100 seconds count towards the next. From 28 the pool takes just 2 of the 3, and the start
  // becomes now.
  const Case cases[] = {
      {10, 1000, 13, 900},            // three units, the rest carried over
      {28, 1000, 30, 1000},           // full: counted from now
      {5, 30 * 24 * 3600.0, 30, 30 * 24 * 3600.0},  // a month with the game closed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    at(0);
    setEnergy(c.current, 0);
    at(c.elapsed);
    EXPECT_TRUE(EnergyHelper::refuelByTime());
    EXPECT_EQ(EnergyHelper::getCurrent(), c.after);
    EXPECT_EQ(timestamp(), c.timestampAfter);
  }
}

// A speed of 0 or less is read as 300 (a negative one would lower the energy); a start that is
// no time or lies ahead (a clock set back) restarts the clock now instead of freezing it.
TEST_F(EnergyHelperTest, ABrokenSpeedOrStartIsReadSoundlyAndSaidOnce) {
  testing::internal::CaptureStderr();
  for (int32_t speed : {0, -300}) {
    SCOPED_TRACE(speed);
    store->setInt(speed, ENERGY_REFUEL_SPEED, false);
    at(0);
    setEnergy(10, 0);
    at(1000);
    EXPECT_TRUE(EnergyHelper::refuelByTime());
    EXPECT_EQ(EnergyHelper::getCurrent(), 13);
    // 30 - 13 = 17 units are missing; the 100 seconds already run since the start at 900 are not
    // taken off.
    EXPECT_EQ(EnergyHelper::getSecondsToFull(), 17 * 300);
  }
  EXPECT_EQ(EnergyHelper::getSecondsToNextUnit(), 900 - 300 - 1000);  // the stored speed as it is
  store->setInt(300, ENERGY_REFUEL_SPEED, false);
  for (double start : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 5000.0}) {
    SCOPED_TRACE(start);
    at(1000);
    store->setInt(10, ENERGY_CURRENT, false);
    store->setDouble(std::isfinite(start) ? T + start : start, ENERGY_TIMESTAMP, false);
    // No unit is gained, yet the call rewrites the start to 1000, which is why one unit is due at
    // 1300.
    EXPECT_FALSE(EnergyHelper::refuelByTime());
    EXPECT_EQ(timestamp(), 1000);
    at(1300);
    EXPECT_TRUE(EnergyHelper::refuelByTime());
    EXPECT_EQ(EnergyHelper::getCurrent(), 11);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, HasSubstr("energy refuel speed -300 is read as 300 seconds"));
  // Looks for a second hit after the first. With no hit at all, npos + 1 wraps to 0 and this would
  // pass too, so the HasSubstr check before it is needed.
  EXPECT_EQ(said.find("refuel speed", said.find("refuel speed") + 1), std::string::npos) << said;
  EXPECT_THAT(said, HasSubstr("the refill starts now"));
  EXPECT_EQ(said.find("starts now", said.find("starts now") + 1), std::string::npos) << said;
}

TEST_F(EnergyHelperTest, SpendingCountsReachingZeroAndFailsWithoutEnough) {
  setEnergy(3, 0);
  EXPECT_TRUE(EnergyHelper::spend(2));
  EXPECT_EQ(store->getInt(ENERGY_WAS_ZERO), 0);
  // A spend that fails takes nothing and does not count as reaching zero.
  EXPECT_FALSE(EnergyHelper::spend(2));
  EXPECT_EQ(EnergyHelper::getCurrent(), 1);
  EXPECT_TRUE(EnergyHelper::spendOne());
  EXPECT_EQ(store->getInt(ENERGY_WAS_ZERO), 1);
}

TEST_F(EnergyHelperTest, OwningTheUnlimitedHatWhileWearingAnotherSpendsNothing) {
  PurchaseHelper::setState(item("hat4"), PurchaseHelper::kOwned, false);
  PurchaseHelper::setState(item("hat2"), PurchaseHelper::kActive, false);
  setEnergy(20, 0);
  EXPECT_TRUE(EnergyHelper::spendOne());
  EXPECT_EQ(EnergyHelper::getCurrent(), 20);
  EXPECT_EQ(EnergyHelper::getSecondsToFull(), 0);
  EnergyHelper::refillFull();
  EXPECT_EQ(EnergyHelper::getCurrent(), 20);
  // Adding still works with the hat and stops at the pool: 20 + 100 becomes 30.
  EnergyHelper::add(100);
  EXPECT_EQ(EnergyHelper::getCurrent(), 30);
}

TEST_F(EnergyHelperTest, ALoweredPoolIsFullAndAddingBringsTheEnergyDownToIt) {
  store->setInt(30, ENERGY_MAX_POOL, false);
  setEnergy(40, 0);
  at(5000);
  EXPECT_FALSE(EnergyHelper::refuelByTime());
  EXPECT_TRUE(EnergyHelper::isFull());
  Recorder recorder;
  EnergyHelper::add(1);
  EXPECT_EQ(EnergyHelper::getCurrent(), 30);
  EXPECT_THAT(recorder.calls, ElementsAre("energy 30"));
}

TEST_F(EnergyHelperTest, ListenersAddedTwiceAreToldTwiceAndRemovedAltogether) {
  Recorder recorder;
  EnergyHelper::addListener(&recorder);
  EnergyHelper::notifyChanged();
  // One explicit addListener gives two calls, as the recorder already listens once it is made; a
  // single removal drops both entries.
  EXPECT_THAT(recorder.calls, ElementsAre("energy 30", "energy 30"));
  EnergyHelper::removeListener(&recorder);
  EnergyHelper::notifyChanged();
  EXPECT_EQ(recorder.calls.size(), 2u);
}

}  // namespace
