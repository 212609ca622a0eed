#pragma once

// What the level screen queues before it shows (GameController::addLevelResources).
namespace GameControllerResources {

// The level list, the shared free-to-play pieces, the chosen game music, the intro's
// animations when the intro is to play, and the level objects the current level needs.
void addLevelResources();

}  // namespace GameControllerResources
