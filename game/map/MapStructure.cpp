#include "game/map/MapStructure.h"

#include "qvframework/core/QvClock.h"

std::vector<MapStructure::Gate>& MapStructure::gates() {
  static std::vector<Gate> list;
  return list;
}

bool MapStructure::isFirstGateOpened() { return !gates().empty() && gates().front().opened; }

int64_t MapStructure::getMinGatesTimeLeft() {
  const auto now = static_cast<int64_t>(currentTimeSeconds());
  int64_t least = -1;
  for (const Gate& gate : gates()) {
    const int64_t left = gate.opensAt - now;
    if (!gate.opened && gate.opensAt != 0 && left > 0 && (least < 0 || left < least)) least = left;
  }
  return least;
}

void MapStructure::resetAllNodeStates() {
  for (Gate& gate : gates()) gate = Gate{};
}
