// The end of a level inside a Blitz match, the end of the match and the Blitz server's answers.
#include <cmath>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/GameController.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/BlitzAchievements.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/menus/blitz/BlitzRewardPopup.h"
#include "game/social/SocialSeams.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/RoadTrace.h"

using namespace AnalyticsParams;

namespace {

// Carries a Blitz match from one finished level to the next, then to its result, the server's
// answers and the reward popups. The match lives in GameState; methods that change it take a copy,
// edit it and store it back with setBlitzGame, so the store must come before any call that reads
// the match again. The number of levels won is kept apart, in the preferences under the match id.
// Slots tell onBlitzPopupButton which popup was pressed, and numeric leave reasons tell
// leaveBlitzLevel whether the match goes on or ends.
Preferences* prefs() { return Preferences::sharedInstance; }

constexpr int32_t kTutorialLevelEvents = 5;
constexpr const char* kTutorialLevelFinished[kTutorialLevelEvents] = {
    "BLITZTUTOR_LEVEL1_FINISHED", "BLITZTUTOR_LEVEL2_FINISHED", "BLITZTUTOR_LEVEL3_FINISHED",
    "BLITZTUTOR_LEVEL4_FINISHED", "BLITZTUTOR_LEVEL5_FINISHED"};

// Puts the match id into the key's pattern, so each match has a counter of its own and a new one
// cannot pick up an older match's count.
QvString* levelsWonKey(const Blitz::Game& game) {
  const std::string key = formatNumbered(PREFS_ANLTCS_BLITZ_GAME_LVLSWON->toStdString(), std::to_string(game.id));
  return QvString::createWithUtf8(key.c_str(), -1);
}

// Reads as 0 when there are no preferences, so result events can still be sent.
int32_t levelsWon(const Blitz::Game& game) { return prefs() ? prefs()->getInt(levelsWonKey(game)) : 0; }

void setLevelsWon(const Blitz::Game& game, int32_t levels) {
  if (prefs()) prefs()->setInt(levels, levelsWonKey(game), false);
}

}  // namespace

// Truncates instead of rounding: a player's 101 gives the opponent 70. For positive values the
// opponent therefore stays below the player and the tutorial ends in a win.
int32_t GameController::tutorialOpponentShare(int32_t playerValue) {
  return static_cast<int32_t>(static_cast<float>(playerValue) * 0.7f);
}

// The counter is saved in the preferences and outlives a match, so it has to be cleared before the
// first level is counted.
void GameController::startBlitzLevelsWon() { setLevelsWon(GameState::instance().getBlitzGame(), 0); }

// Adds a won level to the match totals, then either goes on to the next level or closes the match.
// A lost level adds nothing but still uses up its place in the match.
void GameController::onBlitzLevelFinished(bool won) {
  GameState& state = GameState::instance();
  Blitz::Game game = state.getBlitzGame();
  if (won) {
    game.me.blitzScore += state.getScore();
    game.me.blitzFruits += state.getFruitsCollected();
    state.setBlitzGame(game);
    // Counted for the match's result events ("levels_won").
    setLevelsWon(game, levelsWon(game) + 1);
  }
  RoadTrace::line("blitz level " + std::to_string(game.currentLevelIndex + 1) + (won ? " won" : " lost"));
  if (BlitzHelper::isTutorialPending()) {
    // Indexes 0 to 3 take their own event name; anything else, negative included, takes the last
    // one, so the table is never read out of range.
    const int32_t index = game.currentLevelIndex >= 0 && game.currentLevelIndex < kTutorialLevelEvents - 1 ? game.currentLevelIndex
                                                                                                 : kTutorialLevelEvents - 1;
    const int32_t fruits = state.getFruitsCollected();
    // The tutorial event's "won" follows the score, not the method's argument.
    const bool scored = state.getScore() > 0;
    AnalyticsSupervisor::instance()->logEventF2pWithParams(kTutorialLevelFinished[index], [&](QvDictionary* params) {
      putInt(params, "fruits", fruits);
      putBool(params, "won", scored);
    });
  }
  // The size is made signed before the subtraction, so an empty list gives -1 and ends the match
  // instead of wrapping to a huge number. With three levels, indexes 0 and 1 go on and 2 ends it.
  // The index itself is not raised here but in leaveBlitzLevel.
  if (game.currentLevelIndex < static_cast<int32_t>(game.levels.size()) - 1) {
    state.goToNextLevel();
    return;
  }
  modalShown = true;
  if (game.isTutorial()) {
    // The tutorial has no real opponent turn, so its result is derived from the player's totals.
    // It must be stored before showBlitzGameEnd, which reads the match from GameState and not from
    // this copy.
    game.opponent.blitzScore = tutorialOpponentShare(game.me.blitzScore);
    game.opponent.blitzFruits = tutorialOpponentShare(game.me.blitzFruits);
    state.setBlitzGame(game);
    showBlitzGameEnd();
    if (prefs()) {
      prefs()->setInt(game.me.blitzScore, PREFS_BLITZ_TUTORIAL_MY_SCORE, false);
      prefs()->setInt(game.opponent.blitzScore, PREFS_BLITZ_TUTORIAL_OPP_SCORE, false);
    }
    // The tutorial's coins are paid here, once; the reward popup only shows them.
    BlitzDataProvider::instance()->payReward(Blitz::Game::kTutorialId, game);
    BlitzHelper::onTutorialFinished();
    return;
  }
  // Filled in by the popup's factory, so that the explanation below can point at the button.
  BaseElement* replay = nullptr;
  Krel2Popup* result = Krel2Popup::createBlitzResultPopup(game.me.blitzFruits, BlitzHelper::getGameCost(), &replay);
  placePopup(result, kBlitzResultSlot);
  // The replay button is explained once per installation.
  if (prefs() && !prefs()->getBool(PREFS_BLITZ_REPLAY_EXPLAINED)) {
    explainBlitzReplay(result, replay);
    prefs()->setBool(true, PREFS_BLITZ_REPLAY_EXPLAINED, false);
  }
  const int32_t levels = levelsWon(game), score = game.me.blitzScore;
  AnalyticsSupervisor::instance()->logEventF2pWithParams("BLITZRESULTSCR_SCREEN_SHOWN", [&](QvDictionary* params) {
    putInt(params, "levels_won", levels);
    putInt(params, "score", score);
  });
}

// In a match the level is not left at once: the popup asks first, and the give-up button's branch
// in onBlitzPopupButton rejects the match and leaves.
void GameController::leaveFromPause() {
  if (GameState::instance().isBlitzGame()) {
    placePopup(Krel2Popup::createPauseOfferPopup(), kBlitzGiveUpSlot);
  } else {
    GameState::instance().leave(0);
  }
}

// Uses the same bound as onBlitzLevelFinished, so the two agree on which level ends the match.
// Outside Blitz the answer is false.
bool GameController::isLastBlitzLevel() const {
  const GameState& state = GameState::instance();
  const Blitz::Game& game = state.getBlitzGame();
  return state.isBlitzGame() && game.currentLevelIndex >= static_cast<int32_t>(game.levels.size()) - 1;
}

void GameController::leaveBlitzLevel(int32_t reason) {
  GameState& state = GameState::instance();
  // Reason 3 keeps the match and moves it on by one level. After a replay the index is -1, so this
  // step brings it to 0, the first level.
  if (reason == 3) {
    Blitz::Game game = state.getBlitzGame();
    ++game.currentLevelIndex;
    state.setBlitzGame(game);
    // The next level of the match starts on this screen on the next frame.
    modalShown = true;
    startPending = true;
    return;
  }
  MenuSounds::stopAll();
  // From here GameState no longer holds the match; whatever needs it has to be read or logged
  // before leaving.
  state.clearBlitzGame();
  QvDictionary* params = nullptr;
  // Reason 5 opens the Blitz screen on its opponent sub view; the other reasons pass no
  // parameters.
  if (reason == 5) {
    params = QvDictionary::create();
    params->setObjectForKey(U"blitzOpponent"_qs, U"subView"_qs);
  }
  RoadTrace::line("blitz match left " + std::to_string(reason));
  leaveTo(kBlitzScreen, false, true, params);
}

// The turn's fruits are added to the achievements for tutorial and real matches alike. The
// tutorial then shows its reward at once, while a real match puts up the processing view and hands
// the turn to the data provider; onTurnSubmitted takes the result from there.
void GameController::showBlitzGameEnd() {
  const Blitz::Game& game = GameState::instance().getBlitzGame();
  RoadTrace::line("blitz match end " + std::to_string(game.me.blitzScore) + " : " + std::to_string(game.opponent.blitzScore));
  BlitzAchievements::addTurnFruits(game);
  if (game.isTutorial()) {
    blitzRewardClosed = false;
    BlitzRewardPopup* reward = BlitzRewardPopup::create();
    reward->initWith(game, nullptr, 1);
    placePopup(reward, kBlitzTutorialRewardSlot);
    return;
  }
  Krel2ProcessingSupervisor::instance().show();
  BlitzDataProvider::instance()->finishTurn(game);
}

void GameController::onInvitationResult(BlitzDataProvider*, const Blitz::Game& game, bool ok) {
  // Hidden before the outcome is looked at, so neither the login popup nor the game screen comes
  // up under the waiting view.
  Krel2ProcessingSupervisor::instance().hide();
  if (!ok) {
    BlitzHelper::showLoginRequiredPopup();
    return;
  }
  // The match is stored before the screen is switched, so the game screen finds it in GameState.
  GameState::instance().setBlitzGame(game);
  BlitzAchievements::storeTimestamp(game);
  Krel2View::showScreen(kGameScreen, nullptr);
}

void GameController::onTurnSubmitted(BlitzDataProvider*, const Blitz::Game& game, bool ok) {
  GameState& state = GameState::instance();
  if (ok) {
    // An answer about another match is not ours.
    if (game.id != state.getBlitzGame().id) return;
    state.setBlitzGame(game);
    // A reward is asked for only when both players have finished their turns; until then the popup
    // shows the state of the match without one.
    if (game.me.blitzState == Blitz::Player::kTurnDone && game.opponent.blitzState == Blitz::Player::kTurnDone) {
      Krel2ProcessingSupervisor::instance().show();
      // Set before the request, because onRewardReceived drops an answer that arrives while this
      // is false.
      blitzRewardAsked = true;
      BlitzDataProvider::instance()->requestReward(game);
    } else {
      BlitzRewardPopup* reward = BlitzRewardPopup::create();
      reward->initWith(game, nullptr, 0);
      placePopup(reward, kBlitzRewardSlot);
    }
  } else {
    BlitzRewardPopup* reward = BlitzRewardPopup::create();
    // A failed submission falls back on the local match, so the player still sees the own result.
    reward->initWith(state.getBlitzGame(), nullptr, 0);
    placePopup(reward, kBlitzRewardSlot);
  }
  Krel2ProcessingSupervisor::instance().hide();
}

void GameController::onRewardReceived(BlitzDataProvider*, const Blitz::Game& game, bool ok) {
  // Lets one answer through for each request; a repeated or unasked one would otherwise put up a
  // second reward popup.
  if (!blitzRewardAsked) return;
  blitzRewardAsked = false;
  BlitzRewardPopup* reward = BlitzRewardPopup::create();
  // Success and failure differ in three things that must stay together: the match shown, the
  // popup's last argument and the slot. The slot decides the way out: the first offers continue or
  // another match, the second leaves with reason 5.
  reward->initWith(ok ? game : GameState::instance().getBlitzGame(), nullptr, ok ? 1 : 0);
  placePopup(reward, ok ? kBlitzTutorialRewardSlot : kBlitzRewardSlot);
  Krel2ProcessingSupervisor::instance().hide();
}

// ---- The Blitz popups' buttons ----

void GameController::onBlitzPopupButton(Popup* popup, int32_t slot, int32_t button) {
  GameState& state = GameState::instance();
  switch (slot) {
    case kBlitzResultSlot:
      // The first-time explanation of the replay goes with the first press.
      if (BaseElement* hint = popup->getChildWithName(U"hint"_qs)) hint->markForRemoval();
      if (button == kBlitzResultButton) {
        popup->hide();
        showBlitzGameEnd();
        logBlitzTutorPopupEvent("BLITZRESULTSCR_RESULT_PRESSED", false);
      } else if (button == kBlitzReplayButton) {
        // Logged before the replay, which sets the score and the levels won to 0; afterwards the
        // event would report an empty match.
        logBlitzTutorPopupEvent("BLITZRESULTSCR_RESTART_PRESSED", true);
        // The result popup stays when the replay could not be paid for, so the player can still
        // choose the result.
        if (replayBlitzMatch()) popup->hide();
      }
      break;
    case kBlitzTutorialRewardSlot:
      if (button == kBlitzContinueButton) {
        if (state.isBlitzGame() && state.getBlitzGame().isTutorial()) {
          logBlitzTutorPopupEvent("BLITZTUTOR_CONTINUE_PRESSED", false);
        }
        state.leave(4);
      } else if (button == kBlitzRealMatchButton) {
        // Energy is checked before the provider is asked, so a player without enough of it gets
        // the popup and no match is started.
        if (!EnergyHelper::isUnlimited() && EnergyHelper::getCurrent() < kBlitzMatchEnergy) {
          showOutOfEnergyPopup();
        } else {
          Krel2ProcessingSupervisor::instance().show();
          BlitzDataProvider::instance()->startGame(state.getBlitzGame().opponent.playerId, 1);
        }
      }
      break;
    // Any button in this popup leads out to the opponent view.
    case kBlitzRewardSlot: state.leave(5); break;
    case kBlitzGiveUpSlot:
      if (button == kGiveUpButton) {
        // The rejection needs the match, so it goes out before clearBlitzGame. Any other button
        // only closes the popup and the level stays.
        BlitzDataProvider::instance()->rejectGame(state.getBlitzGame());
        state.clearBlitzGame();
        state.leave(0);
      }
      popup->hide();
      break;
    default: break;
  }
}

// Both reasons end in the Blitz screen; 5 adds the opponent sub view, 4 does not.
void GameController::onBlitzRewardClosed() { GameState::instance().leave(blitzRewardClosed ? 4 : 5); }

// Returns true only when the match has been paid for and restarted; on false nothing was taken and
// a popup tells what is lacking.
bool GameController::replayBlitzMatch() {
  const int32_t cost = BlitzHelper::getGameCost();
  const bool energyEnough = EnergyHelper::isUnlimited() || EnergyHelper::getCurrent() >= kBlitzMatchEnergy;
  // Both prices are checked before either is paid, so coins are not lost when energy is short.
  // Exactly the cost is enough.
  if (QvCoinsHelper::getCoins() >= cost && energyEnough) {
    QvCoinsHelper::consume(cost, "blitz_replay");
    EnergyHelper::spend(kBlitzMatchEnergy);
    GameState& state = GameState::instance();
    Blitz::Game game = state.getBlitzGame();
    setLevelsWon(game, 0);
    // One before the first level, since leaving with reason 3 adds 1 before the next level starts.
    game.currentLevelIndex = -1;
    game.me.blitzScore = game.me.blitzFruits = 0;
    state.setBlitzGame(game);
    RoadTrace::line("blitz match replayed " + std::to_string(game.id));
    state.goToNextLevel();
    return true;
  }
  // When both are short, only the energy popup comes up; the coin store is offered once energy is
  // enough.
  if (!energyEnough) {
    showOutOfEnergyPopup();
  } else {
    placePopup(StorePopup::create()->initWithDelegate(this), kBlitzStorePopupSlot);
  }
  return false;
}

void GameController::showOutOfEnergyPopup() {
  OutOfEnergyPopup* popup = OutOfEnergyPopup::create()->init();
  popup->energyDelegate = this;
  popup->delegate = this;
  popup->showInCurrentView();
}

void GameController::logBlitzLevelEvent(const char* event, bool won) {
  const GameState& state = GameState::instance();
  const Blitz::Game& game = state.getBlitzGame();
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&](QvDictionary* params) {
    putInt(params, "balloons", state.getBalloonsUsed());
    putInt(params, "teleport", state.getTeleportsUsed());
    putInt(params, "bombs", state.getBombsUsed());
    putText(params, "level_id", Blitz::Game::getCurrentLevelName(game));
    putInt(params, "blitz_number", game.currentLevelIndex + 1);
    // Hints are not taken out here, unlike in the ordinary level events.
    putInt(params, "powerups", state.getPowerUpsUsed());
    putInt(params, "score", state.getScore());
    if (won) putInt(params, "fruits", state.getFruitsCollected());
  });
}

// The cost is added only for the replay press, the one button here that spends coins. The count
// and score are read before the log call, so they describe the match as it stands when the button
// is handled.
void GameController::logBlitzTutorPopupEvent(const char* event, bool withCost) {
  const Blitz::Game& game = GameState::instance().getBlitzGame();
  const int32_t won = levelsWon(game), score = game.me.blitzScore;
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&](QvDictionary* params) {
    putInt(params, "levels_won", won);
    putInt(params, "score", score);
    if (withCost) putInt(params, "cost", BlitzHelper::getGameCost());
    // Nobody is a friend without a social login.
    putBool(params, "with_friend", false);
  });
}
