// The Blitz mode's framed text and the result popup's first-time explanation on the bundle's art.
#include <gtest/gtest.h>

#include "game/menus/GameController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/BundleGLTestSupport.h"

namespace {

class BlitzGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Images first: element files take the textures loaded before them.
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_SQUARE, IMAGE_BUTTON_ROUND,
                IMAGE_BLITZ_COMMON, IMAGE_MAP_COMMON, IMAGE_CHOMPEL_RESULT, IMAGE_RESULT_SCREEN_FTP_2,
                ELEMENT_BUTTON_SQUARE, ELEMENT_POPUP, ELEMENT_CHOMPEL_RESULT});
  }
};

// The frame is its half twice, scaled by the factors; the text fits inside it.
TEST_F(BlitzGLTest, TheFramedTextIsTwoHalvesScaledByItsFactors) {
  KREL2_REQUIRE_GL(gl);
  const Vector half = getQuadSize(makeImageId(IMAGE_RESULT_SCREEN_FTP_2, 61));
  ASSERT_GT(half.x, 0);
  // The map's tutorial hint, the no-network note, the result popup's explanation.
  const struct {
    float w, h;
    int32_t text;
  } cases[] = {{2.0f, 2.0f, 293}, {1.5f, 1.2f, 105}, {2.375f, 2.375f, 495}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BaseElement* framed = BlitzHelper::createFramedText(gameString(c.text), c.w, c.h);
    EXPECT_FLOAT_EQ(framed->width, 2 * half.x * c.w);
    EXPECT_FLOAT_EQ(framed->height, half.y * c.h);
    BaseElement* text = framed->getChild(framed->childrenCount() - 1);
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->width * text->scaleX, framed->width * 0.8f + 0.5f);
    EXPECT_LE(text->height * text->scaleY, framed->height * 0.8f + 0.5f);
  }
}

// The explanation lies centred below the replay button, 20 points off, and inside the screen
// with 20 points to spare, at most 1.375 times its size.
TEST_F(BlitzGLTest, TheReplayExplanationLiesBelowTheReplayButtonInsideTheScreen) {
  KREL2_REQUIRE_GL(gl);
  BaseElement* replay = nullptr;
  Krel2Popup* result = Krel2Popup::createBlitzResultPopup(3, 45, &replay);
  ASSERT_NE(replay, nullptr);
  View* view = (new View())->initWithParent(nullptr);
  view->addChild(result);
  GameController::explainBlitzReplay(result, replay);
  BaseElement* hint = result->getChildWithName(U"hint"_qs);
  ASSERT_NE(hint, nullptr);
  ASSERT_GT(hint->height, 0);
  replay->calculateDrawPosition(true);
  hint->calculateDrawPosition(true);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float scale = hint->scaleX, halfHeight = hint->height * scale / 2, centreY = hint->drawY + hint->height / 2;
  EXPECT_GT(scale, 0.5f);
  EXPECT_LE(scale, 1.375f);
  EXPECT_NEAR(centreY - halfHeight, replay->drawY + replay->height + 20, 0.5f);
  EXPECT_LE(centreY + halfHeight, screen.designSize.y + screen.offset.y - 20 + 0.5f);
  EXPECT_NEAR(hint->drawX + hint->width / 2, screen.designSize.x / 2, 0.5f);
  EXPECT_LE(hint->width * scale, screen.extendedSize.x - 40 + 0.5f);
  view->release();
}

}  // namespace
