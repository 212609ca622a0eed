// The game's side of the platform achievement service: the calls the achievements and the menus
// make, answered by GameCenter.
#include "game/media/SeamLog.h"
#include "game/social/GameCenter.h"
#include "game/social/SocialSeams.h"

namespace {
int32_t scorerTypeValue = 0, scorerStateValue = 0;
}  // namespace

bool GameCenterBridge::isLoggedIn() { return GameCenter::instance()->isSignedIn(); }

void GameCenterBridge::init() {
  SeamLog::record("GameCenterBridge", "init");
  scorerTypeValue = 1;
  scorerStateValue = 4;
}

int32_t GameCenterBridge::scorerType() { return scorerTypeValue; }

int32_t GameCenterBridge::scorerState() { return scorerStateValue; }

bool GameCenterBridge::reportAchievement(const std::string& platformId, double percent) {
  return GameCenter::instance()->reportAchievement(platformId, percent);
}

void GameCenterBridge::reportScore(int64_t score, const std::string& leaderboardId) {
  GameCenter::instance()->reportScore(leaderboardId, score);
}

void GameCenterBridge::showAchievements() { SeamLog::record("GameCenterBridge", "showAchievements"); }

void GameCenterBridge::showLeaderboards() { SeamLog::record("GameCenterBridge", "showLeaderboards"); }
