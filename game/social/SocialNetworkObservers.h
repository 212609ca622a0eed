#pragma once

#include <cstdint>
#include <vector>

// The social-progress provider and the social network's manager observe each other. (A first
// cut: the observer lists, which the application unlinks when it ends. The network is never
// reachable yet: nobody logs in, no friends arrive and progress reports are only recorded.)

class FacebookNetworkManagerDelegate {
 public:
  virtual ~FacebookNetworkManagerDelegate() = default;
  virtual void onLoggedIn() {}
};

class NetworkManagerInterface {
 public:
  virtual ~NetworkManagerInterface() = default;
  virtual bool isLoggedIn() const = 0;
};

class FacebookPlayer;

class SocialProgressProviderDelegate {
 public:
  virtual ~SocialProgressProviderDelegate() = default;
};

class FacebookNetworkManager : public SocialProgressProviderDelegate, public NetworkManagerInterface {
 public:
  static FacebookNetworkManager* instance();

  bool isLoggedIn() const override { return loggedIn; }
  // Unreachable network: the login does not start, so no delegate hears of it.
  void login();
  void logout();
  void refresh();
  // The friends who play the game, in the order the network sent them; null before the list
  // arrives.
  const std::vector<FacebookPlayer*>* getFriends() const { return friends; }

  void addDelegate(FacebookNetworkManagerDelegate* delegate);
  void removeDelegate(FacebookNetworkManagerDelegate* delegate);

  std::vector<FacebookNetworkManagerDelegate*> delegates;
  // The session and the friends' list it brought (not owned): never open, never arrived while
  // the network cannot be reached.
  bool loggedIn = false;
  const std::vector<FacebookPlayer*>* friends = nullptr;
};

class SocialProgressProvider : public FacebookNetworkManagerDelegate {
 public:
  static SocialProgressProvider* instance();

  void reportProgressData(int32_t pack, int32_t level);
  void updateBlitzTimesWon(int32_t wins);

  void addDelegate(SocialProgressProviderDelegate* delegate);
  void removeDelegate(SocialProgressProviderDelegate* delegate);

  std::vector<SocialProgressProviderDelegate*> delegates;
};
