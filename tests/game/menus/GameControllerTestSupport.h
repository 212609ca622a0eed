#pragma once

#include <string>
#include <vector>

#include "game/menus/GameController.h"
#include "game/menus/Krel2RootController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "tests/game/GameTestSupport.h"

// The level screen on the root, an empty level of the first pack loaded, and the trace's lines.
class GameControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    prefs()->setBool(false, PREFS_PLAY_INTRO, false);
    prefs()->setBool(true, PREFS_INAPP_POPUP_SHOWN, false);
    frames(kSwitchFrames);
    root()->setPlayMode(1);
    openLevel();
  }
  // Shows the level screen (again, after a test left it).
  void openLevel() {
    ASSERT_TRUE(root()->showScreen(kGameScreen, nullptr));
    frames(kSwitchFrames);
    level = dynamic_cast<GameController*>(root()->getChildView(kGameScreen));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(root()->activeChildView, level);
    lines.clear();
  }
  bool traced(const std::string& line) const {
    for (const std::string& each : lines) {
      if (each == line) return true;
    }
    return false;
  }

  GameController* level = nullptr;
  // The trace since the level screen last opened.
  std::vector<std::string>& lines = trace;
};
