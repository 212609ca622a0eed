#include "tests/road/LongRoad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace LongRoad {

namespace {

// A node line of the dump: "node ID TYPE side S ... at X,Y children A B".
struct Node {
  std::string type;
  int side = 0;
  int x = 0;
  std::vector<std::string> children;
};

}  // namespace

std::vector<MapLevel> mapLevels(const std::string& dumpMap) {
  std::vector<MapLevel> levels;
  std::map<std::string, Node> nodes;
  std::istringstream lines(dumpMap);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string head, id, sideWord;
    Node node;
    if (!(words >> head >> id >> node.type >> sideWord >> node.side) || head != "node" || sideWord != "side") continue;
    // A level's line goes on "index I number N ..."; every line may end "children A B".
    std::string indexWord, numberWord;
    int index = 0, number = 0;
    if (node.type == "level" && words >> indexWord >> index >> numberWord >> number && numberWord == "number") {
      MapLevel level;
      level.id = id;
      level.number = number;
      level.side = node.side;
      levels.push_back(level);
    }
    for (std::string word; words >> word;) {
      if (word == "at" && words >> word) node.x = std::atoi(word.c_str());
      if (word != "children") continue;
      for (std::string child; words >> child;) node.children.push_back(child);
    }
    nodes[id] = node;
  }
  const auto childOfType = [&nodes](const std::string& id, const std::string& type) -> std::string {
    for (const std::string& child : nodes[id].children) {
      if (nodes.count(child) && nodes[child].type == type) return child;
    }
    return "";
  };
  // The gates on the main path from each level to the next one (through the path's points).
  for (MapLevel& level : levels) {
    level.x = nodes[level.id].x;
    const std::string chest = childOfType(level.id, "chest");
    level.chestAfter = !chest.empty();
    if (level.chestAfter) level.chestRightOfLevel = nodes[chest].x - level.x;
    const std::string cartoon = level.chestAfter ? childOfType(chest, "cartoon") : "";
    level.cartoonAfter = !cartoon.empty();
    if (level.cartoonAfter) level.cartoonRightOfLevel = nodes[cartoon].x - level.x;
    for (const std::string& child : nodes[level.id].children) {
      if (nodes.count(child) && nodes[child].type == "gates" && nodes[child].side == 1) level.sideGate = child;
    }
    std::string at = level.id;
    for (int steps = 0; steps < 100; ++steps) {
      const auto found = nodes.find(at);
      if (found == nodes.end()) break;
      const auto next = std::find_if(found->second.children.begin(), found->second.children.end(),
                                     [&](const std::string& child) { return nodes.count(child) && nodes[child].side == 0; });
      if (next == found->second.children.end()) break;
      at = *next;
      if (nodes[at].type == "level") break;
      if (nodes[at].type == "gates") ++level.gatesAfter;
    }
  }
  return levels;
}

namespace {

// A levelrun gesture as road lines: its verb's script command, and how many frames it goes on
// after it starts (a swipe's moves; a tap's or a bare touch's lift comes with the next frame).
struct Gesture {
  std::string command;
  int moves = 0;
};

// "tap X Y", "swipe X1 Y1 X2 Y2 N", or a bare touch "down|move|up X Y [FINGER]" (levelrun's
// finger 0 unless given); empty command with the reason in error for a line it cannot read.
Gesture gestureOf(const std::string& kind, const std::string& rest, std::string& error) {
  std::istringstream numbers(rest);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (kind == "tap") return {kind + " " + rest, 0};
  if (kind == "swipe") {
    int frames = 0;
    if (!(numbers >> x1 >> y1 >> x2 >> y2 >> frames) || frames < 2) {
      error = "a swipe needs X1 Y1 X2 Y2 FRAMES, at least 2";
      return {};
    }
    // levelrun moves the finger on frames 1..N-1 and lifts it at the end point on frame N, without
    // moving there; the game's swipe moves to its end point before it lifts. So the game's swipe
    // ends where levelrun's last move is, one move shorter: a finger that went on to the end point
    // would cut what levelrun's does not (4-10's balloon rope).
    const float shortened = static_cast<float>(frames - 1) / static_cast<float>(frames);
    std::ostringstream line;
    line << "swipe " << x1 << " " << y1 << " " << x1 + (x2 - x1) * shortened << " " << y1 + (y2 - y1) * shortened << " "
         << frames - 1;
    return {line.str(), frames};
  }
  if (kind == "down" || kind == "move" || kind == "up") {
    int finger = 0;
    if (!(numbers >> x1 >> y1)) {
      error = "a touch needs X Y";
      return {};
    }
    if (!(numbers >> finger)) finger = 0;
    std::ostringstream line;
    line << "touch " << kind << " " << finger << " " << x1 << " " << y1;
    return {line.str(), 0};
  }
  error = "unknown gesture \"" + kind + "\"";
  return {};
}

}  // namespace

std::vector<std::string> solutionLines(const std::string& levelrunScript, std::string& error, int introFrame) {
  std::vector<std::string> out;
  if (introFrame > 0) out.push_back("until trace \"popup closed CharacterIntroPopup\" within 900");
  std::istringstream lines(levelrunScript);
  int previousFrame = introFrame > 0 ? introFrame : 1, previousMoves = 0, number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::istringstream words(line);
    int frame = 0;
    std::string kind;
    // Comments and the "expect" lines are levelrun's own; every line with a frame is a gesture.
    if (line.empty() || line[0] == '#' || !(words >> frame >> kind)) continue;
    std::string rest;
    std::getline(words >> std::ws, rest);
    const Gesture gesture = gestureOf(kind, rest, error);
    if (gesture.command.empty()) {
      error = "line " + std::to_string(number) + ": " + error + ": " + line;
      return {};
    }
    const int wait = frame - previousFrame;
    if (wait < 0 && previousMoves == 0) {
      error = "line " + std::to_string(number) + ": frame " + std::to_string(frame) +
              " comes before the character's introduction at frame " + std::to_string(introFrame);
      return {};
    }
    if (wait < previousMoves) {
      error = "line " + std::to_string(number) + ": frame " + std::to_string(frame) + " comes before the gesture above ends";
      return {};
    }
    // Touches of one frame (a finger put down, moved and lifted at once) go in one frame.
    if (wait > 0) out.push_back("wait " + std::to_string(wait));
    out.push_back(gesture.command);
    previousFrame = frame;
    previousMoves = gesture.moves;
  }
  if (out.size() <= (introFrame > 0 ? 1u : 0u)) {
    error = "no tap or swipe";
    return {};
  }
  return out;
}

namespace {

// The value of name="..." in text from `from` on, up to `to`; empty when there is none.
std::string attributeIn(const std::string& text, const std::string& name, std::size_t from = 0,
                        std::size_t to = std::string::npos) {
  const std::string head = " " + name + "=\"";
  const std::size_t at = text.find(head, from);
  if (at == std::string::npos || at >= to) return "";
  const std::size_t start = at + head.size();
  const std::size_t end = text.find('"', start);
  return end == std::string::npos || end > to ? "" : text.substr(start, end - start);
}

}  // namespace

std::string mapAttribute(const std::string& mapXml, const std::string& elementId, const std::string& name) {
  const std::size_t at = mapXml.find(" id=\"" + elementId + "\"");
  if (at == std::string::npos) return "";
  const std::size_t tagStart = mapXml.rfind('<', at);
  return attributeIn(mapXml, name, tagStart == std::string::npos ? 0 : tagStart, mapXml.find('>', at));
}

int introFrame(const std::string& levelXml) {
  const auto attribute = [&](const std::string& name) { return attributeIn(levelXml, name); };
  const std::string character = attribute("characterPreview");
  if (character.empty() || character == "none") return 0;
  constexpr int kFramesPerSecond = 60;
  return std::max(1, static_cast<int>(std::lround(std::atof(attribute("characterPreviewDelay").c_str()) * kFramesPerSecond)));
}

namespace {

// The map offers things as it opens (a sale, the social network, a gift): the player closes them.
const char* const kCloseTheMapsOffers = "close-popups 150\n";

// Lines that carry the map left by distance map pixels and leave it there: the finger rests
// before it lifts, so no fling carries the map on, and goes at most 20 pixels a frame across at
// most 400 a drag, so it stays on the screen.
std::string dragMapLeft(int distance) {
  std::ostringstream lines;
  for (int left = distance; left > 0;) {
    const int drag = std::min(left, 400);
    const int x = 560;
    const int moves = (drag + 19) / 20;
    lines << "touch down 0 " << x << " 600\n";
    for (int move = 1; move <= moves; ++move) lines << "wait 1\ntouch move 0 " << x - drag * move / moves << " 600\n";
    lines << "wait 10\ntouch up 0 " << x - drag << " 600\nwait 10\n";
    left -= drag;
  }
  return lines.str();
}

}  // namespace

std::string levelStation(const MapLevel& level, const std::vector<std::string>& solution, const std::string& nextId,
                         bool missionsTutorial, int pastTheGatesBy) {
  const std::string node = "AnimatedButtonEx#0 \"" + std::to_string(level.number) + "\"";
  std::string text = "# ---- " + level.id + "\n";
  if (pastTheGatesBy > 0) text += dragMapLeft(pastTheGatesBy);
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

namespace {

// Map pixels right of the screen's centre past which a TV meets the shop's button, and past
// which a chest is out of plain sight.
constexpr int kCartoonByTheCorner = 160;
constexpr int kChestInSight = 160;

}  // namespace

std::string sideStops(const MapLevel& level) {
  std::string text;
  // Where the screen's centre stands right of the level's node: the map comes back centred on it.
  int viewRightOfLevel = 0;
  if (level.chestAfter) {
    text += "# the chest after " + level.id + "\n";
    if (level.chestRightOfLevel > kChestInSight) {
      // Between the chest and the TV behind it, both clear of the corner buttons.
      viewRightOfLevel = level.cartoonAfter ? (level.chestRightOfLevel + level.cartoonRightOfLevel) / 2 : level.chestRightOfLevel;
      text += dragMapLeft(viewRightOfLevel);
    }
    text += "until control ChestElement#-1 within 600\ntap-control ChestElement#-1\n";
    text += "until popup ChestGiftPopup within 300\nwait 60\nclose-popups 60\n";
    text += "until trace \"popup closed ChestGiftPopup\" within 300\nwait 30\n";
  }
  if (level.cartoonAfter) {
    text += "# the cartoon after " + level.id + "\n";
    // The map comes back centred on the level's node. A TV far right of it stands by the shop's
    // button in the corner, which would take the tap: the map is moved on first. One near the
    // node is in plain view, and moving the map would carry it off the screen.
    if (level.cartoonRightOfLevel - viewRightOfLevel > kCartoonByTheCorner) text += "swipe 400 600 200 600 20\nwait 90\n";
    text += "until control AnimatedButtonEx#0 'cartoon' within 600\ntap-control AnimatedButtonEx#0 'cartoon'\n";
    text += "until popup CartoonQuestionPopup within 300\nwait 60\ntap-control AnimatedButtonEx#2 \"No\"\n";
    text += "until trace \"popup closed CartoonQuestionPopup\" within 300\nwait 30\n";
  }
  return text + (text.empty() ? "" : kCloseTheMapsOffers);
}

std::string sideGateStop(const std::string& gateCaption, const std::string& firstLevelId) {
  const std::string gate = "GatesElement#-1 \"" + gateCaption + "\"";
  return "# the secret branch's gate\nuntil control " + gate + " within 600\ntap-control " + gate +
         "\nuntil popup gates_unlock_popup within 300\nwait 60\ntap-control AnimatedButtonEx#1 \"Open\"\n"
         "until trace \"node unlocked " + firstLevelId + "\" within 600\nwait 60\n" + kCloseTheMapsOffers;
}

bool missionsTutorialDue(const MapLevel& level, bool secondMedalPlayed) {
  const std::size_t dash = level.id.find('-');
  return !secondMedalPlayed && dash != std::string::npos && std::stoi(level.id.substr(dash + 1)) >= 6;
}

std::string toTheMap() {
  // A launch from a reminder may open the map itself (a gate open, the energy full: "launched by
  // notification 5" in the trace); the others open the menu, which may offer something too after
  // a day away, and its Play leads to the map.
  return std::string("until screen 2|9 within 900\nclose-popups 60\nif screen 2 tap 320 785\nuntil screen 9 within 900\n") +
         kCloseTheMapsOffers;
}

namespace {

std::string fileOf(const std::string& id, const char* extension) {
  const std::size_t dash = id.find('-');
  char name[32];
  std::snprintf(name, sizeof name, "%s_%02d.%s", id.substr(0, dash).c_str(), std::stoi(id.substr(dash + 1)), extension);
  return name;
}

}  // namespace

std::string solutionFile(const std::string& id) { return fileOf(id, "txt"); }
std::string levelFile(const std::string& id) { return fileOf(id, "xml"); }

}  // namespace LongRoad
