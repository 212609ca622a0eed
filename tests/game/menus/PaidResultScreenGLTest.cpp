// The paid edition's result screen drawn on the paid bundle's art: three stars landed, the hero
// cheering, the score counted and the mission won; and the pause screen with its mission board.
// Regenerate the golden with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/PauseScreen.h"
#include "game/play/ResultScreenPaid.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvRandom.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

class Ignore : public ResultScreenDelegate, public PauseScreenDelegate {
 public:
  void onResultScreenEvent(int32_t) override {}
  void onPauseScreenEvent(int32_t) override {}
};

class PaidResultScreenGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_RESULT_SCREEN, IMAGE_BUTTON_ROUND, IMAGE_CONFETTI,
                IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL_RESULT, ELEMENT_BUTTON_ROUND, ELEMENT_BTN_HINT, ELEMENT_RESULT_SCREEN,
                ELEMENT_CHOMPEL_RESULT, ELEMENT_RESULT_CONFETTI, IMAGE_PROMO, IMAGE_HUD});
    QvF::Random::seed(3);
    ProgressPrefs::forgetReadCache();
    ProgressPrefs::setCurrentPack(1);
    ProgressPrefs::setCurrentLevel(5);
    PauseScreen::playModeSource() = [] { return 2; };
  }
  void TearDown() override {
    PauseScreen::playModeSource() = [] { return 1; };
    GameState::instance().reset();
    BundleGLTest::TearDown();
  }
  Ignore ignore;
};

TEST_F(PaidResultScreenGLTest, ThreeStarsWithTheMissionWon) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  GameState& state = GameState::instance();
  state.reset();
  state.setMode(0);
  state.resetCounters();
  for (int32_t i = 0; i < 3; ++i) state.addStar();
  Challenge& challenge = state.getCurrentChallenge();
  challenge.resetToThreeStars();
  challenge.setResult(3, 5000, false, 0);
  // The level view the screen lies in; every frame drawn, as in the game: drawing places what the
  // confetti follows.
  BaseElement* view = BaseElement::create();
  view->setSize(ResultScreen::kDesignWidth, ResultScreen::kDesignHeight);
  ResultScreenPaid* screen = ResultScreenPaid::create()->initWith(&ignore);
  view->addChild(screen);
  screen->onShowWith(false, false, 12, 1500, 3000, false);
  for (float t = 0; t < 3.2f; t += 1.0f / 30) {
    gl.beginFrame();
    view->draw();
    view->update(1.0f / 30);
  }
  gl.beginFrame();
  view->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "paid_result_three_stars.png"));
}

// The board between the offer and the restart buttons, the score and ropes conditions on it.
TEST_F(PaidResultScreenGLTest, ThePauseScreenWithItsMissionBoard) {
  if (!gl.valid()) GTEST_SKIP() << "no headless GL";
  Challenge challenge;
  challenge.minScore = 2000;
  challenge.maxRopes = 3;
  PauseScreen* pause = PauseScreen::create()->initWith(&ignore, nullptr, [](int32_t) { return true; });
  BaseElement* view = BaseElement::create();
  view->setSize(640, 960);
  view->addChild(pause);
  pause->hide(true);
  pause->show(&challenge);
  pause->showPromoBanner();
  for (int32_t i = 0; i < 40; ++i) view->update(1.0f / 60);
  gl.beginFrame();
  view->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "paid_pause_mission.png"));
}

}  // namespace
