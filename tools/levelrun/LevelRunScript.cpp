/*
 * Turns a levelrun script's text into frame-stamped lists of touches, power modes and sleeps plus
 * one expectation, and writes single touches and power modes back as lines that parse reads. parse
 * goes line by line: small readers pull checked numbers off a word stream, and the first bad word
 * ends it with a message. Taps and swipes become the same down, move and up entries as plain
 * lines. At the end each list is sorted by frame, because the play loop walks it with an index
 * that just moves forward.
 */
#include "tools/levelrun/LevelRunScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace {

// Below 2^24, so each whole frame number up to it is exact in the float that readInt goes through.
constexpr int32_t kMaxFrame = 1000000;
constexpr int32_t kDefaultSwipeFrames = 10;
constexpr float kMaxSleep = 60.0f;  // seconds

// The whole word must be a number: "12abc" stops strtof at the "a" and fails, and "inf", "nan" or
// an overflowing "1e50" is refused by isfinite. value is overwritten even when this returns false.
bool readNumber(std::istringstream& in, float& value) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  value = std::strtof(word.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

// Whole numbers in any spelling strtof knows pass, so "1e3" is 1000 while "12.5" fails. The limits
// are inclusive, and value stays untouched on failure.
bool readInt(std::istringstream& in, int32_t& value, int32_t low, int32_t high) {
  float number = 0;
  if (!readNumber(in, number) || number != std::floor(number) || number < low || number > high) return false;
  value = static_cast<int32_t>(number);
  return true;
}

bool atEnd(std::istringstream& in) {
  std::string rest;
  return !(in >> rest);
}

// An optional last integer of a line: absent keeps the value; anything else than one integer
// in range fails.
bool optionalLastInt(std::istringstream& in, int32_t& value, int32_t low, int32_t high) {
  std::string word;
  if (!(in >> word)) return true;
  std::istringstream number(word);
  return readInt(number, value, low, high) && atEnd(in);
}

// By mode number.
const char* const kPowerModes[] = {"none", "candyrain", "balloons", "hint", "teleport", "bomb"};

}  // namespace

// The table's index is the mode number, so "hint" gives 3. Reordering kPowerModes would change
// what scripts mean.
int32_t LevelRunScript::powerModeOf(const std::string& name) {
  for (int32_t mode = 0; mode < static_cast<int32_t>(std::size(kPowerModes)); ++mode) {
    if (name == kPowerModes[mode]) return mode;
  }
  return -1;
}

// Finger 0 is left out because parse assumes it: a down at frame 120, (33.5, 400) with finger 2
// gives "120 down 33.5 400.0 2". A tap or swipe comes back as its single touches.
std::string LevelRunScript::lineOf(const LevelRunTouch& touch) {
  const char* verb = touch.kind == LevelRunTouch::kDown ? "down" : touch.kind == LevelRunTouch::kMove ? "move" : "up";
  char line[96];
  std::snprintf(line, sizeof line, "%d %s %.1f %.1f%s", touch.frame, verb, touch.x, touch.y,
                touch.finger ? (" " + std::to_string(touch.finger)).c_str() : "");
  return line;
}

// A mode outside the table is written as "none", so the verb's word is one that parse knows.
std::string LevelRunScript::powerLine(int32_t frame, int32_t mode) {
  const bool known = mode >= 0 && mode < static_cast<int32_t>(std::size(kPowerModes));
  return std::to_string(frame) + " power " + (known ? kPowerModes[mode] : "none");
}

bool LevelRunScript::parse(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  // Counts skipped lines too, so messages agree with an editor's numbering.
  int32_t lineNumber = 0;
  for (std::string line; std::getline(lines, line);) {
    ++lineNumber;
    // strtof would take a NUL inside a word for its end, and readNumber would accept what stands
    // before it.
    if (line.find('\0') != std::string::npos) {
      error = "script line " + std::to_string(lineNumber) + ": holds a NUL byte";
      return false;
    }
    std::istringstream in(line);
    std::string first;
    if (!(in >> first) || first[0] == '#') continue;
    // Returns false so that a caller can set the message and leave parse in one statement.
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNumber) + " (" + line + "): " + why;
      return false;
    };
    if (first == "expect") {
      std::string outcome;
      in >> outcome;
      if (outcome != "won" && outcome != "lost") return fail("expect won or lost");
      expectation.present = true;
      expectation.won = outcome == "won";
      for (std::string word; in >> word;) {
        if (word == "by") {
          if (!readInt(in, expectation.byFrame, 0, kMaxFrame)) return fail("a frame after \"by\"");
        } else if (word == "stars") {
          if (!readInt(in, expectation.stars, 0, 3)) return fail("0 to 3 after \"stars\"");
        } else if (word == "challenge") {
          expectation.challenge = true;
        } else {
          return fail("unknown word \"" + word + "\"");
        }
      }
      continue;
    }
    std::istringstream frameText(first);
    int32_t frame = 0;
    if (!readInt(frameText, frame, 0, kMaxFrame)) return fail("a line starts with a frame number or \"expect\"");
    std::string verb;
    in >> verb;
    LevelRunTouch touch;
    touch.frame = frame;
    if (verb == "down" || verb == "move" || verb == "up") {
      touch.kind = verb == "down" ? LevelRunTouch::kDown : verb == "move" ? LevelRunTouch::kMove : LevelRunTouch::kUp;
      if (!readNumber(in, touch.x) || !readNumber(in, touch.y)) return fail("X Y expected");
      if (!optionalLastInt(in, touch.finger, 0, 9)) return fail("finger 0 to 9 expected");
      touches.push_back(touch);
    } else if (verb == "tap") {
      if (!readNumber(in, touch.x) || !readNumber(in, touch.y) || !atEnd(in)) return fail("X Y expected");
      // One touch object serves both entries: the down at F is stored first, then kind and frame
      // change for the up at F + 1 in the same place.
      touches.push_back(touch);
      touch.kind = LevelRunTouch::kUp;
      touch.frame = frame + 1;
      touches.push_back(touch);
    } else if (verb == "swipe") {
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      if (!readNumber(in, x1) || !readNumber(in, y1) || !readNumber(in, x2) || !readNumber(in, y2)) {
        return fail("X1 Y1 X2 Y2 expected");
      }
      int32_t frames = kDefaultSwipeFrames;
      if (!optionalLastInt(in, frames, 1, 600)) return fail("a swipe lasts 1 to 600 frames");
      // Runs to frames inclusive, so a swipe makes frames + 1 touches. "100 swipe 0 0 50 0" gives
      // a down at frame 100, moves 5 pixels apart and the up at frame 110 at x = 50. The lower
      // limit of 1 keeps the division below from dividing by zero.
      for (int32_t i = 0; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        touch.kind = i == 0 ? LevelRunTouch::kDown : i == frames ? LevelRunTouch::kUp : LevelRunTouch::kMove;
        touch.frame = frame + i;
        touch.x = x1 + (x2 - x1) * t;
        touch.y = y1 + (y2 - y1) * t;
        touches.push_back(touch);
      }
    } else if (verb == "power") {
      std::string name;
      in >> name;
      const int32_t mode = powerModeOf(name);
      if (mode < 0 || !atEnd(in)) return fail("none, candyrain, balloons, hint, teleport or bomb expected");
      powers.push_back({frame, mode});
    } else if (verb == "sleep") {
      float seconds = 0;
      if (!readNumber(in, seconds) || seconds < 0 || seconds > kMaxSleep || !atEnd(in)) {
        return fail("0 to 60 seconds expected");
      }
      sleeps.push_back({frame, seconds});
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
  }
  // Expanded swipes overlap later lines, hence the sort. It is stable so that a down and an up
  // written for the same frame keep their script order.
  std::stable_sort(touches.begin(), touches.end(),
                   [](const LevelRunTouch& a, const LevelRunTouch& b) { return a.frame < b.frame; });
  std::stable_sort(powers.begin(), powers.end(),
                   [](const LevelRunPower& a, const LevelRunPower& b) { return a.frame < b.frame; });
  std::stable_sort(sleeps.begin(), sleeps.end(),
                   [](const LevelRunSleep& a, const LevelRunSleep& b) { return a.frame < b.frame; });
  return true;
}
