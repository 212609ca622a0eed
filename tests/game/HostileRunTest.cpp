// krel2 and levelrun given what a hostile or careless person gives them: every run ends, with a
// message naming what was wrong and the exit code the README promises (2 bad usage, 1 a run
// that failed), never with a crash, a hang or a success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

using ::testing::HasSubstr;

namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Longer than any of these runs needs, also under the sanitizers; a run still going then hangs.
constexpr const char* kHangLimit = "60";

struct Outcome {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

class HostileRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Platform::writeFileAtomically(dir.file("nested.json"), std::string(20, '[') + std::string(20, ']'));
    std::string deepObject = "1";
    for (int depth = 0; depth < 16; ++depth) deepObject = "{\"PREFS_LOCALE\": " + deepObject + "}";
    Platform::writeFileAtomically(dir.file("deep-object.json"), deepObject);
    Platform::writeFileAtomically(dir.file("a-file"), "not a folder\n");
    mkdir(dir.file("empty").c_str(), 0700);
    Platform::writeFileAtomically(dir.file("nul-script.txt"), std::string("# a NUL follows\nquit\0 now\n", 26));
    Platform::writeFileAtomically(dir.file("after-quit.txt"), "wait 2\nquit\nwait 100\n");
    Platform::writeFileAtomically(dir.file("long-wait.txt"), "wait 9223372036854775807\nquit\n");
    Platform::writeFileAtomically(dir.file("far-within.txt"), "until trace never within 1000000000000\nquit\n");
    Platform::writeFileAtomically(dir.file("long-swipe.txt"), "swipe 1 1 2 2 16385\nquit\n");
    Platform::writeFileAtomically(dir.file("no-commands.txt"), "# nothing to do\n\n");
    std::string swipes;
    for (int i = 0; i < 500; ++i) swipes += "swipe 100 100 300 300 500\n";
    Platform::writeFileAtomically(dir.file("swipes.txt"), swipes);
  }

  // program: KREL2_BINARY or KREL2_LEVELRUN; "@DIR@" in the arguments is the test's folder.
  Outcome run(const std::string& program, std::string arguments) {
    for (std::size_t at; (at = arguments.find("@DIR@")) != std::string::npos;) arguments.replace(at, 5, dir.path());
    const std::string folders = program == KREL2_BINARY ? " --data-dir " + quoted(dir.file("data")) + " --keychain-dir " +
                                                              quoted(dir.file("keychain")) + " --pasteboard-dir " +
                                                              quoted(dir.file("pasteboards"))
                                                        : "";
    const std::string command = "TMPDIR=" + quoted(dir.path()) + " ALSOFT_DRIVERS=null TZ=UTC timeout " + kHangLimit + " " +
                                quoted(program) + folders + " " + arguments + " </dev/null 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  TempDir dir;
};

TEST_F(HostileRunTest, EveryHostileCommandLineEndsWithItsMessageAndExitCode) {
  const std::string krel2 = KREL2_BINARY, levelrun = KREL2_LEVELRUN;
  const std::string level = "--pack 0 --level 0 ";
  const struct {
    const std::string& program;
    std::string arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      // Preferences nested past the reader's limit.
      {krel2, "--headless --frames 1 --with-prefs @DIR@/nested.json", 2, "krel2: --with-prefs: @DIR@/nested.json is not JSON"},
      {krel2, "--headless --frames 1 --with-prefs @DIR@/deep-object.json", 2, "is not JSON"},
      {levelrun, level + "--with-prefs @DIR@/nested.json", 2, "levelrun: --with-prefs: @DIR@/nested.json is not JSON"},
      // Levels the packs do not hold.
      {krel2, "--headless --frames 5 --play 1-25", 2, "krel2: --play 1-25: the packs hold no such level"},
      {krel2, "--headless --frames 5 --play 7-1", 2, "krel2: --play 7-1: the packs hold no such level"},
      {krel2, "--headless --frames 5 --play 7-1", 2, "krel2: --play 7-1: the packs hold no such level"},
      // A bundle that is none.
      {krel2, "--headless --frames 5 --bundle-dir @DIR@/missing", 2, "krel2: --bundle-dir @DIR@/missing: no such folder"},
      {krel2, "--headless --frames 5 --bundle-dir @DIR@/a-file", 2, "krel2: --bundle-dir @DIR@/a-file: is not a folder"},
      {krel2, "--headless --frames 5 --bundle-dir @DIR@/empty", 2, "krel2: --bundle-dir @DIR@/empty: is an empty folder"},
      // Numbers with something before them, or past their bounds.
      {krel2, "--headless --frames ' 5'", 2, "krel2: --frames expects a whole number from 1 to 10000000, not ' 5'"},
      {krel2, "--headless --frames +5", 2, "not '+5'"},
      {krel2, "--headless --frames 2147483648", 2, "krel2: --frames expects a whole number from 1 to 10000000"},
      {krel2, "--headless --screenshot @DIR@/shot.png@4294967297", 2, "krel2: --screenshot expects a whole number"},
      {krel2, "--headless --script-bound 1e308 --script @DIR@/no-commands.txt", 2,
       "krel2: --script-bound expects a number above 0 and at most 3600, not '1e308'"},
      {krel2, "--headless --frames 5 --fixed-dt 1e-300", 2, "krel2: --fixed-dt expects a number from 0.0001 to 10"},
      {levelrun, level + "--frames ' 5'", 2, "levelrun: bad option --frames  5"},
      {levelrun, level + "--frames 0", 2, "levelrun: bad option --frames 0"},
      // The map's paths.
      {krel2, "--dump-map --path 1-1 nowhere", 2, "krel2: --path 1-1 nowhere: nowhere names no node of the map"},
      {krel2, "--headless --frames 1 --path 1-1 1-2", 2, "krel2: --path 1-1 1-2 needs --dump-map"},
      // Scripts: lines that never run, counts past their bounds, a NUL byte, no commands at all.
      {krel2, "--headless --script @DIR@/after-quit.txt", 2,
       "krel2: @DIR@/after-quit.txt, line 3: comes after the quit of line 2 and would never run"},
      {krel2, "--headless --script @DIR@/long-wait.txt", 2, "line 1: 'wait 9223372036854775807' does not fit: wait count"},
      {krel2, "--headless --script @DIR@/far-within.txt", 2, "line 1: 'within' needs a count of frames from 0 to 216000"},
      {krel2, "--headless --script @DIR@/long-swipe.txt", 2, "line 1: 'swipe 1 1 2 2 16385' does not fit"},
      {krel2, "--headless --script @DIR@/nul-script.txt", 2, "krel2: @DIR@/nul-script.txt, line 2: holds a NUL byte"},
      {krel2, "--headless --script-bound 0.5 --script @DIR@/no-commands.txt", 1,
       "krel2: the script ended at line 0 without quit; stopped after 0.5 s of game time"},
      {krel2, "--headless --script @DIR@/swipes.txt", 2,
       "krel2: @DIR@/swipes.txt, line 432: the script would take more than 216000 ticks by here"},
      {levelrun, level + "--script @DIR@/nul-script.txt", 2, "levelrun: @DIR@/nul-script.txt: script line 2: holds a NUL byte"},
      // A folder of levels that holds none.
      {levelrun, level + "--maps-dir @DIR@/empty", 2, "levelrun: --maps-dir @DIR@/empty is an empty folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.program == krel2 ? "krel2 " : "levelrun ") + c.arguments);
    const Outcome outcome = run(c.program, c.arguments);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output.substr(0, 2000);
    std::string message = c.message;
    for (std::size_t at; (at = message.find("@DIR@")) != std::string::npos;) message.replace(at, 5, dir.path());
    EXPECT_THAT(outcome.output, HasSubstr(message));
  }
}

// Saved counts at the largest int stay there through a launch, in the release build and under
// the sanitizers alike; so does the hero's place on the map.
TEST_F(HostileRunTest, SavedCountsAtTheLargestIntStayThere) {
  Platform::writeFileAtomically(dir.file("counts.json"),
                                "{\"PREFS_INAPP_POPUP_SHOWN\": true, \"PREFS_PLAY_INTRO\": false, "
                                "\"PREFS_SESSION_COUNT\": 2147483647, \"PREFS_LAUNCHES_COUNT\": 2147483647, "
                                "\"PREFS_CHOMPEL_PLACE_PACK\": 2147483647, \"PREFS_CHOMPEL_PLACE_LEVEL\": 2147483647}");
  const Outcome first = run(KREL2_BINARY, "--headless --frames 3 --with-prefs @DIR@/counts.json --dump-prefs");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // The next launch counts once more, from the saved file, and draws the map with the hero.
  const Outcome next = run(KREL2_BINARY, "--headless --frames 3 --map-sheet --dump-prefs");
  ASSERT_EQ(next.exitCode, 0) << next.output;
  for (const char* line : {"PREFS_SESSION_COUNT int32 2147483647", "PREFS_LAUNCHES_COUNT int32 2147483647",
                           "PREFS_CHOMPEL_PLACE_LEVEL int32 2147483647"}) {
    EXPECT_THAT(next.output, HasSubstr(line));
  }
}

}  // namespace
