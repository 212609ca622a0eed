#include "game/level/model/GameState.h"

#include "game/level/model/Challenge.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/Preferences.h"

GameState& GameState::instance() {
  static GameState state;
  return state;
}

void GameState::reset() {
  resetCounters();
  mode = 0;
  pendingStartReason = kEntered;
  blitzGame = Blitz::Game();
  delegates.clear();
}

void GameState::setMode(int32_t newMode) {
  mode = newMode;
  if (mode == 1 && Preferences::sharedInstance) {
    Preferences::sharedInstance->setBool(true, PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED, false);
  }
  notify([&](GameStateDelegate* d) { d->onModeChanged(mode); });
}

Challenge& GameState::getCurrentChallenge() const {
  if (mode == 2) return Challenge::levelChallenge;
  if (mode == 1) return Challenge::fruitChallenge;
  return Challenge::starsChallenge;
}

void GameState::resetCounters() {
  starsCollected = cloversCollected = fruitsCollected = 0;
  powerUpsUsed = teleportsUsed = bombsUsed = balloonsUsed = hintsUsed = 0;
  score = resultStars = 0;
}

void GameState::addStar() {
  ++starsCollected;
  notify([&](GameStateDelegate* d) { d->onStarsCollectedChanged(starsCollected); });
}

void GameState::addClover() {
  ++cloversCollected;
  notify([&](GameStateDelegate* d) { d->onCloversCollectedChanged(cloversCollected); });
}

void GameState::addFruit() {
  ++fruitsCollected;
  notify([&](GameStateDelegate* d) { d->onFruitsCollectedChanged(fruitsCollected); });
}

void GameState::usePowerUp(int32_t type) {
  switch (type) {
    case kCandyRain: break;
    case kBalloons: ++balloonsUsed; break;
    case kHint: ++hintsUsed; break;
    case kTeleport: ++teleportsUsed; break;
    case kBomb: ++bombsUsed; break;
    default: return;
  }
  ++powerUpsUsed;
  notify([&](GameStateDelegate* d) { d->onPowerUpUsed(type); });
}

void GameState::win() { notify([](GameStateDelegate* d) { d->onWin(); }); }
void GameState::lose() { notify([](GameStateDelegate* d) { d->onLose(); }); }
void GameState::pause() { notify([](GameStateDelegate* d) { d->onPause(); }); }
void GameState::resume() { notify([](GameStateDelegate* d) { d->onResume(); }); }
void GameState::goToNextLevel() { notify([](GameStateDelegate* d) { d->onNextLevel(); }); }

void GameState::notifyStart() {
  if (pendingStartReason == kNone) pendingStartReason = kRestart;
  // Each listener gets the reason pending when it is called: one may set a new one for the next.
  notify([&](GameStateDelegate* d) { d->onStart(pendingStartReason); });
  pendingStartReason = kNone;
}

void GameState::leave(int32_t reason) {
  notify([&](GameStateDelegate* d) { d->onLeave(reason); });
  pendingStartReason = reason == 3 ? kNextLevel : kEntered;
}

void GameState::restart(int32_t reason) {
  const bool mayGoOn = EnergyHelper::isUnlimited() || EnergyHelper::getCurrent() >= 1;
  if (!mayGoOn) {
    notify([](GameStateDelegate* d) { d->onRestartRefused(0); });
    pendingStartReason = kRestart;
    return;
  }
  notify([&](GameStateDelegate* d) { d->onRestart(reason); });
  switch (reason) {
    case 5: pendingStartReason = kRecordReplay; break;
    case 6: pendingStartReason = kHintReplay; break;
    case 7: pendingStartReason = kSolutionLoop; break;
    case 8: pendingStartReason = kSolutionLoopWithHint; break;
    default: pendingStartReason = kRestart; break;
  }
}
