// Reward tables: the weighted draw through the engine's random source, the grant and the
// pending reward preference.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "game/progress/Rewards.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/ServiceStandIns.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "tests/game/map/MapTestSupport.h"

using ::testing::ElementsAre;

namespace {

// A multiplicity of 0 stands for a table entry that gives none, and the name matters for in-app
// items.
Rewards::Item item(int32_t type, int32_t probab, int32_t min, int32_t max, int32_t multiplicity = 0,
                   const std::string& name = "") {
  Rewards::Item made;
  made.type = type;
  made.probab = probab;
  made.min = min;
  made.max = max;
  made.multiplicity = multiplicity;
  made.name = name;
  return made;
}

// Collects the different amounts seen, so a test can compare the whole reachable range and not one
// lucky draw.
std::set<int32_t> amountsOver(const std::vector<Rewards::Item>& table, int draws) {
  std::set<int32_t> amounts;
  for (int i = 0; i < draws; ++i) amounts.insert(Rewards::pickRandom(table).amount);
  return amounts;
}

using RewardsTest = MapTest;

TEST_F(RewardsTest, DrawsFollowTheTable) {
  // A fixed seed makes the draws repeat from run to run, so the checks over many draws cannot fail
  // now and then.
  QvF::Random::seed(7);
  struct Case {
    const char* name;
    std::vector<Rewards::Item> table;
    int32_t type;
    std::set<int32_t> amounts;
  };
  // Gold comes in whole multiples of its step, counted from 0 and not from the lower end: 50 / 25
  // is 2 and 120 / 25 is 4, which gives 50, 75 and 100. For 10 to 20 both ends divide to 0, so the
  // amount is 0. A table that offers nothing usable falls back to 10 balloons.
  const Case cases[] = {
      {"one bomb of weight 0", {item(Rewards::kBomb, 0, 2, 2)}, Rewards::kBomb, {2}},
      {"an empty table", {}, Rewards::kBalloons, {10}},
      {"weights summing to 0: the first item", {item(Rewards::kHint, 0, 1, 1), item(Rewards::kBomb, 0, 5, 5)},
       Rewards::kHint, {1}},
      {"gold in steps of 25", {item(Rewards::kGold, 1, 50, 120, 25)}, Rewards::kGold, {50, 75, 100}},
      {"gold below its step", {item(Rewards::kGold, 1, 10, 20, 25)}, Rewards::kGold, {0}},
      // Server tables with faults: no multiplicity counts single coins, a range upside down is its
      // lower end (not a range wrapped to four billion).
      {"gold without a multiplicity", {item(Rewards::kGold, 1, 3, 4)}, Rewards::kGold, {3, 4}},
      {"max below min", {item(Rewards::kTeleport, 1, 6, 2)}, Rewards::kTeleport, {6}},
      {"only an owned hat", {item(Rewards::kInApp, 5, 0, 0, 0, "hat2")}, Rewards::kBalloons, {10}},
      {"an unknown product", {item(Rewards::kInApp, 5, 0, 0, 0, "coins")}, Rewards::kBalloons, {10}},
  };
  // Set before any draw, because the rows with hat2 count on its being owned already.
  PurchaseHelper::setState(makeProductId(U"hat2"_qs), PurchaseHelper::kOwned, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rewards::pickRandom(c.table).type, c.type);
    EXPECT_EQ(amountsOver(c.table, 200), c.amounts);
  }
  // Every item with a weight is reached, the last one too: two of weight 1 share the draws.
  const std::vector<Rewards::Item> pair = {item(Rewards::kBomb, 1, 2, 2), item(Rewards::kHint, 1, 1, 1)};
  // The two items have different amounts, so seeing both 1 and 2 proves that both were drawn.
  EXPECT_EQ(amountsOver(pair, 200), (std::set<int32_t>{1, 2}));
  // An owned hat beside other kinds: one of the others, drawn afresh.
  const std::vector<Rewards::Item> mixed = {item(Rewards::kInApp, 50, 0, 0, 0, "hat2"), item(Rewards::kBomb, 50, 3, 3)};
  // The owned hat holds half the weight, so if its share were not drawn again, 50 draws would be
  // all but certain to show something else.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Rewards::pickRandom(mixed).type, Rewards::kBomb);
  // Not owned: the hat itself.
  const std::vector<Rewards::Item> skin = {item(Rewards::kInApp, 1, 0, 0, 0, "candyskin3")};
  const Rewards::Result result = Rewards::pickRandom(skin);
  EXPECT_EQ(result.type, Rewards::kInApp);
  EXPECT_EQ(result.product, "candyskin3");
}

TEST_F(RewardsTest, TheSameSeedDrawsTheSameRewards) {
  const std::vector<Rewards::Item> table = {item(Rewards::kBalloons, 35, 1, 9), item(Rewards::kBomb, 35, 1, 9),
                                            item(Rewards::kTeleport, 20, 1, 9), item(Rewards::kHint, 10, 1, 9)};
  // The seed is set inside the lambda, so both calls start from the same state of the source. With
  // ranges of 1 to 9 the amounts are compared as well as the kinds.
  auto draws = [&table] {
    QvF::Random::seed(42);
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (int i = 0; i < 20; ++i) {
      const Rewards::Result r = Rewards::pickRandom(table);
      seen.emplace_back(r.type, r.amount);
    }
    return seen;
  };
  EXPECT_EQ(draws(), draws());
}

TEST_F(RewardsTest, GrantsGoToTheirCounters) {
  struct Case {
    Rewards::Result reward;
    const char* line;
  };
  const Case cases[] = {
      {{Rewards::kGold, 50, ""}, "coins +50 daily_spin"},     {{Rewards::kBalloons, 3, ""}, "items +3 balloons"},
      {{Rewards::kTeleport, 1, ""}, "items +1 teleports"},    {{Rewards::kBomb, 2, ""}, "items +2 bombs"},
      {{Rewards::kHint, 4, ""}, "items +4 hints"},
  };
  for (const Case& c : cases) {
    // The log of calls is shared and grows, so it is emptied for each reward; otherwise
    // ElementsAre would also meet the lines of earlier rows.
    ServiceStandIns::calls().clear();
    EXPECT_TRUE(Rewards::apply(c.reward));
    EXPECT_THAT(ServiceStandIns::calls(), ElementsAre(c.line));
  }
  // The grant reached the stored counter too, not just the log.
  EXPECT_EQ(PurchaseHelper::getAmount(makeProductId(U"bombs"_qs)), 2);
  EXPECT_TRUE(Rewards::apply({Rewards::kInApp, 1, "hat3"}));
  EXPECT_EQ(PurchaseHelper::getAmount(makeProductId(U"hat3"_qs)), PurchaseHelper::kOwned);
  // Owned already, or nothing: nothing changes.
  PurchaseHelper::setState(makeProductId(U"hat3"_qs), PurchaseHelper::kActive, false);
  // apply returns false for an owned item and leaves its state alone, so a worn hat is not set
  // back to merely owned.
  EXPECT_FALSE(Rewards::apply({Rewards::kInApp, 1, "hat3"}));
  EXPECT_EQ(PurchaseHelper::getAmount(makeProductId(U"hat3"_qs)), PurchaseHelper::kActive);
  EXPECT_FALSE(Rewards::apply({Rewards::kNone, 5, ""}));
}

TEST_F(RewardsTest, APendingRewardRoundTripsAsText) {
  QvString* key = U"PENDING_TEST"_qs;
  Preferences* prefs = Preferences::sharedInstance;
  Rewards::savePending({Rewards::kInApp, 1, "hat2"}, key);
  // The form is type, amount and product joined by underscores; without a product the last
  // underscore stays, as in "gold_50_" below.
  EXPECT_EQ(prefs->getString(key)->toStdString(), "inapp_1_hat2");
  struct Case {
    const char* stored;  // null: absent
    int32_t type;
    int32_t amount;
    const char* product;
  };
  // A faulty text is read as far as it goes. "hint_x" keeps its type with amount 0, and "bomb"
  // without any underscore has no type. The unknown "lockpicks" gives kNone but keeps its amount
  // 3, so a caller must judge by the type and not by the amount.
  const Case cases[] = {{"inapp_1_hat2", Rewards::kInApp, 1, "hat2"}, {"gold_50_", Rewards::kGold, 50, ""},
                        {"bomb", Rewards::kNone, 0, ""},             {"hint_x", Rewards::kHint, 0, ""},
                        {"lockpicks_3_", Rewards::kNone, 3, ""},     {nullptr, Rewards::kNone, 0, ""}};
  for (const Case& c : cases) {
    if (c.stored) {
      prefs->setString(QvString::createWithStdString(c.stored), key, false);
    } else {
      prefs->removeKey(key, false);
    }
    const Rewards::Result result = Rewards::loadPending(key);
    EXPECT_EQ(result.type, c.type) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(result.amount, c.amount) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(result.product, c.product) << (c.stored ? c.stored : "absent");
  }
  // An in-app reward is named by its product. For the unknown type 9 the name is empty, while
  // typeKey gives a text of its own.
  EXPECT_EQ(Rewards::typeName({Rewards::kInApp, 1, "hat2"}), "hat2");
  EXPECT_EQ(Rewards::typeName({9, 1, ""}), "");
  EXPECT_STREQ(Rewards::typeKey(9), "noproduct");
}

}  // namespace
