/*
 * Sends the Blitz requests to the game server and passes the answers to the registered delegates.
 * Requests answered with a single match go through a heap-allocated loader, which classifies the
 * reply, reports to the manager through gameLoaded and then destroys itself. The match list and
 * the profile request post directly and read their answer in place. gameLoaded picks the delegate
 * call by the loader's path, so a path string changed in a sender must be changed there too.
 */
#include "game/social/BlitzGameManager.h"

#include <json/json.h>

#include <memory>
#include <sstream>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzHelper.h"
#include "game/social/BlitzServer.h"
#include "game/social/UuidRequester.h"
#include "platform/JsonText.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace {

// Valid JSON that is an array or a bare value fails as well, so after a true result callers can
// look up members by name.
bool parseObject(const std::string& text, Json::Value& out) {
  std::string errors;
  return Platform::parseJsonLenient(text, out, errors) && out.isObject();
}

// Indents by three spaces and breaks lines, unlike the compact form the other JSON bodies here are
// sent in.
std::string styled(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "   ";
  return Json::writeString(writer, value);
}

// Matches of a list reply, those of unknown state or without an addressable id left out.
std::vector<Blitz::Game> readGames(const Json::Value& list) {
  std::vector<Blitz::Game> games;
  // A list absent from the reply reads as a null value, so it gives no matches rather than an
  // error.
  if (!list.isArray()) return games;
  for (const Json::Value& entry : list) {
    Blitz::Game game = Blitz::Game::fromJson(entry);
    // Entries are judged one by one: a bad one is dropped and the rest of the list is kept.
    if (game.state != Blitz::Game::kUnknown && game.id != -1) games.push_back(game);
  }
  return games;
}

}  // namespace

BlitzOutcome BlitzGameLoader::readGame(int32_t status, const std::string& body, Blitz::Game& game) {
  game = Blitz::Game();
  // A 4xx is the server saying no for good, except a time-out or a "too many requests", which
  // only ask for a later try: dropping those would lose the turn.
  if (status >= 400 && status < 500 && status != 408 && status != 429) return BlitzOutcome::kRefused;
  Json::Value reply;
  // What is left besides a readable 200 may succeed later: a 503, a 408, or a 200 whose body is no
  // JSON object.
  if (status != 200 || !parseObject(body, reply)) return BlitzOutcome::kRetry;
  Blitz::Game read = Blitz::Game::fromJson(reply["game"]);
  // The state is tested before the id, so a match with both an unknown state and id -1 is refused
  // for good, not retried.
  if (read.state == Blitz::Game::kUnknown) return BlitzOutcome::kRefused;
  if (read.id == -1) return BlitzOutcome::kRetry;
  game = read;
  return BlitzOutcome::kAccepted;
}

// The loader must have been created with new and must not be touched by its creator after this
// call, because the reply handler deletes it. Its delegate has to outlive the request.
void BlitzGameLoader::send(const std::function<std::string()>& query, const std::string& body) {
  BlitzServer::post(path, query, body, [this](int32_t status, const std::string& text) {
    // Taking ownership first frees the loader on each way out, including the early return below.
    std::unique_ptr<BlitzGameLoader> done(this);
    if (!delegate && !callback) return;
    Blitz::Game game;
    // Stored in the loader before anyone is told, since gameLoaded reads it from there.
    outcome = readGame(status, text, game);
    const bool ok = outcome == BlitzOutcome::kAccepted;
    // The manager's delegates hear of the result before the callback of this one request does.
    if (delegate) delegate->gameLoaded(this, game, ok);
    if (callback) callback(game, ok);
  });
}

BlitzGameManager* BlitzGameManager::instance() {
  // Built on the first call and kept until the program ends, which is why pending replies can
  // capture the plain pointer.
  static BlitzGameManager manager;
  return &manager;
}

void BlitzGameManager::addDelegate(BlitzGameManagerDelegate* delegate) {
  // The set holds a delegate once however often it is added, so one removal is enough.
  if (delegate) delegates_.insert(delegate);
}

void BlitzGameManager::removeDelegate(BlitzGameManagerDelegate* delegate) { delegates_.erase(delegate); }

void BlitzGameManager::tell(const std::function<void(BlitzGameManagerDelegate*)>& call) {
  // Iterating over a copy lets a delegate add or remove listeners while it is told. One removed
  // during the round is still called in that round.
  const std::set<BlitzGameManagerDelegate*> listening = delegates_;
  for (BlitzGameManagerDelegate* delegate : listening) call(delegate);
}

std::string BlitzGameManager::commonQuery() const {
  Preferences* prefs = Preferences::sharedInstance;
  // Without preferences or a stored locale the language part is still sent, with an empty value.
  QvString* language = prefs ? prefs->getString(PREFS_LOCALE) : nullptr;
  return BlitzServer::joinQuery({BlitzServer::secureIdPart(), "protocol=4", "mac=" + BlitzServer::macDigest(),
                                 "application=" + BlitzServer::applicationId(),
                                 "version=" + QvNative::getAppShortVersion()->toStdString(),
                                 "language=" + (language ? language->toStdString() : std::string()),
                                 BlitzServer::deviceTokenPart()});
}

void BlitzGameManager::requestGamesAndPlayers() {
  if (BlitzServer::storedSecureId().empty()) {
    // Starts over once an id was obtained; the second pass tests the stored id again before it
    // posts.
    UuidRequester::instance()->requestSecureId([this](bool ok) {
      if (ok) requestGamesAndPlayers();
    });
    return;
  }
  // No social network is logged in here: the friends' list is empty.
  Json::Value body(Json::objectValue);
  body["friendsAccounts"] = Json::Value(Json::arrayValue);
  BlitzServer::post("/background", [this] { return commonQuery(); }, Platform::compactJson(body), [this](int32_t status, const std::string& text) {
    Json::Value reply;
    if (status != 200 || !parseObject(text, reply)) {
      // Listeners get empty lists here, so only the false flag tells a failure from a player
      // without matches.
      tell([](BlitzGameManagerDelegate* d) { d->onGamesAndPlayersReceived({}, {}, {}, false); });
      return;
    }
    const std::vector<Blitz::Game> active = readGames(reply["gamesActive"]);
    const std::vector<Blitz::Game> archived = readGames(reply["gamesArchived"]);
    std::vector<Blitz::Player> players;
    if (reply["players"].isArray()) {
      for (const Json::Value& entry : reply["players"]) {
        Blitz::Player player = Blitz::Player::fromJson(entry);
        if (player.blitzState != Blitz::Player::kUnknown) players.push_back(player);
      }
    }
    // Capturing the local lists by reference works because tell makes its calls before it returns.
    tell([&](BlitzGameManagerDelegate* d) { d->onGamesAndPlayersReceived(active, archived, players, true); });
  });
}

void BlitzGameManager::sendGameRequest(const std::string& path, const std::string& extra, const std::string& body,
                                       const BlitzGameLoader::Callback& callback) {
  auto* loader = new BlitzGameLoader(path, this, callback);
  // The extra part is captured by value, since the query may be built after this function and its
  // arguments are gone.
  loader->send([this, extra] { return commonQuery() + "&" + extra; }, body);
}

// The levels are drawn afresh for each invitation and travel in its body as name and challenge
// pairs. Without the maps file the list is empty and the invitation is still sent.
void BlitzGameManager::invite(int64_t opponentPlayerId, const BlitzGameLoader::Callback& callback) {
  Json::Value body(Json::objectValue);
  body["levels"] = Json::Value(Json::arrayValue);
  for (const Blitz::Level& level : BlitzHelper::blitzLevels()) {
    Json::Value entry(Json::objectValue);
    entry["name"] = level.name;
    entry["challenge"] = level.challenge;
    body["levels"].append(entry);
  }
  // No friend of a social network can be named here: the player id it is.
  sendGameRequest("/invitation", "player_id=" + std::to_string(opponentPlayerId), Platform::compactJson(body), callback);
}

std::string BlitzGameManager::turnBody(const Blitz::Game& game) {
  Json::Value turn(Json::objectValue);
  // Both numbers go out as JSON strings: a score of 1200 becomes "1200".
  turn["score"] = std::to_string(game.me.blitzScore);
  turn["fruits"] = std::to_string(game.me.blitzFruits);
  Json::Value body(Json::objectValue);
  body["turndata"] = turn;
  return styled(body);
}

// The flag is inverted on the way: visible = true gives { "hidden": "false" }, with the value as a
// string, not a JSON boolean.
std::string BlitzGameManager::profileBody(bool visible) {
  return std::string("{ \"hidden\": \"") + (visible ? "false" : "true") + "\" }";
}

void BlitzGameManager::submitTurn(const Blitz::Game& game) {
  // No callback is given, so the result arrives only through the delegates' onTurnResult.
  sendGameRequest("/gameturn", "gameid=" + std::to_string(game.id), turnBody(game), nullptr);
}

void BlitzGameManager::requestReward(const Blitz::Game& game) {
  sendGameRequest("/reward", "gameid=" + std::to_string(game.id), "", nullptr);
}

void BlitzGameManager::rejectGame(const Blitz::Game& game) {
  sendGameRequest("/reject", "gameid=" + std::to_string(game.id), "", nullptr);
}

void BlitzGameManager::setProfileVisible(bool visible) {
  // No match is read from this reply, so it needs no loader: the status alone decides, and
  // anything but 200 is a failure.
  BlitzServer::post("/profile", [this] { return commonQuery(); }, profileBody(visible), [this](int32_t status, const std::string&) {
    tell([status](BlitzGameManagerDelegate* d) { d->onProfileResult(status == 200); });
  });
}

// Runs inside the loader's reply handler; the loader and its path are valid only until this
// returns.
void BlitzGameManager::gameLoaded(BlitzGameLoader* loader, const Blitz::Game& game, bool ok) {
  const std::string& path = loader->path;
  const BlitzOutcome outcome = loader->outcome;
  if (path == "/invitation") {
    tell([&](BlitzGameManagerDelegate* d) { d->onInvitationResult(game, ok); });
  } else if (path == "/gameturn") {
    tell([&](BlitzGameManagerDelegate* d) { d->onTurnResult(game, ok, outcome); });
    // Counts each turn reply, failed and refused ones included, so a turn sent twice counts twice.
    // Delegates told above still see the count without this reply.
    if (Preferences* prefs = Preferences::sharedInstance) prefs->addToInt(PREFS_BLITZ_TIMES_PLAYED);
  } else if (path == "/reward") {
    tell([&](BlitzGameManagerDelegate* d) { d->onRewardResult(game, ok, outcome); });
  } else if (path == "/reject") {
    tell([&](BlitzGameManagerDelegate* d) { d->onRejectResult(game, ok, outcome); });
  }
}
