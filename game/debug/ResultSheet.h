#pragma once

#include <cstdint>

#include "game/play/ResultScreen.h"

// A debugging view of the result screen of a classic win with the given stars (0-3) on the
// current level, as the level controller would show it; its events are printed.
class ResultSheet : public BaseElement, public ResultScreenDelegate {
 public:
  static ResultSheet* createWithStars(int32_t stars);
  void onResultScreenEvent(int32_t event) override;
};
