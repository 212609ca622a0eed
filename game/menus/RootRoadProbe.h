#pragma once

#include "qvframework/app/RoadProbe.h"

// What a test script's `until` sees of the game: the root's active screen and the popups shown
// anywhere under it. The root installs it.
class RootRoadProbe : public RoadProbe {
 public:
  static RootRoadProbe& instance();
  int32_t activeScreen() const override;
  bool isPopupShown(const std::string& name) const override;
};
