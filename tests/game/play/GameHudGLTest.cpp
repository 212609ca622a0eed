// The level HUD over a loaded fixture level in each mode, and the pause screen in the classic
// case, drawn on a headless GLES 2.0 context with the bundle's art and compared with golden
// screenshots; and the HUD's draw calls, which its batches bound. Regenerate with
// KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/scene/GameScene.h"
#include "game/play/GameHud.h"
#include "game/play/PauseScreen.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/text/Text.h"
#include "qvframework/gfx/DrawStats.h"
#include "tests/game/play/PlayScreensGLTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

class NoController : public GameHudDelegate, public PauseScreenDelegate {
 public:
  void onGameHudEvent(int32_t) override {}
  void onPauseScreenEvent(int32_t) override {}
};

class GameHudGLTest : public PlayScreensGLTest {
 protected:
  void SetUp() override {
    PlayScreensGLTest::SetUp();
    if (!gl.valid()) return;
    resources->load({137, 138, 139, 140, GeneralPolygon::kWoodResource, IMAGE_HUD, IMAGE_COUNTER, IMAGE_TUTOR,
                     IMAGE_PROMO, IMAGE_BUTTON_ROUND, IMAGE_MISSION_PAUSE, ELEMENT_HUD, ELEMENT_HUD_BTN_PAUSE,
                     ELEMENT_TUTOR, ELEMENT_BUTTON_ROUND, FONT_BIG},
                    true);
    prefs = (new Preferences())->init();
    GameState::instance().reset();
    Challenge::levelChallenge.reset();
    Challenge::fruitChallenge.reset();
    map.levelNumber = 12;
    ProgressMap::install(&map);
    PurchaseHelper::setAmount(makeProductId(U"bombs"_qs), 3);
    // Seeded after the signed write: only the process's first one draws its device secret, and
    // the theme's falling rocks must not depend on which test ran first.
    QvF::Random::seed(7);
    scene = loadFixtureScene("resting_shapes.xml");
  }
  void TearDown() override {
    qvClear(hud);
    if (scene) scene->clearLevel();
    qvClear(scene);
    ProgressMap::install(nullptr);
    GameState::instance().reset();
    qvClear(prefs);
    PlayScreensGLTest::TearDown();
  }
  GameHud* buildHud() {
    hud = qvRetain(GameHud::create()->initWith(&controller, scene));
    return hud;
  }
  // Past the caption's fade-in, with the stars of the attempt.
  void runHud(int32_t stars) {
    for (int32_t n = 1; n <= stars; ++n) GameState::instance().addStar();
    for (int32_t i = 0; i < 60; ++i) hud->update(1.0f / 60);
  }

  Preferences* prefs = nullptr;
  RecordingProgressMap map;
  GameScene* scene = nullptr;
  GameHud* hud = nullptr;
  NoController controller;
};

TEST_F(GameHudGLTest, ClassicModeOverALevel) {
  KREL2_REQUIRE_GL(gl);
  ASSERT_NE(scene, nullptr);
  buildHud();
  runHud(2);
  scene->draw();
  hud->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "hud_mode0.png"));
}

TEST_F(GameHudGLTest, FruitChallengeOverALevel) {
  KREL2_REQUIRE_GL(gl);
  ASSERT_NE(scene, nullptr);
  Challenge::fruitChallenge.minFruits = 5;
  GameState::instance().setMode(1);
  buildHud();
  hud->onFruitsCollectedChanged(3);
  runHud(1);
  scene->draw();
  hud->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "hud_mode1.png"));
}

TEST_F(GameHudGLTest, TimedChallengeOverALevel) {
  KREL2_REQUIRE_GL(gl);
  ASSERT_NE(scene, nullptr);
  Challenge::levelChallenge.timer = 90;
  GameState::instance().setMode(2);
  buildHud();
  hud->startTimer();
  runHud(0);
  scene->draw();
  hud->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "hud_mode2.png"));
}

// Where an element's drawing lands: its drawn box scaled about its centre, as drawing does.
ElementRect onScreen(const BaseElement* element) {
  const float w = element->width * std::abs(element->scaleX), h = element->height * std::abs(element->scaleY);
  const float cx = element->drawX + element->width / 2, cy = element->drawY + element->height / 2;
  return {cx - w / 2, cy - h / 2, w, h};
}

bool overlap(const ElementRect& a, const ElementRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The level caption stands clear of the hint button and its "NA" in the bottom-right corner,
// with the power-up list closed and open, as drawn.
TEST_F(GameHudGLTest, TheLevelCaptionNeverCoversTheHintButton) {
  KREL2_REQUIRE_GL(gl);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    prefs->setBool(open, PREFS_HUD_POWERLIST_EXPANDED, false);
    qvClear(hud);
    buildHud();
    hud->reset();
    runHud(0);
    ASSERT_EQ(hud->powerList->state, open ? PowerList::kExpanded : PowerList::kCollapsed);
    gl.beginFrame();
    hud->draw();
    const ElementRect caption = onScreen(hud->levelCaption);
    ASSERT_GT(caption.width, 0);
    for (const BaseElement* part : std::initializer_list<const BaseElement*>{hud->powerList->naLabel,
                                    hud->powerList->hintIcon}) {
      const ElementRect drawn = onScreen(part);
      ASSERT_GT(drawn.width, 0);
      EXPECT_FALSE(overlap(caption, drawn)) << "caption " << caption.x << "," << caption.y << " " << caption.width << "x"
                                            << caption.height << " part " << drawn.x << "," << drawn.y << " "
                                            << drawn.width << "x" << drawn.height;
    }
  }
}

TEST_F(GameHudGLTest, TheHudDrawsInItsBatches) {
  KREL2_REQUIRE_GL(gl);
  buildHud();
  runHud(3);
  gl.beginFrame();
  DrawStats::reset();
  hud->draw();
  const int32_t calls = DrawStats::current().drawCalls;
  // The atlas batch, the list's button images, then each button's icon and badge, the counter
  // (hidden in mode 0) and the caption's glyphs: far fewer than one call per quad.
  EXPECT_GT(calls, 0);
  EXPECT_LE(calls, 16) << "each batch goes out as one call";
}

TEST_F(GameHudGLTest, ThePauseScreenInTheClassicCase) {
  KREL2_REQUIRE_GL(gl);
  ASSERT_NE(scene, nullptr);
  ProgressPrefs::setCurrentPack(1);
  ProgressPrefs::setCurrentLevel(3);
  Challenge challenge;
  challenge.minScore = 2000;
  challenge.maxRopes = 3;
  buildHud();
  runHud(1);
  PauseScreen* pause = PauseScreen::create()->initWith(&controller, nullptr, [](int32_t) { return true; });
  BaseElement* view = BaseElement::create();
  view->setSize(640, 960);
  view->addChild(pause);
  pause->hide(true);
  pause->show(&challenge);
  pause->showPromoBanner();
  for (int32_t i = 0; i < 40; ++i) view->update(1.0f / 60);
  scene->draw();
  hud->draw();
  view->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "pause_classic.png"));
}

}  // namespace
