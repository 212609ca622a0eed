// The intro's balloon scene with the bundle's art: the tutorial finger's time, and the basket's
// picture where the basket's body is.
#include <gtest/gtest.h>

#include <memory>

#include "game/effects/TutorialFinger.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/scene/IntroObjects.h"
#include "game/level/scene/IntroScene.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/visual/Image.h"
#include "tests/support/GLTestContext.h"

namespace {

class IntroSceneGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) GTEST_SKIP() << "no headless GL";
    ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    // The scene's images before the element files that draw with them.
    resources->load({164, 165, 212, 241, 161, Aerostat::kSpiders, IntroChompel::kElements, TutorialFinger::kElements},
                    true);
    scene = IntroScene::create();
    scene->retain();
  }
  void TearDown() override {
    if (scene) scene->release();
    QvAutoreleasePool::drainAndRelease();
    MasterGameDesign::instance().clear();
    resources.reset();
    GLEngineTest::TearDown();
  }
  void seconds(float time) {
    for (int frames = static_cast<int>(time * 60 + 0.5f); frames > 0; --frames) scene->update(1.0f / 60);
  }
  static bool isChildOf(const BaseElement* element, const BaseElement* parent) {
    for (int32_t i = 0; i < parent->childrenCount(); ++i) {
      if (parent->getChild(i) == element) return true;
    }
    return false;
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  IntroScene* scene = nullptr;
};

// The finger shows its swipe after five seconds and goes once the player touches the screen.
TEST_F(IntroSceneGLTest, TheFingerShowsAfterFiveSecondsAndGoesOnTheFirstTouch) {
  TutorialFinger* finger = scene->getTutorialFinger();
  finger->retain();
  seconds(4.9f);
  EXPECT_FALSE(finger->started);
  seconds(0.2f);
  EXPECT_TRUE(finger->started);
  EXPECT_GT(finger->finger->color.a, 0);
  seconds(1);
  EXPECT_TRUE(isChildOf(finger, scene));
  scene->onTouchDown(600, 100, 0);
  scene->onTouchUp(600, 100, 0);
  EXPECT_TRUE(finger->touched);
  seconds(3);
  EXPECT_FALSE(isChildOf(finger, scene));
  finger->release();
}

// The basket's front is drawn around the basket's body, and the rope leaves it at its middle.
TEST_F(IntroSceneGLTest, TheBasketIsDrawnWhereItsBodyIs) {
  seconds(1);
  BaseElement* view = scene->getAerostat()->getView();
  ASSERT_NE(view, nullptr);
  Image* front = nullptr;
  for (int32_t i = 0; i < view->childrenCount(); ++i) {
    auto* image = dynamic_cast<Image*>(view->getChild(i));
    if (image && image->quad == 20) front = image;
  }
  ASSERT_NE(front, nullptr);
  ASSERT_GT(front->width, 0);
  front->calculateDrawPosition(true);
  const b2Vec2 basket = scene->getAerostat()->getBasketBody()->GetPosition();
  const float x = basket.x * PhysicsUnits::kPixelsPerMeter, y = basket.y * PhysicsUnits::kPixelsPerMeter;
  EXPECT_NEAR(front->drawX + front->width / 2, x, 12);
  EXPECT_GT(y, front->drawY - 40);
  EXPECT_LT(y, front->drawY + front->height);
}

}  // namespace
