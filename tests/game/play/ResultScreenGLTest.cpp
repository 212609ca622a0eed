// The result screen drawn on a headless GLES 2.0 context with the bundle's art and fonts, compared
// with golden screenshots at a fixed frame. Regenerate with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/menus/settings/LanguageController.h"
#include "game/play/ResultScreenFtp.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/play/BlueStartHub.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/LevelLeaderboard.h"
#include "game/resources/ResourceIds.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/text/TextInk.h"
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
                     IMAGE_POPUP, IMAGE_FB_LEADERBOARD, IMAGE_BLITZ_TILES, IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL_RESULT, 166,
                     ELEMENT_MAP_COMMON_ANIMATION, ELEMENT_NUMBERS_F2P, ELEMENT_RESULT_SCREEN_FTP_2,
                     ELEMENT_FB_LEADERBOARD, ELEMENT_BLITZ_ANIMATIONS, ELEMENT_BUTTON_ROUND, ELEMENT_POPUP, ELEMENT_TUTOR,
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
  ResultScreenFtp* drawClassicWin(int32_t stars, float seconds) { return drawWin(0, stars, false, seconds); }
  // A win in the mode (a challenge mode's mission completed or not), drawn after seconds at 30
  // frames a second.
  ResultScreenFtp* drawWin(int32_t mode, int32_t stars, bool challengeCompleted, float seconds) {
    QvF::Random::seed(7);
    GameState& state = GameState::instance();
    state.setMode(mode);
    state.resetCounters();
    for (int32_t i = 0; i < stars; ++i) state.addStar();
    state.setResultStars(stars * 10);
    Challenge& challenge = state.getCurrentChallenge();
    challenge.resetToThreeStars();
    if (mode != 0) challenge.minScore = 100;
    challenge.setResult(mode == 0 ? stars : 3, mode == 0 || challengeCompleted ? 1500 + stars * 1000 : 0, false, 0);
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
    BaseElement* invitation = hub->leaderboard->loginPanel;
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
      // The login panel hangs a little below the screen's bottom edge, its button centred on it.
      if (cover != invitation) EXPECT_LE(r.y + r.height, screenRect.height + 1);
      EXPECT_LT(r.y, screenRect.height);
      for (const BaseElement* button : {static_cast<BaseElement*>(hub->backButton), static_cast<BaseElement*>(hub->missionButton),
                                        static_cast<BaseElement*>(hub->nextButton)}) {
        const ElementRect b = BaseElementHelper::getScaledRect(button);
        EXPECT_FALSE(overlap(r, b)) << "cover at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                    << " over a button at " << b.x << "," << b.y << " " << b.width << "x" << b.height;
      }
    }
  }
}

// A shown text and the box it must keep to: the part code put it into (a part's name starts with
// "_"), or the screen for those that sit on no part (the status bar's counters).
struct PlacedText {
  const Text* text;
  std::string box;
  ElementRect boxRect;
};

void collectTexts(const BaseElement* element, const BaseElement* part, std::vector<PlacedText>& out) {
  if (!element || !element->visible || !element->isEnabled() || element->color.a <= 0.004f) return;
  const std::string name = element->name ? element->name->toStdString() : "";
  if (name.rfind('_', 0) == 0 && element->width > 0 && element->height > 0) part = element;
  if (const auto* text = dynamic_cast<const Text*>(element)) {
    if (text->string && text->string->toStdString().find_first_not_of(" *\n") != std::string::npos) {
      const ElementRect whole{0, 0, ResultScreen::kDesignWidth, ResultScreen::kDesignHeight};
      out.push_back({text, part ? part->name->toStdString() : "screen", part ? TextInk::drawnRect(part) : whole});
    }
  }
  for (int32_t i = 0; i < element->childrenCount(); ++i) collectTexts(element->getChild(i), part, out);
}

// Drawing keeps an element's world matrix only for those that hit-test their own touches: so that
// the last frame can be measured, every element of the tree keeps it at the next draw.
void keepWorldMatrices(BaseElement* element) {
  if (!element) return;
  element->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
  for (int32_t i = 0; i < element->childrenCount(); ++i) keepWorldMatrices(element->getChild(i));
}

bool inside(const ElementRect& inner, const ElementRect& outer) {
  constexpr float kSlack = 1;
  return inner.x + kSlack >= outer.x && inner.y + kSlack >= outer.y && inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string describe(const ElementRect& r) {
  return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

// Every text of the result screen in every language the game offers, with a five-digit wallet:
// the ribbon's title, the hint offer's words, the coins earned and the hub's texts each inside the
// part they were put into, none drawn over another, and the status bar's counters and the coins
// earned clear of the ribbon.
TEST_F(ResultScreenGLTest, EveryTextKeepsToItsBoxInEveryLanguage) {
  KREL2_REQUIRE_GL(gl);
  QvCoinsHelper::increment(99000, false, "level");
  struct Case {
    const char* name;
    int32_t mode, stars;
    bool completed;
  };
  const Case cases[] = {{"classic with the hint offer", 0, 1, false},
                        {"challenge complete", 1, 3, true},
                        {"challenge missed with the hint offer", 2, 2, false}};
  for (const char* language : LanguageController::languages()) {
    resources->speak(language);
    resources->load({STRINGS_TABLE, FONT_BIG, FONT_SMALL}, true);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + ", " + c.name);
      ResultScreenFtp* screen = drawWin(c.mode, c.stars, c.completed, 3.2f);
      ASSERT_EQ(screen->hintLayer->isEnabled(), !c.completed);
      keepWorldMatrices(screen);
      gl.beginFrame();
      screen->parent->draw();
      std::vector<PlacedText> texts;
      collectTexts(screen, nullptr, texts);
      ASSERT_FALSE(texts.empty());
      BaseElement* ribbonImage = screen->ribbon->getChildWithName(U"result_banner"_qs);
      ASSERT_NE(ribbonImage, nullptr);
      const ElementRect ribbon = TextInk::drawnRect(ribbonImage->getChild(0));
      bool captioned = false, coinsShown = false;
      for (size_t i = 0; i < texts.size(); ++i) {
        const PlacedText& placed = texts[i];
        const std::string words = placed.text->string->toStdString();
        const ElementRect ink = TextInk::lettersRect(placed.text);
        captioned = captioned || placed.box == "_ribbon_caption";
        coinsShown = coinsShown || placed.box == "_coins_score";
        EXPECT_TRUE(inside(ink, placed.boxRect)) << "\"" << words << "\" at " << describe(ink) << " outside "
                                                 << placed.box << " at " << describe(placed.boxRect);
        if (placed.box == "screen" || placed.box == "_coins_score") {
          EXPECT_FALSE(overlap(ink, ribbon)) << "\"" << words << "\" at " << describe(ink) << " on the ribbon at "
                                             << describe(ribbon);
        }
        for (size_t j = 0; j < i; ++j) {
          const std::string other = texts[j].text->string->toStdString();
          if (other == words) continue;
          EXPECT_FALSE(TextInk::textsCollide(ink, TextInk::lettersRect(texts[j].text)))
              << "\"" << words << "\" over \"" << other << "\"";
        }
      }
      EXPECT_TRUE(captioned);
      EXPECT_TRUE(coinsShown);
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
