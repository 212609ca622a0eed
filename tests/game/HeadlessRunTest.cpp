// The krel2 program itself, run headless as a player's machine without a display would run it.
#include <atomic>

#include "game/resources/SigningSecret.h"
#include "qvframework/resources/SignedXml.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveCapture.h"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::MatchesRegex;
using ::testing::Not;

namespace {

struct RunResult {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output
};

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The lines that start with one of the heads, in their order.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, std::initializer_list<const char*> heads) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    for (const char* head : heads) {
      if (line.rfind(head, 0) == 0) {
        kept.push_back(line);
        break;
      }
    }
  }
  return kept;
}

// The RGBA pixels of a PNG file, rows top first; empty when it cannot be read.
std::vector<uint8_t> readPng(const std::string& path, uint32_t& width, uint32_t& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display, as on a build machine.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }

  // environment: assignments put before the command, "NAME=value ".
  RunResult krel2(const std::string& arguments, const std::string& environment = "") {
    return run(KREL2_BINARY, arguments, environment);
  }
  // The paid edition's program.
  RunResult krel2Paid(const std::string& arguments) { return run(KREL2_PAID_BINARY, arguments, ""); }
  RunResult run(const char* binary, const std::string& arguments, const std::string& environment) {
    // Everything the program keeps goes into the test's own folder, also what outlives its data;
    // local times are UTC.
    const std::string command = environment + "TZ=UTC " + quoted(binary) + " --data-dir " + quoted(dir.file("data")) +
                                " --keychain-dir " + quoted(dir.file("keychain")) + " --pasteboard-dir " +
                                quoted(dir.file("pasteboards")) + " --store-dir " + quoted(dir.file("store")) + " " +
                                arguments + " 2>" +
                                quoted(dir.file("stderr.txt"));
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      run.lines.push_back(line);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::string stderrText() { return Platform::readFile(dir.file("stderr.txt")).value_or(""); }
  // "X Y" of the purchases warning's button, found on a first start that is then forgotten (its
  // data folder removed); empty, with a failure, when no button shows.
  std::string warningButtonTap();
  // A --with-prefs file with 1-1 won and 1-2 open (and any further "KEY": value pairs).
  // Preferences in which the store's popup and the game's intro were seen: a level from --play
  // starts at once.
  std::string introsSeenPrefs() {
    const std::string path = dir.file("seen.json");
    Platform::writeFileAtomically(path, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
    return path;
  }
  std::string firstLevelWonPrefs(const std::string& more = "") {
    const std::string path = dir.file("won-1-1.json");
    Platform::writeFileAtomically(path, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false,"
                                        " \"PREFS_LEVEL_STATUS__0_0\": 3, \"PREFS_LEVEL_STATUS__0_1\": 1" +
                                            more + "}");
    return path;
  }
  // A --with-prefs file with 1-1 to 1-5 won (and any further "KEY": value pairs).
  std::string firstFiveWonPrefs(const std::string& more = "") {
    const std::string path = dir.file("five-won.json");
    std::string won;
    for (int level = 0; level < 5; ++level) won += ", \"PREFS_LEVEL_STATUS__0_" + std::to_string(level) + "\": 99";
    Platform::writeFileAtomically(path, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false" + won + more + "}");
    return path;
  }
  // A new device's first run with these values: no saved data, no keychain.
  void firstRunWith(const std::string& prefs) {
    Platform::removePath(dir.file("data"));
    Platform::removePath(dir.file("keychain"));
    ASSERT_EQ(krel2("--headless --frames 2 --with-prefs " + quoted(prefs)).exitCode, 0) << stderrText();
  }
  // The map's goldens show the missions board's countdown: a fixed clock keeps it.
  static constexpr const char* kMapClock = " --now 2026-01-01T12:00:00Z";
  // The script's way from the start-up screen through the menu's Play to the map, declining the
  // platform service's sign-in that every launch but the first offers over the menu.
  static constexpr const char* kToTheMap =
      "scorer login cancel\nuntil screen 2\nwait 30\ntap 560 230\nwait 60\ntap 320 785\nuntil screen 9\n";

  std::string script(const std::string& text) {
    const std::string path = dir.file("script.txt");
    Platform::writeFileAtomically(path, text);
    return path;
  }

  TempDir dir;
};

TEST_F(HeadlessRunTest, StartsResizesUpdatesAndDrawsWithoutADisplay) {
  const RunResult run = krel2("--headless --frames 3 --trace");
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> host;
  for (const std::string& line : run.lines) {
    // The game's own lines (the stand-ins, screens, fetches, the store's answers, analytics) aside.
    if (line.rfind("seam ", 0) != 0 && line.rfind("screen ", 0) != 0 && line.rfind("fetch", 0) != 0 &&
        line.rfind("store ", 0) != 0 && line.rfind("analytics ", 0) != 0) {
      host.push_back(line);
    }
  }
  EXPECT_THAT(host, ElementsAre("start 640 960", "resize 640 960", "update 0", "draw", "update 0.0166667", "draw",
                                     "update 0.0166667", "draw", "resign", "terminate"));
}

TEST_F(HeadlessRunTest, WritesTheRequestedFrameAsAPortraitPng) {
  const std::string png = dir.file("out.png");
  const RunResult run = krel2("--headless --frames 3 --screenshot " + quoted(png + "@2"));
  ASSERT_EQ(run.exitCode, 0) << stderrText();

  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = readPng(png, width, height);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 960u);
  // The start-up screen's white fills the frame around its loading bar.
  for (std::size_t offset : {0u, (959u * 640u + 639u) * 4u}) {
    EXPECT_EQ(pixels[offset], 255);
    EXPECT_EQ(pixels[offset + 1], 255);
    EXPECT_EQ(pixels[offset + 2], 255);
    EXPECT_EQ(pixels[offset + 3], 255);
  }
}

TEST_F(HeadlessRunTest, ContactSheetShowsAnAtlasWithItsQuadsOutlinedAndNumbered) {
  const std::string png = dir.file("sheet.png");
  const RunResult run =
      krel2("--headless --frames 2 --contact-sheet 178 --screenshot " + quoted(png + "@2"));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, ElementsAre("contact sheet of resource 178 (main_assets_640_960.png): 53 quads"));
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = readPng(png, width, height);
  ASSERT_FALSE(pixels.empty());
  // Magenta outlines and yellow numbers over the atlas.
  int outline = 0, digits = 0;
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    if (pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255) ++outline;
    if (pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 0) ++digits;
  }
  EXPECT_GT(outline, 53 * 4 * 20);
  EXPECT_GT(digits, 53 * 10);
}

TEST_F(HeadlessRunTest, AContactSheetWithoutAnImageSaysWhy) {
  const struct {
    const char* id;
    const char* message;
  } cases[] = {
      {"376", "krel2: resource 376 (strings.xml) is not an image; the contact sheet is empty"},
      {"223", "krel2: resource 223 has no file in this build"},
      {"9999", "krel2: resource 9999 does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const RunResult run = krel2(std::string("--headless --frames 1 --contact-sheet ") + c.id);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(stderrText(), HasSubstr(c.message));
  }
}

// The iris closes over the grey ground: open at the start, nearly closed as its 0.45 s end.
TEST_F(HeadlessRunTest, ElementSheetPlaysTheIrisOfTheScreenTransition) {
  struct Case {
    int frame;
    bool centreCovered;
  };
  for (const Case& c : {Case{2, false}, Case{26, true}}) {
    SCOPED_TRACE(c.frame);
    const std::string png = dir.file("iris" + std::to_string(c.frame) + ".png");
    const RunResult run = krel2("--headless --frames " + std::to_string(c.frame) + " --element-sheet 105:0 --screenshot " +
                                    quoted(png + "@" + std::to_string(c.frame)));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_THAT(run.lines, ElementsAre("element sheet of resource 105 (transition.pb): 2 timeline slots"));
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> pixels = readPng(png, width, height);
    ASSERT_FALSE(pixels.empty());
    const std::size_t centre = (static_cast<std::size_t>(height / 2 + 40) * width + width / 2 + 40) * 4;
    const auto near = [](int value) { return value >= 60 && value <= 68; };
    const bool grey = near(pixels[centre]) && near(pixels[centre + 1]) && near(pixels[centre + 2]);
    EXPECT_EQ(!grey, c.centreCovered) << int(pixels[centre]) << "," << int(pixels[centre + 1]) << "," << int(pixels[centre + 2]);
  }
}

// The map sheet draws the bundle's map at the scroll asked for: the pack's ground, the first
// level's open button under the hero, the rope to the next level and that level's lock.
TEST_F(HeadlessRunTest, MapSheetDrawsTheWholeMapElementAtAScroll) {
  const std::string png = dir.file("map.png");
  const RunResult run = krel2("--headless --frames 3 --map-sheet --map-scroll 0 --screenshot " + quoted(png + "@3"));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, ElementsAre("map sheet: width 18066, 141 nodes, 19 ropes"));
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = readPng(png, width, height);
  ASSERT_EQ(width, 640u);
  ASSERT_EQ(height, 960u);
  enum Look { kGround, kOrangeButton, kYellowRope, kGreyLock };
  const auto looksLike = [](Look look, int r, int g, int b) {
    switch (look) {
      case kGround: return g > r + 40 && g > b + 40;
      case kOrangeButton: return r > 200 && g > 80 && g < 190 && b < 100;
      case kYellowRope: return r > 200 && g > 200 && b < 190;
      case kGreyLock: return std::abs(r - g) < 25 && std::abs(g - b) < 25 && r > 100;
    }
    return false;
  };
  // Level 1 sits at (140, 600) with the hero on it, level 2 at (264, 520).
  const struct {
    int x, y;
    Look look;
    const char* what;
  } cases[] = {
      {300, 750, kGround, "ground"},     {172, 600, kOrangeButton, "open level button"},
      {202, 558, kYellowRope, "rope"},   {238, 505, kGreyLock, "locked level"},
  };
  for (const auto& c : cases) {
    const std::size_t at = (static_cast<std::size_t>(c.y) * width + static_cast<std::size_t>(c.x)) * 4;
    const int r = pixels[at], g = pixels[at + 1], b = pixels[at + 2];
    EXPECT_TRUE(looksLike(c.look, r, g, b)) << c.what << " at " << c.x << "," << c.y << ": " << r << "," << g << "," << b;
  }
}

// The whole map element at its left end (won levels with their numbers and medals, the hero
// wearing a hat on the level it reached, locks), by the first and the junkyard's gates (closed,
// with the medals they need), where the city's, the ventilation shafts' and the candy shop's
// stretches start (the gates into each pack and its first levels), by the city's joint, chest and
// gates, and at its right end (the end of the candy shop's stretch under the coming-soon sign),
// from a progress laid over a fresh store (its words must pass the progress digest, or the levels
// would show locked).
TEST_F(HeadlessRunTest, MapSheetShowsTheMapAsItsGoldens) {
  const std::string progress = dir.file("progress.json");
  Platform::writeFileAtomically(
      progress, std::string("{\"PREFS_LEVEL_STATUS__0_0\": 99, \"PREFS_LEVEL_STATUS__0_1\": 67, "
                            "\"PREFS_LEVEL_STATUS__0_2\": 99, \"PREFS_LEVEL_STATUS__0_3\": 1, "
                            "\"PREFS_CHOMPEL_PLACE_PACK\": 0, \"PREFS_CHOMPEL_PLACE_LEVEL\": 3, "
                            "\"com.qvstudio.krel2.hat1\": 1, \"com.qvstudio.krel2.hat3\": 2}"));
  const struct {
    int scroll;
    const char* golden;
  } cases[] = {{0, "map_left.png"},
               {2400, "map_gates.png"},
               {8200, "map_gates_junkyard.png"},
               {8800, "map_city.png"},
               {11000, "map_city_joint.png"},
               {11800, "map_ventilation.png"},
               {14840, "map_candy_shop.png"},
               {17426, "map_right.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    Platform::removePath(dir.file("data"));
    const std::string png = dir.file(c.golden);
    const RunResult run = krel2(std::string("--headless --seed 7 --frames 3") + kMapClock + " --with-prefs " + quoted(progress) + " --map-sheet --map-scroll " +
                                    std::to_string(c.scroll) + " --screenshot " + quoted(png + "@3"));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, c.golden));
  }
}

TEST_F(HeadlessRunTest, NoFramesRunWhileInactiveAndTheFirstStepAfterIsZero) {
  const RunResult run =
      krel2("--headless --frames 5 --trace --script " + quoted(script("wait 2\nresign\nwait 4\nbecome\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  const auto resign = std::find(run.lines.begin(), run.lines.end(), "resign");
  const auto become = std::find(run.lines.begin(), run.lines.end(), "become");
  ASSERT_LT(resign, become);
  EXPECT_EQ(std::count_if(resign, become, [](const std::string& line) { return line.rfind("update", 0) == 0 || line == "draw"; }), 0)
      << "frames ran while inactive";
  std::vector<std::string> host;
  // The host's own lines; the game's subsystems trace what they do on activation among them.
  std::copy_if(become, run.lines.end(), std::back_inserter(host), [](const std::string& line) {
    const std::string word = line.substr(0, line.find(' '));
    return word == "become" || word == "resign" || word == "resize" || word == "update" || word == "draw";
  });
  ASSERT_GE(host.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(host.begin(), host.begin() + 3), ElementsAre("become", "resize 640 960", "update 0"));
}

TEST_F(HeadlessRunTest, ScriptedTouchesReachTheEngineWithIdsAndDesignCoordinates) {
  const RunResult run = krel2("--headless --device tablet --frames 3 --trace --script " +
                              quoted(script("touch down 5 100 200\ntouch down 9 300 400\ntouch up 5 100 210\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines,
              IsSupersetOf({"start 1536 2048", "touch down 0 100 200", "touch down 1 300 400", "touch up 0 100 210"}));
}

// At start and from a script, an address of the social network's scheme is taken by its client;
// any other goes to the fallback handler.
TEST_F(HeadlessRunTest, HandedBackAddressesTakeTheSocialClientOrTheFallback) {
  const RunResult run = krel2("--headless --frames 3 --trace --open-url 'sn417203958://authorize#code=1' --open-url "
                              "'https://example.org/a?b=c' --script " +
                              quoted(script("wait 1\nopen-url mailto:someone@example.org\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, IsSupersetOf({"open-url sn417203958://authorize#code=1: taken",
                                       "open-url https://example.org/a?b=c: not taken",
                                       "open-url mailto:someone@example.org: not taken"}));
  const std::string log = stderrText();
  EXPECT_NE(log.find("social network: took the address sn417203958://authorize#code=1"), std::string::npos) << log;
  std::size_t fallbacks = 0;
  for (std::size_t at = log.find("In fallback handler"); at != std::string::npos;
       at = log.find("In fallback handler", at + 1)) {
    ++fallbacks;
  }
  EXPECT_EQ(fallbacks, 2u) << log;
}

// A push reaches the game in front, inactive and in the background; the push-campaign client
// hears each one.
TEST_F(HeadlessRunTest, PushesArriveWhileRunningInactiveAndInTheBackground) {
  const std::string push = R"(push {"info": {"event_type": "blitz"}})";
  const RunResult run = krel2("--headless --frames 4 --trace --script " +
                              quoted(script(push + "\nresign\n" + push + "\nbackground\n" + push +
                                            "\nforeground\nbecome\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> events;
  for (const std::string& line : run.lines) {
    if (line.rfind("push ", 0) == 0 || line == "resign" || line == "background" || line == "become") {
      events.push_back(line);
    }
  }
  const std::string traced = R"(push {"info": {"event_type": "blitz"}})";
  EXPECT_THAT(events, ElementsAre(traced, "resign", traced, "background", traced, "become", "resign"));
  const std::string log = stderrText();
  EXPECT_NE(log.find("push campaigns: notification received"), std::string::npos) << log;
}

// The game may not turn: a landscape window keeps a portrait game, centred; back to portrait,
// the game fills the window again.
TEST_F(HeadlessRunTest, ALandscapeWindowKeepsThePortraitGameWhileLandscapeIsNotAllowed) {
  const std::string png = dir.file("landscape.png");
  const RunResult run = krel2("--headless --frames 6 --trace --screenshot " + quoted(png + "@3") + " --script " +
                              quoted(script("wait 1\norientation landscape\nwait 3\norientation portrait\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> sizes;
  for (const std::string& line : run.lines) {
    if (line.rfind("resize ", 0) == 0) sizes.push_back(line);
  }
  EXPECT_THAT(sizes, ElementsAre("resize 640 960", "resize 426 640", "resize 640 960"));
  uint32_t width = 0, height = 0;
  ASSERT_FALSE(readPng(png, width, height).empty());
  EXPECT_EQ(width, 960u);
  EXPECT_EQ(height, 640u);
}

TEST_F(HeadlessRunTest, BadOptionsAndUnreadableScriptsExitWithTwo) {
  for (const std::string& arguments :
       {std::string("--frames zero"), std::string("--no-such-option"), "--script " + quoted(dir.file("missing")),
        "--script " + quoted(script("touch sideways 0 1 2\n")), "--script " + quoted(script("until level 2\n"))}) {
    const RunResult run = krel2("--headless " + arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_NE(stderrText().find("krel2: "), std::string::npos) << arguments;
  }
}

// A road script ends at quit, at an until not reached, or at its bound; never runs for ever.
TEST_F(HeadlessRunTest, ARoadScriptEndsAtQuitAtAnUntilNotReachedOrAtItsBound) {
  const struct {
    std::string script;
    std::string options;
    int exitCode;
    std::string message;
  } cases[] = {
      {"tap 320 480\nuntil trace \"touch up\" within 5\nquit\n", "", 0, ""},
      {"tap 320 480\nuntil trace \"touch up\" within 0\nquit\n", "", 1,
       "krel2: script line 2: until trace \"touch up\" not reached within 0 frames"},
      {"tap 320 480\n", "--script-bound 0.5", 1,
       "krel2: the script ended at line 1 without quit; stopped after 0.5 s of game time"},
      {"wait 2\nquit\n\n# only comments may follow quit\n", "", 0, ""},
  };
  for (const auto& c : cases) {
    // The script comes on standard input, as a person types it.
    const RunResult run = krel2("--headless --trace " + c.options + " --script -",
                                "printf '%s' " + quoted(c.script) + " | ");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.script << stderrText();
    if (!c.message.empty()) {
      EXPECT_THAT(stderrText(), HasSubstr(c.message));
    }
    const std::size_t draws = static_cast<std::size_t>(std::count(run.lines.begin(), run.lines.end(), "draw"));
    EXPECT_LE(draws, 40u) << c.script;
  }
}

// A script follows the road by the root's screens, the popups shown and the trace.
TEST_F(HeadlessRunTest, UntilFollowsScreensPopupsAndTheTrace) {
  const RunResult run = krel2("--headless --trace --popup-sheet --script " +
                              quoted(script("until screen 12 within 60\nuntil popup Popup within 60\nwait 40\nback\n"
                                            "until trace \"popup closed Popup button 0\" within 60\nwait 2\nback\n"
                                            "until screen -1 within 60\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    if (line.rfind("screen", 0) == 0 || line.rfind("popup", 0) == 0) road.push_back(line);
  }
  EXPECT_THAT(road, ElementsAre("screen -1 -> 0 immediate music kept", "screen -1 -> 12 white music kept",
                                "popup shown Popup", "popup closed Popup button 0", "screen 12 -> -1 white music kept"));
}

// A run can start with prepared saved state; an item goes through the store's setter, so the
// worn hat's unlimited energy pool follows it.
TEST_F(HeadlessRunTest, WithPrefsLaysValuesOverTheSavedStore) {
  const std::string values = dir.file("values.json");
  Platform::writeFileAtomically(values, std::string("{\"com.qvstudio.krel2.hat4\": 2, \"PREFS_LEVEL_STATUS__0_1\": 17,"
                                                    " \"PREFS_PLAY_INTRO\": false, \"PREFS_LOCALE\": \"de\"}"));
  const RunResult run = krel2("--headless --frames 2 --dump-prefs --with-prefs " + quoted(values));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, IsSupersetOf({"com.qvstudio.krel2.hat4 int32 2", "ENERGY_MAX_POOL int32 -1",
                                       "PREFS_LEVEL_STATUS__0_1 int32 17", "PREFS_PLAY_INTRO bool false",
                                       "PREFS_LOCALE string \"de\""}));
  // The values were saved: the next run starts with them.
  const RunResult next = krel2("--headless --frames 1 --dump-prefs");
  EXPECT_THAT(next.lines, IsSupersetOf({"PREFS_LEVEL_STATUS__0_1 int32 17"}));
}

// The settings page alone: the language choice switches to German, the run's end saves it, and
// the next run speaks German.
TEST_F(HeadlessRunTest, ALanguageChosenInTheSettingsIsKeptForTheNextRun) {
  const std::string choose = script(
      "wait 30\ntap 320 335\nuntil trace \"sound 35\"\nwait 60\ntap 160 300\n"
      "until trace SETSCR_LANGBT_PRESSED\nwait 60\nback\nwait 60\nterminate\nquit\n");
  const RunResult run = krel2("--headless --settings-screen --trace --script " + quoted(choose));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, IsSupersetOf({"settings shown in en: Language", "settings language de",
                                       "analytics SETSCR_LANGBT_PRESSED language_id=1"}));

  const RunResult next = krel2("--headless --settings-screen --frames 30 --dump-prefs");
  ASSERT_EQ(next.exitCode, 0) << stderrText();
  EXPECT_THAT(next.lines, IsSupersetOf({"settings shown in de: Sprache", "PREFS_LOCALE string \"de\""}));
}

TEST_F(HeadlessRunTest, MalformedPrefsStopTheRunAndLeaveTheSavedStore) {
  ASSERT_EQ(krel2("--headless --frames 1").exitCode, 0) << stderrText();
  const std::string saved = Platform::readFile(dir.file("data/preferences.json")).value_or("");
  ASSERT_FALSE(saved.empty());
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"{\"PREFS_LOCALE\": \"de\"", "is not JSON"},
      {"[1, 2]", "must hold one JSON object"},
      {"{\"PREFS_LOCALE\": [\"de\"]}", "the value of \"PREFS_LOCALE\" must be a number, a string or a boolean"},
      {"{\"PREFS_LOCALE\": null}", "must be a number"},
  };
  for (const auto& c : cases) {
    const std::string values = dir.file("values.json");
    Platform::writeFileAtomically(values, std::string(c.text));
    const RunResult run = krel2("--headless --frames 1 --with-prefs " + quoted(values));
    EXPECT_EQ(run.exitCode, 2) << c.text;
    EXPECT_THAT(stderrText(), HasSubstr(std::string("krel2: --with-prefs: ") + values));
    EXPECT_THAT(stderrText(), HasSubstr(c.message));
    EXPECT_EQ(Platform::readFile(dir.file("data/preferences.json")).value_or(""), saved) << c.text;
  }
  EXPECT_EQ(krel2("--headless --frames 1 --with-prefs " + quoted(dir.file("missing.json"))).exitCode, 2);
}

TEST_F(HeadlessRunTest, TheDeviceIdentifierOutlivesTheDataDirectory) {
  const RunResult first = krel2("--print-device-id");
  ASSERT_EQ(first.exitCode, 0) << stderrText();
  ASSERT_EQ(first.lines.size(), 1u);
  EXPECT_THAT(first.lines[0], MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
  EXPECT_EQ(krel2("--print-device-id").lines, first.lines);

  // A reinstall: the data directory is replaced by an empty one; the game runs and keeps data.
  ASSERT_EQ(krel2("--headless --frames 2").exitCode, 0) << stderrText();
  ASSERT_TRUE(Platform::pathExists(dir.file("data/preferences.json")));
  ASSERT_TRUE(Platform::removePath(dir.file("data")));
  ASSERT_TRUE(Platform::makeDirectories(dir.file("data")));
  EXPECT_EQ(krel2("--print-device-id").lines, first.lines);

  // The keychain is the user's alone.
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("keychain/items.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir.file("keychain").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Another device's keychain holds another identifier.
  const RunResult other = krel2("--keychain-dir " + quoted(dir.file("other-keychain")) + " --print-device-id");
  ASSERT_EQ(other.lines.size(), 1u);
  EXPECT_NE(other.lines, first.lines);
}

// The lines of a --dump-prefs or --dump-notifications listing that start with the prefix.
std::vector<std::string> linesStartingWith(const RunResult& run, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : run.lines) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

TEST_F(HeadlessRunTest, TheBundlesWorldMapDumpsEveryNodeWithItsNumber) {
  const RunResult run = krel2("--headless --dump-map --path 1-22 1-3");
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines[0], "map: bundle copy, width 18066, 141 nodes, 19 ropes, 1 solo items");
  // A level's node line: on its side of the map, with its number.
  const auto expectLevel = [&run](const std::string& id, int side, int number) {
    const std::string prefix = "node " + id + " level side " + std::to_string(side);
    const auto line = std::find_if(run.lines.begin(), run.lines.end(),
                                   [&prefix](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    ASSERT_NE(line, run.lines.end()) << prefix;
    EXPECT_THAT(*line, HasSubstr(" number " + std::to_string(number) + " ")) << *line;
  };
  // Every level of the first two packs, numbered from the start; the last four of each are the
  // secret ones on a side branch. The second pack follows on the main road behind gates_2.
  for (int pack = 1; pack <= 2; ++pack) {
    for (int level = 1; level <= 24; ++level) {
      expectLevel(std::to_string(pack) + "-" + std::to_string(level), level > 20 ? 1 : 0, (pack - 1) * 24 + level);
    }
  }
  // The third pack's levels follow behind gates_5, numbered after the second's, its secret ones
  // behind gates_9.
  for (int level = 1; level <= 24; ++level) expectLevel("3-" + std::to_string(level), level > 20 ? 1 : 0, 48 + level);
  // The fourth pack's levels built so far follow behind gates_8 on the main road.
  const int cityLevels = 13;
  for (int level = 1; level <= cityLevels; ++level) expectLevel("4-" + std::to_string(level), 0, 72 + level);
  // The fifth pack's levels built so far behind gates_11, which gates_10 leads to.
  const int fifthPackLevels = 13;
  for (int level = 1; level <= fifthPackLevels; ++level) {
    expectLevel("5-" + std::to_string(level), 0, 72 + cityLevels + level);
  }
  // The sixth pack's levels built so far behind gates_14, which gates_13 leads to.
  const int candyShopLevels = 12;
  for (int level = 1; level <= candyShopLevels; ++level) {
    expectLevel("6-" + std::to_string(level), 0, 72 + cityLevels + fifthPackLevels + level);
  }
  for (const char* kind : {"node p_1 point side 0", "node chest_1 chest side 1", "node cartoon_1 cartoon side 1",
                           "node gates_1 gates side 0", "node gates_3 gates side 1", "node p_2 point side 0",
                           "node chest_2 chest side 1", "node cartoon_2 cartoon side 1", "node gates_4 gates side 0",
                           "node gates_6 gates side 1", "node gates_5 gates side 0", "node p_3 point side 0",
                           "node chest_3 chest side 1", "node cartoon_3 cartoon side 1", "node gates_7 gates side 0",
                           "node gates_9 gates side 1", "node gates_8 gates side 0", "node p_4 point side 0",
                           "node chest_4 chest side 1", "node cartoon_4 cartoon side 1", "node gates_10 gates side 0",
                           "node gates_11 gates side 0", "node p_5 point side 0", "node chest_5 chest side 1",
                           "node cartoon_5 cartoon side 1", "node gates_13 gates side 0", "solo missions"}) {
    EXPECT_EQ(linesStartingWith(run, kind).size(), 1u) << kind;
  }
  EXPECT_THAT(linesStartingWith(run, "note:"), IsEmpty());
  EXPECT_THAT(run.lines.back(), HasSubstr("path 1-22 -> 1-3 (backwards): 1-22 1-21 gates_3 1-20"));
}

TEST_F(HeadlessRunTest, EveryRunCountsALaunchInTheCurrentFormat) {
  const RunResult first = krel2("--headless --frames 1 --dump-prefs");
  ASSERT_EQ(first.exitCode, 0) << stderrText();
  EXPECT_THAT(first.lines, IsSupersetOf({"PREFS_FORMAT_VERSION int32 5", "PREFS_LAUNCHES_COUNT int32 1",
                                         "PREFS_IS_FIRST_LAUNCH bool true"}));
  EXPECT_TRUE(std::is_sorted(first.lines.begin(), first.lines.end()));

  const RunResult second = krel2("--headless --frames 1 --dump-prefs");
  ASSERT_EQ(second.exitCode, 0) << stderrText();
  EXPECT_THAT(second.lines, IsSupersetOf({"PREFS_FORMAT_VERSION int32 5", "PREFS_LAUNCHES_COUNT int32 2",
                                          "PREFS_IS_FIRST_LAUNCH bool false"}));
}

TEST_F(HeadlessRunTest, LeavingTheGameSchedulesTheRemindersOutOfTheNight) {
  // Resigned at 22:30: each reminder's time falls at 22:30 and moves to 10:30 the next morning.
  const RunResult run = krel2("--headless --frames 5 --now 2024-05-01T22:30:00Z --dump-notifications --script " +
                              quoted(script("resign\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(linesStartingWith(run, "badge"), ElementsAre("badge 0"));
  const std::vector<std::string> reminders = linesStartingWith(run, "2024");
  ASSERT_EQ(reminders.size(), 3u);
  EXPECT_THAT(reminders[0], MatchesRegex("2024-05-03T10:30:00Z kind 0 badge 1 \".+\""));   // daily
  EXPECT_THAT(reminders[1], MatchesRegex("2024-05-09T10:30:00Z kind 1 badge 1 \".+\""));   // weekly
  EXPECT_THAT(reminders[2], MatchesRegex("2024-05-11T10:30:00Z kind 2 badge 1 \".+\""));   // give-up gift
}

TEST_F(HeadlessRunTest, AReminderThatCameDueWhileTheGameWasClosedOpensIt) {
  ASSERT_EQ(krel2("--headless --frames 1 --now 2024-05-01T12:00:00Z").exitCode, 0) << stderrText();
  // The next day the daily reminder has come, the weekly one not yet.
  const RunResult run = krel2("--headless --frames 1 --trace --now 2024-05-02T12:30:00Z --dump-notifications");
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines[0], "launched by notification 0");
  EXPECT_THAT(linesStartingWith(run, "badge"), ElementsAre("badge 0"));
  EXPECT_THAT(linesStartingWith(run, "2024-05-03T12:30:00Z kind 0"), ::testing::SizeIs(1));
}

TEST_F(HeadlessRunTest, AReminderComingDueWhileTheGameRunsReachesIt) {
  ASSERT_TRUE(Platform::makeDirectories(dir.file("data")));
  // Due three frames into the run (a frame is 1/60 s).
  ASSERT_TRUE(Platform::writeFileAtomically(dir.file("data/local_notifications.json"), R"({
    "format": 1, "badge": 0, "notifications": [
      {"fireDate": 1714564800.04, "alertBody": "Gates", "alertAction": "", "badgeNumber": 1, "sound": false,
       "userInfo": {"5": ""}}]})"));
  const RunResult run = krel2("--headless --frames 6 --trace --now 2024-05-01T12:00:00Z");
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  const auto delivered = std::find(run.lines.begin(), run.lines.end(), "notification 5");
  ASSERT_NE(delivered, run.lines.end());
  EXPECT_EQ(std::count(run.lines.begin(), delivered, "draw"), 3);
  EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "notification 5"), 1);
}

TEST_F(HeadlessRunTest, AScreenshotOfAFrameNeverDrawnFailsTheRun) {
  const RunResult run = krel2("--headless --frames 2 --screenshot " + quoted(dir.file("late.png@5")));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(stderrText().find("was not taken"), std::string::npos);
}

// The places that would hold saved state cannot: the run says so and fails.
TEST_F(HeadlessRunTest, SavedStateThatCannotBeWrittenIsSaidOnceAndFailsTheRun) {
  ASSERT_TRUE(Platform::writeFileAtomically(dir.file("not-a-folder"), std::string("x")));
  const RunResult run = krel2("--headless --frames 3 --data-dir " + quoted(dir.file("not-a-folder")) + " --script " +
                              quoted(script("resign\nwait 1\nbecome\nwait 1\nresign\n")));
  EXPECT_EQ(run.exitCode, 1);
  const std::string said = stderrText();
  EXPECT_THAT(said, HasSubstr("data folder " + dir.file("not-a-folder") + " cannot be used (it is not a folder)"));
  const std::string preferences = dir.file("not-a-folder/preferences.json");
  const std::string failure = "could not save the preferences file " + preferences + " (";
  const auto first = said.find(failure);
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(failure, first + 1), std::string::npos) << "said more than once:\n" << said;
  EXPECT_THAT(said, HasSubstr("quitting with " + preferences + " not saved"));
}

TEST_F(HeadlessRunTest, UnreadableSavedFilesAreKeptAsideAndTheGameStartsAnyway) {
  ASSERT_TRUE(Platform::makeDirectories(dir.file("data/preferences.json")));  // a folder where the file goes
  ASSERT_TRUE(Platform::makeDirectories(dir.file("keychain")));
  const std::string deep(1001, '[');
  for (const char* file : {"data/local_notifications.json", "keychain/items.json"}) {
    ASSERT_TRUE(Platform::writeFileAtomically(dir.file(file), deep));
  }
  ASSERT_EQ(krel2("--headless --frames 2").exitCode, 0) << stderrText();
  for (const char* file : {"data/preferences.json", "data/local_notifications.json", "keychain/items.json"}) {
    EXPECT_THAT(stderrText(), HasSubstr("kept as " + dir.file(file) + ".corrupt-1")) << file;
  }
  ASSERT_EQ(krel2("--print-device-id").exitCode, 0) << stderrText();
  // The progress of that run was kept: the next one is no first launch.
  const RunResult next = krel2("--headless --frames 1 --dump-prefs");
  ASSERT_EQ(next.exitCode, 0) << stderrText();
  EXPECT_THAT(next.lines, IsSupersetOf({"PREFS_LAUNCHES_COUNT int32 2", "PREFS_IS_FIRST_LAUNCH bool false"}));
}

// The saved preferences, read from a copy so that reading changes nothing; none when absent.
std::unique_ptr<Platform::UserDefaults> savedPreferences(const TempDir& dir) {
  const std::optional<std::string> text = Platform::readFile(dir.file("data/preferences.json"));
  if (!text) return nullptr;
  const std::string copy = dir.file("preferences-copy.json");
  Platform::writeFileAtomically(copy, *text);
  return std::make_unique<Platform::UserDefaults>(copy);
}

std::set<std::string> keysOf(const Platform::UserDefaults& store) {
  const std::vector<std::string> keys = store.keys();
  return {keys.begin(), keys.end()};
}

// The program is killed before one save after another of its first launch, its exit and the
// launches after (a few dozen kills): the launch count never goes back, the first launch's
// date never changes, no launch repairs what a killed first launch left, and one clean run
// afterwards leaves a complete store.
TEST_F(HeadlessRunTest, KillsAtAnySaveOfTheFirstLaunchAndTheExitLoseNothing) {
  const auto runOnDay = [this](int day, int killAt) {
    const std::string now = " --now 2024-05-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T12:00:00Z";
    const std::string kill = killAt > 0 ? "LD_PRELOAD=" + quoted(KREL2_KILL_AT_RENAME) +
                                              " KREL2_KILL_AT_RENAME=" + std::to_string(killAt) +
                                              " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 "
                                        : std::string();
    return krel2("--headless --frames 2" + now, kill);
  };
  // Two clean runs show what a complete store holds.
  ASSERT_EQ(runOnDay(1, 0).exitCode, 0) << stderrText();
  ASSERT_EQ(runOnDay(2, 0).exitCode, 0) << stderrText();
  const std::set<std::string> complete = keysOf(*savedPreferences(dir));

  bool everySaveReached = false;
  for (int killAt = 1; killAt <= 12 && !everySaveReached; ++killAt) {
    SCOPED_TRACE("killed before save " + std::to_string(killAt));
    ASSERT_TRUE(Platform::removePath(dir.file("data")));
    int32_t launches = 0;
    std::optional<double> firstLaunch;
    const auto check = [&] {
      // A first launch cut short has nothing to lose: the next one completes it quietly.
      EXPECT_THAT(stderrText(), Not(HasSubstr("lacked")));
      EXPECT_FALSE(Platform::pathExists(dir.file("data/preferences.json.corrupt-1")));
      const auto saved = savedPreferences(dir);
      if (!saved) return;
      EXPECT_GE(saved->getInt32("PREFS_LAUNCHES_COUNT"), launches);
      launches = saved->getInt32("PREFS_LAUNCHES_COUNT");
      if (!saved->contains("PREFS_FIRST_LAUNCH_DATE")) return;
      if (!firstLaunch) firstLaunch = saved->getDouble("PREFS_FIRST_LAUNCH_DATE");
      EXPECT_EQ(saved->getDouble("PREFS_FIRST_LAUNCH_DATE"), *firstLaunch);
    };
    for (int day = 1; day <= 3; ++day) {
      const RunResult run = runOnDay(day, killAt);
      if (run.exitCode == 0) everySaveReached = true;  // the run made fewer saves
      // Killed: the shell reports the signal as 128 + 9 unless the program replaced it.
      ASSERT_TRUE(run.exitCode == 0 || run.exitCode == -1 || run.exitCode == 128 + SIGKILL) << stderrText();
      check();
    }
    ASSERT_EQ(runOnDay(4, 0).exitCode, 0) << stderrText();
    check();
    const auto saved = savedPreferences(dir);
    ASSERT_TRUE(saved);
    EXPECT_EQ(keysOf(*saved), complete);
    EXPECT_GE(saved->getInt32("PREFS_LAUNCHES_COUNT"), 1);
  }
  EXPECT_TRUE(everySaveReached) << "more saves than the loop reaches";
}

// The progress reset from the settings, killed before one save after another: once the reset
// was applied the saved file never shows the old progress again, and every kill leaves a
// readable store.
TEST_F(HeadlessRunTest, AKillAfterAProgressResetNeverBringsTheOldProgressBack) {
  const std::string progress = dir.file("progress.json");
  Platform::writeFileAtomically(progress, std::string("{\"PREFS_LAST_PLAYED_PACK\": 3}"));
  // Progress, reset, the confirmation held for 200 frames (over three seconds).
  const std::string reset = script(
      "wait 30\ntap 320 438\nwait 60\ntap 320 387\nwait 60\nswipe 320 627 320 627 200\n"
      "until trace SETSCR_RESET_APPLIED within 300\nwait 5\nquit\n");
  bool everySaveReached = false;
  for (int killAt = 1; killAt <= 16 && !everySaveReached; ++killAt) {
    SCOPED_TRACE("killed before save " + std::to_string(killAt));
    Platform::removePath(dir.file("data"));  // absent at first
    ASSERT_EQ(krel2("--headless --frames 2 --with-prefs " + quoted(progress)).exitCode, 0) << stderrText();
    const std::string kill = "LD_PRELOAD=" + quoted(KREL2_KILL_AT_RENAME) + " KREL2_KILL_AT_RENAME=" +
                             std::to_string(killAt) + " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 ";
    const RunResult run = krel2("--headless --settings-screen --trace --script " + quoted(reset), kill);
    if (run.exitCode == 0) everySaveReached = true;
    const auto saved = savedPreferences(dir);
    ASSERT_TRUE(saved);
    const int32_t pack = saved->getInt32("PREFS_LAST_PLAYED_PACK");
    EXPECT_TRUE(pack == 3 || pack == 0) << pack;
    const bool applied =
        std::find(run.lines.begin(), run.lines.end(), "analytics SETSCR_RESET_APPLIED") != run.lines.end();
    if (applied) EXPECT_EQ(pack, 0);
  }
  EXPECT_TRUE(everySaveReached) << "more saves than the loop reaches";
}

}  // namespace

namespace {

// Whether the colour at the middle of a screenshot is near the expected one.
bool centreNear(const std::string& png, std::array<int, 3> expected) {
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = readPng(png, width, height);
  if (pixels.empty()) return false;
  const std::size_t at = (static_cast<std::size_t>(height / 2) * width + width / 2) * 4;
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(pixels[at + i] - expected[i]) > 2) return false;
  }
  return true;
}

// The centre of the box around every pixel near a colour, in screen units; {-1, -1} when none is.
std::array<int, 2> centreOfColour(const std::string& png, std::array<int, 3> colour) {
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = readPng(png, width, height);
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      bool near = true;
      for (std::size_t i = 0; i < 3; ++i) near = near && std::abs(pixel[i] - colour[i]) <= 2;
      if (!near) continue;
      left = std::min(left, static_cast<int>(x)), right = std::max(right, static_cast<int>(x));
      top = std::min(top, static_cast<int>(y)), bottom = std::max(bottom, static_cast<int>(y));
    }
  }
  if (right < 0) return {-1, -1};
  return {(left + right + 1) / 2, (top + bottom + 1) / 2};
}

// The popup sheet's green button, found where it is drawn.
constexpr std::array<int, 3> kSheetGreenButton = {77, 179, 77};

}  // namespace

TEST_F(HeadlessRunTest, ScriptedBackKeyReachesTheActiveScreen) {
  // The popup sheet fades in as the root's child view and shows its popup; the first back closes
  // the popup, the second leaves the screen, one during that fade goes nowhere, and the last
  // finds no screen that takes it.
  const std::string open = dir.file("open.png"), closed = dir.file("closed.png"), left = dir.file("left.png");
  const RunResult run = krel2("--headless --frames 200 --trace --popup-sheet --script " +
                              quoted(script("wait 80\nscreenshot " + open + "\nwait 2\nback\nwait 40\nscreenshot " +
                                            closed + "\nwait 2\nback\nwait 5\nback\nwait 60\nscreenshot " + left +
                                            "\nwait 2\nback\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> backs;
  for (const std::string& line : run.lines) {
    if (line.rfind("back", 0) == 0) backs.push_back(line);
  }
  EXPECT_THAT(backs, ElementsAre("back: taken", "back: taken", "back: taken", "back: not taken"));
  EXPECT_TRUE(centreNear(open, {51, 115, 204}));  // the popup's blue bar
  EXPECT_TRUE(centreNear(closed, {64, 64, 64}));  // the sheet's grey ground
  EXPECT_TRUE(centreNear(left, {0, 0, 0}));       // the root's own, empty screen
}

// The popup sheet's visible green button: where a person would tap it.
class PopupSheetButtonTest : public HeadlessRunTest {
 protected:
  std::string tapOnButton() {
    const std::string open = dir.file("open.png");
    const RunResult run = krel2("--headless --frames 90 --popup-sheet --script " +
                                quoted(script("wait 80\nscreenshot " + open + "\n")));
    EXPECT_EQ(run.exitCode, 0) << stderrText();
    const std::array<int, 2> centre = centreOfColour(open, kSheetGreenButton);
    EXPECT_GE(centre[0], 0) << "no green button on the sheet";
    const std::string at = std::to_string(centre[0]) + " " + std::to_string(centre[1]);
    return "wait 80\ntouch down 0 " + at + "\nwait 1\ntouch up 0 " + at + "\n";
  }
};

TEST_F(PopupSheetButtonTest, ClicksIntoTheSoundOutput) {
  // OpenAL's wave driver writes what the game plays: the button's click, not silence.
  const std::string tap = tapOnButton();
  const WaveCapture capture(dir);
  const RunResult run = krel2("--headless --frames 130 --popup-sheet --script " + quoted(script(tap + "sleep 0.3\n")),
                              capture.environment());
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_GT(capture.rms(), 0.01) << "the output is silent";
}

// The closer turns the custom button into the close button.
TEST_F(PopupSheetButtonTest, CustomButtonClosesItsPopup) {
  const std::string tap = tapOnButton();
  const std::string closed = dir.file("closed.png");
  const RunResult run = krel2("--headless --frames 130 --trace --popup-sheet --script " +
                              quoted(script(tap + "wait 40\nscreenshot " + closed + "\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, Contains("popup closed Popup button 0"));
  EXPECT_TRUE(centreNear(closed, {64, 64, 64}));
}

namespace {

// A run signs the coins; a number edited by hand in the saved preferences fails its check in the
// next run with the same keychain: it reads 0, and that is said once. So does one whose companion
// was removed and that was listed where earlier builds kept values waiting for a signature.
TEST_F(HeadlessRunTest, CoinsEditedByHandReadZeroInTheNextRun) {
  const std::string coins = "com.qvstudio.krel2.coins";
  for (bool listedAsWaiting : {false, true}) {
    SCOPED_TRACE(listedAsWaiting ? "listed as waiting" : "edited");
    Platform::removePath(dir.file("data"));
    ASSERT_EQ(krel2("--headless --frames 2").exitCode, 0) << stderrText();
    {
      Platform::UserDefaults saved(dir.file("data/preferences.json"));
      ASSERT_TRUE(saved.contains(coins + "_HASH"));
      saved.setInt32(coins, 5000);
      if (listedAsWaiting) {
        saved.remove(coins + "_HASH");
        saved.setString("PURCHASE_UNSIGNED_KEYS", coins);
      }
      ASSERT_TRUE(saved.synchronize());
    }
    const RunResult run = krel2("--headless --frames 2 --dump-prefs");
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_THAT(run.lines, IsSupersetOf({coins + " int32 0"}));
    const std::string said = stderrText();
    const std::string failure = "protected value " + coins + " (5000) failed its integrity check";
    const auto first = said.find(failure);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("failed its integrity check", first + failure.size()), std::string::npos) << said;
  }
}

// The keychain that holds the device secret is lost or damaged between two runs: the run after
// sets a damaged one aside and goes to the map with a new secret, every item is kept (the coins
// earned in that run too), and the runs after keep them all, quietly.
TEST_F(HeadlessRunTest, AKeychainLostOrDamagedKeepsEveryItem) {
  const std::string product = "com.qvstudio.krel2.";
  const std::string items = dir.file("items.json");
  const std::string earned = dir.file("earned.json");
  Platform::writeFileAtomically(items, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, \"" + product +
                                           "coins\": 10, \"" + product + "bombs\": 7, \"" + product +
                                           "unlockbox2\": 2, \"" + product + "speciallevels2\": 2}");
  Platform::writeFileAtomically(earned, "{\"" + product + "coins\": 60}");
  const std::string keychain = dir.file("keychain/items.json");
  const auto write = [&](const std::string& bytes) { ASSERT_TRUE(Platform::writeFileAtomically(keychain, bytes)); };
  const struct {
    const char* damage;
    std::function<void()> apply;
  } cases[] = {
      {"the folder removed", [&] { ASSERT_TRUE(Platform::removePath(dir.file("keychain"))); }},
      {"a line of text", [&] { write("not a keychain\n"); }},
      {"a cut file", [&] { write(Platform::readFile(keychain).value_or("").substr(0, 40)); }},
      {"bad hex data", [&] { write(R"({"format":1,"items":[{"attributes":{},"data":"0g"}]})"); }},
      {"a named pipe",
       [&] {
         ASSERT_TRUE(Platform::removePath(keychain));
         ASSERT_EQ(::mkfifo(keychain.c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    ASSERT_NO_FATAL_FAILURE(firstRunWith(items));
    c.apply();
    // Two launches: to the map, where amounts show, while the keychain is damaged (the folder
    // removed goes only as far as a few frames).
    const bool damaged = std::string(c.damage) != "the folder removed";
    const std::string play = damaged ? "--script " + quoted(script(std::string(kToTheMap) + "wait 30\nquit\n"))
                                     : std::string("--frames 2");
    for (int run = 0; run < 2; ++run) {
      const std::string earning = run == 0 ? " --with-prefs " + quoted(earned) : std::string();
      const RunResult next = krel2("--headless --country GB --dump-prefs " + play + earning);
      ASSERT_EQ(next.exitCode, 0) << "run " << run << "\n" << stderrText();
      EXPECT_THAT(next.lines, IsSupersetOf({product + "coins int32 60", product + "bombs int32 7",
                                            product + "hat1 int32 2", product + "candyskin1 int32 2",
                                            product + "unlockbox2 int32 2", product + "speciallevels2 int32 2"}))
          << "run " << run;
      EXPECT_THAT(stderrText(), Not(HasSubstr("integrity check"))) << "run " << run;
      // A damaged keychain is said once, in the run that sets it aside.
      EXPECT_EQ(stderrText().find("keychain " + keychain + " is unreadable") != std::string::npos, damaged && run == 0)
          << stderrText();
    }
    EXPECT_FALSE(Platform::pathExists(dir.file("data/preferences.json.corrupt-1")));
  }
}

// A keychain the game cannot keep its secret in (a file where its folder goes), or can neither
// read nor set aside (a folder where its lock goes): that is said once, the runs go on, keep every
// item and save nothing that is not theirs (no copy of the preferences), and a SIGTERM ends a
// long run with its state saved.
TEST_F(HeadlessRunTest, AKeychainThatCannotBeKeptLosesNothingAndATermEndsTheRun) {
  const std::string product = "com.qvstudio.krel2.";
  const std::string items = dir.file("items.json");
  const std::string earned = dir.file("earned.json");
  Platform::writeFileAtomically(items, "{\"" + product + "coins\": 10, \"" + product + "bombs\": 7}");
  Platform::writeFileAtomically(earned, "{\"" + product + "coins\": 60}");
  const struct {
    const char* damage;
    std::function<void()> apply;
    const char* said;
    int exitCode;  // a secret that could not be saved fails the run
  } cases[] = {
      {"a file where its folder goes",
       [&] {
         ASSERT_TRUE(Platform::removePath(dir.file("keychain")));
         ASSERT_TRUE(Platform::writeFileAtomically(dir.file("keychain"), std::string("x")));
       },
       "could not save the keychain", 1},
      {"unreadable and its lock a folder",
       [&] {
         ASSERT_TRUE(Platform::writeFileAtomically(dir.file("keychain/items.json"), std::string("not a keychain")));
         ASSERT_TRUE(Platform::removePath(dir.file("keychain/items.lock")));
         ASSERT_TRUE(Platform::makeDirectories(dir.file("keychain/items.lock")));
       },
       "SecItemCopyMatching returned error", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    ASSERT_NO_FATAL_FAILURE(firstRunWith(items));
    c.apply();
    EXPECT_EQ(krel2("--headless --frames 2 --with-prefs " + quoted(earned)).exitCode, c.exitCode) << stderrText();
    // Thousands of frames, ended by SIGTERM.
    const RunResult termed = krel2("--headless --frames 1000000", "timeout -k 30 --preserve-status -s TERM 6 env ");
    EXPECT_EQ(termed.exitCode, c.exitCode) << stderrText();
    const std::string said = stderrText();
    const auto first = said.find(c.said);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(c.said, first + 1), std::string::npos) << said;
    const auto saved = savedPreferences(dir);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getInt32("PREFS_LAUNCHES_COUNT"), 3);
    for (const auto& [name, value] : {std::pair<const char*, int32_t>{"coins", 60}, {"bombs", 7}, {"hat1", 2}}) {
      EXPECT_EQ(saved->getInt32(product + name), value) << name;
    }
    EXPECT_FALSE(Platform::pathExists(dir.file("data/preferences.json.corrupt-1")));
  }
}

// A scores digest that does not match the saved scores keeps a win's better score and its coins
// from being recorded (it is left as it is, to catch tampering): that is said once.
TEST_F(HeadlessRunTest, ADamagedScoresDigestIsSaidWhenAWinFindsIt) {
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs,
                                "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, "
                                "\"PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED\": true, "
                                "\"PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED\": true, \"PREFS_SCORES_HASH\": \"0123\"}");
  // The solution's swipe, 35 frames after the hero's introduction closes.
  const RunResult run = krel2(
      "--headless --trace --country GB --seed 3 --play 1-1 --dump-prefs --with-prefs " + quoted(prefs) + " --script " +
      quoted(script("until trace \"popup closed CharacterIntroPopup\" within 600\nwait 35\nswipe 180 200 400 200 6\n"
                    "until trace \"result shown\" within 600\nwait 30\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, IsSupersetOf({"level won 1-1 stars 3 score 5930", "com.qvstudio.krel2.coins int32 0",
                                       "PREFS_SCORES_HASH string \"0123\""}));
  const std::string said = stderrText();
  const std::string message = "the scores digest PREFS_SCORES_HASH does not match the saved scores";
  const auto first = said.find(message);
  ASSERT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(message, first + 1), std::string::npos) << said;
}

// The road's lines of a run: screens and the age gate's answer.
std::vector<std::string> roadOf(const RunResult& run) {
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    if (line.rfind("screen", 0) == 0 || line.rfind("age gate", 0) == 0) road.push_back(line);
  }
  return road;
}

}  // namespace

// A first launch lands on the intro level (3) at once; without the intro flag on the menu, fading
// through white with the music kept; in the US the age gate comes first, answered by a swipe on
// its reel and its confirm button.
TEST_F(HeadlessRunTest, TheFirstLaunchLandsOnTheIntroTheMenuOrTheAgeGateFirst) {
  const std::string seen = dir.file("seen.json"), noIntro = dir.file("no-intro.json");
  Platform::writeFileAtomically(seen, "{\"PREFS_INAPP_POPUP_SHOWN\": true}");
  Platform::writeFileAtomically(noIntro, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  const struct {
    const char* country;
    std::string prefs;
    const char* script;
    std::vector<std::string> road;
  } cases[] = {
      {"GB", seen, "until screen 3\nquit\n", {"screen -1 -> 0 immediate music kept", "screen 0 -> 3 white music kept"}},
      {"GB", noIntro, "until screen 2\nquit\n", {"screen -1 -> 0 immediate music kept", "screen 0 -> 2 white music kept"}},
      {"US",
       seen,
       "until screen 1\nwait 90\nswipe 320 560 320 360 10\nwait 150\ntap 320 845\nuntil screen 3\nquit\n",
       {"screen -1 -> 0 immediate music kept", "screen 0 -> 1 white music kept", "age gate answered 92",
        "screen 1 -> 3 white music kept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + c.script);
    Platform::removePath(dir.file("data"));  // a fresh store each time
    const RunResult run = krel2(std::string("--headless --trace --country ") + c.country + " --with-prefs " +
                                quoted(c.prefs) + " --script " + quoted(script(c.script)));
    EXPECT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_EQ(roadOf(run), c.road);
  }
}

// The menu's Play button (its middle at 320, 785) cheers, then the map follows with the menu's
// music kept; a tap beside the buttons leads nowhere.
TEST_F(HeadlessRunTest, ThePlayButtonLeadsFromTheMenuToTheMap) {
  const std::string noIntro = dir.file("no-intro.json");
  Platform::writeFileAtomically(noIntro, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  const RunResult run = krel2("--headless --trace --country GB --seed 3 --with-prefs " + quoted(noIntro) +
                              " --script " +
                              quoted(script("until screen 2\nwait 30\ntap 560 230\nwait 60\ntap 320 785\n"
                                            "until screen 9\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_EQ(roadOf(run), (std::vector<std::string>{"screen -1 -> 0 immediate music kept", "screen 0 -> 2 white music kept",
                                                   "screen 2 -> 9 aperture music kept"}));
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "analytics MMENU_PLAYBT_PRESSED"), run.lines.end());
}

// The popup gallery shows the four most used popups first, each long enough to be seen at rest.
// With 1-1 won, Play leads to the map; a tap on 1-2 walks the hero there (a tap on 1-1 while it
// jumps is ignored), the hub opens, and its play button spends one energy and starts 1-2 through
// the loading screen.
TEST_F(HeadlessRunTest, TheMapWalksToALevelAndItsHubStartsIt) {
  const std::string won = firstLevelWonPrefs();
  const RunResult run =
      krel2("--headless --trace --country GB --seed 3 --with-prefs " + quoted(won) + " --script " +
            quoted(script(std::string(kToTheMap) +
                          "wait 60\ntap 263 520\nwait 3\ntap 140 600\nuntil trace \"hub shown\" within 300\nwait 90\n"
                          "tap 320 765\nuntil trace \"level start\" within 600\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    for (const char* head : {"screen", "analytics MAP", "hub", "energy", "level start"}) {
      if (line.rfind(head, 0) == 0) road.push_back(line);
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"screen -1 -> 0 immediate music kept", "screen 0 -> 2 white music kept",
                                            "screen 2 -> 9 aperture music kept", "analytics MAP_SCREEN_SHOWN",
                                            "analytics MAP_LEVEL_PRESSED level=2", "hub shown 1-2",
                                            "screen 9 -> 3 white music stopped", "energy spent 29 left",
                                            "level start 1-2 mode 0 reason 2"}));
}

// A tap on the map's store button (bottom right) opens the store.
TEST_F(HeadlessRunTest, TheMapsStoreButtonOpensTheStore) {
  const std::string won = firstLevelWonPrefs();
  const RunResult run =
      krel2("--headless --trace --country GB --seed 3 --with-prefs " + quoted(won) + " --script " +
            quoted(script(std::string(kToTheMap) +
                          "wait 60\ntap 590 910\nuntil trace store open within 120\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> store;
  for (const std::string& line : run.lines) {
    if (line == "analytics MAP_SHOP_PRESSED" || line.rfind("store open", 0) == 0) store.push_back(line);
  }
  EXPECT_EQ(store, (std::vector<std::string>{"analytics MAP_SHOP_PRESSED", "store open map_button_shop 5 0"}));
}

// `--play 1-1` plays the level in the game: the solution's swipe (frame 68 of the level, as in
// assets/levels/solutions/1_01.txt) wins it with three stars, the result screen shows, and its
// next button (or the back key) leads to the map, where the hub of 1-2 starts it. An earlier
// swipe loses it and the level restarts for one energy. The hero's introduction holds the level
// from its frame 33 until the introduction closes.
TEST_F(HeadlessRunTest, PlayStartsALevelThatIsWonOrLostInTheGame) {
  // The missions tutorial of the result screen, shown once a level earns coins, is taken as seen.
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs,
                                "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, "
                                "\"PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED\": true, "
                                "\"PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED\": true}");
  const char* const toTheMap =
      "until trace \"result shown\" within 900\nwait 120\ntap 480 800\nuntil screen 9 within 600\n";
  // The level's frame at which the hero's introduction stops it.
  constexpr int kIntroductionFrame = 33;
  // The map's hub of 1-2 and its play button.
  const std::string toTheHub = "until screen 9 within 600\nwait 120\ntap 263 520\nuntil trace \"hub shown\" within 300\n"
                               "wait 90\ntap 320 765\nuntil trace \"level start 1-2\" within 600\n";
  const std::string won = "until trace \"result shown\" within 600\nwait 120\n";
  const struct {
    const char* level;
    bool introduction;  // the level opens with the hero's introduction
    int swipeFrame;
    const char* swipe;
    std::string end;
    std::vector<std::string> road;
  } cases[] = {
      // From the map the hub of 1-2 enters the next level afresh (a new game screen), not as
      // the "next level" the result's button left pending, nor as a restart of 1-1's screen
      // when the back key left the result.
      {"1-1", true, 68, "swipe 180 200 400 200 6", won + "tap 480 800\n" + toTheHub,
       {"map loaded 1_01.xml", "level start 1-1 mode 0 reason 2", "level won 1-1 stars 3 score 5930",
        "result shown 1-1", "screen 3 -> 9 immediate music stopped", "energy spent 29 left", "map loaded 1_02.xml",
        "level start 1-2 mode 0 reason 2"}},
      {"1-1", true, 68, "swipe 180 200 400 200 6", won + "back\n" + toTheHub,
       {"map loaded 1_01.xml", "level start 1-1 mode 0 reason 2", "level won 1-1 stars 3 score 5930",
        "result shown 1-1", "screen 3 -> 9 white music stopped", "energy spent 29 left", "map loaded 1_02.xml",
        "level start 1-2 mode 0 reason 2"}},
      {"1-1", true, 45, "swipe 180 200 400 200 6", "until trace \"level start\" within 900\n",
       {"map loaded 1_01.xml", "level start 1-1 mode 0 reason 2", "level lost 1-1", "energy spent 29 left",
        "restart 1-1 reason 4", "map loaded 1_01.xml", "level start 1-1 mode 0 reason 0"}},
      // The second pack's first water level, won in the game as its solution wins it.
      {"2-14", false, 40, "swipe 450 110 450 200 6\nwait 93\nswipe 150 110 290 110 6", toTheMap,
       {"map loaded 2_14.xml", "level start 2-14 mode 0 reason 2", "level won 2-14 stars 3 score 5700",
        "result shown 2-14", "screen 3 -> 9 immediate music stopped"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.swipeFrame));
    Platform::removePath(dir.file("data"));
    const RunResult run =
        krel2("--headless --trace --country GB --seed 3 --play " + std::string(c.level) + " --with-prefs " +
              quoted(prefs) + " --script " +
              quoted(script((c.introduction ? "until trace \"popup closed CharacterIntroPopup\" within 600\nwait " +
                                                  std::to_string(c.swipeFrame - kIntroductionFrame)
                                            : "until trace \"level start\"\nwait " + std::to_string(c.swipeFrame - 1)) +
                            "\n" + c.swipe + "\n" + c.end + "quit\n")));
    EXPECT_EQ(run.exitCode, 0) << stderrText();
    std::vector<std::string> road;
    for (const std::string& line : run.lines) {
      for (const char* head : {"map loaded", "screen 3", "level ", "result", "restart", "energy"}) {
        if (line.rfind(head, 0) == 0) road.push_back(line);
      }
    }
    EXPECT_EQ(road, c.road);
  }
}

// The paid edition's program starts, asks the store for its own products, plays a level and ends well.
TEST_F(HeadlessRunTest, ThePaidEditionStartsPlaysALevelAndExits) {
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs,
                                "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, "
                                "\"PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED\": true, "
                                "\"PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED\": true}");
  // 2-14 opens without the hero's introduction; its solution's two swipes win it.
  const RunResult run = krel2Paid("--headless --trace --country GB --seed 3 --play 2-14 --with-prefs " + quoted(prefs) +
                                  " --script " +
                                  quoted(script("until trace \"level start\"\nwait 39\nswipe 450 110 450 200 6\nwait 93\nswipe 150 110 290 110 6\n"
                                                "until trace \"result shown\" within 900\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, IsSupersetOf({"store products 47", "map loaded 2_14.xml", "result shown 2-14"}));
  EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(),
                          [](const std::string& line) { return line.rfind("level won 2-14 stars 3", 0) == 0; }));
}

// The paid edition's shop button opens the store overlay on the item sets; its picker leads to the
// packs, the bundles' tab to the bundles, and the second bundle bought is granted and thanked for.
// The picker leads back to the item sets, where the red set is the sixth: a cancelled and a failed
// payment buy nothing, the next one grants the red bundle and dresses the set. The close button leaves;
// the tab, the counters and the items' states are kept.
TEST_F(HeadlessRunTest, ThePaidEditionsStoreOverlaySellsABundleAndTheRedSetAndRemembersItsTab) {
  const std::string shot = dir.file("overlay_blue.png");
  const std::string overlay =
      "until screen 2\nwait 30\ntap 552 800\nuntil trace \"seam InAppStore initWith 1 7 0\" within 60\n"
      "wait 60\ntap 555 89\nwait 60\ntap 125 200\nwait 60\nstore answer purchased\ntap 445 650\n"
      "until trace \"seam InAppStore thanks\" within 600\nwait 200\nscreenshot " + shot +
      "\nwait 1\ntap 555 89\nwait 60\ntap 462 805\nwait 30\nstore answer cancelled\ntap 360 507\n"
      "until trace \"seam InAppStore cancelled\" within 600\nwait 30\nstore answer failed 0 declined\n"
      "tap 360 507\nuntil trace \"seam InAppStore failed\" within 600\nwait 30\nstore answer purchased\ntap 360 507\n"
      "until trace \"seam InAppStore thanks\" within 600\nwait 200\n"
      "tap 40 120\nuntil trace \"seam InAppStore close\" within 120\nwait 30\nquit\n";
  const RunResult paid = krel2Paid("--headless --trace --country GB --seed 3 --dump-prefs --with-prefs " +
                                   quoted(introsSeenPrefs()) + " --script " + quoted(script(overlay)));
  ASSERT_EQ(paid.exitCode, 0) << stderrText();
  std::vector<std::string> road;
  for (const std::string& line : paid.lines) {
    for (const char* head : {"seam InAppStore", "purchase granted"}) {
      if (line.rfind(head, 0) == 0) road.push_back(line.substr(0, line.find(" tx ")));
    }
  }
  EXPECT_THAT(road, ElementsAre("seam InAppStore initWith 1 7 0", "seam InAppStore tab 0",
                                HasSubstr("seam InAppStore buy "), "purchase granted pubundle2",
                                HasSubstr("seam InAppStore purchased "), "seam InAppStore thanks",
                                "seam InAppStore tab 1", HasSubstr(".itemsetred"), "seam InAppStore cancelled",
                                HasSubstr(".itemsetred"), "seam InAppStore failed", HasSubstr(".itemsetred"),
                                "purchase granted itemsetred",
                                HasSubstr("seam InAppStore purchased "), "seam InAppStore thanks",
                                "seam InAppStore close"));
  // Two purchases counted, the green tab kept; the bundle's twelve of each power-up and the red
  // bundle's fifty balloons; the red set's items worn, the first set's kept.
  EXPECT_THAT(paid.lines, IsSupersetOf({"PREFS_STORE_LAST_TAB int32 1", "NUMBER_OF_PURCHASES int32 2"}));
  for (const auto& [item, amount] : {std::pair{"candyrain", " 12"}, {"balloons", " 62"}, {"hints", " 12"},
                                     {"hatred", " 2"}, {"candyskinred", " 2"}, {"fingertracered", " 2"},
                                     {"itemsetred1", " 2"}, {"hat1", " 1"}}) {
    SCOPED_TRACE(item);
    EXPECT_THAT(paid.lines, Contains(AllOf(HasSubstr(std::string(".") + item + " int32 "), EndsWith(amount))));
  }
  EXPECT_TRUE(matchesGoldenPng(shot, KREL2_GAME_GOLDEN_DIR, "paid_overlay_bundle_bought.png"));
}

// Offline, a pack's payment fails at once: the overlay says so and grants nothing.
TEST_F(HeadlessRunTest, ThePaidOverlaysPaymentFailsOffline) {
  const std::string overlay =
      "until screen 2\nwait 30\ntap 552 800\nuntil trace \"seam InAppStore initWith 1 7 0\" within 60\n"
      "wait 60\ntap 555 89\nwait 60\ntap 445 650\nuntil trace \"seam InAppStore failed\" within 300\nwait 2\nquit\n";
  const RunResult paid = krel2Paid("--headless --trace --offline --country GB --seed 3 --with-prefs " +
                                   quoted(introsSeenPrefs()) + " --script " + quoted(script(overlay)));
  ASSERT_EQ(paid.exitCode, 0) << stderrText();
  EXPECT_THAT(paid.lines, Contains(HasSubstr("seam InAppStore buy ")));
  EXPECT_THAT(paid.lines, Not(Contains(HasSubstr("purchase granted"))));
}

// The missions tutorial on the result of 1-6 (the first level past the tutorial levels): the
// map button starts its demonstration, the finger shows the second medal's tab, then that
// mission's play button, which alone leads on and starts the mission.
TEST_F(HeadlessRunTest, TheMissionsTutorialLeadsFromTheResultIntoTheSecondMission) {
  const std::string prefs = firstFiveWonPrefs(", \"PREFS_LEVEL_STATUS__0_5\": 1");
  const std::string png = dir.file("result_missions_tutorial.png");
  // 1-6's solution (assets/levels/solutions/1_06.txt); the tutorial's lines come within a
  // tap's frame, so the script waits rather than watching for them.
  const RunResult run = krel2(
      "--headless --trace --country GB --seed 3 --play 1-6 --dump-prefs --with-prefs " + quoted(prefs) + " --script " +
      quoted(script("until trace \"level start\" within 600\nwait 59\nswipe 20 170 100 170 6\nwait 51\n"
                    "swipe 160 120 300 120 6\nuntil trace \"result shown\" within 1200\nwait 120\n"
                    "tap 160 800\nwait 30\ntap 320 360\nwait 90\nscreenshot " + png +
                    "\nwait 1\ntap 320 800\nuntil trace \"level start 1-6 mode 1\" within 900\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    for (const char* head : {"level ", "result", "analytics MISSIONTUTOR", "analytics LEVWONSCR_MAPBT"}) {
      if (line.rfind(head, 0) == 0) road.push_back(line);
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"level start 1-6 mode 0 reason 2", "level won 1-6 stars 3 score 5840",
                                            "result shown 1-6", "analytics MISSIONTUTOR_DEMONSTRATION_STARTED",
                                            "analytics LEVWONSCR_MAPBT_PRESSED level=6",
                                            "analytics MISSIONTUTOR_MISSION2_PRESSED",
                                            "analytics MISSIONTUTOR_MISSION2_STARTED", "level start 1-6 mode 1 reason 0"}));
  EXPECT_THAT(run.lines, Contains(HasSubstr("PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED")));
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "result_missions_tutorial.png"));
}

// A fruit challenge won without its fruits: the result's title fills its ribbon between the
// status bar's counters, the coins earned stand beside the hero, and the hint offer's words stay
// inside its bubble.
TEST_F(HeadlessRunTest, TheResultsRibbonCoinsAndHintOfferKeepToTheirPlaces) {
  const std::string prefs = firstFiveWonPrefs();
  const std::string png = dir.file("result_hint_offer.png");
  // A cut of 1-3's near tray rope rolls the candy to the hero past too few fruits.
  const RunResult run = krel2("--headless --trace --country GB --seed 3 --play 1-3 --mode 1 --with-prefs " +
                              quoted(prefs) + " --script " +
                              quoted(script("until screen 3 within 900\nwait 101\nswipe 170 250 270 250 6\n"
                                            "until trace \"result shown\" within 1800\nwait 150\nscreenshot " +
                                            png + "\nwait 2\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_THAT(run.lines, Contains("analytics CUSTOM_HINTRESULTPROMO_SHOWN level=3 times=1"));
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "result_hint_offer.png"));
}

// The result's next button leaves through the compass screen, which shows the level it left,
// darkened under its animation, never a black screen.
TEST_F(HeadlessRunTest, TheCompassShowsTheLevelItLeft) {
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false,"
                                       " \"PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED\": true}");
  const std::string result = dir.file("result.png"), compass = dir.file("compass.png");
  const RunResult run = krel2(
      "--headless --trace --country GB --seed 3 --play 1-1 --with-prefs " + quoted(prefs) + " --script " +
          quoted(script("until trace \"popup closed CharacterIntroPopup\" within 600\nwait 35\n"
                        "swipe 180 200 400 200 6\nuntil trace \"result shown\" within 600\nwait 120\nscreenshot " +
                        result + "\nwait 2\ntap 480 800\nuntil trace \"screen 3 -> 9\" within 300\nwait 1\nscreenshot " +
                        compass + "\nuntil trace \"loaded 5 -> 9\" within 600\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> left = readPng(result, width, height);
  const std::vector<uint8_t> shown = readPng(compass, width, height);
  ASSERT_FALSE(left.empty());
  ASSERT_EQ(shown.size(), left.size());
  // Over the top rows (the status bar and the ribbon, away from the animation) the compass is the
  // result screen, shaded.
  double leftSum = 0, shownSum = 0;
  for (std::size_t at = 0; at < static_cast<std::size_t>(width) * 120 * 4; at += 4) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      leftSum += left[at + channel];
      shownSum += shown[at + channel];
    }
  }
  EXPECT_GT(shownSum, leftSum * 0.15);
  EXPECT_LT(shownSum, leftSum * 0.5);
}

// A replayed timed challenge starts with its clock full, not where the winning attempt stopped it.
TEST_F(HeadlessRunTest, AReplayedTimedChallengeStartsWithAFullClock) {
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  // assets/levels/solutions/2_09.challenge.txt, frame by frame; then the result's replay.
  const RunResult run = krel2(
      "--headless --trace --country GB --seed 3 --play 2-9 --mode 2 --with-prefs " + quoted(prefs) + " --script " +
      quoted(script("until trace \"level start\"\nwait 29\nswipe 60 834 140 834 6\nwait 170\ntap 28 300\nwait 60\n"
                    "tap 28 300\nwait 36\ntap 290 250\nuntil trace \"result shown\" within 900\nwait 120\n"
                    "tap 320 800\nuntil trace \"hud counter\" within 600\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_EQ(linesStartingWith(run.lines, {"level start", "level won", "hud counter", "restart"}),
            (std::vector<std::string>{"level start 2-9 mode 2 reason 2", "hud counter clock 0:06",
                                      "level won 2-9 stars 3 score 4500", "restart 2-9 reason 2",
                                      "level start 2-9 mode 2 reason 0", "hud counter clock 0:06"}));
}

// A win of a shipped level keeps its better score (the level file is the one the build took the
// digest of) and pays a coin for every whole hundred points; a loss passes the level-flow ad
// step before its restart. The analytics hear both.
TEST_F(HeadlessRunTest, AWinKeepsItsScoreAndALossRestartsAfterTheAdStep) {
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  const struct {
    int swipeFrame;
    const char* end;
    std::vector<std::string> road;
    const char* detail;
  } cases[] = {
      {68, "until trace \"result shown\" within 600\n",
       {"analytics LEVSCR_LEVEL_STARTED", "level start 1-1 mode 0 reason 2", "analytics LEVSCR_LEVEL_WON",
        "level won 1-1 stars 3 score 5930", "result shown 1-1"},
       " money_earned=59 "},
      {45, "until trace \"level start\" within 900\n",
       {"analytics LEVSCR_LEVEL_STARTED", "level start 1-1 mode 0 reason 2", "level lost 1-1", "ad event 34",
        "restart 1-1 reason 4", "analytics LEVSCR_LEVEL_LOST", "analytics LEVSCR_LEVEL_STARTED",
        "level start 1-1 mode 0 reason 0"},
       " hint=0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.swipeFrame);
    Platform::removePath(dir.file("data"));
    const RunResult run =
        krel2("--headless --trace --country GB --seed 3 --play 1-1 --with-prefs " + quoted(prefs) + " --script " +
              quoted(script("until trace \"popup closed CharacterIntroPopup\" within 600\nwait " +
                            std::to_string(c.swipeFrame - 33) + "\nswipe 180 200 400 200 6\n" + c.end + "quit\n")));
    EXPECT_EQ(run.exitCode, 0) << stderrText();
    std::vector<std::string> road;
    bool detailSeen = false;
    for (const std::string& line : run.lines) {
      if (line.rfind("analytics LEVSCR_LEVEL_", 0) == 0) {
        road.push_back(line.substr(0, line.find(' ', 10)));
        detailSeen = detailSeen || line.find(c.detail) != std::string::npos;
      }
      for (const char* head : {"level ", "result", "restart", "ad event 34", "score not kept"}) {
        if (line.rfind(head, 0) == 0) road.push_back(line);
      }
    }
    EXPECT_EQ(road, c.road);
    EXPECT_TRUE(detailSeen) << c.detail;
  }
}


// With one hint in stock the HUD's hint button on 1-2 pays it, restarts the level into the
// replay of its stored solution, whose cuts wait for the player's swipes through them, and wins.
TEST_F(HeadlessRunTest, TheHintButtonPlaysTheLevelsSolution) {
  const std::string prefs = dir.file("one-hint.json");
  Platform::writeFileAtomically(
      prefs, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, \"com.qvstudio.krel2.hints\": 1}");
  const RunResult run = krel2(
      "--headless --trace --country GB --seed 3 --play 1-2 --with-prefs " + quoted(prefs) + " --script " +
      quoted(script("until trace \"level start\"\nwait 30\ntap 588 905\n"
                    "until trace \"popup shown PowerupPopup\" within 60\nwait 40\nback\n"
                    "until trace \"replay waits for a swipe through\" within 300\nswipe 400 200 500 200 6\n"
                    "until trace \"replay waits for a swipe through\" within 600\nswipe 150 170 250 170 6\n"
                    "until trace \"result shown\" within 900\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    for (const char* head : {"level ", "hint", "restart", "result"}) {
      if (line.rfind(head, 0) == 0) road.push_back(line);
    }
    if (line.find("replay cuts a rope") != std::string::npos) road.push_back(line.substr(line.find("replay")));
  }
  EXPECT_EQ(road, (std::vector<std::string>{"level start 1-2 mode 0 reason 2", "hint paid 1-2 mode 0",
                                            "restart 1-2 reason 6", "level start 1-2 mode 0 reason 4",
                                            "replay cuts a rope at (444.7, 200.1), link 4",
                                            "replay cuts a rope at (199.3, 170.0), link 2",
                                            "level won 1-2 stars 3 score 5740", "result shown 1-2"}));
}

// Level 1-1 in the game with its HUD a second after the hero's introduction, then the pause screen over it.
TEST_F(HeadlessRunTest, ALevelWithItsHudAndItsPauseScreenMatchTheirGoldens) {
  const std::string prefs = introsSeenPrefs();
  const std::string level = dir.file("level_1_1.png"), pause = dir.file("level_1_1_pause.png");
  const RunResult run =
      krel2("--headless --country GB --seed 3 --play 1-1 --with-prefs " + quoted(prefs) + " --script " +
                quoted(script("until trace \"popup closed CharacterIntroPopup\" within 600\nwait 60\nscreenshot " + level +
                              "\nwait 2\ntap 583 53\nuntil trace pause within 30\nwait 30\nscreenshot " + pause +
                              "\nwait 2\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_TRUE(matchesGoldenPng(level, KREL2_GAME_GOLDEN_DIR, "level_1_1.png"));
  EXPECT_TRUE(matchesGoldenPng(pause, KREL2_GAME_GOLDEN_DIR, "level_1_1_pause.png"));
}

// A level's modes as the game shows them: the fruit counter over the fruit grid, the clock of a
// timed challenge, and the start hub's three tabs describing each way of playing a level with
// both challenge nodes. Each run also says what it shows, so a picture cannot pass without it.
TEST_F(HeadlessRunTest, TheModesOfALevelAndTheirHubTabsMatchTheirGoldens) {
  const std::string prefs = dir.file("seen.json");
  Platform::writeFileAtomically(prefs, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false,"
                                       " \"PREFS_CURRENT_PACK\": 1, \"PREFS_CURRENT_LEVEL\": 6}");
  struct Case {
    const char* golden;
    const char* arguments;  // a level played in a mode, or the hub of the current level (2-7)
    std::vector<std::string> shown;  // lines of standard output, in order
  };
  const Case cases[] = {
      {"level_2_8_fruits.png", "--play 2-8 --mode 1",
       {"level: fruit grid of 120 fruits", "level start 2-8 mode 1 reason 2", "hud counter fruits 0/26"}},
      {"level_2_9_clock.png", "--play 2-9 --mode 2", {"level start 2-9 mode 2 reason 2", "hud counter clock 0:06"}},
      {"hub_2_7_tab0.png", "--hub-sheet 0", {"hub sheet: level 2-7, tab 0", "hub sheet condition: Collect stars: 3"}},
      {"hub_2_7_tab1.png", "--hub-sheet 1",
       {"hub sheet: level 2-7, tab 1", "hub sheet condition: Collect at least 36 fruits"}},
      {"hub_2_7_tab2.png", "--hub-sheet 2",
       {"hub sheet: level 2-7, tab 2", "hub sheet condition: Collect stars: 1", "hub sheet condition: Finish in time"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string png = dir.file(c.golden);
    const bool level = std::string(c.arguments).rfind("--play", 0) == 0;
    // A level once its screen has faded in; the hub once its tabs and medals have settled.
    const std::string wait = level ? "until trace \"level start\" within 600\nwait 90\n" : "wait 90\n";
    const RunResult run = krel2("--headless --trace --country GB --seed 3 " + std::string(c.arguments) +
                                    " --with-prefs " + quoted(prefs) + " --script " +
                                    quoted(script(wait + "screenshot " + png + "\nwait 2\nquit\n")));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_EQ(linesStartingWith(run.lines, {"level: fruit grid", "level start", "hud counter", "hub sheet"}), c.shown);
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, c.golden));
  }
}

// A level whose art row names the trigger before the pump button sheet its button is drawn from
// (6-3): the button stands on its stand, the wooden paddle turns on its motor pin, the snail waits
// with the candy.
TEST_F(HeadlessRunTest, ALevelWithATriggerDrawsItsButtonAsItsGolden) {
  const std::string png = dir.file("level_6_3.png");
  const RunResult run = krel2("--headless --trace --country GB --seed 3 --play 6-3 --with-prefs " + quoted(introsSeenPrefs()) +
                                  " --script " +
                                  quoted(script("until trace \"level start\" within 600\nwait 90\nscreenshot " + png +
                                                "\nwait 2\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_EQ(linesStartingWith(run.lines, {"level start"}), (std::vector<std::string>{"level start 6-3 mode 0 reason 2"}));
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "level_6_3.png"));
}

// The map screen: the status bar, back, and the hero standing on 1-2 after 1-1 was won.
TEST_F(HeadlessRunTest, TheMapScreenMatchesItsGolden) {
  const std::string won = firstLevelWonPrefs(", \"PREFS_CHOMPEL_PLACE_LEVEL\": 1");
  const std::string png = dir.file("map_screen.png");
  const RunResult run =
      krel2(std::string("--headless --country GB --seed 3") + kMapClock + " --with-prefs " + quoted(won) + " --script " +
                quoted(script(std::string(kToTheMap) + "wait 90\nscreenshot " + png + "\nwait 2\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "map_screen.png"));
}

// A window narrower than the picture (400 x 900) shows the whole picture between bands above and
// below, with the map's status bar and buttons and the level's HUD inside it.
TEST_F(HeadlessRunTest, ATallWindowShowsTheWholePictureOfTheMapAndALevel) {
  const std::string won = firstLevelWonPrefs(", \"PREFS_CHOMPEL_PLACE_LEVEL\": 1");
  const struct {
    const char* golden;
    std::string arguments;
    std::string script;
  } cases[] = {
      {"tall_map.png", "", std::string(kToTheMap) + "wait 90\n"},
      {"tall_level_1_2.png", "--play 1-2 ", "until trace \"level start\" within 600\nwait 90\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    Platform::removePath(dir.file("data"));
    const std::string png = dir.file(c.golden);
    const RunResult run = krel2(std::string("--headless --trace --country GB --seed 3") + kMapClock + " " + c.arguments + "--with-prefs " + quoted(won) +
                                    " --script " +
                                    quoted(script("resize 400 900\n" + c.script + "screenshot " + png +
                                                  "\nwait 2\nquit\n")));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, c.golden));
  }
}

// With Blitz switched on and its tutorial due, the map dims round the Blitz button and its
// finger: taps on a level, the store and the coins do nothing; the Blitz button opens Blitz.
TEST_F(HeadlessRunTest, TheBlitzTutorialOnTheMapTakesOnlyTheBlitzButton) {
  const std::string due = firstLevelWonPrefs(", \"PREFS_CHOMPEL_PLACE_LEVEL\": 1, \"PREFS_LEVEL_STATUS__0_14\": 1");
  const std::string png = dir.file("map_blitz_tutorial.png");
  const RunResult run =
      krel2(std::string("--headless --trace --country GB --seed 3") + kMapClock + " --with-prefs " + quoted(due) + " --script " +
                quoted(script(std::string(kToTheMap) + "wait 90\nscreenshot " + png +
                              "\nwait 2\ntap 140 600\nwait 60\ntap 590 912\nwait 60\ntap 50 45\nwait 60\n"
                              "tap 490 912\nuntil screen 10\nwait 2\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> after;
  bool onMap = false;
  for (const std::string& line : run.lines) {
    if (line.rfind("screen 2 -> 9", 0) == 0) onMap = true;
    if (!onMap) continue;
    for (const char* head : {"hub ", "analytics MAP_", "analytics BLITZ", "screen ", "popup "}) {
      if (line.rfind(head, 0) == 0) after.push_back(line);
    }
  }
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()),
            (std::vector<std::string>{"analytics MAP_SCREEN_SHOWN", "screen 9 -> 10 aperture music kept",
                                      "analytics MAP_BLITZBUTTON_PRESSED notification=1",
                                      "analytics BLITZTUTOR_BLITZ_PRESSED",
                                      "analytics BLITZMENU_SCREEN_SHOWN challenges=1 from_push=0 waiting=0"}));
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "map_blitz_tutorial.png"));
}

// Each new pack's first level from the map: its creature's introduction over the level, then the
// level itself in the pack's theme (the thrower in the city at night, the booka in the ventilation
// shafts, the snail in the candy shop).
TEST_F(HeadlessRunTest, EachNewPackOpensWithItsCreaturesIntroductionAsItsGoldens) {
  for (const char* level : {"4_1", "5_1", "6_1"}) {
    SCOPED_TRACE(level);
    std::string id = level;
    id[1] = '-';
    const std::string introName = std::string("level_") + level + "_intro.png", levelName = std::string("level_") + level + ".png";
    const std::string intro = dir.file(introName), shot = dir.file(levelName);
    const RunResult run =
        krel2("--headless --trace --country GB --seed 3 --play " + id + " --with-prefs " + quoted(introsSeenPrefs()) + " --script " +
                  quoted(script("until trace \"popup shown CharacterIntroPopup\" within 600\nwait 80\nscreenshot " + intro +
                                "\nwait 2\nuntil trace \"popup closed CharacterIntroPopup\" within 900\nwait 60\nscreenshot " +
                                shot + "\nwait 2\nquit\n")));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_EQ(linesStartingWith(run.lines, {"level start", "popup shown", "popup closed"}),
              (std::vector<std::string>{"level start " + id + " mode 0 reason 2", "popup shown CharacterIntroPopup",
                                        "popup closed CharacterIntroPopup button -1"}));
    EXPECT_TRUE(matchesGoldenPng(intro, KREL2_GAME_GOLDEN_DIR, introName));
    EXPECT_TRUE(matchesGoldenPng(shot, KREL2_GAME_GOLDEN_DIR, levelName));
  }
}

TEST_F(HeadlessRunTest, PopupGalleryShowsTheMostUsedPopupsAsTheirGoldens) {
  struct Case {
    const char* language;
    int frame;
    const char* golden;
  };
  const Case cases[] = {{"en", 80, "gallery_message.png"},
                        {"en", 190, "gallery_question.png"},
                        {"en", 300, "gallery_gates_unlock.png"},
                        {"en", 400, "gallery_character_intro.png"},
                        {"ru", 400, "gallery_character_intro_ru.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // The device's language is the player's only until one is stored: each run starts afresh.
    Platform::removePath(dir.file("data"));
    const std::string png = dir.file(c.golden);
    const RunResult run = krel2(std::string("--headless --lang ") + c.language + " --frames " + std::to_string(c.frame) +
                                    " --popup-gallery --screenshot " + quoted(png + "@" + std::to_string(c.frame)));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, c.golden));
  }
}

namespace {

// The lines of the start-up screen's road: its states, the logo's sound, popups, taps and screens.
std::vector<std::string> startupRoadOf(const RunResult& run) {
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    for (const char* head : {"startup state", "sound 363", "popup", "touch up", "screen"}) {
      if (line.rfind(head, 0) == 0) road.push_back(line);
    }
  }
  return road;
}

// The centre of the popup's green button, found by its pixels; (-1, -1) without one.
std::pair<int, int> greenButtonCentre(const std::string& png) {
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> pixels = readPng(png, width, height);
  int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      if (p[1] > 150 && p[0] < 140 && p[2] < 120) {
        left = std::min<int>(left, x), right = std::max<int>(right, x);
        top = std::min<int>(top, y), bottom = std::max<int>(bottom, y);
      }
    }
  }
  if (right < 0) return {-1, -1};
  return {(left + right) / 2, (top + bottom) / 2};
}

std::string HeadlessRunTest::warningButtonTap() {
  const std::string shot = dir.file("warning.png");
  const RunResult run = krel2("--headless --country GB --script " +
                              quoted(script("until popup iap_warning\nwait 40\nscreenshot " + shot + "\nwait 2\nquit\n")));
  EXPECT_EQ(run.exitCode, 0) << stderrText();
  const auto [x, y] = greenButtonCentre(shot);
  Platform::removePath(dir.file("data"));
  if (x < 0) {
    ADD_FAILURE() << "no button in " << shot;
    return "";
  }
  return std::to_string(x) + " " + std::to_string(y);
}

}  // namespace

// A first launch: the bar fills, the logo plays with its sound, the purchases warning waits for
// its button, and the screen leaves for the landing screen; the next launch goes past without it.
TEST_F(HeadlessRunTest, TheFirstStartShowsTheLogoAndThePurchasesWarningOnce) {
  const std::string tap = warningButtonTap();
  ASSERT_FALSE(tap.empty());
  const RunResult first = krel2("--headless --country GB --trace --script " +
                                quoted(script("until popup iap_warning\nwait 40\ntap " + tap +
                                              "\nuntil trace screen 0 ->\nwait 60\nquit\n")));
  EXPECT_EQ(first.exitCode, 0) << stderrText();
  // The popup's closing is told once, before the screen leaves with it.
  EXPECT_EQ(startupRoadOf(first),
            (std::vector<std::string>{"screen -1 -> 0 immediate music kept", "startup state 1", "sound 363",
                                      "popup shown iap_warning", "touch up 0 " + tap,
                                      "popup closed iap_warning button 1", "startup state 3",
                                      "screen 0 -> 3 white music kept"}));

  // The level screen took the intro as seen: the next launch lands on the menu.
  const RunResult second = krel2("--headless --country GB --trace --script " + quoted(script("until trace screen 0 ->\nquit\n")));
  EXPECT_EQ(second.exitCode, 0) << stderrText();
  EXPECT_EQ(startupRoadOf(second),
            (std::vector<std::string>{"screen -1 -> 0 immediate music kept", "startup state 1", "sound 363",
                                      "startup state 3", "screen 0 -> 2 white music kept",
                                      "popup shown scorer_signin"}));
}

// The first launch after the purchases warning: the intro's movie, here tapped away early (it fades
// out in 0.3 s), then its balloon scene, 4 s after it was built with the title and its text down
// (the golden); a swipe across the rope lets the hero fall, the intro ends and level 1-1 starts.
TEST_F(HeadlessRunTest, TheFirstLaunchPlaysTheIntroAndASwipeAcrossItsRopeStartsTheFirstLevel) {
  const std::string scene = dir.file("intro_scene.png"), tap = warningButtonTap();
  ASSERT_FALSE(tap.empty());

  const RunResult run =
      krel2("--headless --country GB --seed 3 --trace --script " +
                quoted(script("until popup iap_warning\nwait 40\ntap " + tap +
                              "\nuntil trace \"movie play\" within 300\nwait 30\ntap 320 480"
                              "\nuntil trace \"movie finished\" within 20\nwait 239\nscreenshot " + scene +
                              "\nwait 60\nswipe 60 640 560 640 10\nuntil trace \"level start\" within 900\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> road;
  for (const std::string& line : run.lines) {
    for (const char* head : {"screen", "movie", "intro", "level start"}) {
      if (line.rfind(head, 0) == 0) road.push_back(line);
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"screen -1 -> 0 immediate music kept", "screen 0 -> 3 white music kept",
                                            "movie play intro_640_960.mp4", "movie finished intro_640_960.mp4",
                                            "intro scene", "intro rope cut", "intro finished",
                                            "level start 1-1 mode 0 reason 2"}));
  EXPECT_TRUE(matchesGoldenPng(scene, KREL2_GAME_GOLDEN_DIR, "intro_scene.png"));
}

// The debug screen's list: a tap on the first row shows the message popup, the back key closes
// it, and then the list, which leaves the debug screen.
TEST_F(HeadlessRunTest, DebugScreenRowShowsItsPopupAndBackLeaves) {
  const RunResult run = krel2("--headless --trace --debug-screen --script " +
                              quoted(script("until popup DebugList\nwait 40\ntap 320 105\nuntil popup Krel2Popup\n"
                                            "wait 40\nback\nwait 30\nback\nwait 30\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  std::vector<std::string> popups;
  for (const std::string& line : run.lines) {
    if (line.rfind("popup", 0) == 0) popups.push_back(line);
  }
  EXPECT_THAT(popups, ElementsAre("popup shown DebugList", "popup shown Krel2Popup", "popup closed Krel2Popup button 0",
                                  "popup closed DebugList button 0"));
}

// The cartoon screens reached from the menu's cartoons button: the web pages' screen on a system
// without the platform's player view, else the player screen (no server: its lists empty). Their
// atlases load during the switch and upload at their first draw, while quads of other textures
// wait in the batch; each must show its own picture.
TEST_F(HeadlessRunTest, CartoonsReachedFromTheMenuDrawTheirOwnAtlases) {
  const struct {
    const char* system;
    int32_t screen;
    const char* golden;
  } cases[] = {{"5.1", 7, "cartoons_from_menu.png"}, {"9.0", 8, "player_from_menu.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    const std::string png = dir.file("cartoons.png");
    const std::string prefs = dir.file("prefs.json");
    Platform::writeFileAtomically(prefs, R"({"PREFS_INAPP_POPUP_SHOWN": true, "PREFS_PLAY_INTRO": false})");
    const std::string steps = "until screen 2\nwait 30\ntap 88 800\nuntil screen " + std::to_string(c.screen) +
                              "\nwait 120\nscreenshot " + png + "\nwait 2\nquit\n";
    // Each run a first one of its own.
    std::filesystem::remove_all(dir.file("data"));
    const RunResult run = krel2("--headless --country GB --seed 7 --system-version " + std::string(c.system) +
                                    " --with-prefs " + quoted(prefs) + " --script " + quoted(script(steps)));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, c.golden));
  }
}

namespace {

// The content and configuration servers of a run: the store configuration (a running sale in it),
// the world map (always missing) and a configuration; every request is counted. The requests come
// from another process, so the store's answer is handed to the server's threads under a lock.
class StoreServers {
 public:
  std::string options() const {
    return "--content-url " + server.url("") + " --config-url " + server.url("");
  }
  void serveStore(int status, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeStatus_ = status;
    storeBytes_ = bytes;
  }

  std::atomic<int> requests{0};

 private:
  void routes(LocalHttpServer& target) {
    target.server.Get("/data/krel2/hardlaunch_1_3_6_blitz/store.xml", [this](const httplib::Request&, httplib::Response& response) {
      ++requests;
      std::lock_guard<std::mutex> lock(mutex_);
      response.status = storeStatus_;
      response.set_content(storeBytes_, "text/xml");
    });
    target.server.Get("/config-server/xml-config", [this](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.set_content("<response seq='42'><parameters/></response>", "text/xml");
    });
    target.server.Get(R"(/data/krel2/.*)", [this](const httplib::Request&, httplib::Response& response) {
      ++requests;
      response.status = 404;
    });
  }

  std::mutex mutex_;
  int storeStatus_ = 200;
  std::string storeBytes_;
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

// The server's store: one coin pack and, running at the run's --now, a timed sale of it.
const std::string kServerStore =
    "<store><category name='c' type='0'><subcategory><sku action='coins2' count='120'/></subcategory></category>"
    "<sales><sale uniqueId='300' action='coins2' count='200' percent='+66%' timestampStart='1767225600' "
    "timestampFinish='1767312000'/></sales></store>";

}  // namespace

TEST_F(HeadlessRunTest, TheStoreConfigurationComesFromTheContentServerOrTheBundle) {
  StoreServers servers;
  struct Case {
    const char* name;
    int status;
    std::string bytes;
    const char* extra;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {"the server has no copy", 404, "", "",
       {"fetch failed store.xml", "store config bundle", "server config received seq 42", "store badge 1"}},
      {"a wrongly signed copy", 200, "[00000000000000000000000000000000]\n" + kServerStore, "",
       {"fetched store.xml", "fetch failed !_MapSelectController.xml", "store config bundle", "store badge 1"}},
      {"offline", 200, signXmlBody(Krel2::kConfigSigningSecret, kServerStore), "--offline ",
       {"fetch failed store.xml", "fetch failed !_MapSelectController.xml", "store config bundle", "store badge 1"}},
      {"a good copy with a running sale", 200, signXmlBody(Krel2::kConfigSigningSecret, kServerStore), "",
       {"fetched store.xml", "store config caches", "server config received seq 42", "store badge 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    servers.serveStore(c.status, c.bytes);
    servers.requests = 0;
    const RunResult run = krel2(std::string("--headless --trace --now 2026-01-01T12:00:00Z --country GB ") + c.extra +
                                servers.options() + " --with-prefs " + quoted(firstLevelWonPrefs()) + " --script " +
                                quoted(script(std::string(kToTheMap) + "wait 10\nquit\n")));
    ASSERT_EQ(run.exitCode, 0) << stderrText();
    const auto storeLines = linesStartingWith(run.lines, {"fetch", "store ", "server config"});
    EXPECT_THAT(storeLines, ::testing::IsSupersetOf(c.trace));
    if (std::string(c.extra) == "--offline ") EXPECT_EQ(servers.requests.load(), 0) << "offline: nothing is sent";
  }
}

// The quit question's buttons on the menu, where they are drawn.
constexpr const char* kQuitYes = "230 572";
constexpr const char* kQuitNo = "410 572";

// "Yes" to the menu's quit question (the back key on the menu) ends the program as closing its
// window does: the preferences are written and the exit code is 0, long before the script's own
// end would stop it with 1. "No" only closes the question.
TEST_F(HeadlessRunTest, YesToTheQuitQuestionEndsTheProgramWithItsStateWritten) {
  const std::string noIntro = dir.file("no-intro.json");
  Platform::writeFileAtomically(noIntro, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  const std::string question = "until screen 2\nwait 30\ntap 560 230\nwait 60\nback\nuntil popup Krel2Popup\nwait 60\n";
  const RunResult no = krel2("--headless --trace --country GB --with-prefs " + quoted(noIntro) + " --script " +
                             quoted(script(question + "tap " + std::string(kQuitNo) + "\nuntil trace \"popup closed\"\nwait 30\nquit\n")));
  EXPECT_EQ(no.exitCode, 0) << stderrText();
  EXPECT_THAT(no.lines, Contains("popup closed Krel2Popup button 2"));

  Platform::removePath(dir.file("data"));
  const RunResult yes = krel2("--headless --trace --country GB --script-bound 5 --with-prefs " + quoted(noIntro) +
                              " --script " + quoted(script(question + "tap " + std::string(kQuitYes) + "\nwait 600\n")));
  EXPECT_EQ(yes.exitCode, 0) << stderrText();
  EXPECT_THAT(yes.lines, Contains("quit requested"));
  EXPECT_THAT(yes.lines, Contains("terminate"));
  const std::unique_ptr<Platform::UserDefaults> saved = savedPreferences(dir);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->getInt32("PREFS_SESSION_COUNT"), 1) << "the run's session was written";
}

namespace {

// A configuration server whose gift period hands out the ticket of the test's choosing. The
// requests come from another process: the ticket and the tickets sent pass under a lock.
class GiftServer {
 public:
  std::string options() const { return "--config-url " + server.url(""); }
  void handOut(const std::string& ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    ticket_ = ticket;
  }
  std::vector<std::string> sentTickets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentTickets_;
  }

 private:
  void routes(LocalHttpServer& target) {
    target.server.Get("/config-server/xml-config", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(mutex_);
      sentTickets_.push_back(request.has_param("gift_time_ticket") ? request.get_param_value("gift_time_ticket") : "");
      // A reply without the calendar's days is not read at all.
      response.set_content("<response seq='7'><gift_period periods_passed='1' time_ticket='" + ticket_ +
                               "'/><parameters><daily_spin_ftp><day num='0'><gold min='50' probab='1'/></day>"
                               "<day num='1'><bomb min='2' probab='1'/></day><day num='2'><hint min='1' probab='1'/></day>"
                               "<day num='3'><balloons min='3' probab='1'/></day></daily_spin_ftp></parameters></response>",
                           "text/xml");
    });
  }

  std::mutex mutex_;
  std::string ticket_;
  std::vector<std::string> sentTickets_;
  LocalHttpServer server{[this](LocalHttpServer& target) { routes(target); }};
};

}  // namespace

// The menu offers the calendar when the server hands out a new ticket: its claim grants the day
// and takes the player back to the menu; the same ticket again offers nothing, a new one the next
// day.
TEST_F(HeadlessRunTest, TheServersTicketOpensTheDailyGiftOnceADay) {
  GiftServer gifts;
  const std::string noIntro = dir.file("no-intro.json");
  Platform::writeFileAtomically(noIntro, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  const std::string png = dir.file("daily.png");
  const auto runWith = [&](const std::string& ticket, const std::string& steps) {
    gifts.handOut(ticket);
    return krel2("--headless --trace --country GB --seed 3 " + gifts.options() + " --with-prefs " + quoted(noIntro) +
                 " --script " + quoted(script(steps + "wait 30\nquit\n")));
  };
  const RunResult first = runWith("T1", "until trace \"daily gift day 0 shown\"\nwait 90\nscreenshot " + png +
                                            "\ntap 320 862\nuntil trace \"daily gift day -> 1\"\nwait 240\n"
                                            // Back on the menu: its Play button leads on.
                                            "tap 320 785\nuntil screen 9\n");
  ASSERT_EQ(first.exitCode, 0) << stderrText();
  EXPECT_THAT(first.lines, ::testing::IsSupersetOf({"daily gift day 0 shown", "daily gift collected 1 50",
                                                    "daily gift day -> 1"}));
  EXPECT_THAT(first.lines, Contains("subview 2 3")) << "the calendar is the menu's third child screen";
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "daily_gift_from_menu.png"));
  const std::unique_ptr<Platform::UserDefaults> saved = savedPreferences(dir);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->getInt32("DAILY_SPIN_DAY"), 1);

  const RunResult same = runWith("T1", "until screen 2\nwait 240\n");
  ASSERT_EQ(same.exitCode, 0) << stderrText();
  EXPECT_THAT(same.lines, Not(Contains(::testing::HasSubstr("daily gift day"))));
  EXPECT_THAT(gifts.sentTickets(), Contains("T1")) << "the accepted ticket goes back to the server";

  const RunResult next = runWith("T2", "until trace \"daily gift day 1 shown\"\nwait 30\n");
  ASSERT_EQ(next.exitCode, 0) << stderrText();
  EXPECT_THAT(next.lines, Contains("daily gift day 1 shown"));
}

// A level won from the map while the server has a new ticket out: the result's Next opens the
// calendar over the result, its claim grants the day, and Next again goes on to the map, which
// opens the next level.
TEST_F(HeadlessRunTest, ALevelWonWithAGiftDueOpensTheCalendarOverItsResult) {
  GiftServer gifts;
  gifts.handOut("T1");
  const std::string png = dir.file("daily_gift_over_the_result.png");
  const std::string fourWon = dir.file("four-won.json");
  Platform::writeFileAtomically(fourWon, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, "
                                         "\"PREFS_LEVEL_STATUS__0_0\": 99, \"PREFS_LEVEL_STATUS__0_1\": 99, "
                                         "\"PREFS_LEVEL_STATUS__0_2\": 99, \"PREFS_LEVEL_STATUS__0_3\": 1}");
  // 1-4's solution (assets/levels/solutions/1_04.txt): the fourth level is the first that offers it.
  const RunResult run = krel2(
      "--headless --trace --country GB --seed 3 --play 1-4 --dump-prefs " + gifts.options() + " --with-prefs " +
      quoted(fourWon) + " --script " +
      quoted(script("until trace \"level start\" within 600\nwait 59\nswipe 290 340 370 340 6\nwait 74\n"
                    "swipe 280 200 420 200 6\nuntil trace \"result shown\" within 1200\nwait 120\n"
                    "tap 480 800\nuntil trace \"daily gift day 0 shown\" within 900\nwait 90\nscreenshot " + png +
                    "\nwait 1\ntap 320 862\nuntil trace \"daily gift day -> 1\" within 600\nwait 240\n"
                    "tap 480 800\nuntil trace \"node unlocked 1-5\" within 900\nquit\n")));
  ASSERT_EQ(run.exitCode, 0) << stderrText();
  const std::vector<std::string> road =
      linesStartingWith(run.lines, {"level won", "result shown", "daily gift", "screen 3", "node unlocked"});
  ASSERT_GE(road.size(), 2u);
  EXPECT_EQ(road[0].rfind("level won 1-4 stars 3", 0), 0u) << road[0];
  EXPECT_EQ(std::vector<std::string>(road.begin() + 1, road.end()),
            (std::vector<std::string>{"result shown 1-4", "daily gift day 0 shown", "daily gift collected 1 50",
                                      "daily gift day -> 1", "screen 3 -> 9 immediate music stopped",
                                      "node unlocked 1-5"}));
  EXPECT_THAT(run.lines, Contains("DAILY_SPIN_DAY int32 1"));
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_GAME_GOLDEN_DIR, "daily_gift_over_the_result.png"));
}

// The program is killed before one save after another around the daily gift's claim: after every
// kill the saved coins and day agree (both granted or neither), and a day saved as collected is
// never offered again for the same ticket.
TEST_F(HeadlessRunTest, KillsAroundTheDailyGiftsClaimNeverGrantItTwice) {
  GiftServer gifts;
  gifts.handOut("T1");
  const std::string noIntro = dir.file("no-intro.json");
  Platform::writeFileAtomically(noIntro, "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false}");
  const std::string coinsKey = "com.qvstudio.krel2.coins";
  const auto runWith = [&](const std::string& steps, const std::string& environment) {
    return krel2("--headless --trace --country GB --seed 3 " + gifts.options() + " --with-prefs " + quoted(noIntro) +
                     " --script " + quoted(script(steps + "wait 30\nquit\n")),
                 environment);
  };
  const std::string claim =
      "until trace \"daily gift day 0 shown\"\nwait 90\ntap 320 862\nuntil trace \"daily gift day -> 1\"\nwait 240\n";
  // A clean claim shows what it grants.
  ASSERT_EQ(runWith(claim, "").exitCode, 0) << stderrText();
  const int32_t claimedCoins = savedPreferences(dir)->getInt32(coinsKey);
  ASSERT_EQ(savedPreferences(dir)->getInt32("DAILY_SPIN_DAY"), 1);

  // Kills land on both sides of the claim's save: with the calendar up and once it was collected.
  bool killedBeforeTheClaim = false, killedAfterTheClaim = false;
  bool everySaveReached = false;
  for (int killAt = 1; killAt <= 30 && !everySaveReached; ++killAt) {
    SCOPED_TRACE("killed before save " + std::to_string(killAt));
    ASSERT_TRUE(Platform::removePath(dir.file("data")));
    const std::string kill = "LD_PRELOAD=" + quoted(KREL2_KILL_AT_RENAME) + " KREL2_KILL_AT_RENAME=" +
                             std::to_string(killAt) + " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 ";
    const RunResult killed = runWith(claim, kill);
    if (killed.exitCode == 0) everySaveReached = true;
    ASSERT_TRUE(killed.exitCode == 0 || killed.exitCode == -1 || killed.exitCode == 128 + SIGKILL) << stderrText();
    const auto saved = savedPreferences(dir);
    if (!saved) continue;  // killed before the first save
    const bool collected = saved->getInt32("DAILY_SPIN_DAY") == 1;
    EXPECT_EQ(saved->getInt32(coinsKey) == claimedCoins, collected) << saved->getInt32(coinsKey);
    const bool shown = std::find(killed.lines.begin(), killed.lines.end(), "daily gift day 0 shown") != killed.lines.end();
    if (killed.exitCode != 0 && shown) (collected ? killedAfterTheClaim : killedBeforeTheClaim) = true;
    if (!collected) continue;
    const RunResult again = runWith("until screen 2\nwait 240\n", "");
    ASSERT_EQ(again.exitCode, 0) << stderrText();
    EXPECT_THAT(again.lines, Not(Contains("daily gift day 0 shown")));
    EXPECT_EQ(savedPreferences(dir)->getInt32(coinsKey), claimedCoins);
  }
  EXPECT_TRUE(everySaveReached) << "more saves than the loop reaches";
  EXPECT_TRUE(killedBeforeTheClaim);
  EXPECT_TRUE(killedAfterTheClaim);
}
