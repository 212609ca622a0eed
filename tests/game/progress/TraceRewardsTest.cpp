/*
 * Tests how the active finger trace raises the coins for a score and how stars and wins move the
 * pack achievements. A test writes purchase states, stars or wins through PurchaseHelper and
 * ProgressPrefs, calls TraceRewards, then reads back its result or the achievement's percent. The
 * fixture resets the achievement percents before and after a test, so no test starts from
 * another's progress.
 */
#include "game/progress/TraceRewards.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/progress/AchievementTestSupport.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

class TraceRewardsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    resetAchievementPercents();
  }
  // Undoes SetUp in reverse, so the percents are reset while the store fixture is still in place.
  void TearDown() override {
    resetAchievementPercents();
    StoreTest::TearDown();
  }
};

}  // namespace

TEST_F(TraceRewardsTest, CoinsAreTheScoreHundredsRaisedByTheActiveTrace) {
  struct Case {
    const char* what;
    std::vector<const char*> active;
    int32_t score;
    float multiplier;
    int32_t coins;
  };
  const Case cases[] = {
      {"no trace", {}, 2550, 1.0f, 25},
      {"star: 25 x 1.25 = 31.25", {"fingertrace4"}, 2550, 1.25f, 31},
      {"under a hundred", {"fingertrace4"}, 99, 1.25f, 0},
      {"bubble", {"fingertrace2"}, 1000, 1.1f, 11},
      {"winter", {"fingertrace5"}, 1000, 1.15f, 11},
      {"the first active in order wins", {"fingertrace3", "fingertrace2"}, 1000, 1.1f, 11},
      {"lightning", {"fingertrace3"}, 1000, 1.2f, 12},
      {"classic and red earn no bonus", {"fingertrace1", "fingertracered"}, 1000, 1.0f, 10},
      {"owned is not active", {}, 1000, 1.0f, 10},
  };
  // The five numbered traces go back to owned first, so an active one does not carry over into the
  // next row. fingertracered is not in that list, but it earns no bonus, so the last row still
  // gets 1.0.
  for (const Case& c : cases) {
    for (const char* key : {"fingertrace1", "fingertrace2", "fingertrace3", "fingertrace4", "fingertrace5"}) {
      PurchaseHelper::setState(item(key), PurchaseHelper::kOwned, false);
    }
    for (const char* key : c.active) PurchaseHelper::setState(item(key), PurchaseHelper::kActive, false);
    EXPECT_FLOAT_EQ(TraceRewards::traceCoinsMultiplier(), c.multiplier) << c.what;
    // Both steps round down: 2550 is 25 whole hundreds, and 25 x 1.25 = 31.25 pays 31. A score of
    // 99 has no whole hundred and pays 0 even with a bonus.
    EXPECT_EQ(TraceRewards::coinsForScore(c.score), c.coins) << c.what;
  }
}

TEST_F(TraceRewardsTest, PackAchievementsFollowStarsAndWins) {
  ProgressPrefs::setStars(1, 0, 3);
  ProgressPrefs::setStars(1, 5, 3);
  TraceRewards::updatePackStarsAchievement(1, 5);
  // Two levels with three stars are 6 of the 72 stars in a pack of 24 levels, about 8.33 percent.
  EXPECT_FLOAT_EQ(acSandPerfect.percent(), 6 * 100.0f / 72);
  EXPECT_FLOAT_EQ(acForestPerfect.percent(), 0.0f);

  // Wins levels 0 to 22, one short of the pack, so the achievement must stay below 100 until level
  // 23 is won.
  for (int32_t level = 0; level < ProgressPrefs::kLevelsPerPack - 1; ++level) {
    ProgressPrefs::onLevelWon(5, level);
  }
  TraceRewards::updatePackCompletedAchievement(5, 22);
  EXPECT_FALSE((acMarketCompleted.percent() >= 100));
  ProgressPrefs::onLevelWon(5, 23);
  TraceRewards::updatePackCompletedAchievement(5, 23);
  EXPECT_TRUE((acMarketCompleted.percent() >= 100));
  // Packs the game does not have are left alone.
  TraceRewards::updatePackStarsAchievement(6, 0);
  TraceRewards::updatePackCompletedAchievement(-1, 0);
}
