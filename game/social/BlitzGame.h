#pragma once

#include <json/json.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Blitz {

// One side of a match.
struct Player {
  enum State : int32_t { kUnknown = -1, kStarted = 0, kTurnDone = 1, kRewarded = 2, kRefused = 3 };
  using Account = std::map<std::string, std::string>;  // "type" and "id"

  int64_t playerId = -1;
  std::vector<Account> socialAccounts;
  std::string name;
  int32_t blitzState = kUnknown;
  int32_t totalScore = 0;
  int32_t blitzScore = 0;
  int32_t blitzFruits = 0;
  int32_t customData = 4;  // the hat id, 4..10 (4: none)
  int32_t winCount = 0;
  bool bot = false;  // the tutorial's opponent only

  static Player fromJson(const Json::Value& value);
  static Json::Value toJson(const Player& player);
  // The "id" of the first account of that type; empty when none.
  static std::string getSocialAccountId(const Player& player, const std::string& type);
  static bool hasCommonSocialAccount(const std::vector<Account>& a, const std::vector<Account>& b);
  // blitzFruits and bot are not compared.
  bool operator==(const Player& other) const;
};

struct Level {
  std::string name;  // the level's map file
  int32_t challenge = 0;
  bool operator==(const Level& other) const { return name == other.name && challenge == other.challenge; }
};

// One match; me and opponent always in this orientation, whatever order the server sends.
struct Game {
  enum State : int32_t { kUnknown = -1, kStarted = 0, kFinished = 1, kClosed = 2, kRejected = 3 };
  static constexpr int64_t kTutorialId = INT64_MIN;

  int64_t id = -1;
  std::vector<Level> levels;
  int64_t dateStarted = -1;
  int64_t dateLastUpdate = -1;  // the lists' sort key
  int32_t state = kUnknown;
  Player me;
  Player opponent;
  int32_t currentLevelIndex = 0;
  bool flag = false;  // never set by the records; no JSON key carries it

  bool isTutorial() const { return id == kTutorialId; }

  static Game fromJson(const Json::Value& value);
  // The cache form: without dateLastUpdate and currentLevelIndex.
  static Json::Value toJson(const Game& game);
  // The local tutorial match against the bot; its hat is drawn with a generator seeded from the
  // system's random device unless a seed is given.
  static Game createTutorialGame();
  static void setTutorialHatSeed(uint32_t seed);

  static std::string getCurrentLevelName(const Game& game);
  static int32_t getCurrentLevelChallenge(const Game& game);
  // The end-of-match split of coinsForScore(both scores); either pointer may be null. Answers the
  // last amount written.
  static int32_t getRewardCoins(const Game& game, int32_t* myCoins, int32_t* opponentCoins);

  // Identical for the list merge: dateLastUpdate, state and the flag are not compared.
  bool operator==(const Game& other) const;
};

// The text of a state (empty when unknown) and back (-1 for anything else).
std::string playerStateName(int32_t state);
std::string gameStateName(int32_t state);

}  // namespace Blitz

class BlitzDataProvider;

// What the Blitz data provider tells; every operation does nothing unless overridden.
class BlitzDataProviderDelegate {
 public:
  virtual ~BlitzDataProviderDelegate() = default;
  virtual void onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>&) {}
  virtual void onArchivedGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>&) {}
  virtual void onPlayersChanged(BlitzDataProvider*, const std::vector<Blitz::Player>&) {}
  virtual void onInvitationResult(BlitzDataProvider*, const Blitz::Game&, bool /*ok*/) {}
  virtual void onTurnSubmitted(BlitzDataProvider*, const Blitz::Game&, bool /*ok*/) {}
  virtual void onRewardReceived(BlitzDataProvider*, const Blitz::Game&, bool /*ok*/) {}
  // mode: 1 hidden, 2 shown; 0 when refused because another request was in flight.
  virtual void onProfileVisibilityChanged(BlitzDataProvider*, int32_t /*mode*/, bool /*ok*/) {}
};
