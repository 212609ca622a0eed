/*
 * Turns a start state and a list of steps into one headless run of krel2 and collects what it
 * left. loadStartState fills the StartState, and Runner::run writes its prelude and the steps into
 * a script, starts the program through execute and runProgram, then reads trace, errors and two
 * dumps back into a RunResult. Everything a run writes goes under its own folder, so runs may go
 * on at once as long as their names differ.
 */
#include "tools/crawl/CrawlRun.h"

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace Crawl {
namespace {

namespace fs = std::filesystem;

// Every run starts from the same clock, seed and place, so that two runs differ only by what
// they tap.
const std::vector<std::string> kCommonOptions = {"--headless", "--seed", "1", "--country", "GB",
                                                 "--now", "2026-01-01T12:00:00Z", "--trace",
                                                 "--script-bound", "30"};

// The saved state's folders of a run, fresh for each, and the options that name them.
const std::pair<const char*, const char*> kFolders[] = {
    {"data", "--data-dir"}, {"keychain", "--keychain-dir"}, {"pasteboards", "--pasteboard-dir"}};

// A file that cannot be opened gives an empty string, so a dump that was never written reaches
// parseDump as empty text.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A declared swipe takes this many frames, a finger's quick stroke.
constexpr int kSwipeFrames = 10;

std::string stepLine(const Step& step) {
  if (step.backKey) return "back";
  char line[96];
  if (step.swipe) {
    std::snprintf(line, sizeof line, "swipe %.1f %.1f %.1f %.1f %d", step.x, step.y, step.toX, step.toY, kSwipeFrames);
  } else {
    std::snprintf(line, sizeof line, "tap %.1f %.1f", step.x, step.y);
  }
  return line;
}

}  // namespace

// The first argument is the program's path and must be there; execv does not search PATH. A failed
// exec shows as exit code 127 in the status, not as -1.
int runProgram(const std::vector<std::string>& arguments, const std::string& out, const std::string& err) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    for (const auto& [path, fd] : {std::pair{out, 1}, std::pair{err, 2}}) {
      if (path.empty()) continue;
      const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // _exit leaves without flushing the stdio buffers copied from the parent, which would
      // otherwise be written twice.
      if (file < 0) _exit(126);
      dup2(file, fd);
    }
    // Makes OpenAL Soft play into nothing. Set after the fork, it leaves our own environment
    // alone.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<char*> argv;
    // execv wants writable char pointers and a null at the end; the copy must outlive the call.
    std::vector<std::string> copy = arguments;
    for (std::string& each : copy) argv.push_back(each.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

namespace {

// When the fork fails, the result keeps its defaults. After a signal exitCode stays -1, so ended()
// is false.
void execute(const std::vector<std::string>& arguments, const std::string& out, const std::string& err,
             RunResult& result) {
  const int status = runProgram(arguments, out, err);
  if (status < 0) return;
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
    result.started = result.exitCode != 127;
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

}  // namespace

bool loadStartState(const std::string& path, StartState& state, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  state.name = fs::path(path).stem().string();
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::size_t first = line.find_first_not_of(" \t");
    // Blank lines and comments are skipped but counted, so the error names the right line.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line.substr(first));
    std::string word, rest;
    words >> word;
    // Keeps the spaces inside the value: "script wait 30" gives the word "script" and the rest
    // "wait 30".
    std::getline(words >> std::ws, rest);
    if (word == "options") {
      std::istringstream options(rest);
      for (std::string option; options >> option;) state.options.push_back(option);
    } else if (word == "prefs" && !rest.empty()) {
      state.options.push_back("--with-prefs");
      // Taken from the state file's folder, not the working directory; an absolute path stands as
      // it is.
      state.options.push_back((fs::path(path).parent_path() / rest).string());
    } else if (word == "script" && !rest.empty()) {
      state.prelude.push_back(rest);
    } else if (word == "nightly" && rest.empty()) {
      state.nightlyOnly = true;
    } else if ((word == "depth" || word == "long-depth") && !rest.empty() && rest.size() < 3 &&
               rest.find_first_not_of("0123456789") == std::string::npos) {
      (word == "depth" ? state.depth : state.longDepth) = std::stoi(rest);
    } else {
      // Reached by an unknown word, a missing value or a depth of more than two digits, which also
      // keeps stoi in range: "depth 12" is taken, "depth 100" ends here. What earlier lines set
      // stays in the state.
      error = path + ":" + std::to_string(number) + ": not a line of a start state: " + line;
      return false;
    }
  }
  return true;
}

bool RunResult::quitByGame() const {
  return started && exitCode == 0 && std::find(trace.begin(), trace.end(), "quit requested") != trace.end();
}

// The signal is asked before the exit code, which is -1 after a signal. Empty when the run ended
// well.
std::string RunResult::failure() const {
  if (!started) return "krel2 could not be run";
  if (signal != 0) return "krel2 was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  if (exitCode != 0) return "krel2 ended with exit code " + std::to_string(exitCode);
  return dumpError;
}

RunResult Runner::run(const StartState& state, const std::vector<Step>& path, const Step* lastTap,
                      const std::string& runName) const {
  const fs::path dir = fs::path(settings_.workDir) / runName;
  // The crawler repeats a baseline under the same name while a place settles; old saves, dumps or
  // pictures must not leak into the new run.
  fs::remove_all(dir);
  for (const auto& [folder, option] : kFolders) fs::create_directories(dir / folder);
  const std::string before = (dir / "before.txt").string(), after = (dir / "after.txt").string();
  RunResult result;
  result.shot = (dir / "shot.png").string();

  std::ostringstream script;
  script << "crawl-watch\n";
  for (const std::string& line : state.prelude) script << line << "\n";
  for (const Step& step : path) {
    script << stepLine(step) << "\nwait " << (step.settleFrames > 0 ? step.settleFrames : settings_.settleFrames) << "\n";
  }
  // Taken once the path has settled and before the last tap. Without a last tap the same wait
  // follows, so a baseline and a tap run are compared after equal waits.
  script << "crawl-dump " << before << "\n";
  if (lastTap) script << stepLine(*lastTap) << "\n";
  script << "wait " << settings_.answerFrames << "\n";
  script << "crawl-dump " << after << "\nscreenshot " << result.shot << "\nwait 1\nquit\n";
  const std::string scriptFile = (dir / "script.txt").string();
  // The temporary stream closes at the end of this statement, so the script is complete before
  // krel2 starts.
  std::ofstream(scriptFile) << script.str();

  std::vector<std::string> arguments = {settings_.krel2};
  arguments.insert(arguments.end(), kCommonOptions.begin(), kCommonOptions.end());
  arguments.insert(arguments.end(), state.options.begin(), state.options.end());
  for (const auto& [folder, option] : kFolders) {
    arguments.push_back(option);
    arguments.push_back((dir / folder).string());
  }
  arguments.push_back("--script");
  arguments.push_back(scriptFile);
  const std::string out = (dir / "trace.txt").string(), err = (dir / "stderr.txt").string();
  execute(arguments, out, err, result);

  std::istringstream trace(readAll(out));
  for (std::string line; std::getline(trace, line);) {
    // Dropped so that the trace of a tap nothing answered can equal the baseline's.
    if (line.rfind("touch ", 0) != 0) result.trace.push_back(line);
  }
  result.errors = readAll(err);
  if (result.exitCode == 0) {
    std::string error;
    // Stops at the first dump that fails, so after stays empty when before cannot be read.
    if (!parseDump(readAll(before), result.before, error) || !parseDump(readAll(after), result.after, error)) {
      result.dumpError = error;
    }
  }
  return result;
}

}  // namespace Crawl
