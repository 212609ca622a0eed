#pragma once

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"

// A social friend with a progress summary of the given player id, Blitz protocol and wins
// (protocol 0: no summary at all).
class Friend : public FacebookPlayer {
 public:
  Friend(const std::string& id, const std::string& name, int64_t playerId, int protocol, int wins = 0,
         bool hidden = false) {
    id_ = id;
    name_ = name;
    if (protocol == 0) return;
    Json::Value summary;
    summary["playerId"] = static_cast<Json::Int64>(playerId);
    summary["blitzProtocol"] = protocol;
    summary["winCount"] = wins;
    summary["hidden"] = hidden ? 2 : 0;
    setProgressData(SocialProgressData::initWithJson(summary));
  }
  BaseElement* getAvatarImage() const override { return nullptr; }
  std::string avatarPath() const override { return "none"; }
};

// Logs the social network in with these friends, kept in owned (the test's).
inline void logInWithFriends(std::vector<std::unique_ptr<Friend>> friends, std::vector<std::unique_ptr<Friend>>& owned) {
  owned = std::move(friends);
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  network->loggedIn = true;
  network->friends.clear();
  for (auto& f : owned) network->friends.push_back(f.get());
}
