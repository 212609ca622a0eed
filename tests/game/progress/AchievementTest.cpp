/*
 * Checks how achievements turn steps, unlocks and merges into stored percents, and what they
 * report on the way. Percents live in the preferences, while reports and banners are observed as
 * lines of the road trace, which the fixture collects in order. The platform service is driven
 * both directly through its bridge and through the registry it merges into. Preferences, sign-in,
 * service registry and trace are shared by the whole process, so each test starts from a new store
 * and sign-in and undoes them afterwards.
 */
#include "game/progress/Achievement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/progress/TraceRewards.h"
#include "game/social/GameCenter.h"
#include "game/social/SocialSeams.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/support/TestSupport.h"

using ::testing::ElementsAre;

namespace {

// A signed-in player with a store of their own; the trace's achievement lines are kept.
class AchievementTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The store is installed before the bridge and the sign-in run, and the watch comes last, so
    // traced starts with what the test itself causes.
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    GameCenterBridge::init();
    GameCenter::instance()->signIn("G:1", "Ann");
    watch = RoadTrace::watch([this](const std::string& line) {
      // Searching backwards from position 0 can match only at the start of the line, which makes
      // this a prefix test.
      if (line.rfind("achievement ", 0) == 0) traced.push_back(line);
    });
  }
  void TearDown() override {
    // The callback captures this, so it is removed before the fixture goes away. The shared
    // pointer is cleared before the store behind it is released.
    RoadTrace::unwatch(watch);
    GameCenter::instance()->signOut();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }
  // Gives the raw preference key, so that a test can store values the achievement's own methods
  // would not write.
  QvString* percentKey(const Achievement& achievement) {
    return QvString::createWithStdString("PREFS_ACHIEVEMENT__" + achievement.platformId());
  }

  Preferences* prefs = nullptr;
  int32_t watch = 0;
  std::vector<std::string> traced;
};

TEST_F(AchievementTest, RegistryHoldsTheThirtyOneInTheirOrder) {
  const std::vector<Achievement*>& all = Achievement::registry();
  ASSERT_EQ(all.size(), 31u);
  EXPECT_EQ(all.front(), &acForestCompleted);
  EXPECT_EQ(all.back(), &acTurnTheTables);
  EXPECT_EQ(Achievement::findByShortId("acBaloons100"), &acBaloons100);
  EXPECT_EQ(Achievement::findByPlatformId(acAir10.platformId()), &acAir10);
  EXPECT_EQ(Achievement::findByShortId("acNothing"), nullptr);
  EXPECT_NE(acAir10.platformId().find(".acAir10"), std::string::npos);
}

TEST_F(AchievementTest, StepsAreReportedAsPercentsClampedAtAHundred) {
  // Of 200 steps, 150 make 75 %. Adding 0 steps still reports the unchanged 75. Another 60 would
  // make 105 %, which is clamped to 100 and brings the banner.
  acRopes200.addSteps(150);
  acRopes200.addSteps(0);
  acRopes200.addSteps(60);
  EXPECT_DOUBLE_EQ(acRopes200.percent(), 100.0);
  EXPECT_THAT(traced, ElementsAre("achievement acRopes200 75", "achievement acRopes200 75", "achievement acRopes200 100",
                                  "achievement banner acRopes200"));
  traced.clear();
  // Steps and an unlock after completion still report 100 each, but the banner belongs to the
  // change to 100 and does not come again.
  acRopes200.addSteps(5);
  acRopes200.unlock();
  EXPECT_THAT(traced, ElementsAre("achievement acRopes200 100", "achievement acRopes200 100")) << "one banner only";
  // 500 steps give 25 %, so the goal is 2000; 5000 steps would be 250 % and are clamped.
  acSlowSteady.setSteps(500);
  EXPECT_DOUBLE_EQ(acSlowSteady.percent(), 25.0);
  acSlowSteady.setSteps(5000);
  EXPECT_DOUBLE_EQ(acSlowSteady.percent(), 100.0);
}

TEST_F(AchievementTest, SignedOutStoresWithoutBannerAndTheServiceKeepsItsBestAcrossRuns) {
  GameCenter::instance()->signOut();
  acTipTongue.unlock();
  EXPECT_DOUBLE_EQ(acTipTongue.percent(), 100.0);
  EXPECT_THAT(traced, ElementsAre("achievement acTipTongue 100"));
  // The result tells whether this report completed the achievement: false when signed out, false
  // for a partial 50, true for the first report that reaches 100.
  EXPECT_FALSE(GameCenterBridge::reportAchievement(acTipTongue.platformId(), 100));
  GameCenter::instance()->signIn("G:1", "Ann");
  EXPECT_FALSE(GameCenterBridge::reportAchievement(acCatch10.platformId(), 50));
  // The next run reads the best known back from the player's files.
  GameCenter::instance()->signIn("G:1", "Ann");
  EXPECT_DOUBLE_EQ(GameCenter::instance()->getAchievementForIdentifier(acCatch10.platformId())->percent, 50.0);
  // 120 counts as completion although it lies above the range.
  EXPECT_TRUE(GameCenterBridge::reportAchievement(acCatch10.platformId(), 120));
  EXPECT_FALSE(GameCenterBridge::reportAchievement(acCatch10.platformId(), 100)) << "completed once";
  // An identifier with a space in it is refused even at 100.
  EXPECT_FALSE(GameCenterBridge::reportAchievement("two words", 100));
}

TEST_F(AchievementTest, MergeOnlyRaises) {
  // 2 of 10 steps are 20 %, so the service's 4 steps raise it to 40 %. After 7 local steps the
  // same 4 must not pull 70 % down.
  acCatch10.setSteps(2);
  acCatch10.mergeWithGameCenter(false, 4);  // 40 % of 10 steps
  EXPECT_DOUBLE_EQ(acCatch10.percent(), 40.0);
  acCatch10.setSteps(7);
  acCatch10.mergeWithGameCenter(false, 4);
  EXPECT_DOUBLE_EQ(acCatch10.percent(), 70.0);
  acCuriosity.mergeWithGameCenter(false, 0);
  EXPECT_DOUBLE_EQ(acCuriosity.percent(), 0.0);
  acCuriosity.mergeWithGameCenter(true, 0);
  EXPECT_DOUBLE_EQ(acCuriosity.percent(), 100.0);
  // The two lines come from the two setSteps() calls; none of the four merges adds one.
  EXPECT_TRUE(traced.size() == 2u) << "a merge reports nothing";
}

// Installed in the platform service, the registry counts its 31 and takes the service's
// percents as steps, only ever raising the stored ones; ids it does not hold are ignored.
TEST_F(AchievementTest, TheServiceCountsTheRegistryAndMergesItsPercentsIntoIt) {
  Achievement::installInScorer();
  GameCenter::Registry& registry = GameCenter::registry();
  GameCenter::instance()->signIn("G:registry", "Reg");  // a player with nothing completed yet
  EXPECT_EQ(GameCenterBridge::countLockedAchievements(), 31);
  acCatch10.setSteps(5);
  const struct {
    Achievement* achievement;
    bool completed;
    double percent;
    double stored;
  } cases[] = {
      {&acCatch10, false, 70, 70},           {&acCatch10, false, 30, 70},    {&acSandPerfect, false, 50, 50},
      {&acRoundupOfFriends, false, 100, 100}, {&acCuriosity, false, 90, 0},  {&acTipTongue, true, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.achievement->shortId() + " " + std::to_string(c.percent));
    registry.merge(c.achievement->platformId(), c.completed, c.percent);
    // Percents pass through steps and back, so a tiny rounding difference is allowed.
    EXPECT_NEAR(c.achievement->percent(), c.stored, 1e-4);
  }
  registry.merge("no.such.id", true, 100);
  // The single line is the report of setSteps(5).
  EXPECT_EQ(traced.size(), 1u) << "a merge reports nothing";
  // The service's registry outlives the test; emptied, it no longer leads other tests into the
  // achievements.
  GameCenter::registry() = {};
}

TEST_F(AchievementTest, ProgressLeavesOutNothingDoneAndTheBakeryStaysAtZero) {
  acAir10.addSteps(3);
  acBooAlert.unlock();
  for (int32_t pack = 0; pack <= 6; ++pack) {
    // Updates with nothing achieved must not create an entry, so the size below stays at 2 after
    // all seven packs.
    TraceRewards::updatePackStarsAchievement(pack, 0);
    TraceRewards::updatePackCompletedAchievement(pack, 0);
  }
  const std::map<std::string, double> progress = Achievement::collectProgress();
  EXPECT_EQ(progress.size(), 2u);
  EXPECT_DOUBLE_EQ(progress.at(acAir10.platformId()), 30.0);
  EXPECT_DOUBLE_EQ(progress.at(acBooAlert.platformId()), 100.0);
  EXPECT_DOUBLE_EQ(acBakeryCompleted.percent(), 0.0);
  EXPECT_DOUBLE_EQ(acBakeryPerfect.percent(), 0.0);
  traced.clear();
  // A resend shows the banner again without a new percent line, and an unknown id does nothing.
  Achievement::resendAchievementById(acBooAlert.platformId());
  Achievement::resendAchievementById("no.such.id");
  EXPECT_THAT(traced, ElementsAre("achievement banner acBooAlert"));
}

TEST_F(AchievementTest, ADamagedPercentReadsAsZero) {
  const struct {
    const char* what;
    std::function<void(QvString*)> store;
    double afterTwoSteps;
  } cases[] = {
      {"text", [this](QvString* key) { prefs->setString(QvString::createWithUtf8("lots", -1), key, false); }, 20},
      {"negative", [this](QvString* key) { prefs->setDouble(-300, key, false); }, 20},
      {"not a number", [this](QvString* key) { prefs->setDouble(std::nan(""), key, false); }, 20},
      {"above a hundred", [this](QvString* key) { prefs->setDouble(250, key, false); }, 100},
  };
  for (const auto& c : cases) {
    // The bad value is written past the achievement's own checks. Two of ten steps then give 20
    // only if it was read as 0, while 250 ends at the cap of 100.
    c.store(percentKey(acAir10));
    acAir10.addSteps(2);
    EXPECT_DOUBLE_EQ(acAir10.percent(), c.afterTwoSteps) << c.what;
    // Puts a sound value back, so a case cannot lean on the one before it.
    acAir10.setSteps(0);
  }
}

}  // namespace
