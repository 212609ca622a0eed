#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/social/BlitzGame.h"
#include "game/social/BlitzGameManager.h"

// The single owner of the player's Blitz state on the device: the match and player lists, the
// turns and rejections still to reach the server (kept in "blitz_cache" across launches), and the
// rewards asked and paid. All traffic goes through BlitzGameManager, whose listener it is.
class BlitzDataProvider : public BlitzGameManagerDelegate {
 public:
  static constexpr double kSyncInterval = 120.0;

  // Made on first use, with the cache read.
  static BlitzDataProvider* instance();
  // Tests: the next instance() starts again from the saved cache.
  static void resetInstance();

  // A set: a second registration of the same delegate has no effect.
  void addDelegate(BlitzDataProviderDelegate* delegate);
  void removeDelegate(BlitzDataProviderDelegate* delegate);

  // A sync now, then one every 120 s of the engine clock (update runs them).
  void start();
  void update();
  void getGameManager() { update(); }

  const std::vector<Blitz::Game>& getActiveGames() const { return activeGames_; }
  const std::vector<Blitz::Game>& getArchivedGames() const { return archivedGames_; }
  const std::vector<Blitz::Player>& getPlayers() const { return players_; }
  const std::vector<Blitz::Game>& getTurnsToSend() const { return toFinishGames_; }
  const std::vector<Blitz::Game>& getRejectionsToSend() const { return toRejectGames_; }

  void startGame(int64_t opponentPlayerId, bool rematch);
  // Queues the played turn (saved at once) and syncs; the tutorial match is ignored.
  void finishTurn(const Blitz::Game& game);
  // Writes the ask to the ledger (committed) before it goes out; the reply pays once.
  void requestReward(const Blitz::Game& game);
  void rejectGame(const Blitz::Game& game);
  // mode 1 hides the Blitz profile, 2 shows it.
  void setProfileVisibility(int32_t mode);
  void notifyChanged(int32_t mode) { setProfileVisibility(mode); }

  bool hasTutorialGame() const;
  // The local tutorial match joins the running ones (in place of one added before); every
  // delegate hears of the change.
  void addTutorialGame();
  void removeTutorialGame();
  // Pays a finished match's coins to this player once per match id (the tutorial's too): coins,
  // the win when this player scored higher, and the ledger's "paid" in one committed save.
  void payReward(int64_t ledgerId, const Blitz::Game& game);
  bool isRewardPaid(int64_t matchId) const;
  bool isGameCreatedHere(int64_t matchId) const;
  // A match this device started (its invitation's reply).
  void noteCreatedHere(int64_t matchId) { createdGameIds_.push_back(matchId); }

  // Sends the next pending item, or asks for the lists.
  void sync();
  // Writes "blitz_cache" whole, its digest inside (one atomic write); false when it failed.
  bool saveCache();

  // Tests and the screens still to come: the running matches as a sync would set them.
  void setActiveGames(std::vector<Blitz::Game> games);

  // The game manager's answers.
  void onGamesAndPlayersReceived(const std::vector<Blitz::Game>& active, const std::vector<Blitz::Game>& archived,
                                 const std::vector<Blitz::Player>& players, bool ok) override;
  void onInvitationResult(const Blitz::Game& game, bool ok) override;
  void onTurnResult(const Blitz::Game& game, bool ok, BlitzOutcome outcome) override;
  void onRewardResult(const Blitz::Game& game, bool ok, BlitzOutcome outcome) override;
  void onRejectResult(const Blitz::Game& game, bool ok, BlitzOutcome outcome) override;
  void onProfileResult(bool ok) override;

  BlitzDataProvider();

 private:
  void loadCache();
  // Saves and traces the queues after each change.
  void queuesChanged();
  // Takes the item sent off its queue (the one sent, whatever id the reply names); one the server
  // refused for good is traced as dropped.
  void removeSent(std::vector<Blitz::Game>& queue, const char* path, BlitzOutcome outcome);
  // Matches the server lists as rewarded for this player, asked and not yet paid: paid now.
  void payRewardsCollectedElsewhere(const std::vector<Blitz::Game>& games);
  // A reward asked before the program stopped whose ask never reached the server (the match still
  // waits for it): asked again, so that it is paid without the player asking twice.
  void askInterruptedReward(const std::vector<Blitz::Game>& games);
  void tellDelegates(const std::function<void(BlitzDataProviderDelegate*)>& answer);
  void tellActiveGamesChanged();
  void tellArchivedGamesChanged();

  std::vector<BlitzDataProviderDelegate*> delegates_;  // not retained
  std::vector<Blitz::Game> serverActive_;
  std::vector<Blitz::Game> serverArchived_;
  std::vector<Blitz::Game> activeGames_;
  std::vector<Blitz::Game> archivedGames_;
  std::vector<Blitz::Player> players_;
  bool busy_ = false;
  int32_t requestedProfileMode_ = 0;
  std::vector<Blitz::Game> toFinishGames_;
  std::vector<Blitz::Game> toRejectGames_;
  std::vector<int64_t> createdGameIds_;
  int64_t sentId_ = -1;         // the turn, rejection or reward in flight
  bool listsDue_ = false;       // a failure worth retrying: the lists go first at the next sync
  bool periodic_ = false;
  double lastSync_ = 0;
};
