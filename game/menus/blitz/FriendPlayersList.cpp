/*
 * Works out whom a new match may be offered against and shows those people as rows. buildEntries
 * merges the social friends, the opponents of archived games and the provider's players into Entry
 * objects, leaves out people already in a running match, and sorts by priority. FriendPlayersList
 * holds the result in entries_, and a row's buttonID is its index there, so a press finds its
 * entry, which then tells the delegate what was chosen. When the provider reports a change, the
 * entries are renewed before the rows, which keeps those indices valid.
 */
#include "game/menus/blitz/FriendPlayersList.h"

#include <algorithm>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"

namespace FriendsList {

// Ids of 0 and below never match, so the invite row (0) and people without a known id (-1) are not
// taken for one another.
bool Entry::isSameAs(const Entry& other) const {
  if (!socialId.empty() && socialId == other.socialId) return true;
  return playerId > 0 && playerId == other.playerId;
}

AnimatedButtonEx* InviteEntry::createButton() const { return BlitzHelper::createInviteEntry(); }

void InviteEntry::onSelected(FriendPlayersListDelegate* delegate) const {
  if (delegate) delegate->onInviteSelected();
}

// Without progress data the id stays -1, and only the social id can then identify this friend.
FriendEntry::FriendEntry(FacebookPlayer* player) : friendPlayer(player) {
  const ProgressData* progress = player->getProgressData();
  playerId = progress ? progress->getPlayerId() : -1;
  socialId = player->getId();
}

// Never below -1, so a friend with no wins known still ranks above the random players (INT32_MIN)
// and below the invite row (INT32_MAX).
int32_t FriendEntry::getPriority() const {
  const ProgressData* progress = friendPlayer->getProgressData();
  return progress ? std::max(-1, progress->getWinCount()) : -1;
}

AnimatedButtonEx* FriendEntry::createButton() const { return BlitzHelper::createSocialFriendEntry(friendPlayer); }

void FriendEntry::onSelected(FriendPlayersListDelegate* delegate) const {
  if (delegate) delegate->onFriendSelected(friendPlayer);
}

// The social id is looked up so that isSameAs can match this opponent with a friend's row even if
// their player ids differ.
OpponentEntry::OpponentEntry(const Blitz::Player& opponent) : player(opponent) {
  playerId = opponent.playerId;
  if (const FacebookPlayer* friendPlayer = BlitzHelper::findFacebookFriendById(opponent.playerId)) {
    socialId = friendPlayer->getId();
  }
}

AnimatedButtonEx* OpponentEntry::createButton() const {
  return BlitzHelper::createOpponentEntry(BlitzHelper::createPlayerAvatar(player),
                                          BlitzHelper::createPlayerName(player, nullptr), true, player.winCount);
}

void OpponentEntry::onSelected(FriendPlayersListDelegate* delegate) const {
  if (delegate) delegate->onPlayerSelected(player);
  AnalyticsSupervisor::instance()->logEventF2p("NEWBLITZ_RECENTPLAYER_PRESSED");
}

AnimatedButtonEx* RandomOpponentEntry::createButton() const {
  return BlitzHelper::createRandomOpponentEntry(BlitzHelper::createPlayerAvatar(player),
                                                BlitzHelper::createPlayerName(player, nullptr));
}

void RandomOpponentEntry::onSelected(FriendPlayersListDelegate* delegate) const {
  if (delegate) delegate->onPlayerSelected(player);
  AnalyticsSupervisor::instance()->logEventF2p("NEWBLITZ_RANDOM_PRESSED");
}

namespace {

// A running match is against this friend: by the opponent's player id when the server knows
// its state, else by the opponent's social account.
bool playsAgainst(const Blitz::Game& game, const std::string& socialId, int64_t playerId) {
  // Once the state is known the player id alone decides; a shared social account no longer counts.
  if (game.opponent.blitzState != Blitz::Player::kUnknown) return game.opponent.playerId == playerId;
  return !socialId.empty() &&
         Blitz::Player::getSocialAccountId(game.opponent, SocialAccountType::kFacebook) == socialId;
}

bool opposesInAny(const Blitz::Player& player, const std::vector<Blitz::Game>& games) {
  return std::any_of(games.begin(), games.end(), [&](const Blitz::Game& game) {
    // An id of 0 or below is not compared, which leaves the social accounts to decide.
    return (player.playerId > 0 && game.opponent.playerId == player.playerId) ||
           Blitz::Player::hasCommonSocialAccount(game.opponent.socialAccounts, player.socialAccounts);
  });
}

// Appends the entry unless the same person is listed already.
void addOnce(Entries& entries, std::unique_ptr<Entry> entry) {
  // The entry already listed wins and the new one is destroyed, so the order of the calls decides
  // which kind of row a person gets.
  const bool listed =
      std::any_of(entries.begin(), entries.end(), [&](const std::unique_ptr<Entry>& e) { return e->isSameAs(*entry); });
  if (!listed) entries.push_back(std::move(entry));
}

}  // namespace

Entries buildEntries(const std::vector<Blitz::Game>& active, const std::vector<Blitz::Game>& archived,
                     const std::vector<Blitz::Player>& players) {
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  const bool loggedIn = network->isLoggedIn();
  // Friends visible to Blitz; a friend whose progress has not arrived is left out, as nothing
  // says whether it may be challenged.
  std::vector<FacebookPlayer*> visibleFriends;
  if (loggedIn) {
    for (FacebookPlayer* friendPlayer : *network->getFriends()) {
      const ProgressData* progress = friendPlayer ? friendPlayer->getProgressData() : nullptr;
      if (progress && !progress->isHidden()) visibleFriends.push_back(friendPlayer);
    }
  }
  // The progress data is used unchecked here: visibleFriends holds only friends who have it.
  auto isFriendsMatch = [](const FacebookPlayer* friendPlayer, const Blitz::Game& game) {
    return playsAgainst(game, friendPlayer->getId(), friendPlayer->getProgressData()->getPlayerId());
  };

  Entries entries;
  for (FacebookPlayer* friendPlayer : visibleFriends) {
    const bool playing = std::any_of(active.begin(), active.end(),
                                     [&](const Blitz::Game& game) { return isFriendsMatch(friendPlayer, game); });
    if (!playing) addOnce(entries, std::make_unique<FriendEntry>(friendPlayer));
  }

  // Collected apart from the friends so that the limit counts recent opponents only. Repeats don't
  // use it up: 12 archived games, 3 of them against one person, can still give 10 rows.
  Entries recent;
  for (const Blitz::Game& game : archived) {
    if (recent.size() == kMaxRecentOpponents) break;
    if (opposesInAny(game.opponent, active)) continue;
    const bool aFriend = std::any_of(visibleFriends.begin(), visibleFriends.end(), [&](const FacebookPlayer* f) {
      return playsAgainst(game, f->getId(), f->getProgressData()->getPlayerId());
    });
    if (!aFriend) addOnce(recent, std::make_unique<OpponentEntry>(game.opponent));
  }
  // Checked again against the friends, since isSameAs also compares social ids where playsAgainst
  // may have gone by player id alone. The entries are moved out, so recent holds only null
  // pointers afterwards.
  for (auto& entry : recent) addOnce(entries, std::move(entry));

  for (const Blitz::Player& player : players) {
    if (!opposesInAny(player, active)) addOnce(entries, std::make_unique<RandomOpponentEntry>(player));
  }
  // Added last, yet its priority of INT32_MAX sorts it to the top.
  if (loggedIn) entries.push_back(std::make_unique<InviteEntry>());
  // Stable, so equal priorities keep the order of adding: a friend with 3 wins stays above a
  // recent opponent with 3, and the random players keep the provider's order.
  std::stable_sort(entries.begin(), entries.end(), [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
    return a->getPriority() > b->getPriority();
  });
  return entries;
}

}  // namespace FriendsList

FriendPlayersList* FriendPlayersList::create() { return qvAutorelease(new FriendPlayersList()); }

// Destroys the old entries. Rows already on screen index into this list, so a rebuild has to
// follow.
void FriendPlayersList::refreshEntries() {
  const BlitzDataProvider* provider = BlitzDataProvider::instance();
  entries_ = FriendsList::buildEntries(provider->getActiveGames(), provider->getArchivedGames(), provider->getPlayers());
}

// The entries come first because getItemsCount and createItem read them. The stored friend count
// leaves out friends in a running match and is not updated by later refreshes.
FriendPlayersList* FriendPlayersList::init() {
  refreshEntries();
  const auto friends = std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->isFriend(); });
  if (Preferences* prefs = Preferences::sharedInstance) prefs->setInt(static_cast<int32_t>(friends), PREFS_BLITZ_FRIENDS_COUNT, false);
  BlitzDataProvider::instance()->addDelegate(this);
  initWithTitle(gameString(258));
  return this;
}

// Unregisters before the base class tears down, so that the provider keeps no pointer to a
// destroyed list.
void FriendPlayersList::dealloc() {
  BlitzDataProvider::instance()->removeDelegate(this);
  BlitzItemsList::dealloc();
}

BaseElement* FriendPlayersList::createItem(int32_t index) {
  // Row 0 begins a new set, so the pointers to the previous rows are dropped here.
  if (index == 0) rowButtons_.clear();
  AnimatedButtonEx* row = entries_[static_cast<std::size_t>(index)]->createButton();
  row->buttonID = index;
  row->delegate = this;
  rowButtons_.push_back(row);
  return row;
}

void FriendPlayersList::onButtonPressed(int32_t index) {
  if (index < 0 || index >= getItemsCount()) return;
  entries_[static_cast<std::size_t>(index)]->onSelected(delegate_);
}

void FriendPlayersList::bounceButtons() {
  for (AnimatedButtonEx* row : rowButtons_) row->playTimeline(row->addBounceAnimation(2.0f));
}

void FriendPlayersList::onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>&) {
  refreshEntries();
  // The pointers don't own the rows. They are cleared here as well because an empty list has no
  // row 0 to make createItem do it.
  rowButtons_.clear();
  rebuild();
}

void FriendPlayersList::onPlayersChanged(BlitzDataProvider*, const std::vector<Blitz::Player>&) {
  refreshEntries();
  rowButtons_.clear();
  rebuild();
}
