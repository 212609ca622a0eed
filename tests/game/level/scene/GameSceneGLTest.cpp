// The level scene drawn on a headless GLES 2.0 context with the bundle's art: the fixture of
// wooden pieces resting on a canyon wall, in the theme's looks, and a tutorial finger over it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/effects/TutorialFinger.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/scene/GameScene.h"
#include "game/level/objects/GeneralPolygon.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/XmlDom.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

class GameSceneGLTest : public GLEngineTest {
 protected:
  // The fixture of wooden pieces resting on a canyon wall, loaded into a new scene; null when the
  // file does not parse.
  static GameScene* loadRestingShapes() {
    std::ifstream file(std::string(KREL2_LEVEL_FIXTURE_DIR) + "/maps/resting_shapes.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    XMLDocument* document = XMLDocument::create();
    if (!document->parseBytes(text.data(), text.size())) return nullptr;
    GameScene* scene = GameScene::create();
    scene->loadLevel(document->root);
    return scene;
  }
};

TEST_F(GameSceneGLTest, RestingShapesDrawWithTheCanyonLook) {
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  // The canyon's background, fill and decorations, and the wood of the dynamic pieces.
  resources.load({137, 138, 139, 140, GeneralPolygon::kWoodResource}, true);
  QvF::Random::seed(7);
  GameScene* scene = loadRestingShapes();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->getLoadProblems().empty());
  for (int frame = 0; frame < 120; ++frame) scene->update(GameScene::kStepLength);
  scene->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_LEVEL_GOLDEN_DIR, "resting_shapes.png"));
  scene->clearLevel();
}

TEST_F(GameSceneGLTest, ATutorialFingerDrawsOverTheLevel) {
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  resources.load({137, 138, 139, 140, GeneralPolygon::kWoodResource, 241, TutorialFinger::kElements}, true);
  QvF::Random::seed(7);
  GameScene* scene = loadRestingShapes();
  ASSERT_NE(scene, nullptr);
  TutorialFinger::Placement placement;
  placement.x = 160;
  placement.y = 150;
  scene->addTutorialFinger(TutorialFinger::create()->initWith(scene, placement, TutorialFinger::kTap));
  for (int frame = 0; frame < 30; ++frame) scene->update(GameScene::kStepLength);
  scene->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_LEVEL_GOLDEN_DIR, "tutorial_finger_tap.png"));
  scene->clearLevel();
}

// A hint replay's swipe: the classic trace and the firefly that follows the replayed finger,
// grown to full size, with its sparks.
TEST_F(GameSceneGLTest, TheReplayFireflyFollowsTheFinger) {
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  resources.load({137, 138, 139, 140, GeneralPolygon::kWoodResource, 156}, true);
  resources.load({FingerTraceSystem::kFireflyElement}, true);
  QvF::Random::seed(7);
  GameScene* scene = loadRestingShapes();
  ASSERT_NE(scene, nullptr);
  FingerTraceSystem* traces = FingerTraceSystem::create()->initWith(scene, FingerTraceSystem::kLevelTraceCount);
  traces->setReplayMode(true);
  traces->onTouchDown(160, 300, 0);
  for (int frame = 0; frame < 12; ++frame) {
    const float x = 160.0f + 20.0f * static_cast<float>(frame);
    traces->traceSegment(0, x, 300, x + 20, 300 + 4.0f * static_cast<float>(frame));
    scene->update(GameScene::kStepLength);
    traces->update(GameScene::kStepLength);
  }
  scene->draw();
  traces->draw();
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 0, 640, 960}, KREL2_LEVEL_GOLDEN_DIR, "replay_firefly.png"));
  traces->release();
  scene->clearLevel();
}

}  // namespace
