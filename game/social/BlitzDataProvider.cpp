/*
 * Keeps the match lists, sends queued turns and rejections one at a time, and pays rewards. Player
 * actions change a queue, save it and call sync, which sends one item or asks for the lists; the
 * manager's answers come back through the on...Result methods, which clear busy_, update the
 * state, tell the delegates and mostly sync again until the queues are empty. busy_ and sentId_
 * describe the single request in flight, so an answer must settle both before anything else can be
 * sent. Two marks per match in the preferences, asked and paid, keep rewards right across
 * restarts.
 */
#include "game/social/BlitzDataProvider.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzHelper.h"
#include "game/social/BlitzMatchMarks.h"
#include "game/social/SocialProgressProvider.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

constexpr std::size_t kDigestLength = 32;

std::unique_ptr<BlitzDataProvider>& instanceSlot() {
  static std::unique_ptr<BlitzDataProvider> provider;
  return provider;
}

// May be null; the callers test it before they read or write the ledger.
Preferences* prefs() { return Preferences::sharedInstance; }

Platform::SavedFile cacheFile() {
  return Platform::SavedFile(Platform::joinPath(Platform::cachesDirectory(), "blitz_cache"), "blitz cache");
}

using BlitzAchievements::matchKey;

bool sameId(const Blitz::Game& game, int64_t id) { return game.id == id; }

void eraseId(std::vector<Blitz::Game>& games, int64_t id) {
  games.erase(std::remove_if(games.begin(), games.end(), [id](const Blitz::Game& g) { return sameId(g, id); }),
              games.end());
}

// Newest first: a match updated at 200 comes before one updated at 100.
void sortByLastUpdate(std::vector<Blitz::Game>& games) {
  std::sort(games.begin(), games.end(),
            [](const Blitz::Game& a, const Blitz::Game& b) { return a.dateLastUpdate > b.dateLastUpdate; });
}

Json::Value gamesJson(const std::vector<Blitz::Game>& games) {
  Json::Value list(Json::arrayValue);
  for (const Blitz::Game& game : games) list.append(Blitz::Game::toJson(game));
  return list;
}

// Anything but an array, such as a key absent from the cache, gives an empty queue.
std::vector<Blitz::Game> gamesFrom(const Json::Value& list) {
  std::vector<Blitz::Game> games;
  if (!list.isArray()) return games;
  for (const Json::Value& entry : list) games.push_back(Blitz::Game::fromJson(entry));
  return games;
}

}  // namespace

BlitzDataProvider* BlitzDataProvider::instance() {
  if (!instanceSlot()) instanceSlot() = std::make_unique<BlitzDataProvider>();
  return instanceSlot().get();
}

void BlitzDataProvider::resetInstance() {
  // The manager must let go of the pointer before the provider is destroyed, or a later answer
  // would reach a dead object.
  if (instanceSlot()) BlitzGameManager::instance()->removeDelegate(instanceSlot().get());
  instanceSlot().reset();
}

BlitzDataProvider::BlitzDataProvider() { loadCache(); }

// The file: the MD5 of the text in 32 hex digits, a newline, the text. A file whose digest does
// not match (edited, or cut short) is ignored and overwritten at the next save.
void BlitzDataProvider::loadCache() {
  const Platform::SavedFile file = cacheFile();
  const Platform::SavedFile::Contents contents = file.read();
  if (contents.status != Platform::SavedFile::Status::Read) return;
  const std::string& bytes = contents.bytes;
  // The text starts at index 33, after 32 digits and the newline. A file of exactly 33 bytes gives
  // an empty text; a shorter one never reaches substr, which would throw for a start past the end.
  const std::string text = bytes.size() > kDigestLength ? bytes.substr(kDigestLength + 1) : std::string();
  if (bytes.size() <= kDigestLength || bytes[kDigestLength] != '\n' ||
      bytes.compare(0, kDigestLength, md5Hex(text.data(), text.size())) != 0) {
    Platform::logLine("the blitz cache " + file.path() + " does not match its digest: ignored");
    return;
  }
  Json::Value root;
  std::string errors;
  if (!Platform::parseJsonLenient(text, root, errors) || !root.isObject()) return;
  toFinishGames_ = gamesFrom(root["toFinishGames"]);
  toRejectGames_ = gamesFrom(root["toRejectGames"]);
}

bool BlitzDataProvider::saveCache() {
  Json::Value root(Json::objectValue);
  root["toFinishGames"] = gamesJson(toFinishGames_);
  root["toRejectGames"] = gamesJson(toRejectGames_);
  const std::string text = Json::writeString(Json::StreamWriterBuilder(), root);
  return cacheFile().write(md5Hex(text.data(), text.size()) + "\n" + text);
}

// Called after the queue has changed, so that the file on disk matches what is still to be sent.
void BlitzDataProvider::queuesChanged() {
  saveCache();
  RoadTrace::line("blitz queue " + std::to_string(toFinishGames_.size()) + " " +
                  std::to_string(toRejectGames_.size()));
}

void BlitzDataProvider::addDelegate(BlitzDataProviderDelegate* delegate) {
  if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) {
    delegates_.push_back(delegate);
  }
}

void BlitzDataProvider::removeDelegate(BlitzDataProviderDelegate* delegate) {
  delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void BlitzDataProvider::tellDelegates(const std::function<void(BlitzDataProviderDelegate*)>& answer) {
  // Delegates may add or remove themselves while they are being told, which would upset a loop
  // over delegates_ itself. The loop runs over a copy and looks each one up in the live list
  // first: one removed meanwhile is skipped, one added meanwhile waits for the next event.
  const std::vector<BlitzDataProviderDelegate*> listening = delegates_;
  for (BlitzDataProviderDelegate* delegate : listening) {
    if (std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end()) answer(delegate);
  }
}

void BlitzDataProvider::tellActiveGamesChanged() {
  tellDelegates([this](BlitzDataProviderDelegate* d) { d->onActiveGamesChanged(this, activeGames_); });
}

void BlitzDataProvider::tellArchivedGamesChanged() {
  tellDelegates([this](BlitzDataProviderDelegate* d) { d->onArchivedGamesChanged(this, archivedGames_); });
}

void BlitzDataProvider::start() {
  sync();
  periodic_ = true;
  lastSync_ = currentTimeSeconds();
}

void BlitzDataProvider::update() {
  // The interval must be exceeded, not just reached: with lastSync_ at 100, a clock of 220 still
  // waits and 220.5 syncs.
  if (!periodic_ || currentTimeSeconds() - lastSync_ <= kSyncInterval) return;
  // Set even if sync then returns early, so a blocked sync is tried again after a full interval
  // and not on the next update.
  lastSync_ = currentTimeSeconds();
  sync();
}

// Sends at most one thing per call. It does nothing while a request is in flight, while the
// tutorial match is among the active ones, or before the tutorial has been shown; queued items
// then simply wait for a later call.
void BlitzDataProvider::sync() {
  if (busy_) return;
  if (hasTutorialGame()) return;
  if (!BlitzHelper::isTutorialShown()) return;
  // After a failure worth retrying the lists go first, so a turn the server cannot take yet
  // never keeps the lists from refreshing.
  if (listsDue_ || (toFinishGames_.empty() && toRejectGames_.empty())) {
    // Cleared before the request, so the next sync goes back to the queues whether or not the
    // lists arrive. Asking for lists does not set busy_, so a turn may go out while they are on
    // their way.
    listsDue_ = false;
    BlitzGameManager::instance()->requestGamesAndPlayers();
    return;
  }
  busy_ = true;
  // Turns go before rejections: with two turns and one rejection queued, the rejection is sent
  // third. The item stays in its queue until its answer arrives, so a stop in between loses
  // nothing.
  if (!toFinishGames_.empty()) {
    sentId_ = toFinishGames_.front().id;
    BlitzGameManager::instance()->submitTurn(toFinishGames_.front());
  } else {
    sentId_ = toRejectGames_.front().id;
    BlitzGameManager::instance()->rejectGame(toRejectGames_.front());
  }
}

void BlitzDataProvider::startGame(int64_t opponentPlayerId, bool rematch) {
  // Nothing is recorded until the server accepts, because the match id comes with its reply.
  BlitzGameManager::instance()->invite(opponentPlayerId, [this, rematch](const Blitz::Game& game, bool ok) {
    if (!ok) return;
    if (rematch) BlitzAchievements::markRematch(game);
    noteCreatedHere(game.id);
  });
}

void BlitzDataProvider::finishTurn(const Blitz::Game& game) {
  if (game.isTutorial()) return;
  toFinishGames_.push_back(game);
  queuesChanged();
  // If another request is in flight this does nothing; the turn is already queued and saved, and a
  // later sync sends it.
  sync();
}

// Unlike turns, rewards have no queue: while busy the ask is refused at once with an empty match
// and false, and no mark is written.
void BlitzDataProvider::requestReward(const Blitz::Game& game) {
  if (game.isTutorial()) return;
  if (busy_) {
    tellDelegates([this](BlitzDataProviderDelegate* d) { d->onRewardReceived(this, Blitz::Game(), false); });
    return;
  }
  // Saved before the request goes out: if the program stops before the reply, the mark is what
  // lets askInterruptedReward take the match up again.
  if (prefs()) {
    prefs()->setBool(true, matchKey(PREFS_BLITZ_REWARD_ASKED, game.id), false);
    prefs()->save();
  }
  busy_ = true;
  sentId_ = game.id;
  BlitzGameManager::instance()->requestReward(game);
}

void BlitzDataProvider::rejectGame(const Blitz::Game& game) {
  if (game.isTutorial()) return;
  // The match leaves the lists at once, without waiting for the server's answer, so the screens
  // stop showing it.
  eraseId(activeGames_, game.id);
  eraseId(serverActive_, game.id);
  tellActiveGamesChanged();
  toRejectGames_.push_back(game);
  queuesChanged();
  sync();
}

void BlitzDataProvider::setProfileVisibility(int32_t mode) {
  // Answers mode 0 and false when busy; the caller has to ask again.
  if (busy_) {
    tellDelegates([this](BlitzDataProviderDelegate* d) { d->onProfileVisibilityChanged(this, 0, false); });
    return;
  }
  busy_ = true;
  requestedProfileMode_ = mode;
  BlitzGameManager::instance()->setProfileVisible(mode == 2);
}

bool BlitzDataProvider::hasTutorialGame() const {
  return std::any_of(activeGames_.begin(), activeGames_.end(), [](const Blitz::Game& g) { return g.isTutorial(); });
}

void BlitzDataProvider::addTutorialGame() {
  // Removing the old one first keeps a single tutorial match in the list however often this is
  // called.
  eraseId(activeGames_, Blitz::Game::kTutorialId);
  activeGames_.push_back(Blitz::Game::createTutorialGame());
  tellActiveGamesChanged();
}

void BlitzDataProvider::removeTutorialGame() {
  eraseId(activeGames_, Blitz::Game::kTutorialId);
  tellActiveGamesChanged();
}

void BlitzDataProvider::setActiveGames(std::vector<Blitz::Game> games) {
  activeGames_ = std::move(games);
  tellActiveGamesChanged();
}

bool BlitzDataProvider::isGameCreatedHere(int64_t matchId) const {
  return std::find(createdGameIds_.begin(), createdGameIds_.end(), matchId) != createdGameIds_.end();
}

bool BlitzDataProvider::isRewardPaid(int64_t matchId) const {
  return prefs() && prefs()->getBool(matchKey(PREFS_BLITZ_REWARD_PAID, matchId));
}

// The paid mark of ledgerId is the guard, so a second call for the same id returns before any
// coins move. Without preferences nothing is paid, as the payment could not be recorded.
void BlitzDataProvider::payReward(int64_t ledgerId, const Blitz::Game& game) {
  if (!prefs() || isRewardPaid(ledgerId)) return;
  int32_t coins = 0;
  Blitz::Game::getRewardCoins(game, &coins, nullptr);
  if (coins > 0 && BlitzHelper::economy().payCoins) BlitzHelper::economy().payCoins(coins);
  // A draw is not a win: 500 against 500 pays the coins but leaves the win count alone.
  const bool won = game.me.blitzScore > game.opponent.blitzScore && !game.isTutorial();
  if (won) BlitzHelper::incrementTimesWon();
  prefs()->setBool(true, matchKey(PREFS_BLITZ_REWARD_PAID, ledgerId), false);
  // A reply naming another id than the one asked: the match it names is paid as well, so that
  // the reward popup built from it pays nothing more.
  if (game.id != ledgerId) prefs()->setBool(true, matchKey(PREFS_BLITZ_REWARD_PAID, game.id), false);
  prefs()->save();
  RoadTrace::line("blitz paid " + std::to_string(ledgerId) + " coins +" + std::to_string(coins));
  // The server's count of wins, which the hats follow, is asked for once per win.
  if (won) SocialProgressProvider::instance()->updateBlitzTimesWon();
}

// Both conditions are needed: a match the server calls rewarded but never asked for here is passed
// over. Matches already paid return at once from payReward, so the same lists can come in
// repeatedly.
void BlitzDataProvider::payRewardsCollectedElsewhere(const std::vector<Blitz::Game>& games) {
  for (const Blitz::Game& game : games) {
    const bool asked = prefs() && prefs()->getBool(matchKey(PREFS_BLITZ_REWARD_ASKED, game.id));
    if (game.me.blitzState == Blitz::Player::kRewarded && asked) payReward(game.id, game);
  }
}

void BlitzDataProvider::askInterruptedReward(const std::vector<Blitz::Game>& games) {
  // While busy, requestReward would tell the delegates of a failure, so the whole search is put
  // off until the next lists.
  if (busy_ || !prefs()) return;
  for (const Blitz::Game& game : games) {
    const bool asked = prefs()->getBool(matchKey(PREFS_BLITZ_REWARD_ASKED, game.id));
    if (asked && BlitzHelper::isRewardPending(game) && !isRewardPaid(game.id)) {
      RoadTrace::line("blitz reward asked again " + std::to_string(game.id));
      // One at a time: its reply syncs, and the lists bring the next.
      requestReward(game);
      return;
    }
  }
}

void BlitzDataProvider::removeSent(std::vector<Blitz::Game>& queue, const char* path, BlitzOutcome outcome) {
  if (outcome == BlitzOutcome::kRefused) {
    RoadTrace::line(std::string("blitz dropped ") + path + " " + std::to_string(sentId_));
  }
  // Looked up by id and not taken from the front; if the id is not there, the queue stays as it
  // is.
  auto sent = std::find_if(queue.begin(), queue.end(), [this](const Blitz::Game& g) { return sameId(g, sentId_); });
  if (sent != queue.end()) queue.erase(sent);
  sentId_ = -1;
  queuesChanged();
}

void BlitzDataProvider::onGamesAndPlayersReceived(const std::vector<Blitz::Game>& active,
                                                  const std::vector<Blitz::Game>& archived,
                                                  const std::vector<Blitz::Player>& players, bool ok) {
  // A failed answer leaves every list as it was.
  if (!ok) return;
  // First pass: the matches that left the server's running list.
  archivedGames_.erase(std::remove_if(archivedGames_.begin(), archivedGames_.end(),
                                      [this](const Blitz::Game& g) {
                                        return std::find(serverActive_.begin(), serverActive_.end(), g) !=
                                               serverActive_.end();
                                      }),
                       archivedGames_.end());
  serverActive_ = active;
  activeGames_.clear();
  for (const Blitz::Game& game : active) {
    if (BlitzHelper::isActive(game)) activeGames_.push_back(game);
    if (BlitzHelper::isArchived(game)) archivedGames_.push_back(game);
  }
  sortByLastUpdate(activeGames_);
  sortByLastUpdate(archivedGames_);
  tellActiveGamesChanged();
  tellArchivedGamesChanged();
  // Second pass: the server's own history after the finished ones of its running list.
  serverArchived_ = archived;
  // Rebuilt from nothing, so older entries do not pile up beside the server's history. The
  // delegates therefore hear of the archive twice per answer, the second time with the final list.
  archivedGames_.clear();
  for (const Blitz::Game& game : active) {
    if (BlitzHelper::isArchived(game)) archivedGames_.push_back(game);
  }
  archivedGames_.insert(archivedGames_.end(), archived.begin(), archived.end());
  sortByLastUpdate(archivedGames_);
  tellArchivedGamesChanged();
  // Third pass.
  players_ = players;
  tellDelegates([this](BlitzDataProviderDelegate* d) { d->onPlayersChanged(this, players_); });
  RoadTrace::line("blitz lists " + std::to_string(activeGames_.size()) + " " + std::to_string(archivedGames_.size()) +
                  " " + std::to_string(players_.size()));
  payRewardsCollectedElsewhere(active);
  payRewardsCollectedElsewhere(archived);
  // Comes last, since it may start a request and set busy_.
  askInterruptedReward(active);
}

void BlitzDataProvider::onInvitationResult(const Blitz::Game& game, bool ok) {
  tellDelegates([&](BlitzDataProviderDelegate* d) { d->onInvitationResult(this, game, ok); });
}

void BlitzDataProvider::onTurnResult(const Blitz::Game& game, bool ok, BlitzOutcome outcome) {
  busy_ = false;
  // A retry leaves the turn in its queue and makes the lists go first at the next sync. No sync
  // follows here, so a failing server is not asked again straight away.
  if (outcome == BlitzOutcome::kRetry) {
    listsDue_ = true;
    sentId_ = -1;
  } else {
    // Taken, or refused for good: either way it never goes out again.
    removeSent(toFinishGames_, "/gameturn", outcome);
  }
  // Told only after sentId_ is settled: a delegate that queues another turn starts a sync, which
  // writes a new sentId_.
  tellDelegates([&](BlitzDataProviderDelegate* d) { d->onTurnSubmitted(this, game, ok); });
  if (outcome != BlitzOutcome::kRetry) sync();
}

void BlitzDataProvider::onRewardResult(const Blitz::Game& game, bool ok, BlitzOutcome) {
  busy_ = false;
  // Kept aside because the reply may name another match, and because delegates told below may
  // start a request that sets sentId_ again.
  const int64_t asked = sentId_;
  sentId_ = -1;
  // The asked mark stays in the preferences, so a reward still pending is asked for again when the
  // next lists arrive.
  if (!ok) {
    tellDelegates([this](BlitzDataProviderDelegate* d) { d->onRewardReceived(this, Blitz::Game(), false); });
    return;
  }
  // Paid before the delegates hear of it, so whatever they show finds the match already marked as
  // paid.
  payReward(asked, game);
  archivedGames_.push_back(game);
  eraseId(activeGames_, game.id);
  eraseId(activeGames_, asked);
  tellDelegates([&](BlitzDataProviderDelegate* d) { d->onRewardReceived(this, game, true); });
  tellActiveGamesChanged();
  tellArchivedGamesChanged();
  sync();
}

// No delegate is told: the match left the active list when rejectGame was called.
void BlitzDataProvider::onRejectResult(const Blitz::Game&, bool, BlitzOutcome outcome) {
  busy_ = false;
  if (outcome == BlitzOutcome::kRetry) {
    listsDue_ = true;
    sentId_ = -1;
    return;
  }
  removeSent(toRejectGames_, "/reject", outcome);
  sync();
}

void BlitzDataProvider::onProfileResult(bool ok) {
  busy_ = false;
  // Copied and reset before the delegates are told; one of them may request another mode, which a
  // later reset would wipe out.
  const int32_t mode = requestedProfileMode_;
  requestedProfileMode_ = 0;
  tellDelegates([&](BlitzDataProviderDelegate* d) { d->onProfileVisibilityChanged(this, mode, ok); });
  if (ok) sync();
}
