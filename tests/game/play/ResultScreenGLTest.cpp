// The result screen drawn on a headless GLES 2.0 context with the bundle's art and fonts, compared
// with golden screenshots at a fixed frame. Regenerate with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/ResultScreenFtp.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "tests/game/play/PlayScreensGLTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

class ResultScreenGLTest : public PlayScreensGLTest, public ResultScreenDelegate {
 protected:
  void SetUp() override {
    PlayScreensGLTest::SetUp();
    if (!gl.valid()) return;
    // Images before the element files that draw them.
    resources->load({FONT_BIG, IMAGE_MAP_COMMON, IMAGE_STORE_F2P_RIBBONS, IMAGE_RESULT_SCREEN_FTP_2, IMAGE_BUTTON_ROUND,
                     IMAGE_POPUP, IMAGE_FB_LEADERBOARD, IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL_RESULT, 166,
                     ELEMENT_MAP_COMMON_ANIMATION, ELEMENT_NUMBERS_F2P, ELEMENT_RESULT_SCREEN_FTP_2,
                     ELEMENT_FB_LEADERBOARD, ELEMENT_BUTTON_ROUND, ELEMENT_POPUP, ELEMENT_TUTOR,
                     ELEMENT_CHOMPEL_RESULT, ELEMENT_BTN_HINT_FTP, ELEMENT_RESULT_CONFETTI},
                    true);
    Preferences::sharedInstance->setInt(30, ENERGY_MAX_POOL, false);
    Preferences::sharedInstance->setInt(30, ENERGY_CURRENT, false);
    ProgressPrefs::setCurrentPack(0);
    ProgressPrefs::setCurrentLevel(1);
    GameState::instance().reset();
    // The wallet after the level paid its coins.
    QvCoinsHelper::increment(250, false, "level");
  }
  void onResultScreenEvent(int32_t) override {}
  // A classic win with these stars, drawn after seconds at 30 frames a second.
  void drawClassicWin(int32_t stars, float seconds) {
    QvF::Random::seed(7);
    GameState& state = GameState::instance();
    state.setMode(0);
    state.resetCounters();
    for (int32_t i = 0; i < stars; ++i) state.addStar();
    state.setResultStars(stars * 10);
    state.getCurrentChallenge().resetToThreeStars();
    state.getCurrentChallenge().setResult(stars, 1500 + stars * 1000, false, 0);
    // The level view the screen lies in.
    BaseElement* view = BaseElement::create();
    view->setSize(ResultScreen::kDesignWidth, ResultScreen::kDesignHeight);
    ResultScreenFtp* screen = ResultScreenFtp::create()->initWith(this);
    view->addChild(screen);
    screen->onShowWith(false, false, 0, 1500, stars * 1000, false);
    // Every frame drawn, as in the game: drawing places what the confetti and the texts follow.
    for (float t = 0; t < seconds; t += 1.0f / 30) {
      gl.beginFrame();
      view->draw();
      view->update(1.0f / 30);
    }
    gl.beginFrame();
    view->draw();
  }
};

TEST_F(ResultScreenGLTest, AThreeStarClassicWinWithConfetti) {
  KREL2_REQUIRE_GL(gl);
  drawClassicWin(3, 2.75f);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "result_screen_three_stars.png"));
}

TEST_F(ResultScreenGLTest, AOneStarWinOffersTheHint) {
  KREL2_REQUIRE_GL(gl);
  drawClassicWin(1, 3.2f);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "result_screen_one_star_hint.png"));
}

}  // namespace
