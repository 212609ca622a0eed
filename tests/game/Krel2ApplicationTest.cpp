#include <gtest/gtest.h>

#include "game/Krel2Application.h"
#include "game/media/MovieMgr.h"
#include "game/media/SoundMgr.h"
#include "game/menus/Krel2RootController.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceCatalogue.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts the updates that reach it.
class CountingElement : public BaseElement {
 public:
  void update(float dt) override {
    ++updates;
    BaseElement::update(dt);
  }
  int updates = 0;
};

class Krel2ApplicationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    QvF::Application::setFactory(&Krel2Application::create);
    app = static_cast<Krel2Application*>(QvF::Application::instance());
    app->onApplicationDidFinishLaunching(640, 960);
    root = app->root();
    child = new CountingElement();
    child->init();
    root->addChild(child);
    child->release();
  }
  void TearDown() override {
    delete QvF::Application::existingInstance();
    QvF::Application::setFactory(nullptr);
    EngineTest::TearDown();
  }

  Krel2Application* app = nullptr;
  Krel2RootController* root = nullptr;
  CountingElement* child = nullptr;
};

TEST_F(Krel2ApplicationTest, LaunchBuildsTheGamesManagers) {
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->touchFlags & BaseElement::kSecondaryTouches, 0u);
  EXPECT_EQ(root->getPlayMode(), 1);
  EXPECT_NE(app->soundMgr, nullptr);
  EXPECT_NE(app->movieMgr, nullptr);
  EXPECT_NE(app->preferences, nullptr);
  EXPECT_EQ(SoundMgr::sourceCount, 20);
  EXPECT_EQ(SoundMgr::defaultAudioState(), 7);
  // The game's resource manager: the whole catalogue, the phone's class and the class scales.
  auto* resources = dynamic_cast<Krel2ResourceMgr*>(app->resourceMgr);
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->resourceCount, RESOURCE_COUNT);
  EXPECT_EQ(resources->currentClass, RESOLUTION_640_960);
  EXPECT_EQ(resources->fallbackClasses[0], RESOLUTION_320_480);
  EXPECT_EQ(resources->fallbackClasses[1], 0);
  EXPECT_EQ(resources->scales[RESOLUTION_320_480], 0.5f);
  EXPECT_EQ(resources->scales[RESOLUTION_1024_768], 1.0f);
  EXPECT_EQ(resources->scales[RESOLUTION_UNUSED_4], 1.56f);
  EXPECT_EQ(resources->scales[RESOLUTION_1536_2048], 2.0f);
  EXPECT_EQ(resources->getResourceFileName(178)->toStdString(), "main_assets_640_960.png");
}

TEST_F(Krel2ApplicationTest, ResigningPausesTheRootOnceAndBecomingActiveResumesIt) {
  app->applicationWillResignActive();
  EXPECT_TRUE(root->suspended);
  EXPECT_TRUE(root->returningFromPause);
  EXPECT_FALSE(root->isEnabled());

  root->returningFromPause = false;
  app->applicationWillResignActive();  // already suspended: not paused again
  EXPECT_FALSE(root->returningFromPause);

  app->update(0.016f);  // disabled and suspended: no frame logic
  EXPECT_EQ(child->updates, 0);

  root->returningFromPause = true;
  app->applicationDidBecomeActive();
  EXPECT_FALSE(root->suspended);
  EXPECT_TRUE(root->isEnabled());
  EXPECT_TRUE(root->returningFromPause);  // cleared by the next update
  app->update(0.016f);
  EXPECT_FALSE(root->returningFromPause);
  EXPECT_EQ(child->updates, 1);
}

TEST_F(Krel2ApplicationTest, ASuspendedRootUpdatesNothingEvenWhenEnabled) {
  root->onApplicationPause();
  app->update(0.016f);
  EXPECT_EQ(child->updates, 0);
  EXPECT_TRUE(root->returningFromPause);
  root->onApplicationResume();
  app->update(0.016f);
  EXPECT_EQ(child->updates, 1);
}

TEST_F(Krel2ApplicationTest, LandscapeRequestsAreCounted) {
  root->allowLandscape();
  root->allowLandscape();
  root->disallowLandscape();
  EXPECT_EQ(root->landscapeCounter, 1);
}

}  // namespace
