#pragma once

#include <memory>

#include "game/Krel2Application.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/text/FontTexture2D.h"
#include "tests/support/GLTestContext.h"

// A GL test of the level screens' widgets on the generated bundle: the English strings table,
// the generated fonts, the small font and the "mission_info" atlas uploaded to the context.
class PlayScreensGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    Krel2Application::defineGeneratedFonts();
    FontTextureFactory::instance();
    resources->load({STRINGS_TABLE, FONT_SMALL, IMAGE_MISSION_INFO}, true);
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    GLEngineTest::TearDown();
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
};
