#pragma once
// The road's runs: krel2 headless on fresh folders with the road's options, its trace, and what
// it leaves in the data folder (shared by the road's tests).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "tests/road/LongRoad.h"
#include "tests/road/TraceList.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace Road {

const std::string kRoadDir = KREL2_ROAD_DIR;

// The reference server's request log (its admin route), a line a request:
// "METHOD TARGET STATUS BODY".
inline std::vector<std::string> serverLog(int port) {
  auto log = httplib::Client("127.0.0.1", port).Get("/admin/log");
  std::vector<std::string> lines;
  std::istringstream text(log ? log->body : "");
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}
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

// The end of a run's trace without the host's frame ticks, to say where a road stopped.
inline std::string lastLines(const RoadRun& run, std::size_t count) {
  std::vector<const std::string*> kept;
  for (auto line = run.lines.rbegin(); line != run.lines.rend() && kept.size() < count; ++line) {
    if (line->rfind("update ", 0) != 0 && *line != "draw") kept.push_back(&*line);
  }
  std::string text;
  for (auto line = kept.rbegin(); line != kept.rend(); ++line) text += **line + "\n";
  return text;
}

inline std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(Platform::readFile(path).value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What --dump-prefs printed for key ("int32 60"), or "(none)".
inline std::string dumped(const RoadRun& run, const std::string& key) {
  for (const std::string& line : run.lines) {
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  }
  return "(none)";
}

// The folder as it is now, to go back to.
inline void copyFolder(const std::string& from, const std::string& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// A level's status word as saved: bit 0 unlocked, bit 1 won, bits 5-6 the stars.
struct LevelStatus {
  bool unlocked, won;
  int stars;
};

inline LevelStatus levelStatus(const Platform::UserDefaults& saved, int pack, int level) {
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
                                    dir.file("keychain"), "--pasteboard-dir", dir.file("pasteboards"),
                                    "--store-dir",  dir.file("store")};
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

  // A script of the road's folder, or one a test wrote (an absolute path).
  RoadRun walk(const std::string& script, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--script", script.rfind('/', 0) == 0 ? script : kRoadDir + "/" + script});
    return krel2(more);
  }

  std::string shot(const std::string& name) const { return dir.file("shots/" + name); }

  // The script lines that win a level of the map (its stem, "1_04") with its solution, timed from
  // the level's start.
  static std::string solutionScript(const std::string& stem) {
    const std::string solutions = KREL2_SOLUTIONS_DIR;
    std::string error;
    const std::vector<std::string> solution =
        LongRoad::solutionLines(Platform::readFile(solutions + "/" + stem + ".txt").value_or(""), error,
                                LongRoad::introFrame(Platform::readFile(solutions + "/../" + stem + ".xml").value_or("")));
    EXPECT_EQ(error, "") << stem;
    std::string script;
    for (const std::string& line : solution) script += line + "\n";
    return script;
  }

  // A Blitz match through the screens, as script lines: the head script (of the road's folder, or
  // one a test wrote) up to the match's start, each of its levels won with its solution (the first
  // one photographed as FIRST_SHOT half a second in, when given; a level's lines of arrival, when
  // given, before its solution), then the tail script.
  static std::string blitzMatchLines(const std::string& head, const std::vector<std::string>& levels, const std::string& tail,
                                     const std::string& firstShot = "", const std::vector<std::string>& arrivals = {}) {
    const std::string solutions = KREL2_SOLUTIONS_DIR;
    std::string script = Platform::readFile(head.rfind('/', 0) == 0 ? head : kRoadDir + "/" + head).value_or("");
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::string stem = levels[i].substr(0, levels[i].size() - 4);
      std::string error;
      const std::string map = Platform::readFile(solutions + "/../" + levels[i]).value_or("");
      std::vector<std::string> solution =
          LongRoad::solutionLines(Platform::readFile(solutions + "/" + stem + ".txt").value_or(""), error, LongRoad::introFrame(map));
      EXPECT_EQ(error, "") << levels[i];
      script += "until trace \"map loaded " + levels[i] + "\" within 900\n";
      if (i < arrivals.size()) script += arrivals[i];
      // A screenshot takes no frame of its own: it goes into the solution's first wait.
      const int waited = solution.empty() || solution[0].rfind("wait ", 0) != 0 ? 0 : std::atoi(solution[0].c_str() + 5);
      if (i == 0 && !firstShot.empty() && waited > 30) {
        solution[0] = "wait 30";
        solution.insert(solution.begin() + 1, {"screenshot " + firstShot, "wait " + std::to_string(waited - 30)});
      }
      for (const std::string& line : solution) script += line + "\n";
      script += "until trace \"blitz level " + std::to_string(i + 1) + " won\" within 1800\n";
    }
    return script + Platform::readFile(kRoadDir + "/" + tail).value_or("");
  }
  // The Blitz tutorial match from the map, due once 1-15 is open, back to the map. Its second
  // level is the player's first fruit challenge: the power-up gift comes first and its Play
  // starts the level.
  static std::string blitzTutorialLines(const std::string& firstShot = "") {
    const std::string fruitGift =
        "until popup Krel2Popup within 120\nuntil control AnimatedButtonEx#1 \"Play\" within 300\n"
        "tap-control AnimatedButtonEx#1 \"Play\"\n";
    return blitzMatchLines("blitz-tutorial-match.txt", {"a_blitz_tut1b.xml", "a_blitz_tut2b.xml", "a_blitz_tut3.xml"},
                           "blitz-tutorial-match-end.txt", firstShot, {"", fruitGift});
  }

  // A kill loop's start: the game launched once to its menu on prefs, its data kept aside for
  // restartKillLoop. Returns the script of a launch to the map, which finishes what the platform
  // store still holds after a kill.
  std::string startKillLoop(const std::string& prefs) {
    const std::string menu = dir.file("menu.txt");
    Platform::writeFileAtomically(menu, "until screen 2 within 900\nquit\n");
    const std::string toMap = dir.file("map.txt");
    Platform::writeFileAtomically(toMap,
                                  "scorer login cancel\nuntil screen 2 within 900\nwait 30\ntap 320 785\nuntil screen 9 within 900\nwait 30\nquit\n");
    EXPECT_EQ(krel2({"--with-prefs", prefs, "--script", menu}).exitCode, 0);
    std::filesystem::copy(dir.file("data"), dir.file("start"), std::filesystem::copy_options::recursive);
    return toMap;
  }
  // Each round of the loop: the kept data again, no platform store records.
  void restartKillLoop() {
    std::filesystem::remove_all(dir.file("data"));
    std::filesystem::remove_all(dir.file("store"));
    std::filesystem::copy(dir.file("start"), dir.file("data"), std::filesystem::copy_options::recursive);
  }

  // The kill loop's rounds over a run killed before its N-th file replacement (killedRun(N)), N
  // counting up until a run is not killed; a killed round launches again to the map ten minutes
  // later (the clock goes on past what the killed run stored), which finishes what the platform
  // store still holds. check hears each round (true: not killed).
  void eachKillRound(const std::string& toMap, const std::function<RoadRun(int)>& killedRun,
                     const std::function<void(bool finished)>& check) {
    bool finished = false;
    for (int rename = 1; rename <= 60 && !finished; ++rename) {
      SCOPED_TRACE("killed before replacement " + std::to_string(rename));
      restartKillLoop();
      finished = killedRun(rename).exitCode == 0;
      if (!finished) {
        ASSERT_EQ(krel2({"--now", "2026-01-01T12:10:00Z", "--script", toMap}).exitCode, 0);
      }
      check(finished);
    }
    EXPECT_TRUE(finished) << "more replacements than the loop reaches";
  }

  // A run on device A (the road's folders) or another (its own folders and seed, so its own identity).
  RoadRun walkOn(char device, const std::string& script, std::vector<std::string> more = {}) {
    if (device != 'A') {
      // Device B keeps its folders under "b-", C under "c-", and so on.
      const std::string prefix = std::string(1, static_cast<char>(device - 'A' + 'a')) + "-";
      for (const char* folder : {"data", "keychain", "pasteboards"}) std::filesystem::create_directories(dir.file(prefix + folder));
      more.insert(more.end(), {"--seed", std::to_string(device - 'A' + 1), "--data-dir", dir.file(prefix + "data"),
                               "--keychain-dir", dir.file(prefix + "keychain"), "--pasteboard-dir",
                               dir.file(prefix + "pasteboards"), "--store-dir", dir.file(prefix + "store")});
    }
    return walk(script, more);
  }

  // The saved preferences (of device A, or of the data folder named), read from a copy so that
  // reading changes nothing.
  Platform::UserDefaults saved(const std::string& dataFolder = "data") {
    const std::string copy = dir.file("preferences-copy.json");
    Platform::writeFileAtomically(copy, Platform::readFile(dir.file(dataFolder + "/preferences.json")).value_or("{}"));
    return Platform::UserDefaults(copy);
  }

  TempDir dir;
};

inline std::vector<std::string> expectedTrace(const std::string& name) { return TraceList::parse(readLines(kRoadDir + "/" + name)); }

}  // namespace Road
