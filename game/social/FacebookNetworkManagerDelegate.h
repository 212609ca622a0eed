#pragma once

#include <map>
#include <string>
#include <vector>

class FacebookNetworkManager;
class FacebookPlayer;
class FacebookLocalPlayer;

// A listener of the social network's manager; every notification is empty unless overridden.
class FacebookNetworkManagerDelegate {
 public:
  virtual ~FacebookNetworkManagerDelegate() = default;
  virtual void onLoggedIn(FacebookNetworkManager*) {}
  virtual void onLoggedOut(FacebookNetworkManager*) {}
  virtual void onInviteFriendSent(FacebookNetworkManager*, const std::vector<std::string>& /*recipients*/) {}
  virtual void onFriendsUpdated(FacebookNetworkManager*, const std::vector<FacebookPlayer*>& /*friends*/) {}
  virtual void onLocalPlayerLoaded(FacebookNetworkManager*, FacebookLocalPlayer*) {}
  // info: "id" and "name" of the object asked for; null when the request failed.
  virtual void onUserInfoReceived(FacebookNetworkManager*, const std::map<std::string, std::string>* /*info*/) {}
};
