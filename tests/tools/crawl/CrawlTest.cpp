// The crawl's own parts: reading krel2's dumps, the places they name, the list of known
// findings and the screenshots' comparison.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"
#include "tools/crawl/CrawlDump.h"
#include "tools/crawl/CrawlRun.h"
#include "tools/crawl/Findings.h"
#include "tools/crawl/Pixels.h"

namespace {

using namespace Crawl;

// Each line of the dump fills one part of the Dump checked below. The numbers are picked so the
// frame's edges matter: on a 640 by 960 frame the busy control, 40 wide and high at 300,900, has
// its centre at 320,920 and is still inside.
const char* kMapDump =
    "frame 640 960\n"
    "screen 9\n"
    "views 9\n"
    "popup Krel2Popup modal 0\n"
    "control 10 20 100 50 up AnimatedButtonEx 6 \"level\" \"1-6\"\n"
    "control 700 20 100 50 up AnimatedButtonEx 7 \"level\" \"1-7\"\n"
    "control 300 900 40 40 busy Button 0 \"\" \"\"\n"
    "swipe 70 610 570 610 IntroScene \"cut the rope\"\n"
    "image 246 12\n"
    "overflow 3 410 300 \"Sehr lange Wörter\"\n"
    "overlap 4 \"+20\" \"Level complete\"\n"
    "slowest-frame 25\n";

// Parses one dump that holds each kind of line and checks the fields and the derived texts. The
// ASSERTs on sizes stand before the indexed reads, so a short list ends the test instead of being
// read past its end.
TEST(CrawlDumpTest, ADumpNamesThePlaceItsControlsAndWhatWasDrawn) {
  Dump dump;
  std::string error;
  ASSERT_TRUE(parseDump(kMapDump, dump, error)) << error;
  // The popup is appended to the screen and views with " > ", so the same screen with and without
  // a popup reads as two places.
  EXPECT_EQ(dump.where(), "screen 9 views 9 > Krel2Popup");
  ASSERT_EQ(dump.popups.size(), 1u);
  EXPECT_TRUE(dump.popups[0].modal);
  EXPECT_EQ(dump.popups[0].drawnParts, 0);
  ASSERT_EQ(dump.controls.size(), 3u);
  // Single quotes hold the control's name and double quotes the text it shows; the number after #
  // is the one that follows the type in the dump.
  EXPECT_EQ(dump.controls[0].label(), "AnimatedButtonEx#6 'level' \"1-6\"");
  // The centre is the corner plus half the size: 10 + 100 / 2 = 60 across and 20 + 50 / 2 = 45
  // down.
  EXPECT_FLOAT_EQ(dump.controls[0].centreX(), 60);
  EXPECT_FLOAT_EQ(dump.controls[0].centreY(), 45);
  // The second control's centre lies right of the frame: no tap reaches it.
  const std::vector<Control> reachable = dump.reachableControls();
  // The control at 700 has its centre at 750, past the width of 640, and drops out. The busy one
  // stays, so being reachable rests on position and not on state.
  ASSERT_EQ(reachable.size(), 2u);
  EXPECT_EQ(reachable[1].state, "busy");
  ASSERT_EQ(dump.swipes.size(), 1u);
  EXPECT_EQ(dump.swipes[0].label(), "swipe IntroScene 'cut the rope'");
  EXPECT_FLOAT_EQ(dump.swipes[0].x2, 570);
  EXPECT_FLOAT_EQ(dump.swipes[0].y2, 610);
  EXPECT_EQ(dump.images.at(246), 12);
  // Just the text is kept from an overflow line; its three numbers do not appear in the entry.
  EXPECT_EQ(dump.overflows, std::vector<std::string>{"Sehr lange Wörter"});
  EXPECT_EQ(dump.overlaps, std::vector<std::string>{"\"+20\" over \"Level complete\""});
  EXPECT_DOUBLE_EQ(dump.slowestFrameMs, 25);
}

// A place is the same place wherever its controls were drawn, and another one when it offers
// other controls or shows another popup.
TEST(CrawlDumpTest, APlacesIdentityIsItsScreenPopupsAndControlsNotTheirPlaces) {
  // The lambda returns a string, so it must use EXPECT: a failing ASSERT returns without a value
  // and would not compile here.
  const auto identity = [](const std::string& text) {
    Dump dump;
    std::string error;
    EXPECT_TRUE(parseDump(text, dump, error)) << error;
    return dump.identity();
  };
  const std::string head = "frame 640 960\nscreen 2\nviews 2\n";
  const std::string play = "control 100 100 80 40 up Button 3 \"play\" \"Play\"\n";
  const std::string playMoved = "control 120 130 80 40 up Button 3 \"play\" \"Play\"\n";
  const std::string quit = "control 100 300 80 40 up Button 4 \"quit\" \"\"\n";
  // Both things that must not count are changed at once: the two controls swap their order, and
  // play moves by 20 and 30.
  EXPECT_EQ(identity(head + play + quit), identity(head + quit + playMoved));
  EXPECT_NE(identity(head + play), identity(head + play + quit));
  // From here one thing differs in each comparison: a popup, then a swipe, then the screen and
  // views under the same control.
  EXPECT_NE(identity(head + play), identity(head + "popup Offer modal 4\n" + play));
  EXPECT_NE(identity(head + play), identity(head + play + "swipe 1 2 3 4 Scene \"cut\"\n"));
  EXPECT_NE(identity(head + play), identity("frame 640 960\nscreen 9\nviews 9\n" + play));
}

TEST(CrawlDumpTest, TextThatIsNoDumpIsRefusedNamingItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"screen 2\n", "no frame size"},
      {"frame 640 960\nscreen two\n", "line 2"},
      {"frame 640 960\npopup Half sideways 1\n", "line 2"},
      {"frame 640 960\ncontrol 1 2 3 4 up Button 0 \"unclosed\n", "line 2"},
      {"frame 640 960\ncontrol 1 2 3 4 up Button 0 \"one text\"\n", "line 2"},
      {"frame 640 960\noverlap 3 \"one text\"\n", "line 2"},
      {"frame 640 960\nswipe 1 2 3 Scene \"cut\"\n", "line 2"},
      {"frame 640 960\nswipe 1 2 3 4 Scene\n", "line 2"},
      {"frame 640 960\nsmell roses\n", "line 2"},
  };
  for (const auto& c : cases) {
    Dump dump;
    std::string error;
    EXPECT_FALSE(parseDump(c.text, dump, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(CrawlStartStateTest, AStateFileGivesOptionsPreferencesPreludeAndDepth) {
  TempDir dir;
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before loadStartState opens the file.
  std::ofstream(dir.file("map.state")) << "# a comment\noptions --lang de --device tablet\nprefs won.json\n"
                                          "script until screen 9 within 900\nscript wait 30\ndepth 3\nlong-depth 4\nnightly\n";
  StartState state;
  std::string error;
  ASSERT_TRUE(loadStartState(dir.file("map.state"), state, error)) << error;
  EXPECT_EQ(state.name, "map");
  // The options line is split at its spaces, and the prefs line becomes --with-prefs with the
  // file's path in the state file's own folder.
  EXPECT_EQ(state.options, (std::vector<std::string>{"--lang", "de", "--device", "tablet", "--with-prefs", dir.file("won.json")}));
  // The word "script" is cut off and the rest of each line kept whole, in file order.
  EXPECT_EQ(state.prelude, (std::vector<std::string>{"until screen 9 within 900", "wait 30"}));
  EXPECT_EQ(state.depth, 3);
  EXPECT_EQ(state.longDepth, 4);
  EXPECT_TRUE(state.nightlyOnly);

  // Four ways to be refused: a depth that is no number, a prefs line without its file, an unknown
  // word, and a word too many after nightly.
  for (const char* bad : {"depth deep\n", "prefs\n", "tap 3 4\n", "nightly please\n"}) {
    std::ofstream(dir.file("bad.state")) << bad;
    StartState refused;
    EXPECT_FALSE(loadStartState(dir.file("bad.state"), refused, error)) << bad;
    EXPECT_NE(error.find("bad.state:1"), std::string::npos) << error;
  }
}

// Every finding must be listed with a reason; listed findings of the states crawled that were
// not seen are named ("*" entries only when every state was crawled).
// A run the game ended itself (the quit popup's "Yes") has no dump after the tap; it left the
// place, it did not crash. Only a clean exit with the game's own line counts.
TEST(CrawlRunTest, OnlyACleanExitAfterTheGamesQuitLineIsAQuit) {
  struct Case {
    int exitCode;
    int signal;
    // The quit line need not come last: in the first row "terminate" follows it and the run still
    // counts as a quit.
    std::vector<std::string> trace;
    bool quit;
  } cases[] = {
      {0, 0, {"popup shown Krel2Popup", "quit requested", "terminate"}, true},
      {0, 0, {"popup shown Krel2Popup"}, false},
      {1, 0, {"quit requested"}, false},
      {-1, 11, {"quit requested"}, false},
  };
  for (const Case& each : cases) {
    Crawl::RunResult run;
    // Held the same in each row, as is the missing dump, so the verdict can depend only on exit
    // code, signal and trace.
    run.started = true;
    run.exitCode = each.exitCode;
    run.signal = each.signal;
    run.trace = each.trace;
    run.dumpError = "cannot read after.txt";
    EXPECT_EQ(run.quitByGame(), each.quit) << each.exitCode << " " << each.trace.size();
    // False in the clean quit's row too, so a caller that asks ended() alone cannot tell a quit
    // from a failed run.
    EXPECT_FALSE(run.ended());
  }
}

// Compares three findings with a list of three entries that overlap in two, so one finding is
// unlisted and one entry is unseen.
TEST(CrawlFindingsTest, TheCrawlPassesOnlyOnExactlyTheListedFindings) {
  TempDir dir;
  const Finding silent{"silent", "one-to-five", "screen 9 views 9", "AnimatedButtonEx#6 'level'", ""};
  const Finding panel{"placeholder", "*", "-", "transition (246)", ""};
  std::ofstream(dir.file("known.txt")) << "# comment\n"
                                       << silent.key() << " ;; the map's TV takes every touch\n"
                                       << panel.key() << " ;; not drawn yet\n"
                                       << "silent | menu | screen 2 | Button#9 ;; fixed meanwhile\n";
  KnownFindings known;
  std::string error;
  ASSERT_TRUE(known.load(dir.file("known.txt"), error)) << error;
  // The reason is the text after ";;" without the space before it or the line's end.
  EXPECT_EQ(known.reasons.at(silent.key()), "the map's TV takes every touch");

  const Finding fresh{"invisible", "one-to-five", "screen 9 views 9", "Button#2 -> SeamPopup", ""};
  const std::vector<Finding> findings = {silent, panel, fresh};
  // The last argument names the states crawled, with "*" standing for the whole crawl. The menu is
  // among them, so its entry is due and, matching no finding, lands in notSeen.
  const Comparison all = compare(findings, known, {"*", "one-to-five", "menu"});
  ASSERT_EQ(all.unlisted.size(), 1u);
  EXPECT_EQ(all.unlisted[0]->key(), fresh.key());
  EXPECT_EQ(all.notSeen, std::vector<std::string>{"silent | menu | screen 2 | Button#9"});
  EXPECT_FALSE(all.clean());
  const std::vector<Finding> listedOnly = {silent, panel};
  // The menu's entry is unseen here as well, yet clean() holds: the fresh finding was what spoiled
  // it above, while an unseen entry is merely named.
  EXPECT_TRUE(compare(listedOnly, known, {"*", "one-to-five", "menu"}).clean());

  // Only one-to-five crawled: the menu's entry and the whole crawl's are not missed.
  const std::vector<Finding> one = {silent};
  EXPECT_TRUE(compare(one, known, {"one-to-five"}).notSeen.empty());

  std::ofstream(dir.file("reasonless.txt")) << silent.key() << "\n";
  KnownFindings reasonless;
  EXPECT_FALSE(reasonless.load(dir.file("reasonless.txt"), error));
  EXPECT_NE(error.find("reasonless.txt:1"), std::string::npos) << error;
}

// Writes a 32 by 24 picture of one colour, if asked with a single pixel of the opposite colour
// near the lower right corner, where a comparison that stops early or samples would miss it.
void writePng(const std::string& path, double r, double g, double b, bool dot) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 24);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  if (dot) {
    // The inverse stands out best for colours near 0 or 1: black gets a white dot, while a grey of
    // 0.5 would get a dot of its own colour.
    cairo_set_source_rgb(cr, 1 - r, 1 - g, 1 - b);
    // Whole-number edges cover exactly one pixel, so no neighbour is blended.
    cairo_rectangle(cr, 30, 22, 1, 1);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

TEST(CrawlPixelsTest, ScreenshotsCompareByEveryPixel) {
  TempDir dir;
  writePng(dir.file("black.png"), 0, 0, 0, false);
  writePng(dir.file("black2.png"), 0, 0, 0, false);
  writePng(dir.file("dot.png"), 0, 0, 0, true);
  EXPECT_EQ(samePixels(dir.file("black.png"), dir.file("black2.png")), true);
  EXPECT_EQ(samePixels(dir.file("black.png"), dir.file("dot.png")), false);
  EXPECT_EQ(singleColour(dir.file("black.png")), true);
  EXPECT_EQ(singleColour(dir.file("dot.png")), false);
  // An unreadable file gives no answer rather than false, so it cannot pass for a difference. An
  // empty optional equals neither true nor false, so the checks above also prove that their files
  // were read.
  EXPECT_EQ(samePixels(dir.file("black.png"), dir.file("missing.png")), std::nullopt);
  EXPECT_EQ(singleColour(dir.file("missing.png")), std::nullopt);
}

}  // namespace
