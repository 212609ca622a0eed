// Text drawn on a headless GLES 2.0 context and compared with golden screenshots: TrueType text
// with an outline and with a shadow from the shared glyph pages, and a rich text with an inline
// image. Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <vector>

#include "qvframework/app/Application.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/FontTTF.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/RichText.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

// The ids are indices into one resource array, which holds both the raw font files and the
// finished fonts, so all four must differ.
constexpr int32_t kSansFile = 20;
constexpr int32_t kBoldFile = 21;
constexpr int32_t kBodyFont = 1;
constexpr int32_t kEmphasisFont = 2;

class TextGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Without a valid context app stays null, and the delete in TearDown then does nothing.
    if (!gl.valid()) return;
    app = new QvF::Application();
    // The resource manager has to exist before installResource(), which stores straight into its
    // array.
    app->resourceMgr = (new ResourceMgr())->init();
    FontTextureFactory::instance();
    installResource(kSansFile, QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_qs));
    installResource(kBoldFile, QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_qs));
  }
  void TearDown() override {
    delete app;
    GLEngineTest::TearDown();
  }
  void installResource(int32_t id, QvObject* object) { app->resourceMgr->resources->setObjectAtIndex(object, id); }
  // Takes over a font fresh from new and hands it to the autorelease pool, so callers must not
  // release it. The face is named by resource id, which is why SetUp installs the font files
  // first.
  static FontTTF* withFace(FontTTF* font, int32_t file, float size) {
    font->addFace(file, size, nullptr, 0, 0);
    return qvAutorelease(font);
  }
  static Text* label(FontGeneric* font, const char32_t* string, float x, float y, RGBAColor color) {
    Text* text = Text::create()->initWithFont(font);
    text->setString(QvString::createWithUtf32(string, -1));
    text->setPosition(x, y);
    text->color = color;
    return text;
  }

  QvF::Application* app = nullptr;
};

TEST_F(TextGLTest, OutlinedAndShadowedTrueTypeText) {
  FontTTF* outlined = withFace((new FontTTF())->initOutlined(2, 1), kBoldFile, 44);
  FontTTF* shadowed = withFace((new FontTTF())->initShadowed(3, 3, 0.8f), kBoldFile, 44);
  Text* first = label(outlined, U"Outlined Ay!", 20, 20, RGBAColor{1, 0.85f, 0.2f, 1});
  Text* second = label(shadowed, U"Shadowed gjq", 20, 110, RGBAColor{1, 1, 1, 1});
  EXPECT_EQ(first->blendMode, GLState::kBlendAlpha);  // glyph pages are not premultiplied
  EXPECT_FALSE(first->premultiplyColor);

  // A blue ground: outlines and shadows are drawn black.
  drawRectWithColor(0, 0, 640, 200, RGBAColor{0.2f, 0.35f, 0.6f, 1});
  // The count starts after the ground is drawn and is read before the second text, so it covers
  // the first text alone: its twelve characters, "Outlined Ay!", take one draw call.
  DrawStats::reset();
  first->draw();
  EXPECT_EQ(DrawStats::current().drawCalls, 1);  // every glyph of a page in one batch
  second->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 200}, KREL2_TEXT_GOLDEN_DIR, "truetype_outline_shadow.png"));
}

// Compares two frames of the same run, so no golden file is needed: the same Text object is drawn
// before and after the loss, without its string being set again.
TEST_F(TextGLTest, GlyphPagesComeBackAfterALostContext) {
  FontTTF* font = withFace((new FontTTF())->initShadowed(2, 2, 1), kBoldFile, 40);
  Text* text = label(font, U"Restored", 20, 20, RGBAColor{1, 1, 1, 1});
  text->draw();
  const std::vector<GLTestContext::Pixel> before = gl.readFrame();

  ASSERT_TRUE(loseAndRestoreGraphics(gl));
  EXPECT_TRUE(font->pages[0].texture->hasName());  // the page's own buffer went up again at once
  text->draw();
  int32_t lit = 0;
  // Counts the bright pixels of the first frame. Two blank frames would also be equal, so the
  // comparison below proves something only if the text was really visible at the start.
  for (const GLTestContext::Pixel& p : before) lit += p.r > 128 ? 1 : 0;
  EXPECT_GT(lit, 500);
  EXPECT_EQ(countDifferingPixels(gl.readFrame(), before), 0);
}

TEST_F(TextGLTest, RichTextWithAnInlineImage) {
  // RichText gets its fonts as resource ids, so both must be installed before it is created.
  installResource(kBodyFont, withFace((new FontTTF())->init(), kSansFile, 30));
  installResource(kEmphasisFont, withFace((new FontTTF())->init(), kBoldFile, 30));
  // A red square with a white frame, 28 x 28, premultiplied.
  std::vector<uint8_t> square;
  for (int32_t y = 0; y < 28; ++y) {
    for (int32_t x = 0; x < 28; ++x) {
      // The frame is 3 pixels wide on each side: columns and rows 0 to 2 and 25 to 27 are white,
      // which leaves a red square of 22 x 22 from 3 to 24.
      const bool frame = x < 3 || y < 3 || x >= 25 || y >= 25;
      // Alpha is 255 everywhere, so the premultiplied colours equal the plain ones and need no
      // scaling.
      square.insert(square.end(), {255, static_cast<uint8_t>(frame ? 255 : 40), static_cast<uint8_t>(frame ? 255 : 40), 255});
    }
  }
  auto* texture = qvAutorelease(new Texture2D());
  texture->initWithPixels(square.data(), kPixelRGBA8888, 28, 28, false, true);
  Image* picture = Image::createWithTexture(texture);

  // The tag [i:0] stands for the first element of the picture list passed last. The two line feeds
  // split the text into three lines, each a child of the rich text, as the count below expects.
  RichText* rich = RichText::createWithScale(
      U"[l]Collect [i:0] stars [#FFD700FF][/h]now![c]\n[s:70:70][#80FF80FF]and win [o:0:-8][#FF8080FF]prizes[r]\n[h][s:100:100][#FFFFFFFF]on the right"_qs,
      kBodyFont, kEmphasisFont, 1, 600, {picture});
  ASSERT_EQ(rich->childrenCount(), 3);
  rich->setPosition(20, 20);
  rich->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 160}, KREL2_TEXT_GOLDEN_DIR, "rich_text_inline_image.png"));
}

}  // namespace
