#pragma once

#include <cstdint>
#include <vector>

// The world map's structure. (A first cut: its gates, as far as the reminders and the progress
// reset read them; the map itself comes with the menus.)
class MapStructure {
 public:
  struct Gate {
    bool opened = false;
    int64_t opensAt = 0;  // seconds since 1970 when its timer ends; 0: no timer running
  };

  // The map's gates, first gate first.
  static std::vector<Gate>& gates();

  static bool isFirstGateOpened();
  // The smallest positive time left of the gates' timers, in seconds; -1 when none waits.
  static int64_t getMinGatesTimeLeft();
  // Every node of the map forgets its state.
  static void resetAllNodeStates();
};
