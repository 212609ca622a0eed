#pragma once

#include <string>
#include <vector>

// The long road's script, made from the map document (as `krel2 --dump-map` prints it) and the
// levels' solution scripts (assets/levels/solutions/P_LL.txt, levelrun's lines).
namespace LongRoad {

// A level node of the map, in the document's order.
struct MapLevel {
  std::string id;  // "P-L", 1-based as the map shows it
  int number = 0;  // the number drawn on its node
  int side = 0;    // 0 the main path, 1 a secret branch
  int x = 0;       // where its node stands across the map, in map pixels
  int gatesAfter = 0;  // the gates on the main path between it and the next level
  // The side branch that starts at its node: a chest, and the cartoon behind the chest.
  bool chestAfter = false, cartoonAfter = false;
  // How far the chest and the cartoon's TV stand right of the level's node, in map pixels.
  int chestRightOfLevel = 0, cartoonRightOfLevel = 0;
  std::string sideGate;  // the gate of a secret branch that starts at its node ("gates_3"), or none
};

// The 0-based pack and level of a level's id ("P-L").
inline int packIndex(const std::string& id) { return std::stoi(id.substr(0, id.find('-'))) - 1; }
inline int levelIndex(const std::string& id) { return std::stoi(id.substr(id.find('-') + 1)) - 1; }

// The level nodes of a `--dump-map` text, in document order.
std::vector<MapLevel> mapLevels(const std::string& dumpMap);

// A solution's touches as road script lines, timed from the level's start: "wait N" before
// each gesture. Each levelrun gesture ("F tap X Y", "F swipe X1 Y1 X2 Y2 N", a bare touch
// "F down|move|up X Y [FINGER]") starts at level frame F; a road gesture goes on while later lines run, so the wait after a swipe is the whole
// gap between the two starts (a gesture that starts before the one above has ended is refused).
// Empty with the reason in error for a script it cannot read (a gesture it does not know too:
// one left out would lose the level on the road). A level that introduces a
// character stops for it at frame introFrame (0: none): the road waits for the introduction to
// close, and counts the first wait from that frame.
std::vector<std::string> solutionLines(const std::string& levelrunScript, std::string& error, int introFrame = 0);

// The frame at which a level (its map file's text) stops to introduce a character, 0 when it
// introduces none.
int introFrame(const std::string& levelXml);

// One station of the road: from the map, the level's node where it is drawn, the hub's play,
// the solution, the result's map button, back on the map (where the next level unlocks when
// there is one). With missionsTutorial the result's map button starts the missions tutorial
// instead: the road follows its finger (the second medal's tab, its mission), then leaves the
// mission through the pause menu to the map.
// With pastTheGatesBy the map is first dragged on by that many map pixels from the hero, who
// waits before the gates, to the level's node beyond them.
std::string levelStation(const MapLevel& level, const std::vector<std::string>& solution, const std::string& nextId,
                         bool missionsTutorial = false, int pastTheGatesBy = 0);

// After a level whose node starts a chest's branch, back on the map: the chest tapped where it
// is drawn (the map first dragged to it when it stands out of sight, as it does while the pack's
// road is shorter than its stretch), its gift collected, then the map moved on and the cartoon
// behind it tapped and its question answered
// (No: the episode is not played). Empty for a level without one.
std::string sideStops(const MapLevel& level);

// The first level of a secret branch, from the map: its gate tapped where it is drawn (its
// caption: the medals it asks, from the map document), paid open with the coins play earned, and
// the branch's first level unlocked.
std::string sideGateStop(const std::string& gateCaption, const std::string& firstLevelId);

// An attribute of the map document's element of that id ("medals" of "gates_3"); empty when
// there is none.
std::string mapAttribute(const std::string& mapXml, const std::string& elementId, const std::string& name);

// Whether the result screen of a level of the main path runs the missions tutorial: from the
// sixth level of a pack on, until the second medal's mission was started once.
bool missionsTutorialDue(const MapLevel& level, bool secondMedalPlayed);

// The way from a launch on saved progress to the map: the menu's Play, or nothing when the launch
// (from a reminder) opened the map itself.
std::string toTheMap();

// How much later each launch of the road starts than the one before: a day and an hour, so that
// a gate reached in one launch has opened by its time in the next.
constexpr double kSecondsBetweenLaunches = 25 * 3600;

// The file name of a level's solution ("1_07.txt" for 1-7), and of its map ("1_07.xml").
std::string solutionFile(const std::string& id);
std::string levelFile(const std::string& id);

}  // namespace LongRoad
