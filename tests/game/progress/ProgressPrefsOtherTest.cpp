/*
 * Checks the player settings and counts that ProgressPrefs derives from the store: the worn hat,
 * the bits of owned customizations, the age gate, the user property tags, switches kept inverted
 * and the signature of a pending request. Tests write products or preferences first and then ask
 * for the derived value. The banner settings source and the country code are set outside the
 * store, so the fixture resets them itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"
#include "platform/Device.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvString.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace PP = ProgressPrefs;

class ProgressPrefsOtherTest : public StoreTest {
 protected:
  // Both resets are needed because a banner source or country left behind would decide the age
  // gate in a later test.
  void TearDown() override {
    PP::setBannerSettingsSource(nullptr);
    Platform::setCountryCode("");
    StoreTest::TearDown();
  }
  void wear(const char* hat) { PurchaseHelper::setState(item(hat), PurchaseHelper::kActive, false); }
};

TEST_F(ProgressPrefsOtherTest, TheWornHatHasItsNumber) {
  // With no hat worn the number is 4, the same as for hat1, so 4 alone does not tell that a hat is
  // on.
  EXPECT_EQ(PP::getActiveHatId(), 4);
  wear("hat1");
  EXPECT_EQ(PP::getActiveHatId(), 4);
  wear("hat6");
  EXPECT_EQ(PP::getActiveHatId(), 9);
  // hat6 is taken off first, so the 9 below can come from nothing but hatred, which shares its
  // number.
  PurchaseHelper::setState(item("hat6"), PurchaseHelper::kOwned, false);
  wear("hatred");
  EXPECT_EQ(PP::getActiveHatId(), 9);
  wear("hat3");
  EXPECT_EQ(PP::getActiveHatId(), 6);
}

TEST_F(ProgressPrefsOtherTest, AnOwnedItemSetCountsItsThreeItems) {
  PurchaseHelper::setState(item("itemset2"), PurchaseHelper::kOwned, true);
  PurchaseHelper::setState(item("hat1"), PurchaseHelper::kOwned, false);
  // Each set has three bits in a row: set 2 fills bits 3 to 5 and hat1 is bit 0, together 56 + 1 =
  // 57.
  EXPECT_EQ(PP::packCustomizationBits(), 0b111000 | 0b1);
  EXPECT_EQ(PP::getHatsOwned(), 1);
  EXPECT_EQ(PP::getCustomizationsOwned(), 3);
  // Bit 7 is the second item of set 3, candyskin3, which becomes owned without counting as bought.
  // The bits of set 2 store nothing for its items.
  PP::applyCustomizationBits(0b111000 | (0b10 << 6));
  EXPECT_EQ(PurchaseHelper::getAmount(item("candyskin2")), PurchaseHelper::kNotOwned);  // its set is owned
  EXPECT_EQ(PurchaseHelper::getAmount(item("candyskin3")), PurchaseHelper::kOwned);
  EXPECT_FALSE(PurchaseHelper::isBought(item("candyskin3")));
}

TEST_F(ProgressPrefsOtherTest, TheAgeGateFollowsTheBannerSetting) {
  // No banner system: the player's country decides.
  for (const bool us : {false, true}) {
    store->setBool(false, PREFS_COPPA_SHOWN, false);
    Platform::setCountryCode(us ? "US" : "GB");
    EXPECT_EQ(PP::isCoppaGateNeeded(), us);
  }
  // The country is still US from the loop, which alone would ask for the gate, so the false below
  // shows that the banner setting outranks it.
  PP::setBannerSettingsSource([] {
    PP::BannerSettings settings;
    settings.hasCoppaPopupSetting = true;
    settings.coppaPopupHidden = true;
    settings.configFailed = true;
    return settings;
  });
  EXPECT_FALSE(PP::isCoppaGateNeeded());
  // Nothing here called setCoppaShown, yet the gate reads as shown once it was found not needed.
  // That is why the flag is cleared before the next case.
  EXPECT_TRUE(PP::isCoppaShown());
  store->setBool(false, PREFS_COPPA_SHOWN, false);
  PP::setBannerSettingsSource([] {
    PP::BannerSettings settings;
    settings.hasCoppaPopupSetting = true;
    return settings;
  });
  EXPECT_TRUE(PP::isCoppaGateNeeded());
  EXPECT_FALSE(PP::isUnrestrictedUser());
  PP::setCoppaShown(true);
  EXPECT_FALSE(PP::isCoppaGateNeeded());
  EXPECT_TRUE(PP::isUnrestrictedUser());
  // An unrestricted user needs both: the gate is done with and the restriction is off.
  PP::setCoppaRestricted(true);
  EXPECT_FALSE(PP::isUnrestrictedUser());
}

TEST_F(ProgressPrefsOtherTest, UserPropertyTagsNameTheCounts) {
  // The argument 1 gives null instead of a text, so a caller must check before using the result.
  EXPECT_EQ(PP::buildUserPropertyTags(1), nullptr);
  store->setString(U"he"_qs, PREFS_LOCALE, false);
  // Bought and used are counted apart: after 4 bought and 1 consumed the tags say 4 and 1, not the
  // 3 that are left.
  PurchaseHelper::increment(item("hints"), 4, true);
  PurchaseHelper::consume(item("hints"), 1);
  PP::onLevelWon(0, 0);
  const std::string tags = PP::buildUserPropertyTags(0)->toStdString();
  EXPECT_THAT(tags, StartsWith("language:he:string,boxes_unlocked:1:double,levels_won:1:double,"
                               "our_games_installed::string,powerups_used:1:double,powerups_bought:4:double,"));
  EXPECT_THAT(tags, HasSubstr(",hints_used:1:double,hints_bought:4:double,"));
  EXPECT_THAT(tags, HasSubstr(",cartoons_watched:0:double"));
  EXPECT_TRUE(PP::isRightToLeftLanguage());
}

TEST_F(ProgressPrefsOtherTest, SwitchesStoreTheirNegationAndCommit) {
  PP::setBlitzChallengeOn(false);
  // The stored flag is the "off" side, so both readers are checked against one write.
  EXPECT_TRUE(PP::isBlitzChallengeOff());
  EXPECT_FALSE(PP::isBlitzChallengeOn());
  PP::setNotificationsOn(false);
  EXPECT_FALSE(PP::areNotificationsOn());
  newRun();  // committed: the next run has them even unsaved
  EXPECT_TRUE(PP::isBlitzChallengeOff());
  PP::setEpisodeWatched(3, true);
  // The episode number is part of the key, so changing how the key is built would lose flags
  // already stored.
  EXPECT_TRUE(store->getBool(U"PREFS_EPISODE_WATCHED_3"_qs));
}

TEST_F(ProgressPrefsOtherTest, ThePendingSignatureUsesEmptyTextsWhenNothingIsPending) {
  QvString* first = FreeSuperpowersChecker::buildPendingSignature();
  // 32 characters is the length of an MD5 digest written in hex.
  EXPECT_EQ(first->toStdString().size(), 32u);
  EXPECT_TRUE(first->isEqualToString(FreeSuperpowersChecker::buildPendingSignature()));
  // The body is part of what is signed, so storing one must change the signature.
  store->setString(U"body"_qs, PREFS_FREE_SP_PENDING_BODY, false);
  EXPECT_FALSE(first->isEqualToString(FreeSuperpowersChecker::buildPendingSignature()));
}

}  // namespace
