// World map documents (the downloaded copy is signed, but its body is what the server sends):
// the tree built from any XML, then read as the map screen, the HUD and the author's dump do.
// Every walk must end: no loop, no second parent, whatever the children lists say.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapDump.h"
#include "game/map/MapStructure.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"

namespace {

MapStructure& emptyMap() {
  // No caches or bundle copy: the map starts empty and each input is read into it.
  static MapStructure* map = [] {
    // An empty folder of its own (reading the caches path makes the caches folder).
    static char folder[] = "/tmp/krel2-fuzz-map-XXXXXX";
    if (!mkdtemp(folder)) __builtin_trap();
    Platform::setDataDirectory(folder);
    Platform::setBundleDirectory(folder);
    // The map reads the player's progress from the store, as a new player's.
    QvAutoreleasePool::drain(false);
    (new Preferences())->init();
    return new MapStructure();
  }();
  return *map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  MapStructure& map = emptyMap();
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(bytes), size) && document->root) {
    map.reload();
    map.xmlLoaderFinished(document->root, nullptr, true);
    dumpMap(map);
    const auto nodes = map.getAllNodes();
    std::size_t pathLength = 0;
    for (GraphNode* node : nodes) {
      bool backwards = false;
      pathLength += map.getPathFromNodeToNode(node, nodes.front(), &backwards).size();
      pathLength += map.getPathFromNodeToNode(nodes.back(), node, &backwards).size();
      if (node->getType() == GraphNode::kLevel) {
        auto* level = static_cast<LevelNode*>(node);
        int32_t pack = 0, next = 0;
        map.getNextLevel(level->getPack(), level->getLevel(), &pack, &next);
        map.isLastLevel(level->getPack(), level->getLevel());
      }
    }
    if (pathLength > 2 * nodes.size() * (nodes.size() + 1)) __builtin_trap();  // a path repeats a node
    map.getMinGatesTimeLeft();
    map.isFirstGateOpened();
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
