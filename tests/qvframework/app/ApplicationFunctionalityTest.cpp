/*
 * Runs the application services (alerts, links, share sheet, sibling applications, gift tags,
 * notifications) against a simulated platform. Tests script the user's answers beforehand, then
 * compare the delegate's recorded calls and the platform's log lines. Alerts are answered later,
 * when runMainThread() runs the waiting work, while the share sheet is answered inside the call
 * that shows it. System version, device kind, openable schemes and bundle values are process-wide,
 * so a changed one has to be put back, by the test or by TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/Pasteboards.h"
#include "platform/Paths.h"
#include "platform/PushCampaignClient.h"
#include "platform/RemoteNotifications.h"
#include "platform/Sheets.h"
#include "platform/UrlOpener.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/qvframework/app/ServiceTestSupport.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace AF = QvNative::ApplicationFunctionality;

namespace {

// Spells out a null string, so that a failed comparison shows it instead of crashing.
std::string text(const QvString* s) { return s ? s->toStdString() : "(null)"; }

// Copies the strings into a plain vector that the gmock matchers can compare; the array must not
// be null.
std::vector<std::string> texts(QvArray<QvString>* array) {
  std::vector<std::string> out;
  for (QvString* s : *array) out.push_back(text(s));
  return out;
}

// Writes down every call it gets.
class RecordingDelegate : public AF::SystemPopupDelegate {
 public:
  // The parameter hides the helper of the same name, hence ::text.
  void onTextEntered(QvString* text) override { calls.push_back("text " + ::text(text)); }
  void onButtonClicked(int32_t button) override { calls.push_back("button " + std::to_string(button)); }
  // Gets the field's text before the change and the piece to be put in, not the resulting text.
  bool shouldChangeText(QvString* current, QvString* replacement) override {
    calls.push_back("filter " + text(current) + "|" + text(replacement));
    return customAnswer;
  }
  std::vector<std::string> calls;
  // What shouldChangeText answers; false until a test sets it.
  bool customAnswer = false;
};

class ApplicationFunctionalityTest : public ServiceTest {
 protected:
  // Alerts are hidden first because one still showing would point at the delegate, which dies with
  // the fixture. Version 9.0 and the phone are what tests here rely on without setting them, such
  // as the product sheet of the store links.
  void TearDown() override {
    AlertPresenter::hideAllAlerts();
    Platform::setSystemVersion("9.0");
    Platform::setDeviceKind(Platform::DeviceKind::Phone);
    ServiceTest::TearDown();
  }

  RecordingDelegate delegate;
};

// The answer is the button's index. OK is 1 and reports 1; the 5 in the table matches no button
// and reports 0, the same as cancel.
TEST_F(ApplicationFunctionalityTest, ButtonAlertsReportOkAsOneAndEverythingElseAsZero) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"1", {"button 1"}}, {"0", {"button 0"}}, {"5", {"button 0"}}};
  for (const auto& [answer, calls] : cases) {
    delegate.calls.clear();
    Platform::queueAlertAnswer(answer);
    AlertPresenter::create()->showOKCancelWithTitle(U"Quit?"_qs, U"Really"_qs, U"Yes"_qs, U"No"_qs, &delegate);
    QvAutoreleasePool::drainAndRelease();  // the list of shown alerts keeps the presenter
    EXPECT_THAT(delegate.calls, IsEmpty()) << "answered inside the call that showed it";
    EXPECT_EQ(AlertPresenter::shownCount(), 1);
    runMainThread();
    EXPECT_EQ(delegate.calls, calls) << answer;
    EXPECT_EQ(AlertPresenter::shownCount(), 0);
  }
  // A one-button alert has only the cancel position.
  delegate.calls.clear();
  Platform::queueAlertAnswer("0");
  AlertPresenter::create()->showPopupWithTitle(U"Hi"_qs, U"There"_qs, &delegate);
  runMainThread();
  EXPECT_THAT(delegate.calls, ElementsAre("button 0"));
  // showPopup has no delegate at all.
  AF::showPopup(U"Hi"_qs, U"There"_qs);
  runMainThread();
  EXPECT_TRUE(wasLogged("alert \"Hi\" cancelled: no answer was scripted"));
}

// A text alert reports through onTextEntered however it is closed, so a delegate cannot tell
// cancel from an empty entry.
TEST_F(ApplicationFunctionalityTest, TextAlertsReportTheTextAndNeverAButton) {
  Platform::queueAlertAnswer("Chompel");
  AF::showTextInputWithHint(U"Name"_qs, U"Who are you?"_qs, U"your name"_qs, &delegate);
  runMainThread();
  // Cancelled: the field's text, empty.
  AF::showTextInput(U"Name"_qs, U"Who are you?"_qs, &delegate);
  runMainThread();
  EXPECT_THAT(delegate.calls, ElementsAre("text Chompel", "text "));
  // A second close of the same alert reaches nobody.
  AlertPresenter* presenter = AlertPresenter::create();
  presenter->showTextInputWithTitle(U"T"_qs, U"D"_qs, &delegate);
  // Closed by hand here, without the main thread. The first call accounts for the third "text "
  // below; the second adds nothing.
  presenter->alertViewClickedButtonAtIndex(0);
  presenter->alertViewClickedButtonAtIndex(0);
  runMainThread();
  EXPECT_THAT(delegate.calls, ElementsAre("text Chompel", "text ", "text "));
}

TEST_F(ApplicationFunctionalityTest, HidingAlertsTellsNoDelegate) {
  AlertPresenter::hideAllAlerts();  // none shown: nothing happens
  Platform::queueAlertAnswer("1");
  AlertPresenter::create()->showOKCancelWithTitle(U"A"_qs, U"B"_qs, U"OK"_qs, U"Cancel"_qs, &delegate);
  AF::showTextInput(U"C"_qs, U"D"_qs, &delegate);
  // An alert counts as shown from the show call on, before the main thread has brought it up.
  EXPECT_EQ(AlertPresenter::shownCount(), 2);
  AlertPresenter::hideAllAlerts();
  EXPECT_EQ(AlertPresenter::shownCount(), 0);
  // Had hiding left the presentations queued, they would come up here and use the answer "1".
  runMainThread();
  EXPECT_THAT(delegate.calls, IsEmpty());
  // The hidden alerts never came up, so the scripted answer waits for the next one.
  AlertPresenter::create()->showOKCancelWithTitle(U"E"_qs, U"F"_qs, U"OK"_qs, U"Cancel"_qs, &delegate);
  runMainThread();
  EXPECT_THAT(delegate.calls, ElementsAre("button 1"));
}

// The filter says whether a change to the field is let in: first by length and character set,
// then, with useCustomCheck, by the delegate instead.
TEST_F(ApplicationFunctionalityTest, TheTypingFilter) {
  struct Case {
    // 0 sets no limit: the first row goes from 8 to 12 characters and is accepted.
    int32_t maxLength;
    const char32_t* allowed;  // null: any character
    const char32_t* current;
    // Start and length of the part being replaced: {4, 1} in "abcde" selects the "e", {4, 0} in
    // "abcd" is the cursor at the end.
    QvRange range;
    const char32_t* replacement;
    bool accepted;
  };
  // With a limit of 5, "abcd" plus "e" makes 5 and passes, while "abcd" plus "ef" makes 6 and is
  // refused. Replacing the "e" of "abcde" would leave 5, yet it is refused because the field is
  // already full.
  const Case cases[] = {
      {0, nullptr, U"anything", {8, 0}, U"goes", true},
      // A full field takes nothing more, even over a selection.
      {5, U"abcdefgh", U"abcde", {4, 1}, U"f", false},
      {5, U"abcdefgh", U"abcd", {4, 0}, U"e", true},
      {5, U"abcdefgh", U"abcd", {4, 0}, U"ef", false},
      // The limit holds without a character set too.
      {3, nullptr, U"abc", {3, 0}, U"d", false},
      {3, nullptr, U"ab", {2, 0}, U"c", true},
      {0, U"0123456789", U"", {0, 0}, U"12", true},
      {0, U"0123456789", U"1", {1, 0}, U"a", false},
      // A paste is checked character by character: one allowed character is not enough.
      {0, U"0123456789", U"", {0, 0}, U"1a2", false},
      {0, U"0123456789", U"12", {1, 1}, U"", true},  // deleting
  };
  for (const Case& c : cases) {
    AlertPresenter* presenter = AlertPresenter::create();
    presenter->showTextInputWithTitle(U"T"_qs, U"D"_qs, &delegate);
    // The starting text goes in before the limit and the character set are applied, so neither can
    // interfere with the setup.
    presenter->pasteIntoField(QvString::createWithUtf32(c.current, -1));
    ASSERT_EQ(text(presenter->fieldText()), text(QvString::createWithUtf32(c.current, -1)));
    presenter->maxLength = c.maxLength;
    if (c.allowed) qvAssign(presenter->allowedCharacters, QvString::createWithUtf32(c.allowed, -1));
    EXPECT_EQ(presenter->textFieldShouldChangeCharacters(c.range, QvString::createWithUtf32(c.replacement, -1)),
              c.accepted)
        << text(QvString::createWithUtf32(c.current, -1)) << " + " << text(QvString::createWithUtf32(c.replacement, -1));
  }
  // The built-in checks do not consult the delegate, and no alert was closed, since the main
  // thread has not run.
  EXPECT_THAT(delegate.calls, IsEmpty());

  // The custom check decides alone, and only with a delegate.
  AlertPresenter* presenter = AlertPresenter::create();
  presenter->showTextInputWithTitle(U"T"_qs, U"D"_qs, &delegate);
  presenter->pasteIntoField(U"ab"_qs);
  presenter->useCustomCheck = true;
  // Neither a limit nor a character set is in force, so the refusal comes from the delegate's
  // false.
  EXPECT_FALSE(presenter->textFieldShouldChangeCharacters({2, 0}, U"c"_qs));
  delegate.customAnswer = true;
  // "ab" is already longer than 1, yet the change passes: the limit is not looked at once the
  // custom check is on.
  presenter->maxLength = 1;
  EXPECT_TRUE(presenter->textFieldShouldChangeCharacters({2, 0}, U"c"_qs));
  EXPECT_THAT(delegate.calls, ElementsAre("filter ab|c", "filter ab|c"));
  presenter->delegate = nullptr;
  // With nobody to ask, the custom check refuses.
  EXPECT_FALSE(presenter->textFieldShouldChangeCharacters({2, 0}, U"c"_qs));
}

// Each alert takes the next answer in the queue, so the first gets "12ab" and the second "1234".
// The answer is let in or refused as a whole: "12ab" leaves the field empty rather than holding
// "12".
TEST_F(ApplicationFunctionalityTest, AScriptedAnswerIsTypedThroughTheFilter) {
  AlertPresenter* presenter = AlertPresenter::create();
  // The character set must be in place before the main thread types the answer.
  qvAssign(presenter->allowedCharacters, U"0123456789"_qs);
  Platform::queueAlertAnswer("12ab");
  presenter->showTextInputWithTitle(U"Code"_qs, U"Digits"_qs, &delegate);
  Platform::queueAlertAnswer("1234");
  AlertPresenter* second = AlertPresenter::create();
  qvAssign(second->allowedCharacters, U"0123456789"_qs);
  second->showTextInputWithTitle(U"Code"_qs, U"Digits"_qs, &delegate);
  runMainThread();
  EXPECT_THAT(delegate.calls, ElementsAre("text ", "text 1234"));
}

TEST_F(ApplicationFunctionalityTest, VersionForms) {
  struct Case {
    const char* build;
    bool withBuild;
    const char* version;
  };
  // The build is added in parentheses on request, except for the exact text "Unversioned
  // directory"; the comparison is case-sensitive, so the lower-case spelling is shown like an
  // ordinary build.
  const Case cases[] = {{"345", true, "2.1 (345)"},
                        {"345", false, "2.1"},
                        {"", true, "2.1"},
                        {"Unversioned directory", true, "2.1"},
                        {"unversioned directory", true, "2.1 (unversioned directory)"}};
  // Both values are kept and written back at the end, as the bundle information outlives the test.
  // The checks between are EXPECT, which do not return early and skip the restore.
  const std::string shortVersion = Platform::bundleInfoValue(Platform::kBundleShortVersionKey);
  const std::string build = Platform::bundleInfoValue(Platform::kBundleVersionKey);
  Platform::setBundleInfoValue(Platform::kBundleShortVersionKey, "2.1");
  for (const Case& c : cases) {
    Platform::setBundleInfoValue(Platform::kBundleVersionKey, c.build);
    EXPECT_EQ(text(AF::getAppVersion(c.withBuild)), c.version) << c.build;
  }
  EXPECT_EQ(text(QvNative::getAppShortVersion()), "2.1");
  Platform::setBundleInfoValue(Platform::kBundleShortVersionKey, shortVersion);
  Platform::setBundleInfoValue(Platform::kBundleVersionKey, build);
}

// In "lk:app:123456" the part after the prefix is the product's id, handed to the sheet or put
// into the web address.
TEST_F(ApplicationFunctionalityTest, StoreLinksOpenTheProductSheetWithoutTheUrlOpener) {
  EXPECT_TRUE(AF::openUrl(U"lk:app:123456"_qs));
  EXPECT_THAT(logged, ElementsAre("store product sheet for 123456"));
  EXPECT_FALSE(AF::openAppStoreProduct(nullptr));
  // Without a product sheet the store's web page opens.
  Platform::setSystemVersion("5.1");
  EXPECT_TRUE(AF::openUrl(U"lk:app:42"_qs));
  // The complete log is compared, so the call with a null id above wrote nothing to it.
  EXPECT_THAT(logged, ElementsAre("store product sheet for 123456", "open https://apps.example.com/app/id42"));
  EXPECT_FALSE(AF::openUrl(nullptr));
}

TEST_F(ApplicationFunctionalityTest, SocialLinksOpenInTheirOwnApplicationsWhenInstalled) {
  // Kept to be restored below, since the scheme list is shared by the whole process.
  const auto schemes = Platform::openableSchemes();
  EXPECT_TRUE(AF::openUrl(U"https://www.facebook.com/krel2"_qs));
  // No application takes the scheme: the call returns false, and the failure is logged.
  EXPECT_FALSE(AF::openUrl(U"fb://profile/krel2"_qs));
  Platform::setOpenableSchemes({"https", "fb", "twitter"});
  EXPECT_TRUE(AF::openUrl(U"https://www.facebook.com/krel2/photos"_qs));
  EXPECT_TRUE(AF::openUrl(U"https://twitter.com/krel2game/status/7?s=1"_qs));
  EXPECT_TRUE(AF::openUrl(U"https://example.com/"_qs));
  Platform::setOpenableSchemes(schemes);
  EXPECT_THAT(logged, ElementsAre("open https://www.facebook.com/krel2", "no application opens fb://profile/krel2",
                                  "open fb://profile/krel2/photos", "open twitter://user?screen_name=krel2game",
                                  "open https://example.com/"));
}

TEST_F(ApplicationFunctionalityTest, TheShareSheetSitsInAPopoverOnTablets) {
  EXPECT_TRUE(AF::isShareSheetAvailable());
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(640, 960);
  screen.setScreenSize(640, 960);
  AF::showShareSheet(U"Play!"_qs, U"https://example.com/g"_qs, 100, 200, 50, 60);
  Platform::setDeviceKind(Platform::DeviceKind::Tablet);
  // The 640 x 960 design is scaled by 2048 / 960 = 2.133 here, the smaller of the two ratios. A y
  // of 200 becomes 426.667 on the screen, and the popover sits at half of that, 213.333. The 50 x
  // 60 size is passed on unscaled.
  screen.setScreenSize(1536, 2048);
  AF::showShareSheet(U"Play!"_qs, U"https://example.com/g"_qs, 100, 200, 50, 60);
  // With no answer scripted both sheets count as cancelled; on the phone the given position does
  // not show up in the log.
  EXPECT_THAT(logged, ElementsAre("share \"Play!\" https://example.com/g", "alert \"Share\" cancelled: no answer was scripted",
                                  "share \"Play!\" https://example.com/g in a popover at 146.667,213.333 50x60",
                                  "alert \"Share\" cancelled: no answer was scripted"));
  Platform::setSystemVersion("5.1");
  EXPECT_FALSE(AF::isShareSheetAvailable());
}

// The sheet offers mail or cancel: sent, a new message holds the text and the address, encoded so
// that neither can add fields of its own to the message.
TEST_F(ApplicationFunctionalityTest, TheShareSheetSendsByMailOrIsDismissed) {
  // true picks mail, false dismisses the sheet; showShareSheet returns the same value.
  Platform::queueShareAnswer(true);
  // The & of the text must arrive as %26 and the ? as %3F; unescaped, the & would end the body and
  // start another field of the mailto address.
  EXPECT_TRUE(AF::showShareSheet(U"Watch & play: ?body=x"_qs, U"https://example.com/e?id=1"_qs, 0, 0, 1, 1));
  Platform::queueShareAnswer(false);
  EXPECT_FALSE(AF::showShareSheet(U"Play!"_qs, U"https://example.com/g"_qs, 0, 0, 1, 1));
  // This function answers in place of the queue and sees the sheet's contents: text and address
  // stand on separate lines there, but are joined by an encoded space in the mail.
  Platform::setAlertBox([](const Platform::Alert& sheet) -> std::optional<int32_t> {
    EXPECT_EQ(sheet.message, "Hi\nhttps://example.com/h");
    return Platform::kShareMailButton;
  });
  EXPECT_TRUE(AF::showShareSheet(U"Hi"_qs, U"https://example.com/h"_qs, 0, 0, 1, 1));
  // An empty function removes the handler, so later alerts do not reach this lambda.
  Platform::setAlertBox({});
  EXPECT_THAT(logged, Contains("open mailto:?body=Watch%20%26%20play%3A%20%3Fbody%3Dx%20https%3A%2F%2Fexample.com%2Fe%3Fid%3D1"));
  EXPECT_THAT(logged, Contains("open mailto:?body=Hi%20https%3A%2F%2Fexample.com%2Fh"));
  // Three sheets were shown and the dismissed one opened no message.
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [](const std::string& line) { return line.rfind("open mailto:", 0) == 0; }), 2);
}

// An application counts as installed when a pasteboard named com.qvstudio. plus its name exists,
// or when its scheme can be opened. The pasteboard's text, if there is one, follows the name in
// the result.
TEST_F(ApplicationFunctionalityTest, InstalledSiblingsComeFromPasteboardsAndSchemes) {
  namespace P = Platform::Pasteboards;
  ASSERT_TRUE(P::setString("com.qvstudio.pebble_pals", "3"));
  ASSERT_TRUE(P::create("com.qvstudio.cloud_hop"));
  // The value contains the separator itself; it has to come through whole, as gear_garden:a:b.
  ASSERT_TRUE(P::setString("com.qvstudio.gear_garden", "a:b"));
  ASSERT_TRUE(P::create("com.qvstudio.krel2_paid"));
  const auto schemes = Platform::openableSchemes();
  // Schemes are the names without underscores: tinytinkers reports tiny_tinkers.
  Platform::setOpenableSchemes({"tinytinkers", "unknownapp"});

  // The order is the built-in list's, not that of creation: tiny_tinkers, known by its scheme,
  // comes before gear_garden. An empty list of candidates asks for the same built-in list as null.
  EXPECT_THAT(texts(AF::getInstalledSiblingApps(nullptr)),
              ElementsAre("pebble_pals:3", "cloud_hop", "tiny_tinkers", "gear_garden:a:b", "krel2_paid"));
  EXPECT_THAT(texts(AF::getInstalledSiblingApps(QvArray<QvString>::create())),
              ElementsAre("pebble_pals:3", "cloud_hop", "tiny_tinkers", "gear_garden:a:b", "krel2_paid"));
  // This form writes the = even when there is no value.
  EXPECT_THAT(texts(AF::getInstalledSiblingAppsString(nullptr)),
              ElementsAre("pebble_pals=3", "cloud_hop=", "tiny_tinkers=", "gear_garden=a:b", "krel2_paid="));

  QvArray<QvString>* candidates = QvArray<QvString>::create();
  for (QvString* name : {U"unknown_app"_qs, U"cloud_hop"_qs, U"moon_muncher"_qs}) candidates->addObject(name);
  // unknown_app is found by its scheme, cloud_hop by its pasteboard, and moon_muncher by neither.
  // krel2_paid is reported although it was not a candidate.
  EXPECT_THAT(texts(AF::getInstalledSiblingApps(candidates)), ElementsAre("unknown_app", "cloud_hop", "krel2_paid"));
  Platform::setOpenableSchemes(schemes);
}

// getGiftTags() returns one long-lived array at once and asks the service in the background. The
// answer is split at the semicolons and replaces the contents when the main thread next runs, so
// callers on that thread do not see the array change under them.
TEST_F(ApplicationFunctionalityTest, GiftTagsChangeOnlyOnTheMainThread) {
  Platform::PushCampaignClient& client = Platform::PushCampaignClient::instance();
  const std::string user = text(QvNative::getDeviceUUID());
  client.setUserTag(user, "gift", "power;3;Header;Body", "string");
  QvArray<QvString>* tags = AF::getGiftTags();
  ASSERT_NE(tags, nullptr);
  // Clearing after the request is no race, as the answer waits for runMainThread().
  tags->removeAllObjects();  // left by an earlier test of this process
  // The answer has arrived by the end of this wait but is not applied yet, which is what the count
  // of 0 shows.
  client.waitUntilAnswered();
  EXPECT_EQ(tags->count(), 0) << "the answer changed the tags off the main thread";
  runMainThread();
  EXPECT_THAT(texts(tags), ElementsAre("power", "3", "Header", "Body"));

  // The tag was emptied on the service: the next answer holds no pieces.
  EXPECT_EQ(AF::getGiftTags(), tags);
  client.waitUntilAnswered();
  runMainThread();
  EXPECT_EQ(tags->count(), 0);

  // An answer without a value keeps the pieces.
  client.setUserTag(user, "gift", "a;b", "string");
  AF::getGiftTags();
  client.waitUntilAnswered();
  runMainThread();
  TempDir otherDevice;
  // A new keychain folder together with a forgotten device id makes this look like another device,
  // whose user has no gift tag. That is how an answer without a value comes about.
  Platform::setKeychainDirectory(otherDevice.path());
  QvNative::forgetCachedDeviceInfo();
  AF::getGiftTags();
  client.waitUntilAnswered();
  runMainThread();
  EXPECT_THAT(texts(tags), ElementsAre("a", "b"));
  EXPECT_TRUE(wasLogged("push campaigns: the gift tag came without a value"));

  // Systems before the service existed never ask.
  Platform::setSystemVersion("4.3");
  AF::getGiftTags();
  client.waitUntilAnswered();
  // An answer would be waiting here for the main thread.
  EXPECT_EQ(QvF::MainThread::pendingCount(), 0u);
}

TEST_F(ApplicationFunctionalityTest, NotificationsCachesAndThePendingLaunch) {
  Platform::setSystemVersion("7.1");
  AF::registerForRemoteNotifications();
  // Asserted, because the following lines dereference the registration.
  ASSERT_TRUE(Platform::lastNotificationRegistration());
  EXPECT_EQ(Platform::lastNotificationRegistration()->types, 7);
  EXPECT_FALSE(Platform::lastNotificationRegistration()->throughSettings);
  Platform::setSystemVersion("9.0");
  AF::registerForRemoteNotifications();
  EXPECT_TRUE(Platform::lastNotificationRegistration()->throughSettings);

  // The directory ends in a slash, so a file name can be appended directly.
  EXPECT_EQ(text(AF::getCachesDirectory()), dataDir.path() + "/caches/");
  EXPECT_EQ(text(AF::getCachesPath(U"feed.xml"_qs)), dataDir.path() + "/caches/feed.xml");

  AF::setPendingLocalNotification(7);
  // false looks at the pending notification and true takes it: 7, 7, then 0, which means none is
  // pending.
  EXPECT_EQ(AF::getPendingLocalNotification(false), 7);
  EXPECT_EQ(AF::getPendingLocalNotification(true), 7);
  EXPECT_EQ(AF::getPendingLocalNotification(false), 0);
  AF::setPendingLocalNotification(9);
  AF::clearPendingLocalNotification();
  EXPECT_EQ(AF::getPendingLocalNotification(false), 0);
}

}  // namespace
