#pragma once

#include <cstdint>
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
  virtual void scriptResize(int32_t width, int32_t height) = 0;
  // Writes the next frame drawn as PNG.
  virtual void scriptScreenshot(const std::string& path) = 0;
  // An address handed back to the game, as by another application.
  virtual void scriptOpenUrl(const std::string& url) = 0;
  // A remote notification arrives; payload: its JSON text.
  virtual void scriptPush(const std::string& payload) = 0;
  // The device turns: the window takes landscape or portrait proportions.
  virtual void scriptOrientation(bool landscape) = 0;
};

// A list of commands, one a line, run at frame boundaries: the host calls tick once per display
// tick before the frame, and the commands run until one asks to wait. Each command is one line
// of the table in Script.cpp (name, arguments, what it does).
class Script {
 public:
  struct Command {
    int32_t line = 0;
    std::size_t spec = 0;  // index in the command table
    std::vector<std::string> arguments;
  };

  // Parses the whole text; false with "line N: reason" for the first bad line.
  bool load(const std::string& text, std::string& error);
  // "-" reads standard input.
  bool loadFile(const std::string& path, std::string& error);

  void tick(ScriptTarget& target);
  bool finished() const { return next_ >= commands_.size() && waiting_ == 0; }
  bool empty() const { return commands_.empty(); }

 private:
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  int64_t waiting_ = 0;
};

}  // namespace Linux
}  // namespace QvF
