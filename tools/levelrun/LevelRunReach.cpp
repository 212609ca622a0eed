#include "tools/levelrun/LevelRunReach.h"

#include <map>
#include <set>
#include <utility>

#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapStructure.h"
#include "game/progress/ProgressPrefs.h"

namespace {

using MedalsOf = std::map<std::pair<int32_t, int32_t>, int32_t>;

std::string levelName(int32_t pack, int32_t index) { return std::to_string(pack + 1) + "-" + std::to_string(index + 1); }

std::string gateName(const GraphNode* gate) { return "gates_" + gate->getId(); }

int32_t medalsAsked(const GraphNode* gate) { return static_cast<const GatesNode*>(gate)->getMedals(); }

struct Walk {
  std::set<const GraphNode*> reached;
  int32_t levels = 0, medals = 0;
  std::vector<const GraphNode*> closedGates;  // side gates the medals won never open
  std::vector<std::string> levelsWithoutFile;
};

// Everything play reaches from the first node, with the gate `shut` never passed: side gates open
// once the levels reached so far give their medals; main-road gates open by their wait.
Walk walk(const MapStructure& map, const MedalsOf& medalsOf, const GraphNode* shut) {
  Walk w;
  std::vector<GraphNode*> frontier, waiting;
  auto visit = [&](GraphNode* node) {
    if (node && node != shut && w.reached.insert(node).second) frontier.push_back(node);
  };
  visit(map.getStartNode());
  for (bool opened = true; opened;) {
    while (!frontier.empty()) {
      GraphNode* node = frontier.back();
      frontier.pop_back();
      if (node->getType() == GraphNode::kLevel) {
        const auto* level = static_cast<const LevelNode*>(node);
        const auto medals = medalsOf.find({level->getPack(), level->getLevel()});
        if (medals == medalsOf.end()) {
          // Nothing to play there: the road stops at it.
          w.levelsWithoutFile.push_back(levelName(level->getPack(), level->getLevel()));
          continue;
        }
        ++w.levels;
        w.medals += medals->second;
      }
      for (GraphNode* child : node->getChildren()) {
        if (child->getType() == GraphNode::kGates && child->side != 0) {
          waiting.push_back(child);
        } else {
          visit(child);
        }
      }
    }
    opened = false;
    for (auto gate = waiting.begin(); gate != waiting.end();) {
      if (w.medals >= medalsAsked(*gate)) {
        visit(*gate);
        gate = waiting.erase(gate);
        opened = true;
      } else {
        ++gate;
      }
    }
  }
  w.closedGates.assign(waiting.begin(), waiting.end());
  return w;
}

}  // namespace

MapReach reachMap(const MapStructure& map, const std::vector<LevelRunListed>& listed) {
  MapReach reach;
  if (!map.getStartNode()) reach.problems.push_back("the map has no first level");
  MedalsOf medalsOf;
  for (const LevelRunListed& level : listed) medalsOf[{level.pack, level.index}] = static_cast<int32_t>(level.modes.size());

  const Walk all = walk(map, medalsOf, nullptr);
  reach.levels = all.levels;
  reach.medals = all.medals;
  for (const std::string& level : all.levelsWithoutFile) {
    reach.problems.push_back("node " + level + " names no level of the map lists");
  }
  for (const GraphNode* gate : all.closedGates) {
    reach.problems.push_back(gateName(gate) + " on a side branch asks " + std::to_string(medalsAsked(gate)) +
                             " medals; play wins " + std::to_string(all.medals) + " without it");
  }
  // A main-road gate should open by the medals of what lies before it, not only by its wait; while
  // the packs are still being written their medals are missing, so that is a problem only once
  // the lists hold every level of the game.
  const bool whole = listed.size() >= static_cast<std::size_t>(ProgressPrefs::kPackCount * ProgressPrefs::kLevelsPerPack);
  for (GraphNode* node : map.getAllNodes()) {
    if (node->getType() != GraphNode::kGates || node->side != 0 || !all.reached.count(node)) continue;
    const int32_t before = walk(map, medalsOf, node).medals;
    if (before < medalsAsked(node)) {
      const std::string line =
          gateName(node) + " asks " + std::to_string(medalsAsked(node)) + " medals; play before it wins " + std::to_string(before);
      reach.waitOnly.push_back(line);
      if (whole) reach.problems.push_back(line + ": it opens by its wait alone");
    }
  }
  for (const LevelRunListed& level : listed) {
    const LevelNode* node = map.getLevelNode(level.pack, level.index);
    if (!node) {
      reach.problems.push_back("level " + levelName(level.pack, level.index) + " (" + level.name +
                               ") has no node on the map");
    } else if (!all.reached.count(node)) {
      reach.problems.push_back("level " + levelName(level.pack, level.index) + " cannot be reached from the first level");
    }
  }
  return reach;
}
