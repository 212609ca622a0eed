/*
 * Keeps the signed-in player's achievements and scores, saves them to disk and exchanges them with
 * the game server. A report first raises the best known value in cached_, then joins the unsent
 * queue in stored_, and leaves that queue only once the server has answered 200 to it. Reports go
 * out one at a time, each success starting the next, while a failure halts the sending. Signing in
 * resets all of this, reads the player's files, then loads the server's lists. It also raises
 * generation_, by which late replies to list requests and reports of the previous player are
 * recognised and dropped.
 */
#include "game/social/GameCenter.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/social/BlitzServer.h"
#include "game/social/GameCenterNetworkManager.h"
#include "game/social/HttpCall.h"
#include "game/social/Players.h"
#include "game/social/SocialSeams.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"

namespace {

// The file's JSON object; null when missing or not an object (then written anew on the next change).
Json::Value readObject(const std::string& path) {
  // A null result needs no check by the callers: a const lookup in a null Json::Value gives null
  // again, and its list of member names is empty, so their loops simply don't run.
  const Platform::SavedFile::Contents contents = Platform::SavedFile(path, "achievement file").read();
  Json::Value root;
  std::string error;
  if (contents.status != Platform::SavedFile::Status::Read || !Platform::parseJson(contents.bytes, root, error) ||
      !root.isObject()) {
    return Json::Value();
  }
  return root;
}

// Used for the trace only: %g keeps six significant digits and drops trailing zeros, so 50.0 shows
// as "50" and 33.333333 as "33.3333".
std::string shownNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", value);
  return text;
}

// 130 becomes 100 and -5 becomes 0, but NaN would pass through unchanged, so callers test
// std::isfinite first.
double clampedPercent(double percent) { return std::clamp(percent, 0.0, 100.0); }

}  // namespace

GameCenter::Registry& GameCenter::registry() {
  static Registry installed;
  return installed;
}

GameCenter* GameCenter::instance() {
  static GameCenter center;
  return &center;
}

// The player id is part of the name, so the queue is found again at that player's next sign-in.
// Changing how the name is formed would leave unsent reports behind in the old file.
std::string GameCenter::storedPath() const {
  return Platform::joinPath(Platform::dataDirectory(), "storedAchievements2_" + makeSafeFileName(playerId_));
}

std::string GameCenter::cachedPath() const {
  return Platform::joinPath(Platform::dataDirectory(), "cachedAchievements_" + makeSafeFileName(playerId_));
}

std::string GameCenter::playerPhotoUrl(const std::string& playerId, int32_t side) {
  if (BlitzServer::url().empty()) return "";
  const std::string size = std::to_string(side);
  return BlitzServer::url() + "/scorer/players?id=" + percentEncode(playerId) + "&width=" + size + "&height=" + size;
}

// The path must not carry a query of its own, as "?player=" is appended to it. Without a server
// the result is empty.
std::string GameCenter::url(const std::string& path) const {
  if (BlitzServer::url().empty()) return "";
  return BlitzServer::url() + path + "?player=" + percentEncode(playerId_);
}

void GameCenter::signIn(const std::string& playerId, const std::string& alias) {
  // Raised before anything else changes, so that replies still under way for the previous player
  // fail their generation check.
  ++generation_;
  // Without the service (an old system or device) nobody is ever signed in.
  playerId_ = GameCenterBridge::isAvailable() ? playerId : "";
  alias_ = playerId_.empty() ? "" : alias;
  stored_ = Stored();
  cached_.clear();
  // The reply to an interrupted report is dropped before it can clear this flag, so it must be
  // cleared here or the new player's queue would stay blocked.
  sending_ = false;
  halted_ = false;
  scores_.clear();
  if (!isSignedIn()) return;
  // A signed-in player has nothing to answer.
  sheetShown_ = false;
  queuedAnswer_.reset();
  // The files come first: they fill the queue that is sent below, and the cache that the server's
  // achievements are compared with.
  readFiles();
  loadAchievements();
  loadScores();
  reportStoredAchievements();
}

void GameCenter::authenticate() {
  if (!GameCenterBridge::isAvailable()) return;
  if (isSignedIn()) {
    finishAuthentication(true);
    return;
  }
  sheetShown_ = true;
  RoadTrace::line("scorer sheet shown");
  // An answer that came before the sheet is used up by this one showing, so the next sheet waits
  // for a fresh answer.
  if (queuedAnswer_) {
    const LoginAnswer answer = *queuedAnswer_;
    queuedAnswer_.reset();
    answerSignInSheet(answer);
  }
}

void GameCenter::answerSignInSheet(LoginAnswer answer) {
  if (!sheetShown_) {
    // Only the latest early answer is kept: Cancel followed by Ok before the sheet shows counts as
    // Ok.
    queuedAnswer_ = answer;
    return;
  }
  sheetShown_ = false;
  RoadTrace::line(std::string("scorer login ") + (answer == LoginAnswer::Ok       ? "ok"
                                                  : answer == LoginAnswer::Cancel ? "cancel"
                                                                                  : "failed"));
  // The device's own player: its id follows the device, so its files are found again.
  if (answer == LoginAnswer::Ok) signIn("G:" + QvNative::getDeviceUUID()->toStdString(), "Player");
  // Told after signIn, so that whoever reacts to the change already finds the new player in place.
  finishAuthentication(answer == LoginAnswer::Ok);
}

void GameCenter::finishAuthentication(bool signedIn) {
  GameCenterNetworkManager::instance()->onAuthenticationChanged();
  if (delegate_) delegate_->onLoginChanged(signedIn);
}

void GameCenter::showAchievementsView() const {
  if (isSignedIn() && presenter_) presenter_(Screen::Achievements);
}

void GameCenter::showLeaderboardsView() const {
  if (isSignedIn() && presenter_) presenter_(Screen::Leaderboards);
}

void GameCenter::readFiles() {
  const Json::Value stored = readObject(storedPath());
  bool dropped = false;
  // Values are clamped and useless ones left out: a file with 130 for one id and 0 for another
  // queues the first at 100 and drops the second, and the file is then rewritten without it.
  for (const std::string& id : stored["achievements"].getMemberNames()) {
    const Json::Value& percent = stored["achievements"][id];
    // A report of nothing is not worth sending: it leaves the file unsent.
    if (percent.isNumeric() && std::isfinite(percent.asDouble()) && percent.asDouble() > 0) {
      stored_.achievements[id] = clampedPercent(percent.asDouble());
    } else {
      dropped = true;
    }
  }
  for (const std::string& board : stored["scores"].getMemberNames()) {
    if (stored["scores"][board].isIntegral()) stored_.scores[board] = stored["scores"][board].asInt64();
  }
  if (dropped) writeStored();
  const Json::Value cached = readObject(cachedPath());
  for (const std::string& id : cached.getMemberNames()) {
    const Json::Value& percent = cached[id];
    if (!percent.isNumeric() || !std::isfinite(percent.asDouble())) continue;
    const double kept = clampedPercent(percent.asDouble());
    // The cache file holds just the percent, so completion is worked out again from it.
    cached_[id] = {kept, kept >= 100};
  }
}

void GameCenter::writeStored() const {
  Json::Value root(Json::objectValue);
  // Both sections are created up front, so an empty queue is written as two empty objects.
  root["achievements"] = Json::Value(Json::objectValue);
  root["scores"] = Json::Value(Json::objectValue);
  for (const auto& [id, percent] : stored_.achievements) root["achievements"][id] = percent;
  for (const auto& [board, value] : stored_.scores) root["scores"][board] = Json::Int64(value);
  Platform::SavedFile(storedPath(), "stored achievement reports").write(Platform::compactJson(root));
}

void GameCenter::writeCached() const {
  Json::Value root(Json::objectValue);
  for (const auto& [id, state] : cached_) root[id] = state.percent;
  Platform::SavedFile(cachedPath(), "cached achievements").write(Platform::compactJson(root));
}

// The kind is both the end of the address and the name of the array expected in the reply:
// "achievements" asks /scorer/achievements and reads root["achievements"]. On a failure or a reply
// of another shape, take isn't called and the local values stay as they were.
void GameCenter::loadList(const std::string& kind, std::function<void(const Json::Value& list)> take) {
  const int32_t generation = generation_;
  HttpCall::send(url("/scorer/" + kind), std::nullopt, BlitzServer::timeoutSeconds(),
                 [this, generation, kind, take](int32_t status, const std::string& body) {
                   Json::Value root;
                   std::string error;
                   if (generation != generation_ || status != 200 || !Platform::parseJson(body, root, error) ||
                       !root[kind].isArray()) {
                     return;
                   }
                   take(root[kind]);
                 });
}

void GameCenter::loadAchievements() {
  loadList("achievements", [this](const Json::Value& list) {
    bool changed = false;
    for (const Json::Value& entry : list) {
      if (!entry["id"].isString() || !entry["percent"].isNumeric() || !std::isfinite(entry["percent"].asDouble())) {
        continue;
      }
      const std::string id = entry["id"].asString();
      const double percent = clampedPercent(entry["percent"].asDouble());
      // The local progress takes every entry, news to the cache or not: the preferences it
      // lives in can lag behind the cache (reset, or the progress of another player).
      const bool completed = (entry["completed"].isBool() && entry["completed"].asBool()) || percent >= 100;
      if (registry().merge) registry().merge(id, completed, percent);
      AchievementState& state = cached_[id];
      // The cache only rises: with 40 cached, a server value of 25 changes nothing here, while 60
      // replaces it and causes the file to be written.
      if (percent <= state.percent) continue;
      state = {percent, percent >= 100};
      changed = true;
    }
    if (changed) writeCached();
  });
}

void GameCenter::loadScores() {
  loadList("scores", [this](const Json::Value& list) {
    for (const Json::Value& entry : list) {
      if (!entry["board"].isString() || !entry["value"].isIntegral()) continue;
      int64_t& best = scores_[entry["board"].asString()];
      // The reply may come after a newer score was accepted, so the larger value wins. A board
      // seen for the first time starts at 0.
      best = std::max(best, entry["value"].asInt64());
    }
  });
}

// Returns true only for the report that completes the achievement. With 60 cached, a report of 40
// is ignored, 100 returns true, and a second 100 returns false, so a caller can announce the
// unlocking once.
bool GameCenter::reportAchievement(const std::string& id, double percent) {
  // An id is one word, as the platform's ids are.
  if (!isSignedIn() || id.empty() || id.find_first_of(" \t\r\n") != std::string::npos || !std::isfinite(percent)) {
    return false;
  }
  const auto found = cached_.find(id);
  const double before = found != cached_.end() ? found->second.percent : 0.0;
  const double now = std::max(before, clampedPercent(percent));
  // Callers repeat their reports (a levitation reports every frame once done): only news is kept.
  if (found != cached_.end() && now == before) return false;
  cached_[id] = {now, now >= 100};
  writeCached();
  // The queue is raised separately from the cache, since an entry already delivered is gone from
  // stored_ and has to be created again.
  double& queued = stored_.achievements[id];
  queued = std::max(queued, now);
  writeStored();
  reportStoredAchievements();
  return before < 100 && now >= 100;
}

// Adds to the cached percent, counting an unknown id as 0. The sum is clamped in
// reportAchievement: 95 plus 10 is stored as 100.
bool GameCenter::reportAchievementAddPercent(const std::string& id, double addedPercent) {
  const auto known = getAchievementForIdentifier(id);
  return reportAchievement(id, (known ? known->percent : 0) + addedPercent);
}

void GameCenter::resendAchievementsProgress() {
  if (!isSignedIn()) return;
  // Everything cached is queued again, including what the server has already accepted. A higher
  // value already waiting is kept.
  for (const auto& [id, state] : cached_) {
    double& queued = stored_.achievements[id];
    queued = std::max(queued, state.percent);
  }
  writeStored();
  reportStoredAchievements();
}

void GameCenter::resetAchievements() {
  if (!isSignedIn()) return;
  // The local side is cleared and saved at once, without waiting for the server, whose answer is
  // only traced. Scores are left alone.
  cached_.clear();
  stored_.achievements.clear();
  writeCached();
  writeStored();
  Json::Value body;
  body["reset"] = true;
  HttpCall::send(url("/scorer/achievements"), Platform::compactJson(body), BlitzServer::timeoutSeconds(), [](int32_t status, const std::string&) {
    RoadTrace::line(std::string("scorer reset ") + (status == 200 ? "ok" : "failed"));
  });
}

void GameCenter::reportScore(const std::string& board, int64_t value) {
  if (!isSignedIn() || board.empty()) return;
  auto found = stored_.scores.find(board);
  // One value waits for each board, the highest: with 500 queued, a report of 300 leaves it at
  // 500. The comparison is with the queue and not with scores_, so once 500 is delivered a 300
  // would be queued again.
  if (found == stored_.scores.end() || found->second < value) {
    stored_.scores[board] = value;
    writeStored();
  }
  reportStoredAchievements();
}

// The gate in front of sendNext, which doesn't check the flags itself. It lets one request run at
// a time and none after a failure, until signIn clears halted_.
void GameCenter::reportStoredAchievements() {
  if (!isSignedIn() || sending_ || halted_) return;
  sendNext();
}

void GameCenter::sendNext() {
  Json::Value body;
  std::string kind, key, shown;
  // Scores wait until no achievement is left in the queue. Key and value are copied for the reply,
  // because the entry may change while the request is under way.
  if (!stored_.achievements.empty()) {
    const auto& [id, percent] = *stored_.achievements.begin();
    kind = "achievements";
    key = id;
    shown = "scorer report " + id + " " + shownNumber(percent);
    body["id"] = id;
    body["percent"] = percent;
  } else if (!stored_.scores.empty()) {
    const auto& [board, value] = *stored_.scores.begin();
    kind = "scores";
    key = board;
    shown = "scorer score " + board + " " + std::to_string(value);
    body["board"] = board;
    body["value"] = Json::Int64(value);
  } else {
    return;
  }
  sending_ = true;
  const int32_t generation = generation_;
  HttpCall::send(url("/scorer/" + kind), Platform::compactJson(body), BlitzServer::timeoutSeconds(),
                 [this, generation, kind, key, shown, body](int32_t status, const std::string&) {
                   if (generation != generation_) return;
                   sending_ = false;
                   const bool ok = status == 200;
                   const bool achievement = kind == "achievements";
                   RoadTrace::line(shown + (ok ? (achievement ? " ok" : "") : " failed"));
                   if (!ok) {
                     // The entry stays in the queue and in its file, so the player's next sign-in
                     // tries it again.
                     halted_ = true;
                     return;
                   }
                   // A better report made while this one was under way stays queued.
                   if (achievement && stored_.achievements[key] == body["percent"].asDouble()) {
                     stored_.achievements.erase(key);
                   }
                   if (!achievement) {
                     int64_t& best = scores_[key];
                     best = std::max(best, body["value"].asInt64());
                     if (stored_.scores[key] == body["value"].asInt64()) stored_.scores.erase(key);
                   }
                   writeStored();
                   // Starts the next entry, so one success after another works through the queue
                   // until it is empty.
                   reportStoredAchievements();
                 });
}

int32_t GameCenter::getUnlockedAchievementsCount() const {
  // -1 tells "nobody signed in" apart from a player with nothing unlocked, who gets 0.
  if (!isSignedIn()) return -1;
  return static_cast<int32_t>(
      std::count_if(cached_.begin(), cached_.end(), [](const auto& entry) { return entry.second.completed; }));
}

int32_t GameCenter::countLockedAchievements() const {
  const int32_t all = registry().count ? registry().count() : 0;
  // The -1 for nobody signed in is raised to 0, so all achievements then count as locked: of 30,
  // none unlocked gives 30, and 12 unlocked gives 18.
  return all - std::max(0, getUnlockedAchievementsCount());
}

// Gives a copy, which later reports don't change. An id neither reported nor loaded gives nullopt
// and isn't added to the cache.
std::optional<GameCenter::AchievementState> GameCenter::getAchievementForIdentifier(const std::string& id) const {
  const auto found = cached_.find(id);
  if (found == cached_.end()) return std::nullopt;
  return found->second;
}
