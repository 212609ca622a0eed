#include "game/social/SocialSeams.h"

#include <string>

#include "game/media/SeamLog.h"
#include "qvframework/app/ApplicationFunctionality.h"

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

BlitzRewardPopup* BlitzRewardPopup::initWith(const Blitz::Game& game, BaseElement*, int32_t context) {
  SeamLog::record(kName, "init " + std::to_string(game.identifier) + " " + std::to_string(context));
  return this;
}

void ReviewRequest::show(QvString* title, QvString* text, QvString*, QvString*, QvString*,
                         const std::function<void()>& onDismissed) {
  SeamLog::record("ReviewRequest", "show");
  QvNative::ApplicationFunctionality::showPopup(title, text);
  if (onDismissed) onDismissed();
}

void BlitzInvitationPopup::setGame(const Blitz::Game& game) {
  SeamLog::record(kName, "setGame " + std::to_string(game.identifier));
}

FBLevelLeaderboard* FBLevelLeaderboard::create() { return qvAutorelease(new FBLevelLeaderboard()); }

FBLevelLeaderboard* FBLevelLeaderboard::initWithFlag(bool) {
  BaseElement::init();
  return this;
}

void FBLevelLeaderboard::enable() { SeamLog::record("FBLevelLeaderboard", "enable"); }

void FBLevelLeaderboard::disable() { SeamLog::record("FBLevelLeaderboard", "disable"); }

void FBLevelLeaderboard::setLevel(int32_t pack, int32_t level) {
  SeamLog::record("FBLevelLeaderboard", "setLevel " + std::to_string(pack) + " " + std::to_string(level));
}

void CloudAccessor::synchronize(bool) { SeamLog::record("CloudAccessor", "synchronize"); }

void Krel2CloudAccessor::checkCloudConflicts() { SeamLog::record("Krel2CloudAccessor", "checkCloudConflicts"); }

LevelDigestChecker* LevelDigestChecker::instance() {
  static LevelDigestChecker checker;
  return &checker;
}

bool LevelDigestChecker::isLevelValid(int32_t pack, int32_t level) {
  SeamLog::record("LevelDigestChecker", "isLevelValid " + std::to_string(pack) + " " + std::to_string(level));
  return true;
}
