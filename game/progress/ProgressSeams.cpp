/*
 * Records achievement notices in SeamLog instead of drawing them, and keeps one process-wide
 * pointer to the notification fabric.
 */
#include "game/progress/ProgressSeams.h"

#include "game/progress/Achievement.h"
#include "qvframework/core/RoadTrace.h"

#include "game/media/SeamLog.h"
#include "game/progress/ProgressPrefs.h"

namespace {

// Null until setInstance is called. The pointer is only stored: replacing it does not delete the
// earlier fabric, so whoever made a fabric must keep it alive while it is installed.
AchievementNotificationFabric* installedFabric = nullptr;

}  // namespace

void AchievementNotifications::push(Achievement* achievement) {
  RoadTrace::achievementBanner(achievement->shortId());
  SeamLog::record("AchievementNotifications", "push " + achievement->shortId());
}

void AchievementNotifications::showPending() { SeamLog::record("AchievementNotifications", "showPending"); }

void AchievementNotificationFabric::setInstance(AchievementNotificationFabric* fabric) { installedFabric = fabric; }

AchievementNotificationFabric* AchievementNotificationFabric::instance() { return installedFabric; }

// The result is null for each achievement, so a caller must cope with having no element to show.
BaseElement* Krel2AchievementsNotificationFabric::createNotification(const std::string& achievement) {
  SeamLog::record("Krel2AchievementsNotificationFabric", "createNotification " + achievement);
  return nullptr;
}

