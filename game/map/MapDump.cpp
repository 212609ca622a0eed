/*
 * Writes the loaded map and the paths through it as plain text, one line per item. Both dumps turn
 * the map's id table round, so that a node pointer can be printed under its document id. They only
 * read the map: side, index and number are the values MapStructure worked out when it loaded.
 */
#include "game/map/MapDump.h"

#include <cstdio>
#include <map>

#include "game/map/LevelNode.h"
#include "game/map/MapStructure.h"
#include "game/map/SoloObject.h"

namespace {

// Indexed directly by getType(), so the names must stand in the order of the type values, and a
// new type needs a name here.
constexpr const char* kTypeNames[] = {"?", "level", "point", "chest", "gates", "cartoon"};
constexpr const char* kSoloNames[] = {"?", "soloAds", "soloApps", "missions"};

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Each node has one entry in the map's table, because a later node with the same id drops the
// earlier one. That is why ids.at() finds whatever getAllNodes() returns.
std::map<const GraphNode*, std::string> documentIds(const MapStructure& map) {
  std::map<const GraphNode*, std::string> ids;
  for (const auto& [id, node] : map.getNodesById()) ids[node] = id;
  return ids;
}

}  // namespace

std::string dumpMap(const MapStructure& map) {
  const auto ids = documentIds(map);
  const auto nodes = map.getAllNodes();
  std::string text = "map: " +
                     std::string(map.getLoadedCopy() == 0   ? "caches copy"
                                 : map.getLoadedCopy() == 1 ? "bundle copy"
                                                            : "no copy could be read") +
                     ", width " + number(map.getWidth()) + ", " + std::to_string(nodes.size()) + " nodes, " +
                     std::to_string(map.getPathPoints().size()) + " ropes, " +
                     std::to_string(map.getSoloObjects().size()) + " solo items\n";
  // getAllNodes() answers the document's last node first; walking it from the back restores
  // document order.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    const GraphNode* n = *node;
    text += "node " + ids.at(n) + " " + kTypeNames[n->getType()] + " side " + std::to_string(n->side) + " index " +
            std::to_string(n->index);
    if (n->getType() == GraphNode::kLevel) {
      text += " number " + std::to_string(static_cast<const LevelNode*>(n)->getNumber());
    }
    text += " at " + number(n->x) + "," + number(n->y);
    if (!n->getChildren().empty()) {
      text += " children";
      for (const GraphNode* child : n->getChildren()) text += " " + ids.at(child);
    }
    text += "\n";
  }
  int ropeNumber = 0;
  // Ropes come in drawing order, side branches before the main road, and are counted from 1.
  for (const MapRope& rope : map.getPathPoints()) {
    text += "rope " + std::to_string(++ropeNumber) + " side " + std::to_string(rope.side) + " before " +
            std::to_string(rope.before) + " after " + std::to_string(rope.after) + ":";
    for (const MapPathPoint& point : rope.points) text += " " + number(point.x) + "," + number(point.y);
    text += "\n";
  }
  for (const auto& solo : map.getSoloObjects()) {
    text += std::string("solo ") + kSoloNames[solo->getKind()] + " at " + number(solo->x) + "," + number(solo->y) + "\n";
  }
  for (const std::string& note : map.getDocumentNotes()) text += "note: " + note + "\n";
  return text;
}

std::string dumpPath(const MapStructure& map, const std::string& fromId, const std::string& toId) {
  GraphNode* from = map.getNode(fromId);
  GraphNode* to = map.getNode(toId);
  // When both ids are unknown, the message names the first.
  if (!from || !to) return "path " + fromId + " -> " + toId + ": " + (from ? toId : fromId) + " names no node\n";
  bool backwards = false;
  const auto path = map.getPathFromNodeToNode(from, to, &backwards);
  if (path.empty()) return "path " + fromId + " -> " + toId + ": not connected\n";
  const auto ids = documentIds(map);
  std::string text = "path " + fromId + " -> " + toId + (backwards ? " (backwards):" : " (forwards):");
  for (const GraphNode* node : path) text += " " + ids.at(node);
  return text + "\n";
}
