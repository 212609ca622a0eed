// The game's interface fonts drawn on a headless GLES 2.0 context and compared with golden
// screenshots: a wrapped, centred label in the big bitmap font, and a label whose Cyrillic and
// Chinese letters the English set lacks, drawn through generated glyph pages. Fonts come from
// the generated bundle through the game's resource manager. Regenerate the goldens with
// KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/Krel2Application.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "platform/Paths.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/SystemFont.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

using ::testing::ElementsAre;

class GameTextGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    game = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    game->speak("en");
    Krel2Application::defineGeneratedFonts();
    FontTextureFactory::instance();
  }
  void TearDown() override {
    game.reset();
    GLEngineTest::TearDown();
  }
  static std::vector<std::string> lines(const Text* text) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < text->lineCount(); ++i) result.push_back(text->lineAt(i)->text->toStdString());
    return result;
  }

  std::unique_ptr<GameResourcesOnBundle> game;
};

TEST_F(GameTextGLTest, WrappedCentredLabelInTheBigFont) {
  game->load({FONT_BIG}, true);
  Text* label = Text::createWithFontAlignWidth(FONT_BIG, U"Snip a string, feed the hero!"_qs, Text::kCenter, 560);
  EXPECT_THAT(lines(label), ElementsAre("Snip a string, feed", "the hero!"));
  EXPECT_EQ(label->height, 83 + 55);  // box height, then one line step of 83 - 28
  label->setPosition(40, 30);
  label->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 200}, KREL2_GAME_GOLDEN_DIR, "big_font_centred_label.png"));
}

TEST_F(GameTextGLTest, CyrillicAndChineseThroughGeneratedPages) {
  game->load({FONT_SMALL}, true);
  auto* font = dynamic_cast<SystemFont*>(game->manager->getResource(FONT_SMALL));
  ASSERT_NE(font, nullptr);
  Text* label = Text::createWithFontAlignWidth(FONT_SMALL, U"Hello Привет\n你好，世界!"_qs, Text::kCenter, 560);
  // Latin glyphs from the bitmap font's page, the others from generated bitmaps.
  std::set<int32_t> pages;
  for (char32_t c : std::u32string(U"HПж你")) pages.insert(font->pageForChar(c));
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_NE(font->pageForChar(U'H'), font->pageForChar(U'П'));
  EXPECT_EQ(font->pageForChar(U'П'), font->pageForChar(U'你'));
  EXPECT_EQ(label->glyphCount, 17);
  label->setPosition(40, 30);
  label->color = RGBAColor{1, 0.9f, 0.5f, 1};
  label->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 200}, KREL2_GAME_GOLDEN_DIR, "generated_glyph_pages.png"));
}

TEST_F(GameTextGLTest, BitmapAndGeneratedPagesComeBackAfterALostContext) {
  game->load({FONT_SMALL}, true);
  Text* label = Text::createWithFontAlignWidth(FONT_SMALL, U"Back again 回来了"_qs, Text::kLeft, 600);
  label->setPosition(10, 10);
  label->draw();
  const std::vector<GLTestContext::Pixel> before = gl.readFrame();

  ASSERT_TRUE(loseAndRestoreGraphics(gl));
  label->draw();
  int32_t lit = 0;
  for (const GLTestContext::Pixel& p : before) lit += p.g > 128 ? 1 : 0;
  EXPECT_GT(lit, 500);
  EXPECT_EQ(countDifferingPixels(gl.readFrame(), before), 0);
}

}  // namespace
