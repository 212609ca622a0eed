/*
 * Turns match records between JSON and Game objects, builds the local tutorial match and splits
 * the coins at the end of a match. Reading is forgiving: the small read helpers replace a missing
 * or mistyped member with a default, so fromJson yields a usable Game from any value.
 * Game::fromJson also sorts the two players into me and opponent, and toJson writes me as player1
 * with myId so that reading back keeps that order. Default levels, the active hat and the coin
 * formula come from BlitzHelper. The one piece of shared state is the seed for the bot's hat.
 */
#include "game/social/BlitzGame.h"

#include <climits>
#include <cstdio>
#include <fstream>

#include "game/social/BlitzHelper.h"
#include "platform/JsonText.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"

namespace Blitz {

namespace {

// The position in each table is the value of the matching State enum, so order matters and a new
// state has to be added in both places.
const char* const kPlayerStates[] = {"STARTED", "TURN_DONE", "REWARDED", "REFUSED"};
const char* const kGameStates[] = {"STARTED", "FINISHED", "CLOSED", "REJECTED"};
// The bot's name: entry 310 of the strings table (resource 376).
constexpr int32_t kBotName = (376 << 16) | 310;

// Integers as the JSON reader keeps them signed: negative, or at most 2^31 - 1.
bool isSignedInteger(const Json::Value& value) {
  if (value.type() == Json::intValue) return value.asLargestInt() <= INT32_MAX;
  if (value.type() == Json::uintValue) return value.asLargestUInt() <= INT32_MAX;
  return false;
}

// The isObject test comes first because jsoncpp refuses a key lookup on values such as strings or
// arrays. Large negative ids pass, so kTutorialId survives a round trip; a positive id or date
// above 2147483647 reads as -1.
int64_t readId(const Json::Value& object, const char* key) {
  const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
  return isSignedInteger(value) ? value.asInt64() : -1;
}

int32_t readCount(const Json::Value& object, const char* key) {
  const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
  // Below the 32-bit range reads as missing.
  return isSignedInteger(value) && value.asLargestInt() >= INT32_MIN ? static_cast<int32_t>(value.asLargestInt()) : 0;
}

std::string readText(const Json::Value& object, const char* key) {
  const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
  return value.isString() ? value.asString() : std::string();
}

template <std::size_t N>
int32_t readState(const Json::Value& object, const char* key, const char* const (&names)[N]) {
  const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
  // -1 equals kUnknown in both State enums. The empty text written for an unknown state ends up
  // here as -1 again.
  if (!value.isString()) return -1;
  for (std::size_t i = 0; i < N; ++i) {
    if (value.asString() == names[i]) return static_cast<int32_t>(i);
  }
  return -1;
}

// An account member: a string as it is, a boolean as its word, anything else empty.
std::string accountMember(const Json::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isBool()) return value.asBool() ? "true" : "false";
  return std::string();
}

Player::Account readAccount(const Json::Value& value) {
  const bool object = value.isObject();
  return {{"type", object ? accountMember(value["type"]) : ""}, {"id", object ? accountMember(value["id"]) : ""}};
}

// Takes the digits before the first colon: "7:" gives 7, while "12:" is out of range and gives 4.
// The limit of three digits keeps std::stoi from overflowing.
int32_t readHat(const Json::Value& object) {
  const std::string text = readText(object, "customData");
  const std::string digits = text.substr(0, text.find(':'));
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return 4;
  const int hat = std::stoi(digits);
  return hat >= 4 && hat <= 10 ? hat : 4;
}

std::vector<Level> readLevels(const Json::Value& gameData) {
  // gameData is JSON packed in a string. No string, "bots" or unparsable text gives the default
  // levels, but a document that parses without a "levels" array gives an empty list.
  if (!gameData.isString() || gameData.asString() == "bots") return BlitzHelper::blitzLevels();
  Json::Value document;
  std::string errors;
  if (!Platform::parseJsonLenient(gameData.asString(), document, errors)) return BlitzHelper::blitzLevels();
  std::vector<Level> levels;
  const Json::Value& list = document.isObject() ? document["levels"] : Json::Value::nullSingleton();
  if (!list.isArray()) return levels;
  for (const Json::Value& entry : list) levels.push_back({readText(entry, "name"), readCount(entry, "challenge")});
  return levels;
}

// The bot's hat: a minimal-standard generator, one seed per process.
uint32_t& hatSeed() {
  // 0 means not seeded yet. The generator cannot reach 0 from a nonzero state, so the mark stays
  // unambiguous.
  static uint32_t seed = 0;
  return seed;
}

uint32_t systemSeed() {
  uint32_t value = 0;
  std::ifstream device("/dev/urandom", std::ios::binary);
  device.read(reinterpret_cast<char*>(&value), sizeof value);
  value %= 2147483647u;
  // 0 would lock the generator at 0, so it becomes 1; the same happens when the device cannot be
  // read and value keeps its initial 0.
  return value == 0 ? 1 : value;
}

int32_t drawBotHat() {
  uint32_t& state = hatSeed();
  if (state == 0) state = systemSeed();
  // The product needs 64 bits: the state can be close to 2^31 before it is multiplied. From seed 1
  // the state becomes 48271, and 48271 % 6 = 1 gives hat 6; the range is 5..10, so the bot never
  // wears hat 4.
  state = static_cast<uint32_t>((static_cast<uint64_t>(state) * 48271u) % 2147483647u);
  return 5 + static_cast<int32_t>(state % 6);
}

}  // namespace

std::string playerStateName(int32_t state) { return state >= 0 && state < 4 ? kPlayerStates[state] : ""; }

std::string gameStateName(int32_t state) { return state >= 0 && state < 4 ? kGameStates[state] : ""; }

Player Player::fromJson(const Json::Value& value) {
  Player player;
  player.playerId = readId(value, "playerId");
  player.name = readText(value, "name");
  player.totalScore = readCount(value, "totalScore");
  player.blitzScore = readCount(value, "blitzScore");
  player.blitzFruits = readCount(value, "blitzFruits");
  player.blitzState = readState(value, "blitzState", kPlayerStates);
  player.customData = readHat(value);
  player.winCount = readCount(value, "winCount");
  const Json::Value& accounts = value.isObject() ? value["socialAccounts"] : Json::Value::nullSingleton();
  if (accounts.isArray()) {
    for (const Json::Value& account : accounts) player.socialAccounts.push_back(readAccount(account));
  }
  return player;
}

Json::Value Player::toJson(const Player& player) {
  Json::Value value(Json::objectValue);
  value["playerId"] = Json::Int64(player.playerId);
  value["name"] = player.name;
  value["totalScore"] = player.totalScore;
  value["blitzScore"] = player.blitzScore;
  value["blitzFruits"] = player.blitzFruits;
  value["blitzState"] = playerStateName(player.blitzState);
  // The colon is the separator readHat looks for, so the hat reads back unchanged.
  value["customData"] = std::to_string(player.customData) + ":";
  value["winCount"] = player.winCount;
  value["socialAccounts"] = Json::Value(Json::arrayValue);
  for (const Account& account : player.socialAccounts) {
    Json::Value entry(Json::objectValue);
    for (const auto& [key, text] : account) entry[key] = text;
    value["socialAccounts"].append(entry);
  }
  return value;
}

std::string Player::getSocialAccountId(const Player& player, const std::string& type) {
  for (const Account& account : player.socialAccounts) {
    auto found = account.find("type");
    // The first account of the type decides, even when its id is missing.
    if (found != account.end() && found->second == type) {
      auto id = account.find("id");
      return id == account.end() ? std::string() : id->second;
    }
  }
  return std::string();
}

bool Player::hasCommonSocialAccount(const std::vector<Account>& a, const std::vector<Account>& b) {
  for (const Account& x : a) {
    if (!x.count("type") || !x.count("id")) continue;
    for (const Account& y : b) {
      if (y.count("type") && y.count("id") && x.at("type") == y.at("type") && x.at("id") == y.at("id")) return true;
    }
  }
  return false;
}

bool Player::operator==(const Player& other) const {
  return playerId == other.playerId && socialAccounts == other.socialAccounts && name == other.name &&
         blitzState == other.blitzState && totalScore == other.totalScore && blitzScore == other.blitzScore &&
         customData == other.customData && winCount == other.winCount;
}

Game Game::fromJson(const Json::Value& value) {
  Game game;
  game.id = readId(value, "id");
  game.dateStarted = readId(value, "dateStarted");
  game.dateLastUpdate = readId(value, "dateLastUpdate");
  game.state = readState(value, "state", kGameStates);
  const Json::Value& object = value.isObject() ? value : Json::Value::nullSingleton();
  Player first = Player::fromJson(object.isObject() ? object["player1"] : Json::Value());
  Player second = Player::fromJson(object.isObject() ? object["player2"] : Json::Value());
  // Added before the players are assigned below, as they are copied there and a later addition to
  // second would be lost.
  if (object.isObject() && object.isMember("player2SocialAccount") && !object["player2SocialAccount"].isNull()) {
    second.socialAccounts.push_back(readAccount(object["player2SocialAccount"]));
  }
  const int64_t myId = readId(value, "myId");
  // myId decides first. If it matches neither player, the side whose state is unknown is taken as
  // me, provided the other side's is known. With myId 7, player1 3 and player2 7, me is player2.
  // If nothing decides, both sides keep their defaults.
  const bool firstUnknown = first.blitzState == Player::kUnknown, secondUnknown = second.blitzState == Player::kUnknown;
  if (myId == first.playerId || (myId != second.playerId && firstUnknown && !secondUnknown)) {
    game.me = first;
    game.opponent = second;
  } else if (myId == second.playerId || (secondUnknown && !firstUnknown)) {
    game.me = second;
    game.opponent = first;
  }
  game.currentLevelIndex = readCount(value, "currentLevelIndex");
  game.levels = readLevels(object.isObject() ? object["gameData"] : Json::Value());
  return game;
}

Json::Value Game::toJson(const Game& game) {
  Json::Value value(Json::objectValue);
  value["id"] = Json::Int64(game.id);
  value["dateStarted"] = Json::Int64(game.dateStarted);
  value["myId"] = Json::Int64(game.me.playerId);
  value["state"] = gameStateName(game.state);
  value["player1"] = Player::toJson(game.me);
  value["player2"] = Player::toJson(game.opponent);
  Json::Value data(Json::objectValue);
  data["levels"] = Json::Value(Json::arrayValue);
  for (const Level& level : game.levels) {
    Json::Value entry(Json::objectValue);
    entry["name"] = level.name;
    entry["challenge"] = level.challenge;
    data["levels"].append(entry);
  }
  // Stored as a string, not a nested object, because readLevels expects that form.
  value["gameData"] = Platform::compactJson(data);
  return value;
}

// Multiples of 2147483647, 0 included, become 1, so a given seed is never mistaken for the
// unseeded state.
void Game::setTutorialHatSeed(uint32_t seed) { hatSeed() = seed % 2147483647u == 0 ? 1 : seed % 2147483647u; }

Game Game::createTutorialGame() {
  Game game;
  game.id = kTutorialId;
  game.levels = BlitzHelper::blitzTutorialMaps();
  game.dateStarted = static_cast<int64_t>(currentTimeSeconds());
  game.state = kStarted;
  game.me.blitzState = Player::kStarted;
  game.me.customData = BlitzHelper::economy().activeHatId ? BlitzHelper::economy().activeHatId() : 4;
  // The bot's turn counts as done from the start, so only the local player has anything left to
  // play.
  game.opponent.blitzState = Player::kTurnDone;
  game.opponent.bot = true;
  QvString* name = getResourceString(kBotName);
  game.opponent.name = name ? name->toStdString() : std::string();
  game.opponent.customData = drawBotHat();
  return game;
}

std::string Game::getCurrentLevelName(const Game& game) {
  const auto index = static_cast<std::size_t>(game.currentLevelIndex);
  // A negative index turns into a huge unsigned one, and an index past the last level is caught by
  // the size test; both give the empty name.
  return game.currentLevelIndex >= 0 && index < game.levels.size() ? game.levels[index].name : std::string();
}

int32_t Game::getCurrentLevelChallenge(const Game& game) {
  const auto index = static_cast<std::size_t>(game.currentLevelIndex);
  return game.currentLevelIndex >= 0 && index < game.levels.size() ? game.levels[index].challenge : 0;
}

int32_t Game::getRewardCoins(const Game& game, int32_t* myCoins, int32_t* opponentCoins) {
  const auto& coinsForScore = BlitzHelper::economy().coinsForScore;
  const int32_t total = coinsForScore ? coinsForScore(game.me.blitzScore + game.opponent.blitzScore) : 0;
  int32_t mine, theirs;
  // Whoever refused gets nothing and the other side gets the whole total; if both refused, this
  // first test gives it to the opponent.
  if (game.me.blitzState == Player::kRefused) {
    mine = 0;
    theirs = total;
  } else if (game.opponent.blitzState == Player::kRefused) {
    mine = total;
    theirs = 0;
  } else {
    // Fractions are cut off. A total of 100 with scores 30 and 20 gives 60 and 10, and a tie gives
    // both sides 60, so the shares need not add up to the total.
    const auto share = [total](float part) { return static_cast<int32_t>(static_cast<float>(total) * part); };
    mine = game.me.blitzScore >= game.opponent.blitzScore ? share(0.6f) : share(0.1f);
    theirs = game.opponent.blitzScore >= game.me.blitzScore ? share(0.6f) : share(0.1f);
  }
  if (myCoins) *myCoins = mine;
  if (opponentCoins) *opponentCoins = theirs;
  return opponentCoins ? theirs : mine;
}

bool Game::operator==(const Game& other) const {
  return id == other.id && levels == other.levels && dateStarted == other.dateStarted &&
         currentLevelIndex == other.currentLevelIndex && me == other.me && opponent == other.opponent;
}

}  // namespace Blitz
