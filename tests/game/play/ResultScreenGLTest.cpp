// The result screen drawn on a headless GLES 2.0 context with the bundle's art and fonts, compared
// with golden screenshots at a fixed frame. Regenerate with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/ResultScreenFtp.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/play/BlueStartHub.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/SocialSeams.h"
#include "game/resources/ResourceIds.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/BaseElementHelper.h"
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
  ResultScreenFtp* drawClassicWin(int32_t stars, float seconds) {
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
    return screen;
  }
};

// Shown: the element and every ancestor drawn.
bool drawn(const BaseElement* element) {
  for (const BaseElement* e = element; e; e = e->parent) {
    if (!e->visible || !e->isEnabled()) return false;
  }
  return true;
}

bool overlap(const ElementRect& a, const ElementRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(ResultScreenGLTest, NeitherTheInvitationNorTheHintOfferCoversTheHubsButtons) {
  KREL2_REQUIRE_GL(gl);
  struct Case {
    int32_t stars;
    bool hintOffered;
  };
  for (const Case& c : {Case{1, true}, Case{3, false}}) {
    SCOPED_TRACE(c.stars);
    ResultScreenFtp* screen = drawClassicWin(c.stars, 3.2f);
    BlueStartHub* hub = screen->hub;
    BaseElement* hint = screen->hintLayer->getChildWithName(U"hint"_qs);
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hub->leaderboard->invitation, nullptr);
    BaseElement* invitation = hub->leaderboard->invitation->getChildWithName(U"fb_frame"_qs);
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(drawn(hint), c.hintOffered);
    EXPECT_NE(drawn(invitation), c.hintOffered);

    std::vector<const BaseElement*> covers = {invitation};
    for (int32_t i = 0; i < hint->childrenCount(); ++i) covers.push_back(hint->getChild(i));
    const ElementRect screenRect{0, 0, ResultScreen::kDesignWidth, ResultScreen::kDesignHeight};
    for (const BaseElement* cover : covers) {
      if (!drawn(cover)) continue;
      const ElementRect r = BaseElementHelper::getScaledRect(cover);
      EXPECT_GE(r.y + 1, 0.0f);
      EXPECT_LE(r.y + r.height, screenRect.height + 1);
      for (const BaseElement* button : {static_cast<BaseElement*>(hub->backButton), static_cast<BaseElement*>(hub->missionButton),
                                        static_cast<BaseElement*>(hub->nextButton)}) {
        const ElementRect b = BaseElementHelper::getScaledRect(button);
        EXPECT_FALSE(overlap(r, b)) << "cover at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                    << " over a button at " << b.x << "," << b.y << " " << b.width << "x" << b.height;
      }
    }
  }
}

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
