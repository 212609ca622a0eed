#include "qvframework/app/linux/Script.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "platform/Alerts.h"
#include "platform/Sheets.h"
#include "platform/FileSystem.h"
#include "platform/PaymentQueue.h"
#include "qvframework/core/RoadTrace.h"

namespace QvF {
namespace Linux {
namespace {

using Arguments = std::vector<std::string>;

constexpr double kMaxSleep = 60;  // seconds
// The most ticks a line may make the script wait or a gesture last: an hour at 60 a second, so
// that no line keeps a headless run alive past what a script can mean.
constexpr int64_t kMaxTicks = 216000;

int64_t integerOf(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }
float numberOf(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Argument kinds: "int" any whole number, "count" 0 to kMaxTicks, "size" 1 to 16384, "num" any number,
// "secs" 0 to 60 seconds, "rest" the rest of the line (a file name may hold spaces), "a|b|c"
// one of the words.
bool argumentFits(const std::string& kind, const std::string& text) {
  if (kind.find('|') != std::string::npos) {
    std::istringstream words(kind);
    for (std::string word; std::getline(words, word, '|');) {
      if (word == text) return true;
    }
    return false;
  }
  char* end = nullptr;
  errno = 0;
  if (kind == "num" || kind == "secs") {
    const double value = std::strtod(text.c_str(), &end);
    const bool number = !text.empty() && *end == '\0' && std::isfinite(value);
    return number && (kind == "num" || (value >= 0 && value <= kMaxSleep));
  }
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE) return false;
  if (kind == "count") return value >= 0 && value <= kMaxTicks;
  if (kind == "size") return value > 0 && value <= 16384;
  return kind == "int";
}

// Each command answers how many ticks pass before the next command runs.
using Run = int64_t (*)(ScriptTarget&, const Arguments&);

// Commands that change the script's own course; Script::run carries them out.
enum class Flow { Plain, Tap, TapControl, ClosePopups, Swipe, Until, Quit };

std::map<std::string, GameCommand>& gameCommands() {
  static std::map<std::string, GameCommand> commands;
  return commands;
}

bool checkGameCommand(const std::string& name, const std::string& rest, std::string& error) {
  auto found = gameCommands().find(name);
  if (found == gameCommands().end()) {
    error = "unknown command '" + name + "'";
    return false;
  }
  return found->second.check(rest, error);
}

void runGameCommand(const std::string& name, const std::string& rest) {
  auto found = gameCommands().find(name);
  if (found != gameCommands().end()) found->second.run(rest);
}

struct CommandSpec {
  const char* name;
  const char* arguments;  // argument kinds, separated by spaces
  Run run;
  Flow flow = Flow::Plain;
};

const CommandSpec kCommands[] = {
    {"touch", "down|move|up|cancel int num num",
     [](ScriptTarget& t, const Arguments& a) {
       t.scriptTouch(a[0], integerOf(a[1]), numberOf(a[2]), numberOf(a[3]));
       return int64_t{0};
     }},
    {"resign", "", [](ScriptTarget& t, const Arguments&) { return t.scriptResign(), int64_t{0}; }},
    {"background", "", [](ScriptTarget& t, const Arguments&) { return t.scriptBackground(), int64_t{0}; }},
    {"foreground", "", [](ScriptTarget& t, const Arguments&) { return t.scriptForeground(), int64_t{0}; }},
    {"become", "", [](ScriptTarget& t, const Arguments&) { return t.scriptBecome(), int64_t{0}; }},
    {"terminate", "", [](ScriptTarget& t, const Arguments&) { return t.scriptTerminate(), int64_t{0}; }},
    {"memwarn", "", [](ScriptTarget& t, const Arguments&) { return t.scriptMemoryWarning(), int64_t{0}; }},
    {"timechange", "", [](ScriptTarget& t, const Arguments&) { return t.scriptTimeChange(), int64_t{0}; }},
    {"back", "", [](ScriptTarget& t, const Arguments&) { return t.scriptBack(), int64_t{0}; }},
    {"resize", "size size",
     [](ScriptTarget& t, const Arguments& a) {
       t.scriptResize(static_cast<int32_t>(integerOf(a[0])), static_cast<int32_t>(integerOf(a[1])));
       return int64_t{0};
     }},
    {"wait", "count", [](ScriptTarget&, const Arguments& a) { return integerOf(a[0]); }},
    // Real time passes, not the game's: what plays goes on playing (a capture hears it).
    {"sleep", "secs",
     [](ScriptTarget&, const Arguments& a) {
       std::this_thread::sleep_for(std::chrono::duration<double>(std::strtod(a[0].c_str(), nullptr)));
       return int64_t{0};
     }},
    {"screenshot", "rest", [](ScriptTarget& t, const Arguments& a) { return t.scriptScreenshot(a[0]), int64_t{0}; }},
    {"open-url", "rest", [](ScriptTarget& t, const Arguments& a) { return t.scriptOpenUrl(a[0]), int64_t{0}; }},
    {"push", "rest", [](ScriptTarget& t, const Arguments& a) { return t.scriptPush(a[0]), int64_t{0}; }},
    {"orientation", "landscape|portrait",
     [](ScriptTarget& t, const Arguments& a) { return t.scriptOrientation(a[0] == "landscape"), int64_t{0}; }},
    // The game's own commands (installGameCommand).
    {"blitz", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("blitz", a[0]), int64_t{0}; }},
    {"social", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("social", a[0]), int64_t{0}; }},
    {"scorer", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("scorer", a[0]), int64_t{0}; }},
    {"ads", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("ads", a[0]), int64_t{0}; }},
    {"cloud", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("cloud", a[0]), int64_t{0}; }},
    {"video", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("video", a[0]), int64_t{0}; }},
    {"web", "rest", [](ScriptTarget&, const Arguments& a) { return runGameCommand("web", a[0]), int64_t{0}; }},
    // The platform store's next answers (Platform::Store::checkCommand).
    {"store", "rest", [](ScriptTarget&, const Arguments& a) { return Platform::Store::runCommand(a[0]), int64_t{0}; }},
    // A text in double quotes is typed without them, so that it may begin or end with spaces.
    {"alert-answer", "rest",
     [](ScriptTarget&, const Arguments& a) {
       const bool quoted = a[0].size() >= 2 && a[0].front() == '"' && a[0].back() == '"';
       return Platform::queueAlertAnswer(quoted ? a[0].substr(1, a[0].size() - 2) : a[0]), int64_t{0};
     }},
    // The next share sheet's answer (Platform::queueShareAnswer).
    {"share", "done|cancel",
     [](ScriptTarget&, const Arguments& a) { return Platform::queueShareAnswer(a[0] == "done"), int64_t{0}; }},
    // The crawler's (tools/crawl): gather what every frame draws; write the controls on top.
    {"crawl-watch", "", [](ScriptTarget& t, const Arguments&) { return t.scriptCrawlWatch(), int64_t{0}; }},
    {"crawl-dump", "rest", [](ScriptTarget& t, const Arguments& a) { return t.scriptCrawlDump(a[0]), int64_t{0}; }},
    // Down now, up at the next tick.
    {"tap", "num num", nullptr, Flow::Tap},
    // A tap at the centre of the control of that label where it is drawn now (the run stops
    // when there is none): CLASS#ID 'NAME' "CAPTION", as the crawl's map names it.
    {"tap-control", "rest", nullptr, Flow::TapControl},
    // Waits FRAMES ticks and meanwhile closes, by its close button, each popup that shows on top
    // (what a player does with the offers a screen shows on arrival).
    {"close-popups", "count", nullptr, Flow::ClosePopups},
    // Down at the start, one move a tick for FRAMES ticks to the end, up at the tick after.
    {"swipe", "num num num num size", nullptr, Flow::Swipe},
    // screen N[|M...] | popup NAME | control LABEL | trace TEXT [within FRAMES]: later lines wait
    // until it holds (a screen: any of those named).
    {"until", "rest", nullptr, Flow::Until},
    {"quit", "", nullptr, Flow::Quit},
};

std::vector<std::string> splitWords(const std::string& text) {
  std::istringstream stream(text);
  return {std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>()};
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "N" or "N|M|...": the parts between the bars.
std::vector<std::string> screenParts(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, '|');) parts.push_back(part);
  return parts;
}

bool screensFit(const std::string& text) {
  if (text.empty() || text.back() == '|') return false;
  const std::vector<std::string> parts = screenParts(text);
  return std::all_of(parts.begin(), parts.end(), [](const std::string& part) { return argumentFits("int", part); });
}

// "KIND SUBJECT [within FRAMES]" into {KIND, SUBJECT, FRAMES}; a trace text may be quoted.
bool parseUntil(const std::string& rest, Arguments& arguments, std::string& error) {
  std::string condition = rest;
  std::string bound = std::to_string(Script::kDefaultUntilBound);
  const std::vector<std::string> words = splitWords(rest);
  if (words.size() >= 2 && words[words.size() - 2] == "within") {
    if (!argumentFits("count", words.back())) {
      error = "'within' needs a count of frames from 0 to " + std::to_string(kMaxTicks) + ", not '" + words.back() + "'";
      return false;
    }
    bound = words.back();
    condition = trimmed(rest.substr(0, rest.rfind("within")));
  }
  const auto kindEnd = condition.find_first_of(" \t");
  const std::string kind = condition.substr(0, kindEnd);
  std::string subject = kindEnd == std::string::npos ? "" : trimmed(condition.substr(kindEnd));
  if (kind == "trace" && subject.size() >= 2 && subject.front() == '"' && subject.back() == '"') {
    subject = subject.substr(1, subject.size() - 2);
  }
  const bool fits = (kind == "screen" && screensFit(subject)) ||
                    (kind == "popup" && !subject.empty() && splitWords(subject).size() == 1) ||
                    ((kind == "trace" || kind == "control") && !subject.empty());
  if (!fits) {
    error = "unknown condition 'until " + rest +
            "': until screen N[|M...] | popup NAME | control LABEL | trace TEXT [within FRAMES]";
    return false;
  }
  arguments = {kind, subject, bound};
  return true;
}

bool parseLine(const std::string& line, Script::Command& command, std::string& error);

// "if screen N COMMAND": the command runs only when the root's active screen is N at its line (a
// launch may open another screen than the usual one, and the script follows what it opened); one
// condition a line.
bool parseIf(const std::string& rest, Script::Command& command, std::string& error) {
  std::istringstream words(rest);
  std::string kind, screen, inner;
  words >> kind >> screen;
  std::getline(words, inner);
  inner = trimmed(inner);
  if (kind != "screen" || !argumentFits("int", screen) || inner.empty() || splitWords(inner)[0] == "if") {
    error = "'if " + rest + "' does not fit: if screen N COMMAND";
    return false;
  }
  if (!parseLine(inner, command, error)) return false;
  command.onScreen = integerOf(screen);
  return true;
}

// Parses one non-empty line; false with the reason.
bool parseLine(const std::string& line, Script::Command& command, std::string& error) {
  const auto nameEnd = line.find_first_of(" \t");
  const std::string name = line.substr(0, nameEnd);
  const std::string rest = nameEnd == std::string::npos ? "" : trimmed(line.substr(nameEnd));
  if (name == "if") return parseIf(rest, command, error);
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    if (name != kCommands[i].name) continue;
    std::vector<std::string> arguments;
    if (kCommands[i].flow == Flow::Until) {
      if (!parseUntil(rest, arguments, error)) return false;
      command.spec = i;
      command.arguments = std::move(arguments);
      return true;
    }
    const std::vector<std::string> kinds = splitWords(kCommands[i].arguments);
    if (kinds.size() == 1 && kinds[0] == "rest") {
      if (!rest.empty()) arguments.push_back(rest);
    } else {
      arguments = splitWords(rest);
    }
    bool fits = arguments.size() == kinds.size();
    for (std::size_t k = 0; fits && k < kinds.size(); ++k) {
      fits = kinds[k] == "rest" || argumentFits(kinds[k], arguments[k]);
    }
    if (!fits) {
      error = "'" + line + "' does not fit: " + name + (kinds.empty() ? "" : " ") + kCommands[i].arguments;
      return false;
    }
    if (name == "store" && !Platform::Store::checkCommand(rest, error)) return false;
    if ((name == "blitz" || name == "social" || name == "scorer" || name == "ads" || name == "cloud" ||
         name == "video" || name == "web") &&
        !checkGameCommand(name, rest, error)) {
      return false;
    }
    command.spec = i;
    command.arguments = std::move(arguments);
    return true;
  }
  error = "unknown command '" + name + "'";
  return false;
}

// The ticks a line makes later lines wait for at least: a wait's, a gesture's.
int64_t ticksAskedFor(const Script::Command& command) {
  switch (kCommands[command.spec].flow) {
    case Flow::Tap: return 1;
    case Flow::Swipe: return integerOf(command.arguments[4]) + 1;
    case Flow::Plain: return std::string(kCommands[command.spec].name) == "wait" ? integerOf(command.arguments[0]) : 0;
    default: return 0;
  }
}

}  // namespace

void installGameCommand(const std::string& name, GameCommand command) { gameCommands()[name] = std::move(command); }

bool Script::load(const std::string& text, std::string& error) {
  commands_.clear();
  next_ = 0;
  waiting_ = 0;
  std::istringstream lines(text);
  int32_t number = 0;
  int32_t quitLine = 0;
  // The ticks the lines ask for, waits and gestures together: each within its bound, the whole
  // script too.
  int64_t ticks = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    Command command;
    command.line = number;
    std::string reason;
    // A NUL would cut the line short where it is passed on as text.
    if (line.find('\0') != std::string::npos) {
      reason = "holds a NUL byte";
    } else if (quitLine > 0) {
      reason = "comes after the quit of line " + std::to_string(quitLine) + " and would never run";
    } else if (parseLine(line, command, reason) && (ticks += ticksAskedFor(command)) > kMaxTicks) {
      reason = "the script would take more than " + std::to_string(kMaxTicks) + " ticks by here";
    }
    if (!reason.empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      commands_.clear();
      return false;
    }
    if (kCommands[command.spec].flow == Flow::Quit && !command.onScreen) quitLine = number;
    commands_.push_back(std::move(command));
  }
  return true;
}

bool Script::loadFile(const std::string& path, std::string& error) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    const std::optional<std::string> contents = Platform::readFile(path);
    if (!contents) {
      error = "cannot read the script " + path;
      return false;
    }
    text = *contents;
  }
  if (!load(text, error)) {
    error = (path == "-" ? std::string("standard input") : path) + ", " + error;
    return false;
  }
  return true;
}

Script::~Script() { stopWatching(); }

bool Script::finished() const {
  return ended_ || (next_ >= commands_.size() && waiting_ == 0 && !until_ && gesture_.empty());
}

void Script::tick(ScriptTarget& target) {
  if (ended_) return;
  if (!gesture_.empty()) {
    const GestureStep step = gesture_.front();
    gesture_.pop_front();
    target.scriptTouch(step.phase, kGestureFinger, step.x, step.y);
  }
  if (waiting_ > 0) {
    if (closingPopups_) closeTopPopup(target);
    if (--waiting_ > 0) return;
    closingPopups_ = false;
  }
  if (until_ && !untilHolds(target)) return;
  while (next_ < commands_.size() && !ended_) {
    const Command& command = commands_[next_];
    const Flow flow = kCommands[command.spec].flow;
    if ((flow == Flow::Tap || flow == Flow::TapControl || flow == Flow::Swipe) && !gesture_.empty()) return;
    ++next_;
    lastLine_ = command.line;
    run(command, target);
    if (waiting_ > 0 || (until_ && !untilHolds(target))) return;
  }
}

void Script::run(const Command& command, ScriptTarget& target) {
  if (command.onScreen && target.scriptActiveScreen() != *command.onScreen) return;
  const Arguments& a = command.arguments;
  switch (kCommands[command.spec].flow) {
    case Flow::Plain: waiting_ = kCommands[command.spec].run(target, a); break;
    case Flow::Tap:
      tap(target, numberOf(a[0]), numberOf(a[1]));
      break;
    case Flow::TapControl: {
      float x = 0, y = 0;
      if (!target.scriptControlCentre(a[0], x, y)) {
        end(target, 1, "script line " + std::to_string(command.line) + ": no control " + a[0] + " takes a press");
        break;
      }
      tap(target, x, y);
      break;
    }
    case Flow::ClosePopups:
      waiting_ = integerOf(a[0]);
      closingPopups_ = waiting_ > 0;
      closeCooldown_ = 0;
      break;
    case Flow::Swipe: {
      const float x1 = numberOf(a[0]), y1 = numberOf(a[1]), x2 = numberOf(a[2]), y2 = numberOf(a[3]);
      const int64_t frames = integerOf(a[4]);
      target.scriptTouch("down", kGestureFinger, x1, y1);
      for (int64_t i = 1; i <= frames; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(frames);
        gesture_.push_back({"move", x1 + (x2 - x1) * f, y1 + (y2 - y1) * f});
      }
      gesture_.push_back({"up", x2, y2});
      break;
    }
    case Flow::Until: {
      until_.emplace();
      until_->line = command.line;
      until_->kind = a[0];
      until_->subject = a[1];
      until_->bound = integerOf(a[2]);
      if (until_->kind == "screen") {
        for (const std::string& part : screenParts(until_->subject)) until_->screens.push_back(integerOf(part));
      }
      if (until_->kind == "trace") {
        until_->watchId = RoadTrace::watch([this](const std::string& line) {
          if (until_ && line.find(until_->subject) != std::string::npos) until_->seen = true;
        });
      }
      break;
    }
    case Flow::Quit: end(target, 0, ""); break;
  }
}

void Script::tap(ScriptTarget& target, float x, float y) {
  target.scriptTouch("down", kGestureFinger, x, y);
  gesture_.push_back({"up", x, y});
}

void Script::closeTopPopup(ScriptTarget& target) {
  // A closing popup keeps its button for a moment: it is not pressed twice.
  constexpr int64_t kTicksBetweenCloses = 30;
  if (closeCooldown_ > 0) {
    --closeCooldown_;
    return;
  }
  float x = 0, y = 0;
  if (!gesture_.empty() || !target.scriptPopupCloseCentre(x, y)) return;
  tap(target, x, y);
  closeCooldown_ = kTicksBetweenCloses;
}

bool Script::untilHolds(ScriptTarget& target) {
  const Until& until = *until_;
  float x = 0, y = 0;
  const auto& screens = until.screens;
  const bool holds = until.kind == "screen"    ? std::find(screens.begin(), screens.end(), target.scriptActiveScreen()) != screens.end()
                     : until.kind == "popup"   ? target.scriptPopupShown(until.subject)
                     : until.kind == "control" ? target.scriptControlCentre(until.subject, x, y)
                                               : until.seen;
  if (holds) {
    stopWatching();
    until_.reset();
    return true;
  }
  if (until.elapsed >= until.bound) {
    const std::string what = until.kind == "trace" ? "trace \"" + until.subject + "\"" : until.kind + " " + until.subject;
    end(target, 1,
        "script line " + std::to_string(until.line) + ": until " + what + " not reached within " +
            std::to_string(until.bound) + " frames");
    return false;
  }
  ++until_->elapsed;
  return false;
}

void Script::stopWatching() {
  if (until_ && until_->watchId) RoadTrace::unwatch(until_->watchId);
  if (until_) until_->watchId = 0;
}

void Script::end(ScriptTarget& target, int32_t exitCode, const std::string& message) {
  stopWatching();
  until_.reset();
  gesture_.clear();
  ended_ = true;
  target.scriptEnd(exitCode, message);
}

}  // namespace Linux
}  // namespace QvF
