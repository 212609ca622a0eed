/*
 * Exercises the entry of an email or phone contact, its storage in the preferences, the countdown
 * texts to a release date and the share sheet. Contact text goes through the alert delegate:
 * keystrokes are filtered and formatted, the text decides whether OK is enabled, and a confirmed
 * dismissal writes the preference that stored() reads back. The countdown and sharing go through
 * the PromoConfig singleton, whose release date outlives a test and so has to be put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ads/PromoConfig.h"
#include "game/prefs/PreferenceKeys.h"
#include "platform/Alerts.h"
#include "platform/FileSystem.h"
#include "platform/Sheets.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/GameTestSupport.h"

namespace {

class PromoConfigTest : public GameTest {
 protected:
  void TearDown() override {
    // The singleton is shared by the tests of this process; without this, the last date of the
    // countdown table would still be set for the next one.
    PromoConfig::instance()->setReleaseDate(0);
    GameTest::TearDown();
  }
  // A missing string becomes the word "null", so that an absent preference can be compared like a
  // stored one.
  static std::string text(QvString* string) { return string ? string->toStdString() : "null"; }
  static std::string stored(QvString* key) { return text(Preferences::sharedInstance->getString(key)); }
  // Each digit typed at the end of the phone field, as the field shows it after each.
  static std::string typed(const std::string& digits) {
    std::string field;
    for (char digit : digits) {
      // True means the field is to insert the character itself, as done here by hand. False means
      // the call has either rewritten the field already or refused the digit, so nothing may be
      // appended.
      if (UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(field, field.size(), 0, std::string(1, digit))) {
        field += digit;
      }
    }
    return field;
  }
};

// A separator appears as soon as its group is full: 1555123 already ends in "123-". The last ten
// digits fill the 3-3-4 groups and the one to three before them are the country code, so
// 441555123456 splits into 44, 155, 512 and 3456. A fourteenth digit leaves the field as the
// thirteenth left it.
TEST_F(PromoConfigTest, ThePhoneFieldFillsThePatternFromTheLeftAndKeepsItsTextPastThirteenDigits) {
  struct Case {
    const char* digits;
    const char* field;
  };
  const Case cases[] = {
      {"1", "+1 ("},
      {"1555", "+1 (555) "},
      {"1555123", "+1 (555) 123-"},
      {"15551234567", "+1 (555) 123-4567"},
      {"441555123456", "+44 (155) 512-3456"},
      {"3531555123456", "+353 (155) 512-3456"},
      {"35315551234567", "+353 (155) 512-3456"},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.digits), c.field) << c.digits;

  // A deletion is let through unformatted; the next digit formats the whole field again.
  std::string field = "+1 (555) 123-";
  // Position 12 with length 1 is the trailing dash. The assignment below plays the field's part
  // and removes it, before a 4 is typed at the new end.
  EXPECT_TRUE(UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(field, 12, 1, ""));
  EXPECT_EQ(field, "+1 (555) 123-") << "the field removes the character itself";
  field = "+1 (555) 123";
  EXPECT_FALSE(UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(field, 12, 0, "4"));
  EXPECT_EQ(field, "+1 (555) 123-4");
  // Pasted text of the allowed characters is formatted; anything else is refused.
  field = "";
  EXPECT_FALSE(UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(field, 0, 0, "+1 (555) 987-6543"));
  EXPECT_EQ(field, "+1 (555) 987-6543");
  // One character outside the allowed set refuses the whole insertion, even beside a good digit as
  // in "5." and "#1". The last entry is the UTF-8 form of the Arabic-Indic digit one, so only
  // ASCII digits count. The result is false for formatted text too; only the unchanged field shows
  // a refusal.
  for (const char* refused : {"a", "5.", "#1", "\xd9\xa1"}) {
    std::string unchanged = "+1 (";
    EXPECT_FALSE(UIAlertViewDelegateImpl::textFieldShouldChangeCharactersInRange(unchanged, 4, 0, refused)) << refused;
    EXPECT_EQ(unchanged, "+1 (") << refused;
  }
}

TEST_F(PromoConfigTest, OkIsEnabledForOneAtSignBeforeOneDotAndForElevenToThirteenDigits) {
  struct Case {
    int tag;
    const char* text;
    bool enabled;
  };
  const Case cases[] = {
      {1, "a@b.com", true},         {1, "first.last@mail.com", true}, {1, "A@B.C", true},
      {1, "@b.com", false},         {1, "a@b@c.com", false},          {1, "a@mail.co.uk", false},
      {1, "a@.com", false},         {1, "a@com.", false},             {1, "a@com", false},
      {1, "", false},               {1, "a.b.com", false},
      {2, "+1 (555) 123-4567", true}, {2, "1555123456", false},       {2, "3531555123456", true},
      {2, "35315551234567", false},  {2, "+44 (155) 512-3456", true},
      {7, "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UIAlertViewDelegateImpl::alertViewShouldEnableFirstOtherButton(c.tag, c.text), c.enabled) << c.tag << " " << c.text;
  }
  // Everything but digits is dropped, and a letter in the middle does not end the scan: the 3
  // after the "a" is kept.
  EXPECT_EQ(UIAlertViewDelegateImpl::formatNumber("+1 (555) 12a3"), "1555123");
  EXPECT_EQ(UIAlertViewDelegateImpl::formatNumber("none"), "");
}

TEST_F(PromoConfigTest, AConfirmedContactIsStoredAsTypedOrAsItsDigitsAndACancelStoresNothing) {
  Preferences* prefs = (new Preferences())->init();
  int submitted = 0;
  UIAlertViewDelegateImpl entry([&submitted] { ++submitted; });
  // Button index 0 is the cancel and 1 the confirmation. Only the latter stores the text and runs
  // the callback, hence a count of two after the two confirmations below.
  entry.alertViewDidDismissWithButtonIndex(UIAlertViewDelegateImpl::kEmailTag, 0, "Me@Example.com");
  EXPECT_EQ(submitted, 0) << "cancel keeps the popup";
  EXPECT_EQ(stored(PREFS_PROMO_NOTIFY_EMAIL), "null");
  entry.alertViewDidDismissWithButtonIndex(UIAlertViewDelegateImpl::kEmailTag, 1, "Me@Example.com");
  EXPECT_EQ(stored(PREFS_PROMO_NOTIFY_EMAIL), "Me@Example.com");
  // The phone is stored as a plus sign and its digits, without the spaces, brackets and dash of
  // the pattern, while the email keeps its capitals.
  entry.alertViewDidDismissWithButtonIndex(UIAlertViewDelegateImpl::kPhoneTag, 1, "+44 (155) 512-3456");
  EXPECT_EQ(stored(PREFS_PROMO_NOTIFY_PHONE), "+441555123456");
  EXPECT_EQ(submitted, 2);
  // An empty text or an unknown kind stores nothing.
  PromoConfig::instance()->storeContact(PromoConfig::kContactEmail, QvString::createWithStdString(""));
  PromoConfig::instance()->storeContact(5, QvString::createWithStdString("x@y.z"));
  PromoConfig::instance()->storeContact(PromoConfig::kContactPhone, nullptr);
  EXPECT_EQ(stored(PREFS_PROMO_NOTIFY_EMAIL), "Me@Example.com");
  EXPECT_EQ(stored(PREFS_PROMO_NOTIFY_PHONE), "+441555123456");
  EXPECT_FALSE(PromoConfig::instance()->hasOrder());
  prefs->setInt(4, PREFS_PROMO_ORDER_ID, false);
  EXPECT_TRUE(PromoConfig::instance()->hasOrder());
  EXPECT_EQ(PromoConfig::instance()->getOrderId(), 4);
  // An order id alone does not bring an app id; that one is still null here.
  EXPECT_EQ(PromoConfig::instance()->getAppId(), nullptr);
  qvClear(prefs);
}

TEST_F(PromoConfigTest, TheReleaseTextsCountWholeDaysAndAtLeastOneToGo) {
  // The table's texts with their numbers, as the game's own table has them. The clock stands
  // still at the fixture's time.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings locales=\"en\">\n";
  // Entries are found by their position in the file, so the filler texts carry their own index and
  // a result such as "Text 458" names the entry that was picked. The table has to be written
  // before launch() for the game to read it.
  for (int entry = 0; entry <= 530; ++entry) {
    const std::string words = entry == 455 ? "In %d days" : entry == 484 ? "Only %d days to go!" : "Text " + std::to_string(entry);
    xml += "<s><en>" + words + "</en></s>\n";
  }
  ASSERT_TRUE(Platform::writeFileAtomically(bundleDir.file("strings.xml"), xml + "</strings>\n"));
  ASSERT_NE(launch(), nullptr);
  PromoConfig* promo = PromoConfig::instance();
  // The cases are offsets from this instant, so it has to be the one at which the fixture's clock
  // stands.
  const double now = isoSeconds("2024-05-01T12:00:00Z");
  struct Case {
    double releaseDate;
    const char* badge;
    const char* days;
  };
  // Days are whole multiples of 86400 seconds, rounded down. 86300 seconds ahead is day 0 and
  // gives entry 457, 86500 is day 1 and gives 456, and 2 * 86400 + 100 is the first case to put a
  // number in the badge. The share text uses the same count but never goes below 1, even once the
  // date has passed.
  const Case cases[] = {
      {0, "Text 458", "Only 1 days to go!"},  // this edition: no release date
      {now - 100, "Text 458", "Only 1 days to go!"},
      {now + 100, "Text 457", "Only 1 days to go!"},
      {now + 86300, "Text 457", "Only 1 days to go!"},
      {now + 86500, "Text 456", "Only 1 days to go!"},
      {now + 2 * 86400 + 100, "In 2 days", "Only 2 days to go!"},
      {now + 30 * 86400 + 100, "In 30 days", "Only 30 days to go!"},
  };
  for (const Case& c : cases) {
    promo->setReleaseDate(c.releaseDate);
    EXPECT_EQ(text(promo->getReleaseBadgeText()), c.badge) << c.releaseDate - now;
    EXPECT_EQ(text(promo->getShareTextDays()), c.days) << c.releaseDate - now;
  }
  // The last case's date, 30 days ahead, is still set: this text does not depend on it.
  EXPECT_EQ(text(promo->getShareTextReleased()), "Text 483");
}

TEST_F(PromoConfigTest, TheShareSheetCallsBackOnlyForACompletedShare) {
  std::vector<std::string> completed;
  // The callback holds a reference to the local list, and the checks right after each call rely on
  // it having run before shareText returns.
  const auto share = [&] {
    PromoConfig::instance()->shareText(10, 20, QvString::createWithStdString("Come and see"),
                                       [&](const std::string& activity) { completed.push_back(activity); });
  };
  ASSERT_TRUE(Platform::hasShareSheet());
  // The answer must be queued before the sheet is opened; false stands for a sheet closed without
  // sharing.
  Platform::queueShareAnswer(false);
  share();
  EXPECT_TRUE(completed.empty());
  Platform::queueShareAnswer(true);
  share();
  EXPECT_EQ(completed, std::vector<std::string>{"mail"});
  Platform::clearAlertAnswers();
}

}  // namespace
