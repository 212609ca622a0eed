/*
 * Records what the current attempt collected and used, and forwards the level's events to the
 * registered listeners. The counting methods change their counter before they notify, so a
 * listener is handed the new value. Starts are driven by a pending reason: leaving or restarting
 * stores it, and notifyStart passes it on and clears it. Listeners are plain pointers that are not
 * owned here, so one must deregister before it is destroyed.
 */
#include "game/level/model/GameState.h"

#include "game/level/model/Challenge.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/Preferences.h"

GameState& GameState::instance() {
  static GameState state;
  return state;
}

void GameState::reset() {
  resetCounters();
  // Assigned directly, not through setMode, so no listener hears of it and no preference is
  // written.
  mode = 0;
  pendingStartReason = kEntered;
  blitzGame = Blitz::Game();
  // The listeners are forgotten, not deleted; they must register again to hear further events.
  delegates.clear();
}

void GameState::setMode(int32_t newMode) {
  mode = newMode;
  if (mode == 1 && Preferences::sharedInstance) {
    Preferences::sharedInstance->setBool(true, PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED, false);
  }
  notify([&](GameStateDelegate* d) { d->onModeChanged(mode); });
}

// The result is a shared static object, so changes made through it outlive a switch of mode. Modes
// other than 1 and 2 fall back to the stars challenge.
Challenge& GameState::getCurrentChallenge() const {
  if (mode == 2) return Challenge::levelChallenge;
  if (mode == 1) return Challenge::fruitChallenge;
  return Challenge::starsChallenge;
}

// Mode, pending start reason and Blitz match are left alone, and listeners are not told that the
// counters went back to zero.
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
    // Has no counter of its own, but still counts towards the total and is reported, hence break
    // and not return.
    case kCandyRain: break;
    case kBalloons: ++balloonsUsed; break;
    case kHint: ++hintsUsed; break;
    case kTeleport: ++teleportsUsed; break;
    case kBomb: ++bombsUsed; break;
    // An unknown type leaves the total untouched and notifies nobody.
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
  // A second start with no reason set in between counts as a restart.
  if (pendingStartReason == kNone) pendingStartReason = kRestart;
  // Each listener gets the reason pending when it is called: one may set a new one for the next.
  notify([&](GameStateDelegate* d) { d->onStart(pendingStartReason); });
  // Cleared after the loop, so a reason set by a listener reaches the listeners after it but not
  // the next start.
  pendingStartReason = kNone;
}

void GameState::leave(int32_t reason) {
  notify([&](GameStateDelegate* d) { d->onLeave(reason); });
  // Set after the listeners ran, so it overrides a reason one of them chose.
  pendingStartReason = reason == 3 ? kNextLevel : kEntered;
}

void GameState::restart(int32_t reason) {
  const bool mayGoOn = EnergyHelper::isUnlimited() || EnergyHelper::getCurrent() >= 1;
  if (!mayGoOn) {
    notify([](GameStateDelegate* d) { d->onRestartRefused(0); });
    // The requested replay or loop is dropped: the next start will be a plain restart.
    pendingStartReason = kRestart;
    return;
  }
  notify([&](GameStateDelegate* d) { d->onRestart(reason); });
  // The two numberings differ by two: restart reason 7 becomes kSolutionLoop, which is 5.
  switch (reason) {
    case 5: pendingStartReason = kRecordReplay; break;
    case 6: pendingStartReason = kHintReplay; break;
    case 7: pendingStartReason = kSolutionLoop; break;
    case 8: pendingStartReason = kSolutionLoopWithHint; break;
    default: pendingStartReason = kRestart; break;
  }
}

namespace {

// The text with "%1", "%2" ... replaced by the counts.
std::string fill(std::string text, std::initializer_list<int32_t> counts) {
  int32_t number = 1;
  for (int32_t count : counts) {
    const std::string mark = "%" + std::to_string(number++);
    // Only the first occurrence is replaced and a missing mark is skipped: "%1 of %2" with 5 and
    // 90 gives "5 of 90".
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), std::to_string(count));
  }
  return text;
}

}  // namespace

// Built afresh on each call; the hint, bomb and teleport counts are those since the last
// resetCounters, so ask before resetting.
std::vector<GameState::BragPost> GameState::bragPosts() const {
  return {
      {"/app/krel2/star.png", "That's sweet",
       fill("You've collected %1 of %2 stars.", {ProgressPrefs::getTotalStars(), ProgressPrefs::getMaxStars()}), 1},
      {"/app/krel2/medal.png", "Wise you",
       fill("You've earned %1 of %2 medals.", {ProgressPrefs::getTotalMedals(), ProgressPrefs::getAvailableMedals()}),
       2},
      {"/app/krel2/hint.png", "Firefly", fill("You have recently used %1 hints!", {hintsUsed}), 3},
      {"/app/krel2/bomb.png", "Boom!", fill("You have recently used %1 bombs!", {bombsUsed}), 4},
      {"/app/krel2/teleport.png", "Where are you?", fill("You have recently used %1 teleports!", {teleportsUsed}), 5},
  };
}

void GameState::createBragMessages() const {
  namespace Platform = QvNative::ApplicationFunctionality;
  Platform::beginSocialPosts(0);
  for (const BragPost& post : bragPosts()) {
    Platform::addSocialPost(post.image, post.title, post.text, std::string(), 1, post.kind);
  }
  Platform::endSocialPosts(0);
}
