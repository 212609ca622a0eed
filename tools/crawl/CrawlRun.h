#pragma once

#include <string>
#include <vector>

#include "tools/crawl/CrawlDump.h"

namespace Crawl {

// A start state (a file NAME.state): krel2's options, a preferences file laid over the fresh
// store, the script lines that bring the game to the place to start from, how many taps deep
// to go. Lines: `options ARGS...`, `prefs FILE.json` (beside the state file), `script LINE`,
// `depth N` (taps deep on every build), `long-depth N` (in the nightly crawl), `nightly` (crawled
// only by the nightly crawl: a slow state); `#` begins a comment.
struct StartState {
  std::string name;
  std::vector<std::string> options;
  std::vector<std::string> prelude;
  int depth = 1;      // the crawl of every build
  int longDepth = 2;  // the nightly one's
  bool nightlyOnly = false;
};

bool loadStartState(const std::string& path, StartState& state, std::string& error);

// Runs a program with its standard output and error into files (an empty name keeps ours) and
// waits for it; its status as waitpid gives it, -1 when it could not be started.
int runProgram(const std::vector<std::string>& arguments, const std::string& out, const std::string& err);

// One tap (or the back key, or a declared swipe) on the way to a place, then the wait for the
// game to settle.
struct Step {
  float x = 0, y = 0;
  std::string label;
  int settleFrames = 0;  // 0: the runner's
  bool backKey = false;
  bool swipe = false;  // from x, y to toX, toY
  float toX = 0, toY = 0;
};

// What one run of krel2 left.
struct RunResult {
  bool started = false;  // the program could be run at all
  int exitCode = -1;     // -1 when a signal ended it
  int signal = 0;
  std::vector<std::string> trace;  // standard output, the touch lines left out
  std::string errors;             // standard error
  Dump before, after;             // the tree at the last step's end, and after the final wait
  std::string dumpError;
  std::string shot;  // the screenshot after the final wait
  bool ended() const { return started && exitCode == 0 && dumpError.empty(); }
  // The game itself ended the program, as the quit popup's "Yes" does: a way out, not a crash.
  bool quitByGame() const;
  std::string failure() const;
};

// Runs krel2 headless from a fresh data folder: the state's prelude, the steps, an optional
// last tap, then a fixed wait, a screenshot and the dumps.
class Runner {
 public:
  struct Settings {
    std::string krel2;
    std::string workDir;
    int settleFrames = 150;   // after each step of a path
    int answerFrames = 90;    // after the last tap, before the screenshot
  };
  explicit Runner(Settings settings) : settings_(std::move(settings)) {}
  const Settings& settings() const { return settings_; }

  // runName names the run's folder under the work folder.
  RunResult run(const StartState& state, const std::vector<Step>& path, const Step* lastTap,
                const std::string& runName) const;

 private:
  Settings settings_;
};

}  // namespace Crawl
