#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lines of a levelrun script, each stamped with the frame it acts at; positions in scene
// pixels. "F down|move|up X Y [FINGER]", "F swipe X1 Y1 X2 Y2 [FRAMES]", "F tap X Y",
// "F power MODE", "F sleep SECONDS" (real time, at most 60: the level stands still while its
// sounds go on playing), "expect won|lost [by FRAME] [stars K] [challenge]". Blank lines and lines starting
// with # are skipped.
struct LevelRunTouch {
  enum Kind { kDown, kMove, kUp } kind = kDown;
  int32_t frame = 0;
  float x = 0, y = 0;
  int32_t finger = 0;
};

struct LevelRunPower {
  int32_t frame = 0;
  int32_t mode = 0;  // GameScene::PowerMode
};

struct LevelRunSleep {
  int32_t frame = 0;
  float seconds = 0;
};

struct LevelRunExpectation {
  bool present = false;
  bool won = false;
  int32_t byFrame = -1;  // -1: any frame
  int32_t stars = -1;    // -1: any count
  bool challenge = false;  // the mode's challenge is met ("challenge")
};

struct LevelRunScript {
  std::vector<LevelRunTouch> touches;  // in frame order, swipes and taps expanded
  std::vector<LevelRunPower> powers;   // in frame order
  std::vector<LevelRunSleep> sleeps;   // in frame order
  LevelRunExpectation expectation;

  // False with a message naming the line for anything it cannot read.
  bool parse(const std::string& text, std::string& error);

  // The mode number of a power mode's name, or -1.
  static int32_t powerModeOf(const std::string& name);
  // The lines that make a touch and a power mode, as parse reads them: "F down X Y" (pixels to a
  // tenth), "F power NAME".
  static std::string lineOf(const LevelRunTouch& touch);
  static std::string powerLine(int32_t frame, int32_t mode);
};
