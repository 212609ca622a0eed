// The daily gift offered over a won level's result: Next opens the calendar when a gift is due
// (from the fourth level or the second pack on), and Next again, once it has closed, goes on.
#include <gtest/gtest.h>

#include "game/menus/daily/DailySpinFtp.h"
#include "game/menus/daily/DailySpinFtpController.h"
#include "game/level/model/GameState.h"
#include "game/play/ResultScreen.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/QvObject.h"
#include "tests/game/menus/GameControllerTestSupport.h"

namespace {

using GameControllerDailyGiftTest = GameControllerTest;

TEST_F(GameControllerDailyGiftTest, NextOnTheResultOpensADueGiftFromTheFourthLevelOn) {
  struct Case {
    const char* name;
    int32_t pack, level;
    bool due, opens;
  };
  const Case cases[] = {
      {"the fourth level, a gift due", 0, 3, true, true},
      {"the second pack's first level", 1, 0, true, true},
      // Next goes on to the next level: the last case.
      {"the third level", 0, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressPrefs::setCurrentPack(c.pack);
    ProgressPrefs::setCurrentLevel(c.level);
    DailySpinFtpConfig::instance()->giftAvailable = c.due;
    GameState::instance().win();
    // Held here: going on to the next level frees the screen the loop below still asks.
    const QvRef<GameController> result = level;
    result->onResultScreenEvent(ResultScreen::kNext);
    DailySpinFtpController* calendar = nullptr;
    for (int i = 0; i < kSwitchFrames && !calendar; ++i) {
      frames(1);
      calendar = dynamic_cast<DailySpinFtpController*>(result->getActiveChildView());
    }
    EXPECT_EQ(calendar != nullptr, c.opens);
    if (calendar) {
      EXPECT_FALSE(DailySpinFtpConfig::instance()->giftAvailable) << "offered once";
      for (int i = 0; i < 120 && !calendar->screen->isClaimable(); ++i) frames(1);
      calendar->screen->onButtonPressed(DailySpinFtp::kClaimButton);
      for (int i = 0; i < 900 && level->getActiveChildView(); ++i) frames(1);
      EXPECT_EQ(level->getActiveChildView(), nullptr) << "back on the result";
      EXPECT_EQ(root()->activeChildView, level);
      openLevel();
    }
  }
}

}  // namespace
