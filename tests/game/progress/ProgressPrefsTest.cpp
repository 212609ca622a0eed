/*
 * Checks the progress kept for levels and packs: the bit fields of the level words, what follows
 * from clovers and scores, the digest, edited words, and how levels and packs open. Tests go
 * through the ProgressPrefs setters and write to the store directly where they play an edit from
 * outside. A recording map stands in for the real one: a test sets its answers beforehand and can
 * compare the calls it received afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace PP = ProgressPrefs;

class ProgressPrefsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ProgressMap::install(&map);
    PurchaseHelper::init();
  }
  // The installed pointer refers to a member of this fixture, so it is withdrawn before that
  // member is destroyed.
  void TearDown() override {
    ProgressMap::install(nullptr);
    StoreTest::TearDown();
  }
  RecordingProgressMap map;
};

// Each setter changes its own field of the level word and keeps every other one.
TEST_F(ProgressPrefsTest, EachFieldOfTheLevelWordsRoundTripsAndKeepsTheOthers) {
  PP::setLevelUnlocked(1, 7, true);
  PP::setStars(1, 7, 2);
  PP::setScore(1, 7, 0, 8191);
  PP::setScore(1, 7, 1, 4321);
  PP::setScore(1, 7, 2, 8191);
  PP::setMedal(1, 7, 1, true);
  PP::setMedal(1, 7, 2, true);
  PP::withHintUnlocked(1, 7, 2);
  PP::setCloverCollected(1, 7, true);
  PP::onLevelWon(1, 7);
  EXPECT_TRUE(PP::isLevelUnlocked(1, 7));
  EXPECT_TRUE(PP::isLevelWon(1, 7));
  EXPECT_EQ(PP::getStars(1, 7), 2);
  EXPECT_EQ(PP::getScore(1, 7, 0), 8191);
  EXPECT_EQ(PP::getScore(1, 7, 1), 4321);
  EXPECT_EQ(PP::getScore(1, 7, 2), 8191);
  EXPECT_TRUE(PP::hasMedal(1, 7, 1));
  EXPECT_TRUE(PP::hasMedal(1, 7, 2));
  EXPECT_FALSE(PP::hasMedal(1, 7, 0));
  EXPECT_TRUE(PP::isHintUnlocked(1, 7, 2));
  EXPECT_FALSE(PP::isHintUnlocked(1, 7, 0));
  EXPECT_TRUE(PP::isCloverCollected(1, 7));
  EXPECT_EQ(PP::getTimesWon(1, 7), 1);
  // The unlock reached the map once, and winning the level did not report it again.
  EXPECT_THAT(map.calls, ElementsAre("unlockLevel 1 7"));
  // Bits 0 1 3 4 5-6 7-19 20 21, bits 23-31 clear.
  EXPECT_EQ(PP::getLevelStatus(1, 7), 1 | 2 | 8 | 16 | (2 << 5) | (8191 << 7) | (1 << 20) | (1 << 21));
  // Score 0 lies in bits 7 to 19 of the first word; scores 1 and 2 share this second word, in bits
  // 0 to 12 and 13 to 25.
  EXPECT_EQ(PP::getLevelStatusExt(1, 7), 4321 | (8191 << 13));
  PP::setStars(1, 7, 3);
  PP::setMedal(1, 7, 1, false);
  PP::setMedal(1, 7, 0, false);  // no bit: changes nothing
  // Medal 0 has no bit of its own and follows the stars: it was missing with 2 stars and is there
  // with 3, whatever setMedal is told.
  EXPECT_TRUE(PP::hasMedal(1, 7, 0));
  EXPECT_FALSE(PP::hasMedal(1, 7, 1));
  // There is no score 3, and asking for it gives 0 rather than bits of a neighbour.
  EXPECT_EQ(PP::getScore(1, 7, 3), 0);
  EXPECT_EQ(PP::getScore(1, 7, 0), 8191);
}

// A score too large for its 13 bits is kept as 8191 and said; no neighbouring field changes.
TEST_F(ProgressPrefsTest, AScoreAboveItsFieldIsClampedWithoutTouchingItsNeighbours) {
  PP::setStars(0, 2, 3);
  PP::setMedal(0, 2, 1, true);
  PP::setScore(0, 2, 1, 100);
  testing::internal::CaptureStderr();
  // Unclamped, 9000 needs 14 bits, and shifted by 7 its top bit would land on bit 20, which
  // belongs to another field.
  PP::setScore(0, 2, 0, 9000);
  PP::setScore(0, 2, 2, 70000);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("level score 9000 is above 8191"));
  EXPECT_EQ(PP::getScore(0, 2, 0), 8191);
  EXPECT_EQ(PP::getScore(0, 2, 2), 8191);
  EXPECT_EQ(PP::getScore(0, 2, 1), 100);
  EXPECT_EQ(PP::getStars(0, 2), 3);
  EXPECT_TRUE(PP::hasMedal(0, 2, 1));
  EXPECT_EQ(PP::getLevelStatus(0, 2) >> 23, 0);
  // Two scores of 13 bits fill bits 0 to 25, so nothing may stand from bit 26 up.
  EXPECT_EQ(PP::getLevelStatusExt(0, 2) >> 26, 0);
}

TEST_F(ProgressPrefsTest, CloversOpenTheSecretLevelsOfEachPackAtItsThreshold) {
  // Status 2 is a bought pack and 1 one opened by clovers, so pack 1 starts above what clovers can
  // give.
  PP::setSecretLevelsStatus(1, 2);
  // Three clovers are enough for pack 0, whose secret levels are 20 to 23.
  for (int32_t level = 0; level < 3; ++level) PP::setCloverCollected(3, level, true);
  EXPECT_EQ(PP::getSecretLevelsStatus(0), 1);
  for (int32_t level = 20; level < 24; ++level) EXPECT_TRUE(PP::isLevelUnlocked(0, level));
  EXPECT_FALSE(PP::isLevelUnlocked(2, 20));
  // Runs on from level 3 of pack 3 into pack 4: at 24 the pack becomes 24 / 24 + 3 = 4 and the
  // level 0. With the first three that makes 27 different clovers, the threshold of pack 5.
  for (int32_t level = 3; level < 27; ++level) PP::setCloverCollected(level / 24 + 3, level % 24, true);
  EXPECT_EQ(PP::getCloverCount(), 27);
  EXPECT_EQ(PP::getSecretLevelsStatus(1), 2);  // bought: never lowered
  for (int32_t pack : {2, 3, 4, 5}) EXPECT_EQ(PP::getSecretLevelsStatus(pack), 1) << pack;
  EXPECT_EQ(PP::getCloversForSecretLevels(5), 27);
  PP::setSecretLevelsStatus(1, 1);
  EXPECT_EQ(PP::getSecretLevelsStatus(1), 2);
  // A lower status of 1 was ignored above, but 0 does clear a bought pack.
  PP::setSecretLevelsStatus(1, 0);
  EXPECT_EQ(PP::getSecretLevelsStatus(1), 0);
}

TEST_F(ProgressPrefsTest, APackScoreCountsUpTo6000ALevel) {
  PP::setScore(2, 0, 0, 6000);
  PP::setScore(2, 5, 0, 10);
  EXPECT_EQ(PP::getPackScore(2), 6010);
  // 6001 still fits the 13 bits and is stored, but one level above 6000 makes the whole pack read
  // 0; it is neither clamped nor left out of the sum.
  PP::setScore(2, 9, 0, 6001);
  EXPECT_EQ(PP::getPackScore(2), 0);
}

TEST_F(ProgressPrefsTest, TheScoresDigestCoversTheClassicScores) {
  EXPECT_FALSE(PP::verifyScoresHash(6));  // absent
  PP::setScore(0, 1, 0, 250);
  PP::updateScoresHash(false);
  EXPECT_TRUE(PP::verifyScoresHash(6));
  EXPECT_TRUE(PP::checkScoresHash(6));
  // The digest that holds for 6 does not hold for 5, so the argument must match what was digested.
  EXPECT_FALSE(PP::isScoresHashValid(5));
  // setScore does not renew the digest, so after a change it stays stale until updateScoresHash
  // runs.
  PP::setScore(0, 1, 0, 251);
  EXPECT_FALSE(PP::verifyScoresHash(6));
  store->setString(U"whatever"_qs, PREFS_SCORES_HASH, false);
  PP::updateScoresHash(false);
  EXPECT_TRUE(PP::verifyScoresHash(6));
  store->removeKey(PREFS_SCORES_HASH, false);
  EXPECT_FALSE(PP::verifyScoresHash(0));
}

// A word edited outside the game reads 0 in a run with the device's secret; in the run that made
// a new secret it is kept. Tampering every word repairs them one after another, without nesting.
TEST_F(ProgressPrefsTest, AnEditedWordReadsZeroUnlessTheSecretIsNew) {
  for (int32_t pack = 0; pack < PP::kPackCount; ++pack) {
    for (int32_t level = 0; level < PP::kLevelsPerPack; ++level) PP::setStars(pack, level, 3);
  }
  PP::setPackStatus(3, 1);
  newRun();
  for (int32_t pack = 0; pack < PP::kPackCount; ++pack) {
    for (int32_t level = 0; level < PP::kLevelsPerPack; ++level) {
      // Writes past the setters: 3 stars in bits 5 and 6 plus the unlocked bit, 96 + 1 = 97. The
      // stars equal those set before, so a total of 0 later can only mean that the words were
      // refused.
      store->setInt(3 << 5 | 1, Krel2Preferences::makeKey(PREFS_LEVEL_STATUS, pack, level), false);
    }
  }
  store->setInt(2, Krel2Preferences::makeKey(PREFS_PACK_STATUS, 4), false);
  newRun();
  // The keychain is lost after the run starts but before the first read, so that read meets a new
  // secret and keeps the edited words.
  loseKeychain();
  // 3 stars on each of 144 levels.
  EXPECT_EQ(PP::getTotalStars(), 432);
  EXPECT_EQ(PP::getPackStatus(4), 2);
  restoreKeychain();
  newRun();
  // The first run that kept them signed them with its secret, which the keychain lost again.
  EXPECT_EQ(PP::getTotalStars(), 0);
  EXPECT_EQ(PP::getPackStatus(4), 0);
  EXPECT_EQ(PP::getPackStatus(3), 0);
  EXPECT_TRUE(PP::verifyScoresHash(6));
}

TEST_F(ProgressPrefsTest, TheNextLevelComesFromTheMap) {
  map.nextPack = 1;
  map.nextLevel = 0;
  EXPECT_TRUE(PP::unlockNextLevel());
  EXPECT_EQ(PP::getCurrentPack(), 1);
  EXPECT_EQ(PP::getCurrentLevel(), 0);
  // A negative pack means that there is no next level; unlockNextLevel then returns false and the
  // current level stays 1 0, as the recorded calls show.
  map.nextPack = -1;
  map.lastLevel = true;
  bool blitz = true;
  // The check captures the local flag by reference, so changing the flag changes its answer.
  // During a blitz game the last level does not finish the game.
  PP::setBlitzGameCheck([&] { return blitz; });
  EXPECT_FALSE(PP::unlockNextLevel());
  EXPECT_FALSE(PP::isGameFinished());
  blitz = false;
  EXPECT_FALSE(PP::unlockNextLevel());
  EXPECT_TRUE(PP::isGameFinished());
  // Removed before the test ends, as the lambda refers to a local variable.
  PP::setBlitzGameCheck(nullptr);
  map.nextNodeUnlocked = true;
  EXPECT_TRUE(PP::isNextLevelUnlocked());
  EXPECT_THAT(map.calls, ElementsAre("getNextLevel 0 0", "getNextLevel 1 0", "isLastLevel 0 0", "getNextLevel 1 0",
                                     "isLastLevel 0 0", "isNextNodeUnlocked 1 0"));
}

TEST_F(ProgressPrefsTest, PacksOpenByTheirBoxesAndTheKey) {
  PurchaseHelper::setState(item("unlockbox3"), PurchaseHelper::kActive, false);
  for (int32_t pack = 1; pack < 6; ++pack) PP::setPackStatus(pack, 1);
  // Box 3 has index 2, so pack 2 keeps its status 1, while the packs without a box fall from 1 to
  // 0. Pack 0 becomes 2 with no box at all, and index 0 has no product.
  PP::unlockPacksByBoxes();
  EXPECT_EQ(PP::getPackStatus(0), 2);
  EXPECT_EQ(PP::getPackStatus(2), 1);
  EXPECT_EQ(PP::getPackStatus(1), 0);
  EXPECT_EQ(PP::getUnlockBoxIndex(item("unlockbox3")), 2);
  EXPECT_EQ(PP::getUnlockBoxProduct(0), nullptr);
  EXPECT_EQ(PP::getSpecialLevelsIndex(item("speciallevels7")), 6);
  EXPECT_EQ(PP::getSpecialLevelsIndex(item("key")), -1);
  PP::setStars(4, 4, 2);
  // Stars go to 0, and the first level is open again just in the packs that are open, here 0 and 2
  // but not 1.
  PP::resetProgress();
  EXPECT_EQ(PP::getTotalStars(), 0);
  EXPECT_TRUE(PP::isLevelUnlocked(0, 0));
  EXPECT_TRUE(PP::isLevelUnlocked(2, 0));
  EXPECT_FALSE(PP::isLevelUnlocked(1, 0));
}

}  // namespace
