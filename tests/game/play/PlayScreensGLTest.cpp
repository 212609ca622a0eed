// The level screens' widgets drawn on a headless GLES 2.0 context with the bundle's art and fonts
// and compared with golden screenshots: a challenge's description, the score box in the middle of
// its star count, and the power-up list over a level, collapsed and expanded with a selection. Regenerate with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/Krel2Application.h"
#include "game/level/model/Challenge.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/scene/GameScene.h"
#include "game/play/PowerList.h"
#include "game/play/ScoreBox.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/Text.h"
#include "tests/game/play/PlayScreensGLTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

TEST_F(PlayScreensGLTest, AChallengeDescription) {
  KREL2_REQUIRE_GL(gl);
  Challenge challenge;
  challenge.desiredStars = 3;
  challenge.maxRopes = 4;
  challenge.timer = 90;
  BaseElement* page = BaseElement::create();
  page->setSize(640, 300);
  float y = 10;
  for (const ChallengeDescriptionItem& item : Challenge::createDescriptionFtp(&challenge)) {
    // Each icon centred in a cell at the left, its caption beside it.
    BaseElement* cell = BaseElement::create();
    cell->setSize(140, 80);
    cell->setPosition(20, y);
    cell->addChild(item.icon);
    page->addChild(cell);
    Text* caption = Text::createWithFont(FONT_SMALL, item.caption);
    caption->setRotationCenterByAnchor(BaseElement::LEFT);
    caption->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::TOP);
    caption->setPosition(180, y + 40);
    caption->setScale(0.8f);
    page->addChild(caption);
    y += 90;
  }
  page->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 290}, KREL2_PLAY_GOLDEN_DIR, "challenge_description.png"));
}

class NoHooks : public ScoreBoxDelegate {
 public:
  void onStarPointsCounted() override {}
  void onTimePointsCounted() override {}
};

TEST_F(PlayScreensGLTest, TheScoreBoxInTheMiddleOfItsStarCount) {
  KREL2_REQUIRE_GL(gl);
  NoHooks hooks;
  BaseElement* page = BaseElement::create();
  page->setSize(640, 200);
  ScoreBox* box = ScoreBox::create(&hooks);
  page->addChild(box);
  box->startStarTimeCounter(42, 300, 1500, false);
  // Faded in, then a quarter of the star points counted into the total.
  for (int32_t i = 0; i < 2; ++i) box->update(0.25f);
  ASSERT_EQ(box->valueText->getString()->toStdString(), "1125");
  ASSERT_EQ(box->totalText->getString()->toStdString(), "375");
  page->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 200}, KREL2_PLAY_GOLDEN_DIR, "score_box_mid_count.png"));
}

class Owner : public PowerListDelegate {
 public:
  void onButtonPressed(int32_t) override {}
  bool isPlayingLevel() const override { return false; }
};

// The power-up list over a loaded level: the canyon fixture with the HUD's art.
class PowerListGLTest : public PlayScreensGLTest {
 protected:
  void SetUp() override {
    PlayScreensGLTest::SetUp();
    if (!gl.valid()) return;
    resources->load({137, 138, 139, 140, GeneralPolygon::kWoodResource, IMAGE_HUD, ELEMENT_HUD, FONT_BIG}, true);
    prefs = (new Preferences())->init();
    QvF::Random::seed(7);
    scene = loadFixtureScene("resting_shapes.xml");
    ASSERT_NE(scene, nullptr);
    hud = qvRetain(BaseElement::create());
    hud->setSize(640, 960);
    PurchaseHelper::setAmount(makeProductId(U"bombs"_qs), 3);
    PurchaseHelper::setAmount(makeProductId(U"balloons"_qs), 12);
    list = qvRetain(PowerList::create());
    list->createButtons(hud, &owner, false);
  }
  void TearDown() override {
    qvClear(list);
    qvClear(hud);
    if (scene) scene->clearLevel();
    qvClear(scene);
    qvClear(prefs);
    PlayScreensGLTest::TearDown();
  }
  void run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) hud->update(1.0f / 60);
  }
  void draw() {
    scene->draw();
    hud->draw();
  }

  Preferences* prefs = nullptr;
  GameScene* scene = nullptr;
  BaseElement* hud = nullptr;
  PowerList* list = nullptr;
  Owner owner;
};

TEST_F(PowerListGLTest, CollapsedOverALevel) {
  KREL2_REQUIRE_GL(gl);
  list->resetState();
  list->setHintAvailable(false);
  run(0.1f);
  draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "power_list_collapsed.png"));
}

TEST_F(PowerListGLTest, ExpandedWithTheBalloonsSelected) {
  KREL2_REQUIRE_GL(gl);
  prefs->setBool(true, PREFS_HUD_POWERLIST_EXPANDED, false);
  list->resetState();
  list->setHintAvailable(true);
  list->selectPower(PowerList::kBalloonsId);
  run(0.3f);
  list->toggle();  // collapsed with a selection: open again, the selection kept
  run(0.3f);
  ASSERT_EQ(list->state, PowerList::kExpanded);
  ASSERT_TRUE(list->selectionActive);
  draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "power_list_expanded_selected.png"));
}

}  // namespace
