/*
 * Turns the social bridge's callbacks into notices for a set of listeners, and keeps the local
 * player and the list of playing friends in step with the session. Commands go down to
 * FacebookManager, and their results come back through its delegate calls. The profile's arrival
 * makes the local player and starts a progress report; the friends' arrival only asks for their
 * progress summaries. The friends list is filled later, when those summaries come in and are
 * matched with the bridge's friends.
 */
#include "game/social/FacebookNetworkManager.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/social/Players.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/RoadTrace.h"

namespace {

constexpr int32_t kStringsTable = 376;
constexpr int32_t kErrorTitleString = 104, kErrorMessageString = 245;

// The resource id holds the table in its upper 16 bits and the entry in the lower ones: table 376
// with entry 104 gives 376 * 65536 + 104 = 24641640. A failed lookup gives the fallback.
std::string gameString(int32_t entry, const char* fallback) {
  QvString* text = getResourceString((kStringsTable << 16) | entry);
  return text ? text->toStdString() : fallback;
}

}  // namespace

// The manager is built on the first call, and its constructor hooks it to the bridge, so session
// events reach it only after someone has asked for the instance.
FacebookNetworkManager* FacebookNetworkManager::instance() {
  static FacebookNetworkManager manager;
  return &manager;
}

FacebookNetworkManager::FacebookNetworkManager() {
  if (FacebookManager::socialEnabled()) FacebookManager::instance()->delegate = this;
}

FacebookNetworkManager::~FacebookNetworkManager() {
  // The bridge holds a raw pointer, cleared here only if it is still this object's, so that
  // another delegate set since then keeps its place.
  if (FacebookManager::instance()->delegate == this) FacebookManager::instance()->delegate = nullptr;
}

template <class Notice>
void FacebookNetworkManager::notify(Notice notice) {
  // A copy is walked because a listener may add or remove listeners in its call, which could
  // invalidate an iterator into delegates_.
  const std::set<FacebookNetworkManagerDelegate*> listening = delegates_;
  for (FacebookNetworkManagerDelegate* delegate : listening) {
    // One that left during an earlier call of this notice may be gone already.
    if (delegates_.count(delegate)) notice(delegate);
  }
}

Player* FacebookNetworkManager::getLocalPlayer() const { return localPlayer_.get(); }

void FacebookNetworkManager::login() {
  if (FacebookManager::socialEnabled()) FacebookManager::instance()->login();
}

void FacebookNetworkManager::logout() {
  if (FacebookManager::socialEnabled()) FacebookManager::instance()->closeSession();
}

void FacebookNetworkManager::refresh() {
  if (FacebookManager::socialEnabled()) FacebookManager::instance()->refresh();
}

void FacebookNetworkManager::requestGraphPath(const std::string& path) {
  FacebookManager::instance()->requestGraphPath(path);
}

// Either id is enough for a match. An empty network id is skipped, so it can't match a friend, and
// the game-server id of a friend whose progress is hidden doesn't count.
bool FacebookNetworkManager::isFriend(int64_t playerId, const std::string& socialId) const {
  if (!loggedIn) return false;
  for (const FacebookPlayer* player : friends) {
    if (!socialId.empty() && player->getId() == socialId) return true;
    const ProgressData* progress = player->getProgressData();
    if (progress && !progress->isHidden() && progress->getPlayerId() == playerId) return true;
  }
  return false;
}

void FacebookNetworkManager::clearFriends() {
  // The raw pointers in friends point at objects that ownedFriends_ keeps alive, so the two lists
  // must be emptied together.
  friends.clear();
  ownedFriends_.clear();
}

void FacebookNetworkManager::onSessionOpened() {
  loggedIn = true;
  Preferences* prefs = Preferences::sharedInstance;
  if (prefs && !prefs->getBool(PREFS_FACEBOOK_FIRST_TIME_LOGIN)) {
    prefs->setBool(true, PREFS_FACEBOOK_FIRST_TIME_LOGIN, true);
  }
  notify([this](FacebookNetworkManagerDelegate* d) { d->onLoggedIn(this); });
}

void FacebookNetworkManager::onSessionClosed() {
  // The state is cleared before the notice, so a listener that looks at the manager from
  // onLoggedOut finds no login, no friends and a null local player.
  loggedIn = false;
  clearFriends();
  localPlayer_.reset();
  notify([this](FacebookNetworkManagerDelegate* d) { d->onLoggedOut(this); });
}

void FacebookNetworkManager::onMeLoaded() {
  localPlayer_ = FacebookLocalPlayer::create();
  // Profile and progress are both set before the listeners are told, so they receive a fully set
  // up player.
  localPlayer_->initWithInfo(FacebookManager::instance()->userInfo);
  localPlayer_->setProgressData(std::make_shared<LocalProgressData>());
  FacebookLocalPlayer* player = localPlayer_.get();
  notify([this, player](FacebookNetworkManagerDelegate* d) { d->onLocalPlayerLoaded(this, player); });
  SocialProgressProvider::instance()->reportProgressData();
}

void FacebookNetworkManager::onFriendsLoaded() { SocialProgressProvider::instance()->requestProgressOfFriends(); }

std::string FacebookNetworkManager::getErrorTitle() { return gameString(kErrorTitleString, "Error"); }

std::string FacebookNetworkManager::getErrorMessage() {
  return gameString(kErrorMessageString, "Connection to Facebook failed. Please, try again.");
}

void FacebookNetworkManager::onAppRequestSent(const std::vector<std::string>& recipients) {
  notify([this, &recipients](FacebookNetworkManagerDelegate* d) { d->onInviteFriendSent(this, recipients); });
}

void FacebookNetworkManager::onUserInfoReceived(const PlayerInfo* info) {
  notify([this, info](FacebookNetworkManagerDelegate* d) { d->onUserInfoReceived(this, info); });
}

void FacebookNetworkManager::onProgressDataReceived(
    SocialProgressProvider*, const std::vector<std::shared_ptr<const SocialProgressData>>& summaries) {
  if (!FacebookManager::socialEnabled()) return;
  // The list is rebuilt from nothing, so a second answer replaces the first. Summaries whose id is
  // empty or unknown to the bridge are passed over: with friends A, B and C and summaries for C, X
  // and A, the result is C, A.
  clearFriends();
  const std::map<std::string, PlayerInfo>& known = FacebookManager::instance()->friends;
  for (const auto& summary : summaries) {
    auto found = known.find(summary->getFacebookId());
    if (summary->getFacebookId().empty() || found == known.end()) continue;
    std::shared_ptr<FacebookPlayer> player = FacebookPlayer::create();
    player->initWithInfo(found->second);
    player->setProgressData(summary);
    // The raw pointer must be taken before the move on the next step, which leaves player empty.
    friends.push_back(player.get());
    ownedFriends_.push_back(std::move(player));
  }
  RoadTrace::line("social friends " + std::to_string(friends.size()));
  notify([this](FacebookNetworkManagerDelegate* d) { d->onFriendsUpdated(this, friends); });
}
