#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

// A debugging view of the level HUD over a grey ground, without a level: mode 0 classic with two
// stars, 1 the fruit challenge at 3/5, 2 the timed challenge at 1:30, 3 the pause screen of a
// challenge with two conditions over the classic HUD, 4 the classic HUD in a Blitz match at its
// third of five levels. Events go nowhere.
class HudSheet : public BaseElement {
 public:
  static constexpr int32_t kPauseSheet = 3, kBlitzSheet = 4;
  static HudSheet* createWithMode(int32_t mode);
  void draw() override;
};
