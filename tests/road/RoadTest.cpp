// The road a new player walks, end to end: the krel2 program run headless on the scripts of
// tests/road/, its trace checked against the lists beside them, the screenshots of its stations
// against their goldens, and what it leaves in the data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "tests/road/TraceList.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kRoadDir = KREL2_ROAD_DIR;
// The clock's start for every run: the energy's refill times are then known.
constexpr const char* kNow = "2026-01-01T12:00:00Z";
constexpr double kNowSeconds = 1767268800.0;
constexpr double kEnergyRefillSeconds = 300.0;

struct RoadRun {
  int exitCode = -1;  // -1 when it did not exit by itself
  bool killed = false;  // by the test, at its line
  std::vector<std::string> lines;
  std::string errors;  // standard error
};

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(Platform::readFile(path).value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A level's status word as saved: bit 0 unlocked, bit 1 won, bits 5-6 the stars.
struct LevelStatus {
  bool unlocked, won;
  int stars;
};

LevelStatus levelStatus(const Platform::UserDefaults& saved, int pack, int level) {
  const int32_t word = saved.getInt32("PREFS_LEVEL_STATUS__" + std::to_string(pack) + "_" + std::to_string(level));
  return {(word & 1) != 0, (word & 2) != 0, (word >> 5) & 3};
}

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display, as on a build machine; local times are UTC.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("TZ", "UTC", 1);
    for (const char* folder : {"data", "keychain", "pasteboards", "shots"}) {
      std::filesystem::create_directories(dir.file(folder));
    }
  }

  // krel2 headless with the road's options on the test's folders, screenshots written into
  // "shots". With killAt, the program is killed as soon as it prints a line holding it.
  RoadRun krel2(const std::vector<std::string>& arguments, const std::string& killAt = "") {
    std::vector<std::string> all = {KREL2_BINARY,   "--headless",   "--seed",          "1",
                                    "--country",    "GB",           "--now",           kNow,
                                    "--trace",      "--data-dir",   dir.file("data"),  "--keychain-dir",
                                    dir.file("keychain"), "--pasteboard-dir", dir.file("pasteboards")};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const std::string errors = dir.file("stderr.txt");
    int out[2];
    RoadRun run;
    if (pipe(out) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
      dup2(out[1], 1);
      const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      close(out[0]);
      if (chdir(dir.file("shots").c_str()) != 0) _exit(126);
      // Mesa's software renderer keeps blocks the leak checker cannot follow (as in the other
      // screenshot runs).
      setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
      std::vector<char*> argv;
      for (std::string& each : all) argv.push_back(each.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char buffer[4096];
    while (stream && std::fgets(buffer, sizeof buffer, stream)) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      run.lines.push_back(line);
      if (!killAt.empty() && !run.killed && line.find(killAt) != std::string::npos) {
        kill(child, SIGKILL);
        run.killed = true;
      }
    }
    if (stream) std::fclose(stream);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = Platform::readFile(errors).value_or("");
    return run;
  }

  RoadRun walk(const std::string& script, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--script", kRoadDir + "/" + script});
    return krel2(more);
  }

  std::string shot(const std::string& name) const { return dir.file("shots/" + name); }

  // The saved preferences, read from a copy so that reading changes nothing.
  Platform::UserDefaults saved() {
    const std::string copy = dir.file("preferences-copy.json");
    Platform::writeFileAtomically(copy, Platform::readFile(dir.file("data/preferences.json")).value_or("{}"));
    return Platform::UserDefaults(copy);
  }

  TempDir dir;
};

std::vector<std::string> expectedTrace(const std::string& name) { return TraceList::parse(readLines(kRoadDir + "/" + name)); }

// Both launches on the same folders: the first walks from the start-up screen through 1-1 and
// 1-2 back to the menu and leaves its progress behind; the second lands on the menu and starts
// 1-3 from the map.
TEST_F(RoadTest, TheFirstAndTheSecondLaunchWalkTheRoad) {
  const RoadRun first = walk("first-launch.txt");
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_EQ(TraceList::firstMissing(first.lines, expectedTrace("first-launch-trace.txt")), "") << first.errors;

  for (const char* station : {"road_startup.png", "road_intro.png", "road_level_1_1.png", "road_pause.png",
                              "road_result.png", "road_map_unlocked.png", "road_hub.png", "road_menu.png"}) {
    EXPECT_TRUE(matchesGoldenPng(shot(station), KREL2_ROAD_GOLDEN_DIR, station));
  }

  const Platform::UserDefaults state = saved();
  const LevelStatus won11 = levelStatus(state, 0, 0), won12 = levelStatus(state, 0, 1), open13 = levelStatus(state, 0, 2);
  EXPECT_TRUE(won11.won);
  EXPECT_EQ(won11.stars, 3);
  EXPECT_TRUE(won12.won);
  EXPECT_EQ(won12.stars, 3);
  EXPECT_TRUE(open13.unlocked);
  EXPECT_FALSE(open13.won);
  EXPECT_FALSE(levelStatus(state, 0, 3).unlocked);
  // 1-1, reached from the start-up screen, was free; 1-2 took one unit, which no refill gave back.
  EXPECT_EQ(state.getInt32("ENERGY_CURRENT"), 29);
  const double spentAt = state.getDouble("ENERGY_TIMESTAMP");
  EXPECT_GE(spentAt, kNowSeconds);
  EXPECT_LT(spentAt, kNowSeconds + kEnergyRefillSeconds);
  EXPECT_FALSE(state.getBool("PREFS_PLAY_INTRO"));
  EXPECT_EQ(state.getInt32("PREFS_CHOMPEL_PLACE_PACK"), 0);
  EXPECT_EQ(state.getInt32("PREFS_CHOMPEL_PLACE_LEVEL"), 1);

  const RoadRun second = walk("second-launch.txt");
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(TraceList::firstMissing(second.lines, expectedTrace("second-launch-trace.txt")), "") << second.errors;
}

// Killed once the hero has bitten 1-1's candy (in its celebration, before the result shows) or on
// the result screen, before the map: the win was saved with the intro taken as seen, and the next
// launch lands on the menu.
TEST_F(RoadTest, AKillAfterTheFirstWinKeepsItAndTheRestartLandsOnTheMenu) {
  for (const char* killAt : {"hero bites the candy", "result shown 1-1"}) {
    SCOPED_TRACE(killAt);
    Platform::removePath(dir.file("data"));
    std::filesystem::create_directories(dir.file("data"));
    const RoadRun killed = krel2({"--script", kRoadDir + "/first-launch.txt"}, killAt);
    ASSERT_TRUE(killed.killed) << "the run ended before its win: " << killed.errors;

    const Platform::UserDefaults state = saved();
    EXPECT_TRUE(levelStatus(state, 0, 0).won);
    EXPECT_EQ(levelStatus(state, 0, 0).stars, 3);
    EXPECT_TRUE(levelStatus(state, 0, 1).unlocked);
    EXPECT_FALSE(state.getBool("PREFS_PLAY_INTRO"));

    const std::string landing = dir.file("landing.txt");
    Platform::writeFileAtomically(landing, "until trace \"screen 0 ->\" within 900\nwait 30\nquit\n");
    const RoadRun restart = krel2({"--script", landing});
    ASSERT_EQ(restart.exitCode, 0) << restart.errors;
    EXPECT_EQ(TraceList::firstMissing(restart.lines, {"screen -1 -> 0", "screen 0 -> 2"}), "");
  }
}

// The map's own atlas missing from a copy of the bundle: the game names it once and the first
// launch still walks its whole road.
TEST_F(RoadTest, TheRoadIsWalkedWithTheMapsAtlasMissing) {
  const std::filesystem::path bundle = dir.file("bundle");
  // A copy made of links, but for the atlas's files (one a device size).
  const std::filesystem::path source = KREL2_BUNDLE_DIR;
  int removed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    const std::filesystem::path copy = bundle / std::filesystem::relative(entry.path(), source);
    if (entry.is_directory()) {
      std::filesystem::create_directories(copy);
    } else if (entry.path().filename().string().rfind("map_common_", 0) == 0 && entry.path().extension() == ".raw") {
      ++removed;
    } else {
      std::filesystem::create_directories(copy.parent_path());
      std::filesystem::create_symlink(entry.path(), copy);
    }
  }
  ASSERT_GT(removed, 0);

  const RoadRun run = walk("first-launch.txt", {"--bundle-dir", bundle.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(TraceList::firstMissing(run.lines, expectedTrace("first-launch-trace.txt")), "") << run.errors;
  std::size_t named = 0;
  for (std::size_t at = run.errors.find("could not be loaded"); at != std::string::npos;
       at = run.errors.find("could not be loaded", at + 1)) {
    ++named;
  }
  EXPECT_EQ(named, 1u) << run.errors;
  EXPECT_NE(run.errors.find("could not be loaded from map_common_640_960.raw"), std::string::npos) << run.errors;
}

}  // namespace
