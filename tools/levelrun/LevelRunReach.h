#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelrun/LevelRunLevel.h"

class MapStructure;

// What play alone reaches on the world map: from its first node, every level won in each mode it
// is played in (three stars are the classic medal; the fruit and challenge medals the others) and
// every gate opened by the medals won so far or, on the main road, by its wait (which the gate's
// coins only shorten). A side gate has no wait: its medals must be won before it.
struct MapReach {
  int32_t levels = 0;  // level nodes reached
  int32_t medals = 0;  // the medals the reached levels give
  // Main-road gates that ask more medals than the levels before them give: they open by their wait
  // alone (a problem too once the lists hold every level of the game).
  std::vector<std::string> waitOnly;
  // One line each; none when every level of the lists stands on the map and is reached.
  std::vector<std::string> problems;
};

MapReach reachMap(const MapStructure& map, const std::vector<LevelRunListed>& listed);
