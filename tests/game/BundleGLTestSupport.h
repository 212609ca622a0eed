#pragma once

#include <memory>
#include <vector>

#include "game/Krel2Application.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/text/FontTexture2D.h"
#include "tests/support/GLTestContext.h"

// A GL test of the game's screens on the generated bundle (KREL2_BUNDLE_DIR), in English with the
// generated fonts; skipped on machines without headless GL.
class BundleGLTest : public GLEngineTest {
 protected:
  // For the subclass's SetUp: opens the bundle and loads the ids, uploaded to the context.
  void openBundle(const std::vector<int32_t>& ids) {
    if (!gl.valid()) return;
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    Krel2Application::defineGeneratedFonts();
    FontTextureFactory::instance();
    resources->load(ids, true);
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    GLEngineTest::TearDown();
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
};
