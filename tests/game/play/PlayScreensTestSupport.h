#pragma once

#include <memory>

#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/support/TestSupport.h"

// A test of the level screens' widgets on the generated bundle: the English strings table, the
// small font and the "mission_info" atlas, loaded without a GL context.
class PlayScreensTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    resources->load({STRINGS_TABLE, FONT_SMALL, IMAGE_MISSION_INFO});
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    EngineTest::TearDown();
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
};
