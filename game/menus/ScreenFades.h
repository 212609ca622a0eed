#pragma once

#include "qvframework/ui/ScreenTransitions.h"

// The game's screen changes fade through white, counting at most 0.032 s per frame so that a
// slow frame (a screen loading) does not swallow the fade.
namespace ScreenFades {

// Between the root controller's screens.
constexpr float kScreenChange = 0.4f;
// Between the level's screens.
constexpr float kLevelScreen = 0.3f;

inline LegacyColorTransition* createWhiteFade(ViewTransitionDelegate* delegate, float duration) {
  return LegacyColorTransition::create(delegate, duration, 1, 1, 1, 1, true);
}

}  // namespace ScreenFades
