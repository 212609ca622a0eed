#include "game/progress/ProgressSeams.h"

#include "game/media/SeamLog.h"
#include "game/progress/ProgressPrefs.h"

void AchievementNotifications::showPending() { SeamLog::record("AchievementNotifications", "showPending"); }

void FreeSuperpowersChecker::check() { SeamLog::record("FreeSuperpowersChecker", "check"); }
