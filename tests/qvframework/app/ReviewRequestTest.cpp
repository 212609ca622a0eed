#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"
#include "qvframework/app/ReviewRequest.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/qvframework/app/ServiceTestSupport.h"

using ::testing::ElementsAre;

namespace {

std::string text(const QvString* s) { return s ? s->toStdString() : "(null)"; }

class ReviewRequestTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    shortVersion = Platform::bundleInfoValue(Platform::kBundleShortVersionKey);
    prefs = new Preferences();
    prefs->init();
  }
  void TearDown() override {
    qvClear(prefs);
    Platform::setBundleInfoValue(Platform::kBundleShortVersionKey, shortVersion);
    Platform::setSystemVersion("9.0");
    ServiceTest::TearDown();
  }

  // How many calls of maybeShow, at most limit, until it first says yes (limit + 1: never).
  static int32_t callsUntilDue(int32_t limit) {
    for (int32_t call = 1; call <= limit; ++call) {
      if (ReviewRequest::maybeShow()) return call;
    }
    return limit + 1;
  }

  // Shows the alert, has it answered with the button and returns what the handler got.
  std::vector<int32_t> showAndAnswer(const char* button) {
    std::vector<int32_t> handled;
    if (button) Platform::queueAlertAnswer(button);
    ReviewRequest::show(U"Enjoying it?"_qs, U"Rate us"_qs, U"Later"_qs, U"Rate now"_qs, U"No, thanks"_qs,
                        [&handled](int32_t index) { handled.push_back(index); });
    runMainThread();
    return handled;
  }

  int32_t shownCount() { return prefs->getInt(U"KEY_SHOW_COUNTUP"_qs); }

  Preferences* prefs = nullptr;
  std::string shortVersion;
};

TEST_F(ReviewRequestTest, TheTwentiethOpportunityAfterAnUpdateIsDueAndNoneWhileTheAlertIsUp) {
  ReviewRequest::countLaunch(20);
  EXPECT_EQ(prefs->getInt(U"KEY_REVIEW_COUNTUP"_qs), 20);
  EXPECT_EQ(text(prefs->getString(U"KEY_RATEME_VERSION"_qs)), shortVersion);
  EXPECT_EQ(callsUntilDue(19), 20);
  EXPECT_TRUE(ReviewRequest::maybeShow());
  EXPECT_EQ(shownCount(), 20);

  // While the alert is up nothing is counted.
  ReviewRequest::show(U"T"_qs, U"M"_qs, U"Later"_qs, U"Rate"_qs, U"No"_qs, nullptr);
  EXPECT_FALSE(ReviewRequest::maybeShow());
  EXPECT_EQ(shownCount(), 20);
  runMainThread();  // no answer scripted: cancelled, which is "later"
  EXPECT_EQ(shownCount(), 0);
  // The same version does not reset again.
  ReviewRequest::countLaunch(5);
  EXPECT_EQ(callsUntilDue(30), 20);
}

TEST_F(ReviewRequestTest, EachButtonOfTheAlert) {
  ReviewRequest::countLaunch(3);
  ASSERT_EQ(callsUntilDue(3), 3);

  // Later: the count starts again.
  EXPECT_THAT(showAndAnswer("0"), ElementsAre(0));
  EXPECT_EQ(callsUntilDue(3), 3);
  // No thanks: no more alerts for this version.
  EXPECT_THAT(showAndAnswer("2"), ElementsAre(2));
  EXPECT_EQ(callsUntilDue(10), 11);
  EXPECT_FALSE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) { return l.rfind("open", 0) == 0; }));

  // A new version asks again; rating opens the store's review page and stops the asking.
  Platform::setBundleInfoValue(Platform::kBundleShortVersionKey, "9.9.9");
  ReviewRequest::countLaunch(3);
  EXPECT_FALSE(prefs->getBool(U"KEY_DONT_ASK"_qs));
  EXPECT_EQ(callsUntilDue(3), 3);
  EXPECT_THAT(showAndAnswer("1"), ElementsAre(1));
  EXPECT_TRUE(prefs->getBool(U"KEY_DONT_ASK"_qs));
  EXPECT_TRUE(wasLogged("open appstore://app?id=1000000001"));
  EXPECT_EQ(callsUntilDue(10), 11);

  // Before release 7 the address is the reviews page.
  Platform::setSystemVersion("6.1");
  Platform::setBundleInfoValue(Platform::kBundleShortVersionKey, "9.9.10");
  ReviewRequest::countLaunch(1);
  EXPECT_THAT(showAndAnswer("1"), ElementsAre(1));
  EXPECT_TRUE(wasLogged("open appstore://reviews?id=1000000001"));
}

TEST_F(ReviewRequestTest, ThresholdMinusOneIsDueEveryTimeWithoutCounting) {
  ReviewRequest::countLaunch(-1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ReviewRequest::maybeShow());
  EXPECT_EQ(shownCount(), 0);
  // Later keeps it due at every opportunity.
  showAndAnswer(nullptr);
  EXPECT_TRUE(ReviewRequest::maybeShow());
}

TEST_F(ReviewRequestTest, NothingIsWrittenOutBeforeTheNextSave) {
  const char* const keys[] = {"KEY_DONT_ASK", "KEY_SHOW_COUNTUP", "KEY_REVIEW_COUNTUP", "KEY_RATEME_VERSION"};
  ReviewRequest::countLaunch(20);
  ReviewRequest::maybeShow();
  showAndAnswer("2");
  for (const char* key : keys) EXPECT_FALSE(Platform::UserDefaults::standard().contains(key)) << key;
  prefs->save();
  for (const char* key : keys) EXPECT_TRUE(Platform::UserDefaults::standard().contains(key)) << key;
}

}  // namespace
