#pragma once

#include <cstdint>
#include <string>

// Where the player is on the game's road, for a test script's `until`: the game installs its
// answer; the engine knows nothing of its screens.
class RoadProbe {
 public:
  virtual ~RoadProbe() = default;
  // The number of the root's active screen, -1 none.
  virtual int32_t activeScreen() const = 0;
  // A popup of that name is shown.
  virtual bool isPopupShown(const std::string& name) const = 0;

  // Not owned; null takes it away.
  static void install(RoadProbe* probe);
  static RoadProbe* installed();
};
