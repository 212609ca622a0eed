#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/social/BlitzGame.h"

class Challenge;

// The listeners of the play state: the HUD (counters and mode) and the level controller.
class GameStateDelegate {
 public:
  virtual ~GameStateDelegate() = default;
  virtual void onModeChanged(int32_t) {}
  virtual void onStarsCollectedChanged(int32_t) {}
  virtual void onCloversCollectedChanged(int32_t) {}
  virtual void onFruitsCollectedChanged(int32_t) {}
  virtual void onPowerUpUsed(int32_t) {}
  virtual void onWin() {}
  virtual void onLose() {}
  virtual void onPause() {}
  virtual void onResume() {}
  virtual void onNextLevel() {}
  virtual void onStart(int32_t) {}
  virtual void onLeave(int32_t) {}
  virtual void onRestart(int32_t) {}
  virtual void onRestartRefused(int32_t) {}
};

// The play state of the level being played, kept for the whole process: the mode, what the
// attempt collected and used, why the next start happens, the Blitz match; and the hub that
// forwards the level's events to its listeners.
class GameState : public BlitzDataProviderDelegate {
 public:
  // Why the level is being started.
  enum StartReason : int32_t {
    kNone = -1,
    kRestart = 0,
    kNextLevel = 1,
    kEntered = 2,
    kRecordReplay = 3,
    kHintReplay = 4,
    kSolutionLoop = 5,
    kSolutionLoopWithHint = 6,
  };
  // Power-up types, also the scene's power modes.
  enum PowerUp : int32_t { kCandyRain = 1, kBalloons = 2, kHint = 3, kTeleport = 4, kBomb = 5 };

  static GameState& instance();
  // A fresh state, as at process start (tests).
  void reset();

  void addDelegate(GameStateDelegate* delegate) { delegates.insert(delegate); }
  void removeDelegate(GameStateDelegate* delegate) { delegates.erase(delegate); }

  void setMode(int32_t newMode);
  int32_t getMode() const { return mode; }
  Challenge& getCurrentChallenge() const;

  void resetCounters();
  void addStar();
  void addClover();
  void addFruit();
  void usePowerUp(int32_t type);

  int32_t getStarsCollected() const { return starsCollected; }
  int32_t getCloversCollected() const { return cloversCollected; }
  int32_t getFruitsCollected() const { return fruitsCollected; }
  int32_t getPowerUpsUsed() const { return powerUpsUsed; }
  int32_t getTeleportsUsed() const { return teleportsUsed; }
  int32_t getBombsUsed() const { return bombsUsed; }
  int32_t getBalloonsUsed() const { return balloonsUsed; }
  int32_t getHintsUsed() const { return hintsUsed; }
  int32_t getScore() const { return score; }
  int32_t getResultStars() const { return resultStars; }
  void setScore(int32_t value) { score = value; }
  void setResultStars(int32_t value) { resultStars = value; }

  void win();
  void lose();
  void pause();
  void resume();
  void goToNextLevel();

  void setStartReason(int32_t reason) { pendingStartReason = reason; }
  int32_t getPendingStartReason() const { return pendingStartReason; }
  void notifyStart();
  void leave(int32_t reason);
  void restart(int32_t reason);

  void setBlitzGame(const Blitz::Game& game) { blitzGame = game; }
  const Blitz::Game& getBlitzGame() const { return blitzGame; }
  void clearBlitzGame() { blitzGame = Blitz::Game(); }
  bool isBlitzGame() const { return blitzGame.state != -1; }

  // The share posts offered after a win: stars, medals, hints, bombs and teleports.
  struct BragPost {
    std::string image, title, text;
    int32_t kind;
  };
  std::vector<BragPost> bragPosts() const;
  // Hands the posts to the platform.
  void createBragMessages() const;

 private:
  GameState() = default;

  template <class Call>
  void notify(Call call) {
    for (GameStateDelegate* delegate : delegates) call(delegate);
  }

  int32_t starsCollected = 0;
  int32_t cloversCollected = 0;
  int32_t fruitsCollected = 0;
  int32_t powerUpsUsed = 0;
  int32_t teleportsUsed = 0;
  int32_t bombsUsed = 0;
  int32_t balloonsUsed = 0;
  int32_t hintsUsed = 0;
  int32_t score = 0;
  int32_t resultStars = 0;
  int32_t mode = 0;
  int32_t pendingStartReason = kEntered;
  Blitz::Game blitzGame;
  std::set<GameStateDelegate*> delegates;
};
