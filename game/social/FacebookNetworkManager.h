#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/social/FacebookManager.h"
#include "game/social/FacebookNetworkManagerDelegate.h"
#include "game/social/SocialProgressProvider.h"

class Player;

// What the social network's and the platform's managers share.
class NetworkManagerInterface {
 public:
  virtual ~NetworkManagerInterface() = default;
  virtual bool isLoggedIn() const = 0;
  // Null while nobody is logged in or the profile has not arrived.
  virtual Player* getLocalPlayer() const = 0;
};

// The social network as the screens see it: the logged-in state, the local player and the
// friends who play the game (those whose progress summary the game server knows), told to any
// number of listeners. Traced as "social friends N" when the friends list is rebuilt.
class FacebookNetworkManager : public NetworkManagerInterface,
                               public FacebookManagerDelegate,
                               public SocialProgressProviderDelegate {
 public:
  static FacebookNetworkManager* instance();

  bool isLoggedIn() const override { return loggedIn; }
  Player* getLocalPlayer() const override;

  void login();
  void logout();
  void refresh();
  void addDelegate(FacebookNetworkManagerDelegate* delegate) { delegates_.insert(delegate); }
  void removeDelegate(FacebookNetworkManagerDelegate* delegate) { delegates_.erase(delegate); }
  // Never null: empty before the first summaries and after a logout.
  const std::vector<FacebookPlayer*>* getFriends() const { return &friends; }
  void requestGraphPath(const std::string& path);
  // Whether the game-server player or the network id is a friend's.
  bool isFriend(int64_t playerId, const std::string& socialId) const;

  // The bridge's notifications.
  void onMeLoaded() override;
  void onFriendsLoaded() override;
  void onSessionOpened() override;
  void onSessionClosed() override;
  std::string getErrorTitle() override;
  std::string getErrorMessage() override;
  void onAppRequestNotSent() override {}
  void onAppRequestSent(const std::vector<std::string>& recipients) override;
  void onUserInfoReceived(const PlayerInfo* info) override;
  // The friends' progress service's.
  void onProgressDataReceived(SocialProgressProvider* provider,
                              const std::vector<std::shared_ptr<const SocialProgressData>>& summaries) override;

 private:
  FacebookNetworkManager();
  ~FacebookNetworkManager() override;
  // Calls every listener present when the notice began and still listening.
  template <class Notice>
  void notify(Notice notice);
  void clearFriends();

  std::set<FacebookNetworkManagerDelegate*> delegates_;
  std::vector<std::shared_ptr<FacebookPlayer>> ownedFriends_;
  std::shared_ptr<FacebookLocalPlayer> localPlayer_;

 public:
  // The session is open; the friends who play, in the order of their summaries (those the
  // manager made are its own).
  bool loggedIn = false;
  std::vector<FacebookPlayer*> friends;
};
