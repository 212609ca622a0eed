// The candy skins drawn on a headless GLES 2.0 context with the bundle's candies atlas: the
// classic and marmelade skins layered through the stencil buffer, and every skin's simplified
// or ordinary picture.
#include <gtest/gtest.h>

#include <string>

#include "game/level/objects/Candy.h"
#include "game/level/objects/CandyElement.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr int32_t kCandyEffects = 15;  // "obj_candy.pb"

class CandySkinsGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    resources = new GameResourcesOnBundle(KREL2_BUNDLE_DIR);
    resources->load({CandyElement::kCandiesImage, kCandyEffects}, true);
    MasterGameDesign::instance().setDesign(U"candy"_qs, attributes({{"shapeType", "circle"}, {"radius", "15"},
                                                                    {"body_type", "static"}}));
    const std::string text = "<map><layer name=\"Objects\"/></map>";
    document = XMLDocument::create();
    document->retain();
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    scene = GameScene::create();
    scene->retain();
    scene->loadLevel(document->root);
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    scene->clearLevel();
    qvClear(scene);
    qvClear(document);
    MasterGameDesign::instance().clear();
    delete resources;
    GLEngineTest::TearDown();
  }
  // A candy of the skin at (x, y) pixels, drawn in full or simplified.
  void drawCandy(const char* skinKey, float x, float y, bool simplified) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(skinKey)), PurchaseHelper::kActive, false);
    Candy* candy = Candy::create()->init(scene, x, y);
    ASSERT_NE(candy, nullptr);
    candy->update(0.0f);
    candy->drawSimplified(simplified);
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(skinKey)), PurchaseHelper::kOwned, false);
  }

  GameResourcesOnBundle* resources = nullptr;
  XMLDocument* document = nullptr;
  GameScene* scene = nullptr;
};

TEST_F(CandySkinsGLTest, EverySkinInFullAndSimplified) {
  KREL2_REQUIRE_GL(gl);
  for (int32_t i = 0; i < Candy::kSkinCount; ++i) {
    const float x = 60.0f + 104.0f * static_cast<float>(i);
    drawCandy(Candy::kSkinKeys[i], x, 100.0f, false);
    drawCandy(Candy::kSkinKeys[i], x, 220.0f, true);
  }
  EXPECT_TRUE(matchesGolden(gl, GoldenRegion{0, 40, 640, 240}, KREL2_LEVEL_GOLDEN_DIR, "candy_skins.png"));
}

// Drawn in full, the classic ball and its highlights show only inside the stencil disc: with a
// stencil buffer already holding the disc's value everywhere, the same candy draws more. A candy in a corner
// slides its highlights the farthest. A skin without stencil layering draws the same either way.
TEST_F(CandySkinsGLTest, TheClassicBallIsCutToItsDisc) {
  KREL2_REQUIRE_GL(gl);
  struct Case {
    const char* skin;
    bool layered;
  };
  for (const Case& c : {Case{"candyskin1", true}, Case{"candyskin3", false}}) {
    SCOPED_TRACE(c.skin);
    std::vector<GLTestContext::Pixel> frames[2];
    for (int open = 0; open < 2; ++open) {
      gl.beginFrame();
      glClearStencil(open);
      glClear(GL_STENCIL_BUFFER_BIT);
      drawCandy(c.skin, 60.0f, 60.0f, false);
      frames[open] = gl.readFrame();
    }
    const int32_t differing = countDifferingPixels(frames[0], frames[1]);
    if (c.layered) {
      EXPECT_GT(differing, 10);
    } else {
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
