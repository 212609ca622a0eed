#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Blitz {

// One Blitz match as the level sees it. (A first cut: the identifiers, state, levels and the
// turn's scores; the players and their states come with the Blitz mode.)
struct Game {
  struct Level {
    std::string name;
    std::string challenge;
  };

  // The match's state; the players' turn states.
  enum State : int32_t { kStarted = 0, kFinished = 1 };
  enum PlayerState : int32_t { kPlayerStarted = 0, kTurnDone = 1 };

  int64_t identifier = -1;
  int32_t state = -1;
  std::vector<Level> levels;
  int32_t currentLevel = 0;
  int32_t score = 0;
  int32_t fruits = 0;
  int32_t opponentScore = 0;
  int32_t opponentFruits = 0;
  int32_t stars = 0;
  // The two players' turn states (this player first): 1 once a player's turn is done.
  int32_t playerStates[2] = {-1, -1};
  // The opponent player's identifier, to ask for another match against them.
  int64_t opponentId = 0;
  // The tutorial match carries the smallest identifier.
  bool isTutorial() const { return identifier == INT64_MIN; }
  // Finished by both players, this player's reward still to collect.
  bool isRewardPending() const { return state == kFinished && playerStates[0] == kTurnDone; }

  std::string getCurrentLevelName() const;
  std::string getCurrentLevelChallenge() const;
};

}  // namespace Blitz

class BlitzDataProvider;

// Answers of the Blitz data provider; every handler does nothing unless overridden.
class BlitzDataProviderDelegate {
 public:
  virtual ~BlitzDataProviderDelegate() = default;
  virtual void onInvitationResult(const Blitz::Game&, bool) {}
  virtual void onTurnResult(const Blitz::Game&, bool) {}
  virtual void onRewardResult(const Blitz::Game&, bool) {}
  virtual void onSyncFinished(BlitzDataProvider*, bool /*ok*/, int32_t /*status*/) {}
  virtual void onActiveGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& /*games*/) {}
};
