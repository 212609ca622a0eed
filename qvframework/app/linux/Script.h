#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QvF {
namespace Linux {

// What a script can make the host do; the host implements it.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  // phase: "down", "move", "up" or "cancel"; finger: the platform's identity of the finger;
  // x, y in design units.
  virtual void scriptTouch(const std::string& phase, int64_t finger, float x, float y) = 0;
  virtual void scriptResign() = 0;
  virtual void scriptBackground() = 0;
  virtual void scriptForeground() = 0;
  virtual void scriptBecome() = 0;
  virtual void scriptTerminate() = 0;
  virtual void scriptMemoryWarning() = 0;
  virtual void scriptTimeChange() = 0;
  // The platform's back key.
  virtual void scriptBack() = 0;
  virtual void scriptResize(int32_t width, int32_t height) = 0;
  // Writes the next frame drawn as PNG.
  virtual void scriptScreenshot(const std::string& path) = 0;
  // An address handed back to the game, as by another application.
  virtual void scriptOpenUrl(const std::string& url) = 0;
  // A remote notification arrives; payload: its JSON text.
  virtual void scriptPush(const std::string& payload) = 0;
  // The device turns: the window takes landscape or portrait proportions.
  virtual void scriptOrientation(bool landscape) = 0;
  // What `until` asks of the game: the number of the root's active screen (-1 none), and
  // whether a popup of that name is shown.
  virtual int32_t scriptActiveScreen() { return -1; }
  virtual bool scriptPopupShown(const std::string& /*name*/) { return false; }
  // The crawler's hooks (a test tool): start gathering what each frame draws; write what the
  // element tree shows, and what was gathered, to a file.
  virtual void scriptCrawlWatch() {}
  virtual void scriptCrawlDump(const std::string& /*path*/) {}
  // The centre of the topmost control with this label (CrawlControl::label) that takes a press
  // now; false when there is none.
  virtual bool scriptControlCentre(const std::string& /*label*/, float& /*x*/, float& /*y*/) { return false; }
  // The centre of the close button (id 0) of the topmost modal popup, when it takes a press now.
  virtual bool scriptPopupCloseCentre(float& /*x*/, float& /*y*/) { return false; }
  // The script ends the run with this exit code (`quit` 0, an `until` not reached 1); the
  // message, when there is one, goes to standard error.
  virtual void scriptEnd(int32_t exitCode, const std::string& message) = 0;
};

// Commands the game adds ("blitz ..."), installed before a script is loaded: check says whether
// the rest of a line fits (false with the reason), run does it at its line.
struct GameCommand {
  std::function<bool(const std::string& rest, std::string& error)> check;
  std::function<void(const std::string& rest)> run;
};
void installGameCommand(const std::string& name, GameCommand command);

// A list of commands, one a line, run at frame boundaries: the host calls tick once per display
// tick before the frame, and the commands run until one asks to wait (`wait`, or `until` while
// its condition does not hold). Each command is one line of the table in Script.cpp (name,
// arguments, what it does). A gesture (`tap`, `swipe`) starts at once and goes on by one step at
// the start of each following tick, before later commands; a second gesture waits for the first.
class Script {
 public:
  // The finger of taps and swipes.
  static constexpr int64_t kGestureFinger = 1000;
  // How many ticks `until` waits when no `within` says.
  static constexpr int64_t kDefaultUntilBound = 1800;

  Script() = default;
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  struct Command {
    int32_t line = 0;
    std::size_t spec = 0;  // index in the command table
    std::vector<std::string> arguments;
    std::optional<int64_t> onScreen;  // `if screen N`: runs only on that screen
  };

  // Parses the whole text; false with "line N: reason" for the first bad line.
  bool load(const std::string& text, std::string& error);
  // "-" reads standard input.
  bool loadFile(const std::string& path, std::string& error);

  void tick(ScriptTarget& target);
  // Every line has run and nothing waits, or the script ended the run.
  bool finished() const;
  bool empty() const { return commands_.empty(); }
  // The number of the last line that ran (0 before any).
  int32_t lastLine() const { return lastLine_; }

 private:
  struct GestureStep {
    const char* phase;
    float x, y;
  };
  struct Until {
    int32_t line = 0;
    std::string kind, subject;  // "screen" N[|M...], "popup" NAME, "control" LABEL or "trace" TEXT
    std::vector<int64_t> screens;  // a screen wait's numbers
    int64_t bound = 0, elapsed = 0;
    bool seen = false;  // a trace line with the text came
    int32_t watchId = 0;
  };

  void run(const Command& command, ScriptTarget& target);
  // Down now, up at the next tick.
  void tap(ScriptTarget& target, float x, float y);
  // A tap on the close button of the popup on top, when one shows and takes it.
  void closeTopPopup(ScriptTarget& target);
  // True once the condition holds; ends the run when its bound has passed.
  bool untilHolds(ScriptTarget& target);
  void stopWatching();
  void end(ScriptTarget& target, int32_t exitCode, const std::string& message);

  std::vector<Command> commands_;
  std::size_t next_ = 0;
  int64_t waiting_ = 0;
  int32_t lastLine_ = 0;
  std::deque<GestureStep> gesture_;
  std::optional<Until> until_;
  // `close-popups`: while it waits, the shown popups are closed by their close buttons.
  bool closingPopups_ = false;
  int64_t closeCooldown_ = 0;
  bool ended_ = false;
};

}  // namespace Linux
}  // namespace QvF
