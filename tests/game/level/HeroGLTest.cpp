// The hero drawn by the scene on a headless GLES 2.0 context with the bundle's art: waiting with
// the candy above it, and eating it.
#include <gtest/gtest.h>

#include <string>

#include "game/level/Candy.h"
#include "game/level/Chompel.h"
#include "game/level/GameScene.h"
#include "game/level/GeneralPolygon.h"
#include "game/level/MasterGameDesign.h"
#include "game/level/PhysicsUnits.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "tests/game/level/HeroTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

// Each test starts from the same loaded level: a floor, and the hero on the middle of the screen.
// Level units are half a pixel count here, so the hero's x of 160 is 320 in the pixels the candies
// use.
class HeroGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    resources = new GameResourcesOnBundle(KREL2_BUNDLE_DIR);
    // The canyon's look, the hero's sheet, the bite's flash, the candies; then the element files,
    // which take their images as they are read.
    resources->load({137, 138, 139, 140, GeneralPolygon::kWoodResource, Chompel::kHeroImage, 136, 131}, true);
    resources->load({Chompel::kAnimationResource, Chompel::kParticlesResource}, true);
    ASSERT_TRUE(useDesignScreenAndBundleDesigns());
    // A fixed seed makes random choices repeat from run to run, which the comparison with stored
    // pictures depends on.
    QvF::Random::seed(7);
    const std::string text =
        "<map><layer name=\"Objects\"><gameDesign id=\"level_design\" location=\"canyon\"/>"
        "<rectangle x=\"160\" y=\"470\" width=\"320\" height=\"20\" smoothFactor=\"1\"/>"
        "<chompel id=\"chompel\" x=\"160\" y=\"437\"/></layer></map>";
    XMLDocument* document = XMLDocument::create();
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    scene = GameScene::create();
    scene->retain();
    scene->loadLevel(document->root);
    ASSERT_TRUE(scene->getLoadProblems().empty());
  }
  void TearDown() override {
    // Autoreleased objects, then the level, then the scene go before the resources are deleted,
    // because what they draw with comes from there.
    QvAutoreleasePool::drainAndRelease();
    scene->clearLevel();
    scene->release();
    MasterGameDesign::instance().clear();
    delete resources;
    GLEngineTest::TearDown();
  }
  void frames(int n) {
    // The pool is not drained between frames, so autoreleased objects last until TearDown.
    for (int i = 0; i < n; ++i) scene->update(GameScene::kStepLength);
  }
  Chompel* hero() const { return dynamic_cast<Chompel*>(scene->getObjectById(U"chompel"_qs)); }

  GameResourcesOnBundle* resources = nullptr;
  GameScene* scene = nullptr;
};

TEST_F(HeroGLTest, WaitsWithTheCandyAbove) {
  frames(60);
  Candy* candy = Candy::create()->init(scene, 320.0f, 560.0f);
  ASSERT_NE(candy, nullptr);
  // Without gravity the candy does not fall during the ten frames, so the hero is still idle when
  // the picture is taken.
  candy->getBody()->SetGravityScale(0.0f);
  candy->levelCandy = true;
  scene->addChild(candy);
  frames(10);
  ASSERT_EQ(hero()->state, Chompel::kIdle);
  scene->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_LEVEL_GOLDEN_DIR, "hero_waiting.png"));
}

TEST_F(HeroGLTest, Eats) {
  frames(60);
  Candy* candy = Candy::create()->init(scene, 320.0f, 700.0f);
  ASSERT_NE(candy, nullptr);
  candy->levelCandy = true;
  scene->addChild(candy);
  // Stops at the first frame in which the hero eats, or after 120 frames, when the assertion below
  // fails.
  for (int i = 0; i < 120 && !hero()->isEating(); ++i) frames(1);
  ASSERT_TRUE(hero()->isEating());
  // Counted from the start of the bite and not from the candy's drop, so the picture shows the
  // same moment of the animation however long the fall took.
  frames(45);  // into the chewing
  scene->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_LEVEL_GOLDEN_DIR, "hero_eating.png"));
}

}  // namespace
