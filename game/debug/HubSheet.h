#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

// A debugging view of the level start hub as the world map shows it (for the current level, on
// a given tab) under the map's status bar, over a grey ground, without the map screen.
class HubSheet : public BaseElement {
 public:
  static HubSheet* createWithTab(int32_t tab);
  void draw() override;
};
