/*
 * Runs a level screen from building its view tree to leaving for another screen, with GameState as
 * the hub. Button, HUD and screen events mostly become GameState calls such as pause, restart or
 * leave, and the on... callbacks carry out the result. A start loads a map, whose parsed XML comes
 * back in xmlLoaderFinished and fills the scene. Work that can't run inside a callback is left in
 * flags such as startPending and menuPending, which update picks up on a later frame. The
 * modalShown flag is shared by the show and hide methods and stops the scene and HUD from
 * stepping.
 */
#include "game/menus/GameController.h"
#include "game/ads/Edition.h"
#include "game/menus/daily/DailySpinFtpController.h"
#include "game/progress/DailySpinFtpConfig.h"

#include "game/level/model/Challenge.h"
#include "game/level/model/MapLoader.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/menus/CompassLoadingController.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuSounds.h"
#include "game/ads/MainAdSystem.h"
#include "game/menus/ScreenFades.h"
#include "game/play/GameControllerResources.h"
#include "game/play/MusicFader.h"
#include "game/play/ResultScreenFtp.h"
#include "game/play/ResultScreenPaid.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/SocialSeams.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/SocialProgressProvider.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

// Gives null when the root view is missing or of another type. Callers check for this, and those
// that need a play mode then fall back to 1.
Krel2RootController* root() { return dynamic_cast<Krel2RootController*>(View::rootView()); }

// The "chType" screen parameter; missing parameters or key start mode 0.
int32_t modeOf(QvDictionary* params) {
  // A value stored under the key that is not a QvNumber also gives null here, and so mode 0.
  auto* number = params ? dynamic_cast<QvNumber*>(params->objectForKey(U"chType"_qs)) : nullptr;
  return number ? number->intValue() : 0;
}

void traceLine(const std::string& text) { RoadTrace::line(text); }

// Pack and level are counted from 0 but shown from 1, so pack 0, level 4 reads "1-5".
std::string levelName() {
  return std::to_string(ProgressPrefs::getCurrentPack() + 1) + "-" + std::to_string(ProgressPrefs::getCurrentLevel() + 1);
}

}  // namespace

GameController* GameController::create() { return new GameController(); }

void GameController::addLevelResources() {
  Krel2RootController* rootController = ::root();
  GameControllerResources::addLevelResources(rootController ? rootController->getPlayMode() : 1);
}

// The mode is set before createGameView, so the HUD and screens are built with GameState already
// in the right mode. Both delegate registrations made here are undone in dealloc.
View* GameController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  setTransition(ScreenFades::createWhiteFade(this, ScreenFades::kLevelScreen));
  touchFlags |= kSecondaryTouches;
  // The scene's own lines (the hint replay's cuts and waits) join the road's trace.
  LevelWorld::setTraceSink([](const std::string& line) { RoadTrace::line(line); });
  GameState& state = GameState::instance();
  state.addDelegate(this);
  BlitzDataProvider::instance()->addDelegate(this);
  // In a Blitz match the challenge of the match's current level decides the mode, and the screen
  // parameter is not read.
  state.setMode(state.isBlitzGame() ? Blitz::Game::getCurrentLevelChallenge(state.getBlitzGame()) : modeOf(screenParams));
  mapLoader = qvRetain(QvMapLoader::create(U"krel2"_qs, this));
  createGameView();
  // While the intro flag is up the game music stays silent here. Without preferences there is no
  // flag to read, so the music starts.
  if (!prefs() || !prefs()->getBool(PREFS_PLAY_INTRO)) startGameMusic();
  if (prefs()) prefs()->setInt(0, PREFS_LOSE_SEQUENCE_COUNTER, false);
  if (state.isBlitzGame()) startBlitzLevelsWon();
  return this;
}

// Registrations and delegate pointers to this object go first, so that nothing calls back into a
// half-released controller. The base class comes last, after the extra references held here are
// given back.
void GameController::dealloc() {
  GameState::instance().removeDelegate(this);
  BlitzDataProvider::instance()->removeDelegate(this);
  // An ad still up must not hand its continuation to a controller that is gone.
  if (awaitingAd && ExtInterstitial::AdSystem::mainAdLogic()) ExtInterstitial::AdSystem::mainAdLogic()->setGameAdDelegate(nullptr);
  // Balances the qvRetain in createGameView; the view tree's own reference is separate.
  qvClear(hud);
  // The level picker may keep the loader: it must not report to this screen any more.
  if (mapLoader) mapLoader->delegate = nullptr;
  qvClear(mapLoader);
  qvClear(characterPreview);
  LevelScreen::dealloc();
}

void GameController::startGameMusic() {
  // The stored value is an offset from the first track: 0 plays 358 and 2 plays 360. Without
  // preferences the first track plays.
  const int32_t track = prefs() ? prefs()->getInt(PREFS_GAME_MUSIC) : 0;
  MenuSounds::play(kGameMusic + track);
}

// The scene has to exist before the HUD, which is built on it. The pause screen, result screen and
// debug menu are created once and then only shown and hidden, so they start out hidden or
// disabled.
void GameController::createGameView() {
  scene = GameScene::create();
  scene->delegate = this;
  addChild(scene);

  // Swallows every touch while enabled.
  blackout = IgnoringRectangleElement::create();
  blackout->setName(U"blackout"_qs);
  blackout->ownColor = RGBAColor{0, 0, 0, 0.33f};
  blackout->setSize(width, height);
  blackout->touchFlags |= kTouchable | kOwnTouchNeedsHit | kSecondaryTouches | kHitEverywhere;
  // Must start disabled, since an enabled blackout would take every touch meant for the scene.
  blackout->setEnabled(false);
  addChild(blackout);

  hud = qvRetain(GameHud::create()->initWith(this, scene));
  addChild(hud);

  pauseScreen = PauseScreen::create()->initWith(this, this, [](int32_t) { return true; });
  // The column settles at its place without a banner (or opens with one the player left open).
  pauseScreen->showPromoBanner();
  addChild(pauseScreen);
  pauseScreen->hide(true);

  // Both editions' screens are held as a plain ResultScreen, so the code that shows or hides it
  // needs no edition check.
  if (isPaidBuild()) {
    resultScreen = ResultScreenPaid::create()->initWith(this);
  } else {
    resultScreen = ResultScreenFtp::create()->initWith(this);
  }
  addChild(resultScreen);
  resultScreen->setEnabled(false);

  debugMenu = DebugMenu::create(this);
  debugMenu->setEnabled(false);
  addChild(debugMenu);

  popupLayer = BaseElement::create();
  popupLayer->setSize(width, height);
  addChild(popupLayer);

  musicFader = MusicFader::create(kGameMusic);
  addChild(musicFader);
}

// ---- Activation and loading ------------------------------------------------------------

void GameController::onActivated() {
  LevelScreen::onActivated();
  // Clears what an earlier exit left behind: with leaving still set, leaveTo would refuse every
  // later request.
  leaving = false;
  releaseOnDeactivation = false;
  // When the intro opens, the start is not announced here; the end of the intro starts the level.
  if (!openIntroIfDue()) GameState::instance().notifyStart();
}

void GameController::onDeactivated() {
  LevelScreen::onDeactivated();
  if (!releaseOnDeactivation) return;
  // The flag is cleared before the call because the root drops this screen there, and no member
  // may be touched afterwards.
  releaseOnDeactivation = false;
  if (Krel2RootController* rootController = ::root()) rootController->releaseLevelScreen();
}

// The parameter hides the root() helper, which is why the body writes ::root(). On failure the
// scene is left untouched and only the way back to the menu is prepared.
void GameController::xmlLoaderFinished(XMLNode* root, QvString* url, bool success) {
  if (!root || !success) {
    const std::string name = url ? url->toStdString() : std::string("level ") + levelName();
    traceLine("level map failed " + name + ": back to the menu");
    // The root refuses a switch while the one that brought the level runs: the next frame asks.
    menuPending = true;
    return;
  }
  scene->setEnabled(true);
  debugMenu->setLabel(url);
  traceLine("map loaded " + (url ? url->toStdString() : std::string()));
  MasterGameDesign::instance().loadThrough(*mapLoader);
  Krel2RootController* rootController = ::root();
  // Play mode, pack and level are handed over before loadLevel, so the scene has them while it
  // builds the level.
  scene->playMode = rootController ? rootController->getPlayMode() : 1;
  scene->currentPack = ProgressPrefs::getCurrentPack();
  scene->currentLevel = ProgressPrefs::getCurrentLevel();
  scene->loadLevel(root);
  // The level's stored solution is named after the map: the scene's recorder needs its host.
  if (LwRecorder* recorder = scene->getRecorder()) {
    recorder->host = this;
    recorder->loadReplay();
  }
  // Asked after the recorder has loaded its replay, because the hint is offered only when the
  // level has a replay to show.
  if (hud->powerList) hud->powerList->setHintAvailable(scene->isReplayAvailable());
}

// ---- The frame --------------------------------------------------------------------------

void GameController::update(float dt) {
  // Waits until no transition runs, then asks for the menu once: the flag is cleared before the
  // request.
  if (menuPending && !(::root() && ::root()->isTransitionInProgress())) {
    menuPending = false;
    leaveTo(kMenuScreen, false);
  }
  // An accepted restart waits while a child view such as the store is open, and starts on the
  // first frame without one.
  if (startPending && !activeChildView) restartNow();
  // Recomputed each frame before the base update, so a modal shown or hidden since the last frame
  // takes effect in this one.
  scene->updateable = !modalShown;
  hud->updateable = !modalShown;
  LevelScreen::update(dt);
  runFrameRequests();
}

void GameController::restartNow() {
  // Cleared before the start is announced, so a restart accepted during the start is kept for the
  // next frame.
  startPending = false;
  GameState::instance().notifyStart();
}

// Back acts on one thing at a time: a level popup, then the result screen (to the map), then the
// pause (resume), and otherwise it pauses. Other buttons, transitions and open child views are
// left to the base class.
bool GameController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK || isTransitionInProgress() || activeChildView) {
    return LevelScreen::processButtonDown(event);
  }
  // Back is swallowed while a character introduction is up, so it neither closes the popup nor
  // pauses behind it.
  if (popupInSlot(kCharacterIntroSlot)) return true;
  // A popup of the level closes first.
  if (popupLayer->processButtonDown(event)) return true;
  if (resultScreen->isEnabled()) {
    onResultScreenEvent(ResultScreen::kMap);
  } else if (paused) {
    GameState::instance().resume();
  } else {
    GameState::instance().pause();
  }
  return true;
}

// Only remembered here; onStart consumes the request once the level has been set up. pauseLevel,
// in contrast, acts at once.
void GameController::requestPause() { pauseRequested = true; }

// The null check covers calls that come before createGameView has made the result screen.
bool GameController::isResultScreenVisible() const { return resultScreen && resultScreen->visible; }

void GameController::pauseLevel() {
  // With a modal already up the level is frozen, so a pause on top of a result or the debug menu
  // is not asked for.
  if (!paused && !modalShown) GameState::instance().pause();
}

void GameController::regenerateSceneBuffers() { scene->regenerateBuffers(); }

void GameController::showModalScreen(int32_t kind) {
  if (kind == kDebugModal) {
    MenuSounds::pauseAll();
    debugMenu->setEnabled(true);
  }
  if (kind == kPauseModal) pauseScreen->show(&GameState::instance().getCurrentChallenge());
  if (kind == kResultModal) resultScreen->setEnabled(true);
  // This flag is what freezes the level: update reads it and stops stepping both scene and HUD.
  modalShown = true;
}

// Closes whichever modal is up, so callers need not know which one it was. The scene and HUD are
// enabled again in every case.
void GameController::hideModalScreens(bool immediately) {
  if (pauseScreen->isShown()) pauseScreen->hide(immediately);
  resultScreen->setEnabled(false);
  debugMenu->setEnabled(false);
  modalShown = false;
  scene->setEnabled(true);
  hud->setEnabled(true);
  restoreSoundsAfterPause();
}

bool GameController::showDailyGiftIfDue() {
  // The paid edition's daily gift is the menu's spin, never the calendar.
  if (isPaidBuild()) return false;
  Krel2RootController* rootController = ::root();
  DailySpinFtpConfig* config = DailySpinFtpConfig::instance();
  // Counted from 0, so pack 0 with levels 0 to 2 is early: the fourth level of the first pack, or
  // any level of a later pack, qualifies.
  const bool early = ProgressPrefs::getCurrentPack() < 1 && ProgressPrefs::getCurrentLevel() < 3;
  if (!config->giftAvailable || GameState::instance().isBlitzGame() || early ||
      (rootController && rootController->getPlayMode() != 1)) {
    return false;
  }
  // Cleared before the calendar opens, so the same gift can't open it a second time.
  config->giftAvailable = false;
  setChildViewAt(DailySpinFtpController::create()->initWithParent(this), kDailyGiftView);
  showChildView(kDailyGiftView);
  return true;
}

void GameController::onChildViewHidden(int32_t index) {
  LevelScreen::onChildViewHidden(index);
  if (index == kIntroView) onIntroHidden();
  if (index == kStoreView) onStoreHidden();
  // A new calendar is created each time a gift is due, so the old view is taken out once hidden.
  if (index == kDailyGiftView) removeChildViewAt(index);
}

void GameController::leaveTo(int32_t screen, bool throughCompass, bool release, QvDictionary* params) {
  // A second request is ignored once a switch has been accepted. A refused one leaves the flag
  // down, so the player can try again.
  if (leaving) return;
  // Set before the switch is asked for, because onDeactivated reads it and may run as part of that
  // switch.
  releaseOnDeactivation = release;
  Krel2RootController* rootController = ::root();
  // The condition groups as (throughCompass and a root exists), so without a root even a compass
  // request goes through the plain showScreen.
  const bool taken = throughCompass && rootController ? rootController->showScreenThroughCompass(screen, params)
                                                       : Krel2View::showScreen(screen, params);
  leaving = taken;
}

// ---- Screen events ----------------------------------------------------------------------

void GameController::onGameHudEvent(int32_t event) {
  // The HUD stays in the tree behind the result screen, so its events are dropped while that is
  // up.
  if (resultScreen->isEnabled() || !hudEventAllowed(event)) return;
  switch (event) {
    case GameHud::kPowerListToggled: logPowerListToggled(); break;
    case GameHud::kGiveUp:
      logBlitzLevelEvent("BLITZLEVSCR_NEXT_PRESSED", false);
      GameState::instance().lose();
      break;
    case GameHud::kPause:
      logLevelEvent("LEVSCR_MENUBT_PRESSED");
      GameState::instance().pause();
      break;
    case GameHud::kRestart:
      logLevelEvent("LEVSCR_RESTARTBT_PRESSED");
      // Reason 3 lies in the range 1..4 that costs energy. The energy is spent in onRestart, so
      // not before the ad step is over.
      processAdEventAndContinue(kLevelFlowAdEvent, [this] { restartWithCount(3); });
      break;
    // The HUD names 16 and 17 after the Blitz screen's events; here they skip the level and open
    // the debug menu.
    case GameHud::kBlitzLevelFinished: skipLevel(); break;
    case GameHud::kNextLevel:
      if (debugMenu->isEnabled()) {
        hideModalScreens(false);
      } else {
        showModalScreen(kDebugModal);
      }
      break;
    default: onHudPowerEvent(event); break;
  }
}

void GameController::onPauseScreenEvent(int32_t event) {
  switch (event) {
    case PauseScreen::kResume:
      logLevelEvent("PAUSEMENU_CONTBT_PRESSED");
      if (BaseElement* challengePopup = popupInSlot(kChallengeSlot)) challengePopup->markForRemoval();
      GameState::instance().resume();
      MainAdSystem::processEvent(kPauseButtonAdEvent);
      break;
    // Despite its name this is the pause screen's menu button, as the logged event shows.
    case PauseScreen::kOffer:
      logLevelEvent("PAUSEMENU_MENUBT_PRESSED");
      leaveFromPause();
      MainAdSystem::processEvent(kPauseButtonAdEvent);
      break;
    case PauseScreen::kRestart:
      logLevelEvent("PAUSEMENU_RESTARTBT_PRESSED");
      MainAdSystem::processEvent(kPauseButtonAdEvent);
      processAdEventAndContinue(kLevelFlowAdEvent, [this] { restartWithCount(1); });
      break;
    case PauseScreen::kNext:
      skipLevel();
      MainAdSystem::processEvent(kPauseButtonAdEvent);
      break;
    default: onMorePauseEvent(event); break;
  }
}

void GameController::onResultScreenEvent(int32_t event) {
  switch (event) {
    case ResultScreen::kPlayClassic:
    case ResultScreen::kPlayFruit:
    case ResultScreen::kPlayChallenge:
      musicFader->fadeBack();
      // Another mode of the same level: a new start, no energy.
      GameState::instance().setMode(event - ResultScreen::kPlayClassic);
      GameState::instance().setStartReason(GameState::kRestart);
      // Sets the flag directly instead of calling GameState::restart, so the energy check in
      // onRestart is not passed.
      startPending = true;
      ExtInterstitial::AdSystem::processEvent(kModeChosenAdEvent);
      break;
    case ResultScreen::kReplayClassic:
      // A replay short of three stars suggests the hint on the next attempt.
      if (GameState::instance().getStarsCollected() < 3) hintSuggestionPending = true;
      logResultRestart();
      musicFader->fadeBack();
      // The mode changes inside the continuation, so it keeps its old value while an ad is up.
      processAdEventAndContinue(kLevelFlowAdEvent, [] {
        GameState::instance().setMode(0);
        GameState::instance().restart(2);
      });
      break;
    case ResultScreen::kReplayFruit:
    case ResultScreen::kReplayChallenge:
      logResultRestart();
      musicFader->fadeBack();
      GameState::instance().setMode(event - ResultScreen::kReplayClassic);
      // Reason 2 costs energy like the classic replay, but here the restart does not wait for an
      // ad.
      GameState::instance().restart(2);
      ExtInterstitial::AdSystem::processEvent(kReplayModeAdEvent);
      break;
    case ResultScreen::kNext:
      // A gift due goes first; Next again (the gift no longer due) goes on.
      if (showDailyGiftIfDue()) break;
      musicFader->fadeBack();
      processAdEventAndContinue(kLevelFlowAdEvent, [this] {
        // Checked when the continuation runs: if the game's own banner was requested, the next
        // level is put off until after it.
        if (ownBannerRequested) {
          nextLevelAfterBanner = true;
        } else {
          GameState::instance().goToNextLevel();
        }
      });
      break;
    // Reason 2 ends in onLeave, which goes straight to the map without the compass.
    case ResultScreen::kMap: GameState::instance().leave(2); break;
    case ResultScreen::kBackgroundShown:
    case ResultScreen::kHintOffered:
    case ResultScreen::kChallengeFilled: break;
    default: onMoreResultEvent(event); break;
  }
}

// ---- The play state ---------------------------------------------------------------------

void GameController::onStart(int32_t reason) {
  GameState& state = GameState::instance();
  state.resetCounters();
  // Empties the last attempt's win; with kept still set, keepWin would ignore the new one.
  keptWin = KeptWin();
  sendStartEvents();
  loadMapFor(reason);
  hideModalScreens(true);
  paused = false;
  // Comes after the modals are hidden and paused is cleared, because onPause ignores a pause while
  // either flag is set.
  if (pauseRequested) {
    pauseRequested = false;
    state.pause();
  }
  levelJustStarted = true;
  hud->reset();
  // The HUD was laid out before this level's challenge was loaded (a timer or none).
  hud->onModeChanged(state.getMode());
  // The fruit counter shows its number from the start, before the first fruit is taken.
  if (state.getMode() == 1) hud->onFruitsCollectedChanged(state.getFruitsCollected());
  logStartEvent();
  planStartRequests(reason);
  // A replay's clock starts full, not where the last attempt stopped it.
  hud->refreshTimer();
  RoadTrace::levelStart(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel(), state.getMode(), reason);
  const std::string counter = hud->counterText();
  if (!counter.empty()) traceLine("hud counter " + counter);
}

// A match's level is loaded by its name; the map's current level was not played, so its stars
// and score stay as they are.
bool GameController::playsTheMapsLevel(int32_t pack, int32_t level) const {
  Krel2RootController* rootController = ::root();
  const bool onTheMap = !GameState::instance().isBlitzGame() && (!rootController || rootController->getPlayMode() == 1);
  return onTheMap && pack >= 0 && level >= 0;
}

void GameController::keepWin() {
  // Works once per attempt: a later call, such as the one in onWin, finds the win kept and changes
  // nothing. With autoReplay at 0, as set by restart reason 7, no win is recorded.
  if (keptWin.kept || autoReplay == 0) return;
  keptWin.kept = true;
  GameState& state = GameState::instance();
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  const int32_t mode = state.getMode(), stars = state.getStarsCollected();
  Challenge& challenge = state.getCurrentChallenge();
  keptWin.seconds = scene->playTime;
  keptWin.fruits = state.getFruitsCollected();
  if (mode == 1) {
    challenge.setResult(0, 0, false, keptWin.fruits);
  } else {
    // Only mode 0 passes points: 3 stars after 35 s give 3 * 1000 + 0 = 3000, as the time bonus
    // ends at 30 s. The -1 stands where fruit mode passes its count.
    challenge.setResult(stars, mode == 0 ? stars * 1000 + timeBonus(keptWin.seconds) : 0, false, -1);
  }
  keptWin.score = scoreFor(mode, stars, state.getFruitsCollected(), keptWin.seconds,
                           challenge.hasConditions() && challenge.isCompleted());
  sendWinMissionEvents(mode, stars, keptWin.seconds);
  state.setScore(keptWin.score.score);
  // The default for a win that is not on the map, where no stored best is compared. On the map the
  // whole record is replaced by recordWin's answer.
  keptWin.record.newHighScore = true;
  if (playsTheMapsLevel(pack, level)) {
    keptWin.record = recordWin(pack, level, mode, stars, keptWin.score.score, challenge);
  }
  state.setResultStars(keptWin.record.coins);
}

void GameController::countFruitsPickedWhileEating() {
  GameState& state = GameState::instance();
  const int32_t fruits = state.getFruitsCollected();
  // Goes on only when the count has grown: 5 fruits at the bite and 7 at the end are scored again
  // as 7, while 5 and 5 stop here.
  if (!keptWin.kept || state.isBlitzGame() || state.getMode() != 1 || fruits <= keptWin.fruits) return;
  keptWin.fruits = fruits;
  Challenge& challenge = state.getCurrentChallenge();
  // Has to be read before setResult below, which may complete the challenge; raiseFruitWin needs
  // the state at the bite.
  const bool metAtTheBite = challenge.isCompleted();
  challenge.setResult(0, 0, false, fruits);
  // The time stays the one kept at the bite, so eating does not change it.
  keptWin.score = scoreFor(1, state.getStarsCollected(), fruits, keptWin.seconds, false);
  state.setScore(keptWin.score.score);
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  if (!playsTheMapsLevel(pack, level)) return;
  raiseFruitWin(pack, level, metAtTheBite, keptWin.score.score, challenge, keptWin.record);
  state.setResultStars(keptWin.record.coins);
}

// Scoring is settled first, by keepWin and then the late fruits, so the log, trace and result
// screen all use the final numbers. A Blitz win branches off before the result screen.
void GameController::onWin() {
  if (autoReplayWin()) return;
  keepWin();
  countFruitsPickedWhileEating();
  GameState& state = GameState::instance();
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  const WinScore& won = keptWin.score;
  const WinRecord& record = keptWin.record;
  const float seconds = keptWin.seconds;
  if (state.isBlitzGame()) {
    logBlitzLevelEvent("BLITZLEVSCR_LEVEL_WON", true);
  } else {
    logLevelEvent("LEVSCR_LEVEL_WON");
  }
  RoadTrace::levelWon(pack, level, state.getStarsCollected(), won.score);
  if (state.isBlitzGame()) {
    onBlitzLevelFinished(true);
    return;
  }
  // A win ends the run of losses that onRestart counts.
  if (prefs()) prefs()->setInt(0, PREFS_LOSE_SEQUENCE_COUNTER, false);
  musicFader->fadeOut();
  showModalScreen(kResultModal);
  resultScreen->onShowWith(record.newHighScore, record.starsImproved, seconds, won.shownTimeBonus, won.shownStarPoints,
                           !scene->isReplayAvailable());
  // A first launch leaves the game service alone until the player has won a few levels.
  if (ProgressPrefs::isFirstLaunch() && pack >= 0 && level >= 2 && !GameCenterBridge::isInitialised()) {
    // The level counts from 0, so this is reached from the third level of a pack on.
    GameCenterBridge::init();
  }
  traceLine("result shown " + levelName());
}

void GameController::onLose() {
  RoadTrace::levelLost(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel());
  // With no ad to show the continuation runs at once, so the restart can be asked for before the
  // loss is logged below.
  processAdEventAndContinue(kLevelFlowAdEvent, [this] {
    if (GameState::instance().isBlitzGame()) {
      onBlitzLevelFinished(false);
      return;
    }
    missionEvent(27, 0, 0, 1);
    if (activeChildView) {
      // An open child view would be left over a restarting level, so the reason is stored for the
      // frame requests instead.
      pendingRestartReason = 4;
    } else {
      restartWithCount(4);
    }
  });
  if (GameState::instance().isBlitzGame()) {
    logBlitzLevelEvent("BLITZLEVSCR_LEVEL_LOST", false);
  } else {
    logLevelEvent("LEVSCR_LEVEL_LOST");
  }
}

void GameController::onPause() {
  if (paused || modalShown) return;
  // A character introduction up or about to show: the pause waits for its close.
  if (popupInSlot(kCharacterIntroSlot) || characterIntroPending) {
    pauseWhilePopup = true;
    return;
  }
  paused = true;
  showModalScreen(kPauseModal);
  traceLine("pause");
}

void GameController::onResume() {
  // Without this guard a stray resume would close a result screen or debug menu that no pause had
  // opened.
  if (!paused) return;
  paused = false;
  hideModalScreens(false);
  traceLine("resume");
}

void GameController::onNextLevel() {
  if (prefs()) prefs()->setInt(0, PREFS_LOSE_SEQUENCE_COUNTER, false);
  // These belong to one level: they survive its restarts and are cleared only when the player
  // moves on.
  restartCount = 0;
  hintSuggestionPending = false;
  characterIntroShown = false;
  // The compass shows the level left behind, frozen under its animation.
  Krel2RootController* rootController = ::root();
  CompassLoadingController* compass = rootController ? rootController->getCompassLoadingController() : nullptr;
  if (!GameState::instance().isBlitzGame()) {
    if (compass) compass->renderViewToSnapshot(this);
    // Friends see the level just left behind in their lists.
    SocialProgressProvider::instance()->reportProgressData(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel());
  }
  // Reason 5 closes a Blitz match after its last level. Reason 3 means the next level, in a match
  // or on the map.
  GameState::instance().leave(isLastBlitzLevel() ? 5 : 3);
}

void GameController::onLeave(int32_t reason) {
  if (prefs()) prefs()->setBool(false, ANLTCS_TUTORIAL_PENDING_RS, true);
  const bool blitzNext = GameState::instance().isBlitzGame() && reason == 3;
  Krel2RootController* rootController = ::root();
  if (GameState::instance().isBlitzGame() && reason >= 3 && reason <= 5) {
    leaveBlitzLevel(reason);
  } else if (reason == 3) {
    // This screen is released only in play mode 1; in other modes it is kept for the next level.
    leaveTo(kMapScreen, true, rootController && rootController->getPlayMode() == 1);
  } else if (reason <= 5) {
    leaveTo(kMapScreen, false);
  }
  // Moving to the next level of a Blitz match skips the cloud save; other exits with a reason up
  // to 5 trigger it.
  if (reason <= 5 && !blitzNext) syncCloudSilently();
}

void GameController::onRestart(int32_t reason) {
  Krel2RootController* rootController = ::root();
  // Returns before the energy is touched, so an ignored restart costs nothing.
  if (rootController && rootController->isTransitionInProgress()) {
    traceLine("restart " + levelName() + " reason " + std::to_string(reason) + " ignored: a transition runs");
    return;
  }
  if (restartCostsEnergy(reason)) {
    EnergyHelper::spendOne();
    RoadTrace::energySpent(EnergyHelper::getCurrent());
    // Counts the restarts that cost energy since the last win or next level; free reasons such as
    // 0 or 5 leave it alone.
    if (prefs()) prefs()->addToInt(PREFS_LOSE_SEQUENCE_COUNTER);
  }
  traceLine("restart " + levelName() + " reason " + std::to_string(reason));
  if (reason == 7) autoReplay = 0;
  if (reason == 8) autoReplay = 1;
  // Only marks the start; update carries it out, outside this callback. A reason outside 0..8 is
  // traced but starts nothing.
  if (reason >= 0 && reason <= 8) startPending = true;
}

void GameController::skipLevel() {
  if (GameState::instance().isBlitzGame()) {
    onBlitzLevelFinished(false);
  } else {
    GameState::instance().goToNextLevel();
  }
}

void GameController::onRestartRefused(int32_t value) {
  // Value 0 sends the player to the map through onLeave; other values need no answer here.
  if (value == 0) GameState::instance().leave(2);
}
