#include "game/social/SocialSeams.h"

#include "game/media/SeamLog.h"

void GameCenterBridge::init() { SeamLog::record("GameCenterBridge", "init"); }

void GameCenterBridge::showAchievements() { SeamLog::record("GameCenterBridge", "showAchievements"); }

void GameCenterBridge::showLeaderboards() { SeamLog::record("GameCenterBridge", "showLeaderboards"); }

ServerConfigManager* ServerConfigManager::instance() {
  static ServerConfigManager manager;
  return &manager;
}

void ServerConfigManager::requestConfig() { SeamLog::record("ServerConfigManager", "requestConfig"); }

UuidRequester* UuidRequester::instance() {
  static UuidRequester requester;
  return &requester;
}

void UuidRequester::requestSecureId(const std::function<void(bool)>& done) {
  SeamLog::record("UuidRequester", "requestSecureId");
  if (done) done(false);
}
