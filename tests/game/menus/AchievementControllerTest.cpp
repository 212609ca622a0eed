// The achievements screen on the generated bundle, without a GL context: its rows, the first
// scroll, and collecting a reward.
#include "game/menus/AchievementController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/MirroredPair.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/progress/Achievement.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/LocalAchievements.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Button.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/game/progress/AchievementTestSupport.h"

namespace {

using Entry = Krel2AchievementsConfig::Entry;

// Sets just the four fields these tests depend on and leaves the rest of the entry at its
// defaults. The level counts from zero within its pack.
Entry coinsAt(const std::string& id, int32_t level, int32_t coins) {
  Entry entry;
  entry.id = id;
  entry.level = level;
  entry.rewardKind = Krel2AchievementsConfig::kCoins;
  entry.rewardAmount = coins;
  return entry;
}

// The reward entries, the local achievements and the achievements' progress are shared by the
// whole process, so each test starts and ends by emptying them. A test prepares that state first
// and then calls open(), because the rows, badges and first scroll are settled while the screen is
// built.
class AchievementControllerTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    // The gift popup's atlas and animation are loaded along with the screen's own art because
    // collecting a reward shows that popup.
    resources->load({IMAGE_ACHIEVEMENTS_MENU, IMAGE_FB_LEADERBOARD, CommonGiftPopup::kAtlas, ELEMENT_ACHIEVEMENTS_REWARD,
                     CommonGiftPopup::kAnimation});
    resetAchievementPercents();
    config().setEntries({});
    local()->reset();
  }
  void TearDown() override {
    // The screen goes first, while the entries it was built from and the base fixture's view are
    // still there.
    qvClear(screen);
    config().setEntries({});
    resetAchievementPercents();
    EconomyPopupsTest::TearDown();
  }
  static Krel2AchievementsConfig& config() { return Krel2AchievementsConfig::instance(); }
  static Krel2LocalAchievements* local() { return Krel2LocalAchievements::instance(); }
  // Eight entries of 0-1..0-8, all unlocked, "acAir10" the first (so the lowest of their rows).
  void eightEntriesUnlocked() {
    // The order matters: the first id gets the lowest of the eight rows, so acAir10 is expected in
    // row 8. Its reward is 10 * (0 + 1) = 10 coins, while the last id's is 80.
    const char* ids[] = {"acAir10", "acCatch10", "acSeaStars10", "acBlues100", "acRopes200", "acBaloons100",
                         "acTipTongue", "acCuriosity"};
    std::vector<Entry> entries;
    for (int32_t i = 0; i < 8; ++i) entries.push_back(coinsAt(ids[i], i, 10 * (i + 1)));
    config().setEntries(entries);
    // Reported once the entries are in place. 7 is the highest level the loop gave out, so no
    // entry stays locked.
    local()->onLevelUnlocked(0, 7, false);
  }
  // Each call is a new visit: the previous screen is released and another is built from the
  // current state. Row buttons taken from the earlier screen must not be used afterwards. The
  // reference from create() stays in the fixture until the next open() or TearDown.
  AchievementController* open() {
    qvClear(screen);
    screen = AchievementController::create();
    screen->initWithParent(view);
    view->addChild(screen);
    return screen;
  }
  // Rows count from 1, and the match is by address because each achievement is a single global
  // object. Returns -1 when no row shows it.
  int32_t rowOf(const Achievement& achievement) const {
    for (int32_t row = 1; row <= screen->rowCount(); ++row) {
      if (screen->rowAchievement(row) == &achievement) return row;
    }
    return -1;
  }
  // Reads the stored flag directly, so a reward can be checked apart from what the screen
  // displays.
  static bool rewarded(const Achievement& achievement) {
    return Preferences::sharedInstance->getBool(
        QvString::createWithStdString(Krel2LocalAchievements::kRewardedPrefix + achievement.shortId()));
  }

  AchievementController* screen = nullptr;
};

TEST_F(AchievementControllerTest, WithoutEntriesEveryAchievementShowsFromTheLastWithoutButtons) {
  acTipTongue.unlock();
  open();
  ASSERT_EQ(screen->rowCount(), 31);
  EXPECT_EQ(screen->rowAchievement(1), &acTurnTheTables);
  EXPECT_EQ(screen->rowAchievement(31), &acForestCompleted);
  for (int32_t row = 1; row <= 31; ++row) EXPECT_EQ(screen->rewardButton(row), nullptr) << row;
  EXPECT_EQ(screen->counterText(), "1/31");
  EXPECT_TRUE(screen->rowShowsDoneBadge(rowOf(acTipTongue))) << "complete without a reward";
  EXPECT_FALSE(screen->rowShowsNewBadge(rowOf(acTipTongue))) << "no new badge once complete";
  EXPECT_TRUE(screen->rowShowsNewBadge(rowOf(acAir10)));
  EXPECT_EQ(local()->getUnseenNewCount(), 0) << "building the screen reviews them";
  // The call to open() is evaluated before the argument, so rowOf already searches the new screen.
  EXPECT_FALSE(open()->rowShowsNewBadge(rowOf(acAir10))) << "the next visit shows no new badge";
}

TEST_F(AchievementControllerTest, TheListOpensThirtyAboveTheFirstClaimableRowElseTheFirstNewOne) {
  eightEntriesUnlocked();
  // Ten steps complete the achievement, which makes its reward claimable when the screen is built.
  acAir10.setSteps(10);
  open();
  ASSERT_EQ(rowOf(acAir10), 8);
  ASSERT_NE(screen->rewardButton(8), nullptr);
  EXPECT_FLOAT_EQ(screen->listScroll(), screen->rowTop(8) - AchievementController::kScrollMargin)
      << "the claimable row wins over the new ones above it";

  // Every row reviewed but one below the fold, nothing to claim.
  local()->giveReward(&acAir10);
  // The first visit marked the rows as reviewed. Taking the mark back from acBooAlert makes it new
  // again, and with acAir10's reward given no claimable row competes for the scroll.
  Preferences::sharedInstance->setBool(false, QvString::createWithStdString(std::string(Krel2LocalAchievements::kReviewedPrefix) + "acBooAlert"), false);
  open();
  const int32_t row = rowOf(acBooAlert);
  // Makes sure the row lies far enough down that reaching it needs a scroll.
  EXPECT_GT(screen->rowTop(row), 600);
  EXPECT_FLOAT_EQ(screen->listScroll(), screen->rowTop(row) - AchievementController::kScrollMargin);
  EXPECT_FLOAT_EQ(open()->listScroll(), 0) << "nothing new, nothing to claim";
}

TEST_F(AchievementControllerTest, CollectingARewardPaysOnceAndLeavesTheDoneBadge) {
  eightEntriesUnlocked();
  acAir10.setSteps(10);
  // A balance other than zero shows that the reward is added to it: 5 + 10 = 15, where a double
  // payment would give 25.
  setCoins(5);
  open();
  // Kept because the screen forgets the button as soon as it is pressed, while the element itself
  // is just marked for later removal and can still be asked.
  Button* button = screen->rewardButton(8);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(screen->rowShowsDoneBadge(8));
  screen->onButtonPressed(8);
  screen->onButtonPressed(8);  // a second tap before the button has left
  EXPECT_EQ(QvCoinsHelper::getCoins(), 5 + 10) << "paid once";
  EXPECT_TRUE(rewarded(acAir10));
  EXPECT_TRUE(traced("popup shown CommonGiftPopup"));
  EXPECT_TRUE(button->isMarkedForRemoval());
  EXPECT_EQ(screen->rewardButton(8), nullptr);
  EXPECT_TRUE(screen->rowShowsDoneBadge(8));
  screen->onButtonPressed(3);  // a row whose reward is not earned
  EXPECT_EQ(QvCoinsHelper::getCoins(), 15);

  // A rebuilt screen has no memory of the press, so the badge must come from the stored state.
  open();
  EXPECT_EQ(screen->rewardButton(8), nullptr) << "the next visit: the badge, no button";
  EXPECT_TRUE(screen->rowShowsDoneBadge(8));
}

TEST_F(AchievementControllerTest, AMirroredPairOfNaturalWidthIsTwiceTheImage) {
  const int32_t image = makeImageId(IMAGE_ACHIEVEMENTS_MENU, 2);
  Image* left = nullptr;
  Image* right = nullptr;
  // A width of -1 keeps the image's natural size for each half.
  BaseElement* pair = createMirroredPair(image, -1, &left, &right);
  // An empty quad would satisfy the width checks with 0 == 0 and make the division below
  // meaningless.
  ASSERT_GT(getQuadSize(image).x, 0);
  EXPECT_FLOAT_EQ(pair->width, 2 * getQuadSize(image).x);
  EXPECT_FLOAT_EQ(pair->height, getQuadSize(image).y);
  EXPECT_EQ(right->scaleX, -1);
  // The given width is that of one half, so 200 makes a pair 400 wide. Each half is stretched to
  // fit: an image 50 wide would be scaled by 4.
  BaseElement* stretched = createMirroredPair(image, 200);
  EXPECT_FLOAT_EQ(stretched->width, 400);
  EXPECT_FLOAT_EQ(stretched->getChild(0)->scaleX, 200 / getQuadSize(image).x);
}

}  // namespace
