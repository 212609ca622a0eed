#pragma once

#include <cstdint>

#include "qvframework/ui/ToggleButton.h"

// The game's two-state toggle of the settings and pause screens: two animated buttons of one
// shape, the off one showing the off content and the on one the on content.
class AnimatedToggleButton : public ToggleButton {
 public:
  // The button shapes: the short button (element file 74) and the round one (72).
  enum Kind : int32_t { kShort = 0, kRound = 1 };

  // Autoreleased; then init.
  static AnimatedToggleButton* create();
  // Inner buttons of the kind's shape with ids 0 (off) and 1 (on), parent anchor LEFT and TOP,
  // reporting to the toggle, which takes the off button's size and starts off. Any other kind
  // makes no buttons.
  virtual AnimatedToggleButton* init(int32_t kind, BaseElement* offContent, BaseElement* onContent, int32_t id);
};
