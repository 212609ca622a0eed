#pragma once

#include <cstdint>

// What the level screen queues before it shows (GameController::addLevelResources).
namespace GameControllerResources {

// The result screen's and the level's own art (in play mode 1 with its pack's theme), the level
// list, the shared free-to-play pieces, the chosen game music, the intro's animations when the
// intro is to play, and the level objects the current level needs.
void addLevelResources(int32_t playMode);

}  // namespace GameControllerResources
