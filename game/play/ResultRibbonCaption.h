#pragma once

#include <cstdint>

class BaseElement;

// The result screen's ribbon names what was won: "Level complete" (strings entry 35), or
// "Challenge complete" (36) when a challenge mode's mission was completed. The text is fitted to
// the ribbon's "_ribbon_caption" part and replaces what it held; without the part, nothing.
namespace ResultRibbonCaption {

constexpr int32_t kLevelComplete = 35, kChallengeComplete = 36;

int32_t captionEntry(int32_t mode, bool challengeCompleted);
void caption(BaseElement* ribbon, int32_t mode, bool challengeCompleted);

}  // namespace ResultRibbonCaption
