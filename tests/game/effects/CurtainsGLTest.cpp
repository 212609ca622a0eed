// The curtains closed over a plain ground, on the generated bundle: a dark bar along the top edge
// and one along the bottom. Regenerate the golden with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <memory>

#include "game/effects/Curtains.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

class CurtainsGLTest : public GLEngineTest {
 protected:
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    GLEngineTest::TearDown();
  }
};

TEST_F(CurtainsGLTest, ClosedCurtainsFrameTheScreen) {
  KREL2_REQUIRE_GL(gl);
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  // The picture first: the element file's images take their quads' sizes when it is built.
  resources.load({IMAGE_HINT_FIREFLY}, true);
  resources.load({ELEMENT_HINT_FIREFLY}, true);
  Curtains* curtains = Curtains::create();
  curtains->close();
  for (int frame = 0; frame < 60; ++frame) curtains->update(1.0f / 60);
  drawRectWithColor(0, 0, 640, 960, RGBAColor{0.25f, 0.45f, 0.7f, 1});
  curtains->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_EFFECTS_GOLDEN_DIR, "curtains_closed.png"));
}

}  // namespace
