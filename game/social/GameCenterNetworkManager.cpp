/*
 * Turns the sign-in state held by GameCenter into a local player object and tells the registered
 * delegates. The object is as fresh as the last onAuthenticationChanged() call.
 */
#include "game/social/GameCenterNetworkManager.h"

#include "game/social/GameCenter.h"
#include "game/social/Players.h"
#include "game/social/SocialSeams.h"

GameCenterNetworkManager* GameCenterNetworkManager::instance() {
  static GameCenterNetworkManager manager;
  return &manager;
}

bool GameCenterNetworkManager::isLoggedIn() const { return GameCenterBridge::isLoggedIn(); }

Player* GameCenterNetworkManager::getLocalPlayer() const { return localPlayer_.get(); }

void GameCenterNetworkManager::onAuthenticationChanged() {
  const GameCenter* service = GameCenter::instance();
  localPlayer_.reset();
  if (service->isSignedIn()) {
    localPlayer_ = GameCenterPlayer::create();
    localPlayer_->initWithIdAlias(service->playerId(), service->alias());
  }
  // A copy is walked because a delegate may remove itself or another while told; the count() check
  // skips one already removed, whose pointer may dangle.
  const std::set<NetworkManagerDelegate*> told = delegates_;
  for (NetworkManagerDelegate* delegate : told) {
    if (delegates_.count(delegate)) delegate->onLocalPlayerChanged(this, localPlayer_.get());
  }
}
