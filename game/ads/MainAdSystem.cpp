#include "game/ads/MainAdSystem.h"

// No banner is on screen yet to react to the events.
void MainAdSystem::processEvent(int32_t) {}
