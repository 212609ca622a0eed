#pragma once

#include <string>
#include <vector>

#include "game/level/model/GameState.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/Processing.h"
#include "game/menus/RootScreens.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/store/EnergyHelper.h"
#include "platform/Reachability.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Popup.h"
#include "tests/game/GameTestSupport.h"

// The Blitz screens on the real root controller, without a server (every request fails on the
// next turn of the main loop): fixture matches and the launch past the menu.
namespace {

using G = Blitz::Game;
using P = Blitz::Player;

G match(int64_t id, int32_t state, int32_t mine) {
  G game;
  game.id = id;
  game.state = state;
  game.me.playerId = 1;
  game.me.blitzState = mine;
  game.opponent.playerId = 100 + id;
  game.opponent.name = "Opponent " + std::to_string(id);
  game.opponent.blitzState = P::kTurnDone;
  game.opponent.blitzScore = 700;
  game.levels = {{"empty.xml", 1}};
  return game;
}
const G kMyTurn = match(1, G::kStarted, P::kStarted);
const G kWaiting = match(2, G::kStarted, P::kTurnDone);
const G kReward = match(3, G::kFinished, P::kTurnDone);

class BlitzScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    BlitzHelper::setBlitzEnabled(true);
  }
  void TearDown() override {
    // The overlay counts across runs: an authentication left waiting keeps it.
    while (Krel2ProcessingSupervisor::instance().count() > 0) Krel2ProcessingSupervisor::instance().hide();
    GameState::instance().clearBlitzGame();
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    BlitzHelper::setBlitzEnabled(false);
    GameTest::TearDown();
    BlitzDataProvider::resetInstance();
  }
  // Launched past the menu with the tutorial behind the player and a nickname (or none).
  void launchReady(bool named = true) {
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    prefs()->setBool(true, PREFS_BLITZ_TUTORIAL_HATS_SHOWN, false);
    prefs()->setBool(true, PREFS_BLITZ_NEWGAME_TUTOR_SHOWN, false);
    if (named) {
      prefs()->setString(U"3:Chompy"_qs, PREFS_BLITZ_AUTH_KEY, false);
    } else {
      prefs()->removeKey(PREFS_BLITZ_AUTH_KEY, false);
    }
    frames(kSwitchFrames);
  }
  BlitzController* showBlitz(const std::vector<G>& games, QvDictionary* params = nullptr) {
    QvRef<QvDictionary> keep(params);
    BlitzDataProvider::instance()->setActiveGames(games);
    root()->showScreen(kBlitzScreen, params);
    frames(kSwitchFrames);
    BlitzDataProvider::instance()->setActiveGames(games);  // the sync's failure keeps the lists
    trace.clear();
    return blitz();
  }
  int32_t activeScreen() const { return root()->getChildViewIndex(root()->getActiveChildView()); }
  BlitzController* blitz() const { return dynamic_cast<BlitzController*>(root()->getChildView(kBlitzScreen)); }
  bool traced(const std::string& head) const {
    for (const std::string& line : trace) {
      if (line.rfind(head, 0) == 0) return true;
    }
    return false;
  }
  // The topmost popup of this name on the screen, or null.
  Popup* popupNamed(const char* name) const {
    View* top = root()->getTopmostView();
    for (int32_t i = top->childrenCount() - 1; i >= 0; --i) {
      auto* popup = dynamic_cast<Popup*>(top->getChild(i));
      if (popup && QvString::equal(popup->name, QvString::createWithStdString(name))) return popup;
    }
    return nullptr;
  }
  static void setEnergy(int32_t energy) {
    EnergyHelper::spend(EnergyHelper::getCurrent());
    EnergyHelper::add(energy);
  }
};

}  // namespace
