#include "game/ads/MainAdSystem.h"

#include <string>

#include "game/media/SeamLog.h"

// No native banner exists to react: the event is only recorded.
void MainAdSystem::processEvent(int32_t event) { SeamLog::record("MainAdSystem", "processEvent " + std::to_string(event)); }

void MainAdSystem::reset() { SeamLog::record("MainAdSystem", "reset"); }
