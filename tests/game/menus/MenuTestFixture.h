#pragma once

// The main menu on the real root controller: the run's flags clear, launched and landed on the
// menu past the start-up screen, with the stand-ins' records and the trace of what follows.
#include <algorithm>
#include <string>

#include "game/media/SeamLog.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MenuController.h"
#include "game/menus/RootScreens.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "tests/game/GameTestSupport.h"

class MenuTestFixture : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MenuController::resetRunFlags();
  }
  // Launched and landed on the menu, past the start-up screen.
  MenuController* launchOnMenu() {
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(kSwitchFrames);
    trace.clear();
    SeamLog::clear();
    return menu();
  }
  MenuController* menu() const { return dynamic_cast<MenuController*>(root()->getChildView(kMenuScreen)); }
  // A stand-in's record, or a line of the trace (the store screen says itself there).
  bool seamCalled(const std::string& call) const {
    const auto& calls = SeamLog::calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end() ||
           std::find(trace.begin(), trace.end(), call) != trace.end();
  }
};
