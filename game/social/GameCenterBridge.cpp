// The game's side of the platform achievement service: the calls the achievements and the menus
// make, answered by GameCenter.
#include <algorithm>

#include "game/media/SeamLog.h"
#include "game/social/GameCenter.h"
#include "game/social/SocialSeams.h"
#include "qvframework/core/DeviceInfo.h"

namespace {
int32_t scorerTypeValue = 0, scorerStateValue = 0;
bool initialised = false;
}  // namespace

// Needs a system version of at least 4.1 and a legacy device class other than 1, 2 and 5; one miss
// is enough for false.
bool GameCenterBridge::isAvailable() {
  const int32_t legacy = QvNative::getLegacyDeviceClass();
  return !QvNative::isSystemVersionBelow("4.1") && legacy != 1 && legacy != 2 && legacy != 5;
}

void GameCenterBridge::setDelegate(ScorerDelegate* delegate) { GameCenter::instance()->setDelegate(delegate); }

int32_t GameCenterBridge::getUnlockedAchievementsCount() {
  // GameCenter answers -1 while nobody is signed in; the clamp turns that into 0, so callers get a
  // plain count but cannot tell signed out from nothing unlocked.
  return std::max(0, GameCenter::instance()->getUnlockedAchievementsCount());
}

int32_t GameCenterBridge::countLockedAchievements() { return GameCenter::instance()->countLockedAchievements(); }

bool GameCenterBridge::isLoggedIn() { return GameCenter::instance()->isSignedIn(); }

void GameCenterBridge::init() {
  SeamLog::record("GameCenterBridge", "init");
  initialised = true;
  scorerTypeValue = 1;
  scorerStateValue = 4;
  // Comes last because a player already signed in is told during this call: code run from there
  // finds isInitialised() true, scorerType() 1 and scorerState() 4.
  GameCenter::instance()->authenticate();
}

bool GameCenterBridge::isInitialised() { return initialised; }

int32_t GameCenterBridge::scorerType() { return scorerTypeValue; }

int32_t GameCenterBridge::scorerState() { return scorerStateValue; }

bool GameCenterBridge::reportAchievement(const std::string& platformId, double percent) {
  return GameCenter::instance()->reportAchievement(platformId, percent);
}

void GameCenterBridge::reportScore(int64_t score, const std::string& leaderboardId) {
  // The arguments change places here: score first in the bridge, board first in GameCenter.
  GameCenter::instance()->reportScore(leaderboardId, score);
}

void GameCenterBridge::showAchievements() { GameCenter::instance()->showAchievementsView(); }

void GameCenterBridge::showLeaderboards() { GameCenter::instance()->showLeaderboardsView(); }
