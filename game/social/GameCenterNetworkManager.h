#pragma once

#include <memory>
#include <set>

#include "game/social/FacebookNetworkManager.h"

class GameCenterNetworkManager;
class GameCenterPlayer;

// Told when the platform achievement service's local player changed (null: nobody signed in).
class NetworkManagerDelegate {
 public:
  virtual ~NetworkManagerDelegate() = default;
  virtual void onLocalPlayerChanged(GameCenterNetworkManager* manager, Player* localPlayer) = 0;
};

// The platform achievement service's side of the network managers: the signed-in player as a
// GameCenterPlayer (its alias and its photo), renewed at every change of the sign-in.
class GameCenterNetworkManager : public NetworkManagerInterface {
 public:
  static GameCenterNetworkManager* instance();

  bool isLoggedIn() const override;
  Player* getLocalPlayer() const override;

  // Not retained.
  void addDelegate(NetworkManagerDelegate* delegate) { delegates_.insert(delegate); }
  void removeDelegate(NetworkManagerDelegate* delegate) { delegates_.erase(delegate); }
  // The service's sign-in changed: a new local player for the one signed in, or none; every
  // delegate is told, each free to leave while told.
  void onAuthenticationChanged();

 private:
  std::set<NetworkManagerDelegate*> delegates_;
  std::shared_ptr<GameCenterPlayer> localPlayer_;
};
