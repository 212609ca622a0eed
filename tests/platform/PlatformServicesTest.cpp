// The small stand-ins for platform services: alerts, addresses, pasteboards, the device's locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Pasteboards.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "tests/support/TestSupport.h"

using ::testing::ElementsAre;

namespace {

// Collects what the stand-ins log instead of writing it on standard error.
class LoggedLines {
 public:
  // The sink holds this object's address, so the object must stay where it was built. The
  // destructor clears the sink and does not bring back an earlier one, so two of these should not
  // overlap.
  LoggedLines() {
    Platform::setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LoggedLines() { Platform::setLogSink({}); }
  std::vector<std::string> lines;
};

// The title "Rate" is matched by the log and window checks below; buttons are labelled from B0 to
// match their zero-based indexes.
Platform::Alert buttonAlert(std::size_t buttons) {
  Platform::Alert alert;
  alert.title = "Rate";
  for (std::size_t i = 0; i < buttons; ++i) alert.buttons.push_back("B" + std::to_string(i));
  return alert;
}

class AlertsTest : public ::testing::Test {
 protected:
  // Queued answers and the alert box belong to the process, so leftovers would reach the next
  // test. This body runs before the log member is destroyed, so the sink still works meanwhile.
  ~AlertsTest() override {
    Platform::clearAlertAnswers();
    Platform::setAlertBox({});
  }
  LoggedLines log;
};

// Each alert takes one answer from the front of the queue: "2" picks the third button, the next
// text goes into the field, and "7" and "x" are used up although neither names a button.
TEST_F(AlertsTest, ScriptedAnswersAreTakenInOrderThenAlertsAreCancelled) {
  Platform::Alert textAlert = buttonAlert(1);
  textAlert.textField = true;
  for (const char* answer : {"2", "Chompel fan", "7", "x"}) Platform::queueAlertAnswer(answer);

  Platform::AlertAnswer answer = Platform::presentAlert(buttonAlert(3));
  EXPECT_EQ(answer.button, 2);
  EXPECT_FALSE(answer.typed);
  answer = Platform::presentAlert(textAlert);
  EXPECT_EQ(answer.button, -1);  // closed with Return
  EXPECT_EQ(answer.typed, "Chompel fan");
  // A button the alert does not have, or no number at all, cancels it.
  EXPECT_EQ(Platform::presentAlert(buttonAlert(3)).button, 0);
  // This takes "x", the last answer. The two alerts after it find an empty queue.
  EXPECT_EQ(Platform::presentAlert(buttonAlert(2)).button, 0);
  // Nothing left: cancelled, also a text alert, whose field stays empty.
  EXPECT_EQ(Platform::presentAlert(buttonAlert(2)).button, 0);
  answer = Platform::presentAlert(textAlert);
  EXPECT_EQ(answer.button, 0);
  EXPECT_FALSE(answer.typed);
  EXPECT_EQ(log.lines.back(), "alert \"Rate\" cancelled: no answer was scripted");
}

TEST_F(AlertsTest, AWindowShowsButtonAlertsButNotTextAlerts) {
  std::vector<std::string> shown;
  Platform::setAlertBox([&](const Platform::Alert& alert) -> std::optional<int32_t> {
    shown.push_back(alert.title);
    return 1;
  });
  // Must still be queued after the button alert below: the box answers that one, so this text is
  // left for the alert with the field.
  Platform::queueAlertAnswer("typed");
  EXPECT_EQ(Platform::presentAlert(buttonAlert(2)).button, 1);
  Platform::Alert textAlert = buttonAlert(1);
  textAlert.title = "Name";
  textAlert.textField = true;
  EXPECT_EQ(Platform::presentAlert(textAlert).typed, "typed");
  EXPECT_THAT(shown, ElementsAre("Rate"));

  // A box that cannot be shown falls back to the queue.
  Platform::setAlertBox([](const Platform::Alert&) { return std::optional<int32_t>(); });
  Platform::queueAlertAnswer("1");
  // Button 1 can come only from the queue here, since a cancelled alert would give 0.
  EXPECT_EQ(Platform::presentAlert(buttonAlert(2)).button, 1);
}

TEST(UrlOpenerTest, OnlySchemesWithAnApplicationOpenAndNothingReachesTheDesktopByDefault) {
  LoggedLines log;
  // The scheme list is shared by the process, so it is saved here and put back before the test
  // ends.
  const auto schemes = Platform::openableSchemes();
  EXPECT_FALSE(Platform::desktopHandoff());
  // The scheme is matched without regard to case.
  EXPECT_TRUE(Platform::canOpenUrl("HTTPS://example.com"));
  EXPECT_TRUE(Platform::canOpenUrl("appstore://app?id=1"));
  EXPECT_FALSE(Platform::canOpenUrl("fb://profile/x"));
  EXPECT_FALSE(Platform::canOpenUrl("no scheme"));
  EXPECT_FALSE(Platform::canOpenUrl(":empty"));
  EXPECT_TRUE(Platform::openUrl("https://example.com/a b"));
  EXPECT_FALSE(Platform::openUrl("fb://profile/x"));
  // Sets the whole list, after which the same address that was refused above opens.
  Platform::setOpenableSchemes({"fb"});
  EXPECT_TRUE(Platform::openUrl("fb://profile/x"));
  Platform::setOpenableSchemes(schemes);
  // Three lines for the three openUrl calls, the refused one included; the canOpenUrl questions
  // log nothing.
  EXPECT_THAT(log.lines, ElementsAre("open https://example.com/a b", "no application opens fb://profile/x",
                                     "open fb://profile/x"));
}

class PasteboardsTest : public ::testing::Test {
 protected:
  // The directory is a process-wide setting, so the destructor resets it while the temporary
  // folder still exists.
  PasteboardsTest() { Platform::setPasteboardDirectory(dir.path()); }
  ~PasteboardsTest() override { Platform::setPasteboardDirectory(""); }
  TempDir dir;
};

// Three states are kept apart: no pasteboard, a pasteboard without a string, and one with a
// string. An empty string counts as a string, which is why string() returns an optional.
TEST_F(PasteboardsTest, NamedPasteboardsKeepAStringOrNone) {
  namespace P = Platform::Pasteboards;
  EXPECT_FALSE(P::exists("com.maker.one"));
  EXPECT_FALSE(P::string("com.maker.one"));
  ASSERT_TRUE(P::create("com.maker.one"));
  EXPECT_TRUE(P::exists("com.maker.one"));
  EXPECT_FALSE(P::string("com.maker.one"));
  ASSERT_TRUE(P::setString("com.maker.one", "2.1 (40)"));
  ASSERT_TRUE(P::create("com.maker.one"));  // creating again keeps the string
  EXPECT_EQ(P::string("com.maker.one"), "2.1 (40)");
  ASSERT_TRUE(P::setString("com.maker.two", ""));
  EXPECT_EQ(P::string("com.maker.two"), "");
}

TEST_F(PasteboardsTest, AnyNameStaysInsideTheDirectoryAndGarbageHoldsNoString) {
  namespace P = Platform::Pasteboards;
  // These names hold path separators, a leading dot and bytes outside ASCII, each of which could
  // go wrong if used directly as a file name.
  for (const std::string& name : {std::string("../escape"), std::string("a/b"), std::string(".hidden"),
                                  std::string("\xc3\xa9t\xc3\xa9")}) {
    ASSERT_TRUE(P::setString(name, name)) << name;
    EXPECT_EQ(P::string(name), name);
  }
  // This path lies beside the temporary folder, where "../escape" would land if the name were
  // joined to the directory unchanged.
  EXPECT_FALSE(Platform::pathExists(dir.file("../escape.pasteboard")));
  // Four names must give four files; two names mapped to the same file would make the count
  // smaller.
  EXPECT_EQ(Platform::listDirectoryNames(dir.path()).size(), 4u);

  ASSERT_TRUE(P::setString("bad", "x"));
  for (const std::string& name : Platform::listDirectoryNames(dir.path())) {
    // Damages the file behind the store's back. If the file had another name nothing would be
    // overwritten, and string("bad") below would still give "x".
    if (name == "bad.pasteboard") Platform::writeFileAtomically(dir.file(name), std::string("[1,"));
  }
  LoggedLines log;
  // A damaged file still counts as an existing pasteboard; only reading its string gives nothing.
  EXPECT_TRUE(P::exists("bad"));
  EXPECT_FALSE(P::string("bad"));
}

// The encoding after '.' and the modifier after '@' are dropped. The territory is the last part,
// so "zh_Hant_TW.UTF-8" gives TW and not Hant, and letter case is kept: "en_us.utf8" gives "us". C
// and POSIX name neither a language nor a territory.
TEST(DeviceTest, LocaleNamesGiveLanguageAndTerritory) {
  struct Case {
    const char* locale;
    const char* language;
    const char* territory;
  };
  const Case cases[] = {{"de_DE.UTF-8", "de", "DE"},  {"pt_BR", "pt", "BR"},       {"sr_RS@latin", "sr", "RS"},
                        {"en_us.utf8", "en", "us"},   {"C", "", ""},             {"POSIX", "", ""},
                        {"C.UTF-8", "", ""},          {"fr", "fr", ""},          {"zh_Hant_TW.UTF-8", "zh", "TW"},
                        {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Platform::languageOfLocale(c.locale), c.language) << c.locale;
    EXPECT_EQ(Platform::territoryOfLocale(c.locale), c.territory) << c.locale;
  }
}

TEST(DeviceTest, TheCountryComesFromTheLocaleVariablesInTheLibrarysOrder) {
  // Runs in a child: it changes the environment and the country override.
  EXPECT_EQ(runInChild([] {
              setenv("LANGUAGE", "fr_CA", 1);  // languages only: never the country
              // An empty LC_ALL counts as unset, and "C" below has no territory, so the first
              // check gets as far as LANG and finds AT. Each later step sets a variable of higher
              // rank: LC_MESSAGES, then LC_ALL.
              setenv("LC_ALL", "", 1);
              setenv("LC_MESSAGES", "C", 1);
              setenv("LANG", "de_AT.UTF-8", 1);
              // The child can report only through its exit status, so each failed check returns
              // its own number.
              if (Platform::countryCode() != "AT") return 1;
              setenv("LC_MESSAGES", "en_GB", 1);
              if (Platform::countryCode() != "GB") return 2;
              setenv("LC_ALL", "es_MX", 1);
              if (Platform::countryCode() != "MX") return 3;
              // The override outranks all the variables and is given back as it was set, in lower
              // case.
              Platform::setCountryCode("vi");
              if (Platform::countryCode() != "vi") return 4;
              return 0;
            }),
            0);
}

TEST(DeviceTest, ProfilesVersionsAndTheFoundationNumber) {
  const Platform::DeviceProfile phone = Platform::standardProfile(Platform::DeviceKind::Phone);
  const Platform::DeviceProfile tablet = Platform::standardProfile(Platform::DeviceKind::Tablet);
  EXPECT_EQ(phone.model.find("iPad"), std::string::npos);
  EXPECT_NE(tablet.model.find("iPad"), std::string::npos);
  // The products check the ratios without division: width to height is 2:3 on the phone and 3:4 on
  // the tablet. 640 by 960, for example, gives 1920 on both sides.
  EXPECT_EQ(phone.pixelWidth * 3, phone.pixelHeight * 2);
  EXPECT_EQ(tablet.pixelWidth * 4, tablet.pixelHeight * 3);
  EXPECT_EQ(Platform::systemVersion(), "9.0");
  EXPECT_GE(Platform::foundationVersionNumber(), 881);
  // Changes the version for the whole process; the last line restores 9.0, which the check above
  // expects as the starting value. 881 is the exact number for 5.0, so an older system must fall
  // below it.
  Platform::setSystemVersion("4.3.5");
  EXPECT_LT(Platform::foundationVersionNumber(), 881);
  Platform::setSystemVersion("5.0");
  EXPECT_EQ(Platform::foundationVersionNumber(), 881);
  Platform::setSystemVersion("12.1");
  EXPECT_GE(Platform::foundationVersionNumber(), 1240);
  Platform::setSystemVersion("9.0");
}

}  // namespace

// Both readers refuse what they cannot read, a document nested past their depth included, and
// never throw; only the lenient one takes comments and text after the document.
TEST(JsonTextTest, DocumentsAreReadStrictlyOrLenientlyAndNeverThrow) {
  struct Case {
    std::string text;
    bool strict, lenient;
  };
  // A repeated key is refused by the strict reader and accepted by the lenient one. The rows with
  // 100000 brackets would exhaust the stack of a recursive parser that had no depth limit.
  const Case cases[] = {
      {R"({"a":1})", true, true},
      {"{\"a\":1} // note", false, true},
      {R"({"a":1} x)", false, true},
      {R"({"a":1,"a":2})", false, true},
      {"{\"a\":" + std::string(100000, '['), false, false},
      {std::string(100000, '{'), false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    Json::Value root;
    std::string error;
    // Only the first 20 characters go into a failure message, as some documents are 100000 long.
    EXPECT_EQ(Platform::parseJson(c.text, root, error), c.strict) << c.text.substr(0, 20);
    EXPECT_EQ(Platform::parseJsonLenient(c.text, root, error), c.lenient) << c.text.substr(0, 20);
    if (!c.lenient) EXPECT_FALSE(error.empty()) << c.text.substr(0, 20);
  }
}
