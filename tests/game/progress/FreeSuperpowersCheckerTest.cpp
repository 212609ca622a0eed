// The free power-up gift from the push tag: the pending record written and signed, and who joins
// the periodical updates.
#include <gtest/gtest.h>

#include <string>

#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/FreeSuperpowersChecker.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/PeriodicalUpdateDispatcher.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvString.h"
#include "tests/game/GameTestSupport.h"

namespace {

class FreeSuperpowersCheckerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }
  void TearDown() override {
    // The banner settings source is static, so a test's replacement has to be taken out again
    // before the next test.
    ProgressPrefs::setBannerSettingsSource(nullptr);
    GameTest::TearDown();
  }
  static QvArray<QvString>* piecesOf(const std::string& tag) {
    return QvString::createWithStdString(tag)->componentsSeparatedByString(U";"_qs);
  }
  std::string text(QvString* key) const {
    QvString* value = prefs()->getString(key);
    return value ? value->toStdString() : "(none)";
  }
  static bool registered() {
    PeriodicalUpdateDispatcher* dispatcher = PeriodicalUpdateDispatcher::instance();
    for (QvObject* delegate : *dispatcher->delegates) {
      if (delegate == FreeSuperpowersChecker::instance()) return true;
    }
    return false;
  }
};

TEST_F(FreeSuperpowersCheckerTest, AGiftTagBecomesTheSignedPendingRecord) {
  struct Case {
    const char* tag;
    int32_t amount;
    const char* header;
    const char* body;
    bool written;
  };
  // The pieces after the first are amount, title and body. A missing or empty amount means no
  // gift, and nothing is touched; "abc" reads as 0 and is still written. A missing title or body
  // leaves the older text in place, so "x;5" pairs the new amount 5 with the old title and body.
  const Case cases[] = {
      {"x;5;Title;Body", 5, "Title", "Body", true},
      {"x;5", 5, "Old title", "Old body", true},
      {"x;;Title", 9, "Old title", "Old body", false},
      {"x;abc;Title", 0, "Title", "Old body", true},
      {"x", 9, "Old title", "Old body", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    prefs()->setInt(9, PREFS_FREE_SP_PENDING_AMOUNT, false);
    prefs()->setString(U"Old title"_qs, PREFS_FREE_SP_PENDING_HEADER, false);
    prefs()->setString(U"Old body"_qs, PREFS_FREE_SP_PENDING_BODY, false);
    // A marker in place of a signature: finding it afterwards shows that storeGift left the record
    // alone.
    prefs()->setString(U"unsigned"_qs, PREFS_FREE_SP_HASH, false);
    FreeSuperpowersChecker::storeGift(piecesOf(c.tag));
    EXPECT_EQ(prefs()->getInt(PREFS_FREE_SP_PENDING_AMOUNT), c.amount);
    EXPECT_EQ(text(PREFS_FREE_SP_PENDING_HEADER), c.header);
    EXPECT_EQ(text(PREFS_FREE_SP_PENDING_BODY), c.body);
    // The expected signature is built after storeGift has run, from the stored record, so signing
    // before the values were written would show as a mismatch.
    EXPECT_EQ(text(PREFS_FREE_SP_HASH),
              c.written ? FreeSuperpowersChecker::buildPendingSignature()->toStdString() : "unsigned");
  }
  // Null pieces are accepted and must not crash.
  FreeSuperpowersChecker::storeGift(nullptr);
}

// A user behind the age gate never has the checker; an unrestricted one has it once.
TEST_F(FreeSuperpowersCheckerTest, OnlyAnUnrestrictedUserIsChecked) {
  // A popup setting together with a popup not yet shown makes the user restricted; setCoppaShown
  // below lifts that without changing the source.
  ProgressPrefs::setBannerSettingsSource([] {
    ProgressPrefs::BannerSettings settings;
    settings.hasCoppaPopupSetting = true;
    return settings;
  });
  ASSERT_FALSE(ProgressPrefs::isUnrestrictedUser());
  // The check is that the call changes nothing, whatever the launch left in the list.
  const bool before = registered();
  FreeSuperpowersChecker::registerForUnrestrictedUser();
  EXPECT_EQ(registered(), before);
  ProgressPrefs::setCoppaShown(true);
  ASSERT_TRUE(ProgressPrefs::isUnrestrictedUser());
  FreeSuperpowersChecker::registerForUnrestrictedUser();
  // Registering again must not add a second entry, which the count below would show as 2.
  FreeSuperpowersChecker::registerForUnrestrictedUser();
  EXPECT_TRUE(registered());
  int count = 0;
  for (QvObject* delegate : *PeriodicalUpdateDispatcher::instance()->delegates) {
    count += delegate == FreeSuperpowersChecker::instance() ? 1 : 0;
  }
  EXPECT_EQ(count, 1);
}

}  // namespace
