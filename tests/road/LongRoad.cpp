#include "tests/road/LongRoad.h"

#include <cstdio>
#include <sstream>

namespace LongRoad {

std::vector<MapLevel> mapLevels(const std::string& dumpMap) {
  std::vector<MapLevel> levels;
  std::istringstream lines(dumpMap);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string node, type, sideWord, indexWord, numberWord;
    MapLevel level;
    int index = 0;
    if (words >> node >> level.id >> type >> sideWord >> level.side >> indexWord >> index >> numberWord >> level.number &&
        node == "node" && type == "level" && numberWord == "number") {
      levels.push_back(level);
    }
  }
  return levels;
}

std::vector<std::string> solutionLines(const std::string& levelrunScript, std::string& error) {
  std::vector<std::string> out;
  std::istringstream lines(levelrunScript);
  int previousFrame = 1, previousMoves = 0, number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::istringstream words(line);
    int frame = 0;
    std::string kind;
    if (line.empty() || line[0] == '#' || !(words >> frame >> kind) || (kind != "tap" && kind != "swipe")) continue;
    std::string rest;
    std::getline(words >> std::ws, rest);
    int moves = 0;
    if (kind == "swipe") {
      std::istringstream numbers(rest);
      float x1, y1, x2, y2;
      if (!(numbers >> x1 >> y1 >> x2 >> y2 >> moves) || moves < 1) {
        error = "line " + std::to_string(number) + ": a swipe needs X1 Y1 X2 Y2 MOVES: " + line;
        return {};
      }
    }
    const int wait = frame - previousFrame;
    if (wait < previousMoves) {
      error = "line " + std::to_string(number) + ": frame " + std::to_string(frame) + " comes before the gesture above ends";
      return {};
    }
    out.push_back("wait " + std::to_string(wait));
    out.push_back(kind + " " + rest);
    previousFrame = frame;
    previousMoves = moves;
  }
  if (out.empty()) error = "no tap or swipe";
  return out;
}

namespace {

// The map offers things as it opens (a sale, the social network, a gift): the player closes them.
const char* const kCloseTheMapsOffers = "close-popups 150\n";

}  // namespace

std::string levelStation(const MapLevel& level, const std::vector<std::string>& solution, const std::string& nextId,
                         bool missionsTutorial) {
  const std::string node = "AnimatedButtonEx#0 \"" + std::to_string(level.number) + "\"";
  std::string text = "# ---- " + level.id + "\n";
  text += "until control " + node + " within 900\n";
  text += "tap-control " + node + "\n";
  text += "until trace \"hub shown " + level.id + "\" within 900\nwait 90\n";
  text += "tap 320 765\n";
  text += "until trace \"level start " + level.id + "\" within 900\n";
  for (const std::string& line : solution) text += line + "\n";
  text += "until trace \"result shown " + level.id + "\" within 1800\nwait 120\n";
  text += "tap 160 800\n";
  if (missionsTutorial) {
    // Its lines come within the tap's frame, before an `until` could wait for them.
    text += "wait 90\n";
    text += "tap 320 360\n";  // the second medal's tab, under the finger
    text += "wait 120\n";
    text += "tap 320 800\n";  // its mission, where the finger moved
    text += "until trace \"level start " + level.id + " mode 1\" within 900\nwait 60\n";
    text += "tap 583 53\nuntil trace pause within 60\nwait 30\n";
    text += "tap 320 140\n";  // the pause menu's way to the map
  }
  text += nextId.empty() ? "until screen 9 within 900\n" : "until trace \"node unlocked " + nextId + "\" within 900\n";
  text += kCloseTheMapsOffers;
  return text;
}

bool missionsTutorialDue(const MapLevel& level, bool secondMedalPlayed) {
  const std::size_t dash = level.id.find('-');
  return !secondMedalPlayed && dash != std::string::npos && std::stoi(level.id.substr(dash + 1)) >= 6;
}

std::string toTheMap() {
  return std::string("until screen 2 within 900\nwait 30\ntap 320 785\nuntil screen 9 within 900\n") + kCloseTheMapsOffers;
}

std::string solutionFile(const std::string& id) {
  const std::size_t dash = id.find('-');
  char name[32];
  std::snprintf(name, sizeof name, "%s_%02d.txt", id.substr(0, dash).c_str(), std::stoi(id.substr(dash + 1)));
  return name;
}

}  // namespace LongRoad
