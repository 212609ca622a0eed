#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/social/BlitzGame.h"

// The store of the player's Blitz matches. (A first cut: the cache file the application writes
// when it ends. No Blitz server exists yet: every request is recorded and its delegates hear at
// once that it failed, so nothing waits on a network.)
class BlitzDataProvider {
 public:
  static BlitzDataProvider* instance();

  // A set: a second registration of the same delegate has no effect.
  void addDelegate(BlitzDataProviderDelegate* delegate);
  void removeDelegate(BlitzDataProviderDelegate* delegate);

  void start();
  void sync();
  // Reports a failed sync at once (onSyncFinished with the status).
  void notifyChanged(int32_t status);
  // onInvitationResult with no match, failed.
  void startGame(int64_t opponentPlayerId, int32_t flag);
  // onTurnResult, onRewardResult with the game, failed.
  void finishTurn(const Blitz::Game& game);
  void requestReward(const Blitz::Game& game);
  void rejectGame(const Blitz::Game& game);

  // The running matches: the player's turn, waiting for the opponent, or a reward to collect.
  const std::vector<Blitz::Game>& getActiveGames() const { return activeGames_; }
  // The local tutorial match joins the running ones (in place of one added before, so a map
  // built again while the tutorial is due shows it once); every delegate hears of the change.
  void addTutorialGame();
  void removeTutorialGame();
  // What a sync with the Blitz server brings (the server comes with the Blitz mode; tests and
  // the tutorial's end set them); every delegate hears of the change.
  void setActiveGames(std::vector<Blitz::Game> games);

  // Writes "blitz_cache" in the caches directory: the turns still to send and the invitations
  // still to reject, with its digest in the preferences.
  void saveCache();

 private:
  // Each delegate hears the answer; one that removes itself while hearing is not told twice.
  void tellDelegates(const std::function<void(BlitzDataProviderDelegate*)>& answer);

  void tellActiveGamesChanged();

  std::vector<BlitzDataProviderDelegate*> delegates_;  // not retained
  std::vector<Blitz::Game> activeGames_;
};
