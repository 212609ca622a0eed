#include "game/progress/ProgressSeams.h"

#include "game/media/SeamLog.h"
#include "game/progress/ProgressPrefs.h"

namespace {

AchievementNotificationFabric* installedFabric = nullptr;

}  // namespace

void AchievementNotifications::showPending() { SeamLog::record("AchievementNotifications", "showPending"); }

void FreeSuperpowersChecker::check() { SeamLog::record("FreeSuperpowersChecker", "check"); }

void AchievementNotificationFabric::setInstance(AchievementNotificationFabric* fabric) { installedFabric = fabric; }

AchievementNotificationFabric* AchievementNotificationFabric::instance() { return installedFabric; }

BaseElement* Krel2AchievementsNotificationFabric::createNotification(const std::string& achievement) {
  SeamLog::record("Krel2AchievementsNotificationFabric", "createNotification " + achievement);
  return nullptr;
}

Krel2LocalAchievements* Krel2LocalAchievements::instance() {
  static Krel2LocalAchievements achievements;
  return &achievements;
}

void Krel2LocalAchievements::reset() { SeamLog::record("Krel2LocalAchievements", "reset"); }
