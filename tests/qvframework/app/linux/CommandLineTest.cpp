/*
 * Checks the host's command line parser, its usage text and its conversion between ISO times and
 * seconds since 1970. The parser tests go through one helper that builds an argument list as main
 * would receive it, then look at the filled options or at the error message. The rejection and
 * time tests are tables, so a new case is usually one more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/app/linux/CommandLine.h"

using QvF::Linux::HostOptions;

namespace {

bool parse(std::vector<const char*> args, HostOptions& options, std::string& error) {
  // The parser expects the program name in front, as in argv. The vector is taken by value, so the
  // insertion leaves the caller's table row unchanged.
  args.insert(args.begin(), "krel2");
  return QvF::Linux::parseCommandLine(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(CommandLineTest, ReadsEveryOption) {
  HostOptions o;
  std::string error;
  // Values come both as a separate argument and after "=", and --screenshot is given twice to show
  // that it adds up. The assertion stops the test on failure, since the fields below would then
  // mean nothing.
  ASSERT_TRUE(parse({"--headless",
                     "--frames",
                     "3",
                     "--fixed-dt=0.02",
                     "--script",
                     "-",
                     "--trace",
                     "--screenshot",
                     "shots/a@b.png@2",
                     "--screenshot=c.png@10",
                     "--data-dir",
                     "/tmp/d",
                     "--bundle-dir",
                     "/tmp/b",
                     "--seed",
                     "42",
                     "--now",
                     "2024-05-01T12:00:00Z",
                     "--device",
                     "tablet",
                     "--lang",
                     "de",
                     "--contact-sheet",
                     "178",
                     "--dump-prefs",
                     "--dump-notifications",
                     "--network",
                     "cellular",
                     "--ads-url",
                     "http://127.0.0.1:8090"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 3);
  EXPECT_EQ(o.fixedDt, 0.02);
  EXPECT_EQ(o.scriptPath, "-");
  EXPECT_TRUE(o.trace);
  // Must stop the test if the count is wrong, because the next lines index both entries.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].path, "shots/a@b.png");
  EXPECT_EQ(o.screenshots[0].frame, 2);
  EXPECT_EQ(o.screenshots[1].frame, 10);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.bundleDir, "/tmp/b");
  EXPECT_EQ(o.seed, 42u);
  // Midnight of that day is 1714521600, and twelve hours add 43200.
  EXPECT_EQ(o.now, 1714564800.0);
  EXPECT_EQ(o.device, Platform::DeviceKind::Tablet);
  EXPECT_EQ(o.language, "de");
  EXPECT_EQ(o.contactSheet, 178);
  EXPECT_TRUE(o.dumpPrefs);
  EXPECT_TRUE(o.dumpNotifications);
  EXPECT_TRUE(o.cellular);
  EXPECT_EQ(o.adsUrl, "http://127.0.0.1:8090");
  EXPECT_FALSE(o.help);
}

TEST(CommandLineTest, RejectsBadInputWithAMessageNamingTheOption) {
  // Each row pairs bad arguments with a piece of text the error must contain. Several sit on a
  // limit: frame 0 is refused because frames count from 1, 65536 is one more than 16 bits hold,
  // and the twenty nines exceed a 64-bit integer.
  const struct {
    std::vector<const char*> args;
    const char* mentions;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--frames"}, "--frames needs N"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "3x"}, "'3x'"},
      {{"--fixed-dt", "-0.1"}, "--fixed-dt"},
      {{"--fixed-dt", "nan"}, "--fixed-dt"},
      {{"--screenshot", "out.png"}, "FILE@FRAME"},
      {{"--screenshot", "out.png@0"}, "--screenshot"},
      {{"--device", "watch"}, "phone or tablet"},
      {{"--network", "5g"}, "wifi or cellular"},
      {{"--ads-url", "ftp://x"}, "--ads-url"},
      {{"--scorer-player", "G1"}, "ID:ALIAS"},
      {{"--scorer-player", "G:1:"}, "ID:ALIAS"},
      {{"--scorer-player", ":Ann"}, "ID:ALIAS"},
      {{"--now", "yesterday"}, "--now"},
      {{"--seed", "-4"}, "--seed"},
      {{"--contact-sheet", "65536"}, "--contact-sheet"},
      {{"--contact-sheet", "x"}, "--contact-sheet"},
      {{"--headless=yes"}, "takes no value"},
      {{"--script", ""}, "--script"},
      {{"--frames", "99999999999999999999"}, "--frames"},
  };
  for (const auto& c : cases) {
    // Fresh options and a fresh message for each row, so nothing left by an earlier one can
    // satisfy the check.
    HostOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.mentions;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(CommandLineTest, HelpListsEveryOption) {
  const std::string usage = QvF::Linux::usageText();
  for (const char* name : {"--help", "--headless", "--frames", "--fixed-dt", "--real-clock", "--script", "--trace", "--screenshot",
                           "--data-dir", "--bundle-dir", "--seed", "--now", "--device", "--lang", "--dump-prefs",
                           "--dump-notifications", "--network", "--ads-url"}) {
    // Two spaces before the name and one after it tie the match to a whole option name, so a
    // longer name that merely begins the same way does not count. The usage text has to keep that
    // layout.
    EXPECT_NE(usage.find(std::string("  ") + name + " "), std::string::npos) << name;
  }
}

TEST(CommandLineTest, IsoTimes) {
  // A time without a zone is read as UTC, and an offset is subtracted: 14:00 at +02:00 and 07:30
  // at -0430 are both 12:00 UTC, 1714564800. The rejected rows cover days that do not exist, hour
  // 24, missing digits and trailing text.
  const struct {
    const char* text;
    bool ok;
    double seconds;
  } cases[] = {
      {"2024-05-01", true, 1714521600},
      {"2024-05-01T12:00", true, 1714564800},
      {"2024-05-01T12:00:30Z", true, 1714564830},
      {"2024-05-01 12:00:30.25", true, 1714564830.25},
      {"2024-05-01T14:00:00+02:00", true, 1714564800},
      {"2024-05-01T07:30:00-0430", true, 1714564800},
      {"1970-01-01T00:00:00Z", true, 0},
      {"2024-02-29", true, 1709164800},
      {"2023-02-29", false, 0},
      {"2024-04-31", false, 0},
      {"2024-13-01", false, 0},
      {"2024-05-01T24:00", false, 0},
      {"2024-5-1", false, 0},
      {"+024-05-01", false, 0},
      {"2024-05-01T12:00:00+2", false, 0},
      {"2024-05-01T12:00:00 UTC", false, 0},
      {"2024-05-01T12:00:00.", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -1, so the 1970 row, whose answer is 0, passes only if the parser really
    // wrote its result.
    double seconds = -1;
    EXPECT_EQ(QvF::Linux::parseIsoTime(c.text, seconds), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
    }
  }
  // Fractions are rounded down, not towards zero. That shows only before 1970: -0.5 becomes second
  // -1, which is 23:59:59 of the day before.
  EXPECT_EQ(QvF::Linux::formatIsoTime(1714564830.75), "2024-05-01T12:00:30Z");
  EXPECT_EQ(QvF::Linux::formatIsoTime(-0.5), "1969-12-31T23:59:59Z");
}

}  // namespace
