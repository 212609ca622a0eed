// Who stands behind a Blitz player on the social network, and when a finished match may be
// played again.
#include <algorithm>

#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"

namespace {

// Null when logged out, which both lookups below treat as having no friends.
const std::vector<FacebookPlayer*>* loggedInFriends() {
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  if (!network->isLoggedIn()) return nullptr;
  return network->getFriends();
}

}  // namespace

// Matches on the id in the friend's progress data, so a friend without progress cannot be found
// this way.
FacebookPlayer* BlitzHelper::findFacebookFriendById(int64_t playerId) {
  const std::vector<FacebookPlayer*>* friends = loggedInFriends();
  if (!friends) return nullptr;
  for (FacebookPlayer* friendPlayer : *friends) {
    const ProgressData* progress = friendPlayer ? friendPlayer->getProgressData() : nullptr;
    if (progress && progress->getPlayerId() == playerId) return friendPlayer;
  }
  return nullptr;
}

FacebookPlayer* BlitzHelper::findFacebookFriend(const Blitz::Player& player) {
  // -1 is the id of a player whose id is not known. Any other id settles the search: if no friend
  // has it, the accounts are not tried.
  if (player.playerId != -1) return findFacebookFriendById(player.playerId);
  const std::vector<FacebookPlayer*>* friends = loggedInFriends();
  if (!friends) return nullptr;
  for (const Blitz::Player::Account& account : player.socialAccounts) {
    const auto type = account.find("type");
    const auto id = account.find("id");
    if (type == account.end() || id == account.end() || type->second != SocialAccountType::kFacebook) continue;
    for (FacebookPlayer* friendPlayer : *friends) {
      if (friendPlayer && friendPlayer->getId() == id->second) return friendPlayer;
    }
  }
  return nullptr;
}

// Missing progress counts as not challengeable, so callers need no null check of their own.
bool BlitzHelper::canChallengeFriend(const FacebookPlayer* friendPlayer) {
  const ProgressData* progress = friendPlayer ? friendPlayer->getProgressData() : nullptr;
  return progress && progress->getBlitzProtocol() >= 2;
}

bool BlitzHelper::isSameOpponent(const Blitz::Player& a, const Blitz::Player& b) {
  // The test for a positive id keeps two players with the default -1 from passing as the same one.
  if (a.playerId > 0 && a.playerId == b.playerId) return true;
  if (Blitz::Player::hasCommonSocialAccount(a.socialAccounts, b.socialAccounts)) return true;
  // Covers records that identify one person differently, say one by player id and the other by a
  // Facebook account: both may lead to the same friend.
  const FacebookPlayer* friendA = findFacebookFriend(a);
  const FacebookPlayer* friendB = findFacebookFriend(b);
  return friendA && friendB && friendA->getId() == friendB->getId();
}

bool BlitzHelper::canRematch(const Blitz::Game& finished, const std::vector<Blitz::Game>& active) {
  if (finished.isTutorial()) return false;
  const bool playing = std::any_of(active.begin(), active.end(), [&](const Blitz::Game& running) {
    return isSameOpponent(running.opponent, finished.opponent);
  });
  if (playing) return false;
  const FacebookPlayer* friendPlayer = findFacebookFriend(finished.opponent);
  // An opponent who is not a friend can be played again; the checks below apply to friends only.
  if (!friendPlayer) return true;
  const ProgressData* progress = friendPlayer->getProgressData();
  // A friend without progress passes the hidden test but fails canChallengeFriend, so the answer
  // is false.
  return !(progress && progress->isHidden()) && canChallengeFriend(friendPlayer);
}
