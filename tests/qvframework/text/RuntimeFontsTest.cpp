// Fonts made at run time, without GL: TrueType faces from font files loaded as resources
// (DejaVu Sans and WenQuanYi Micro Hei of the system), and system fonts that add generated
// glyphs to a bitmap font.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/text/FontGenerator.h"
#include "qvframework/text/FontTTF.h"
#include "qvframework/text/FreeTypeFont.h"
#include "qvframework/text/SystemFont.h"
#include "qvframework/visual/Image.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

constexpr int32_t kSans = 20;  // DejaVu Sans
constexpr int32_t kCjk = 21;   // WenQuanYi Micro Hei
constexpr int32_t kNotLoaded = 22;

class RuntimeFontsTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    sans = installResource(kSans, QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_qs));
    installResource(kCjk, QvData::createWithContentsOfFile(U"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"_qs));
    ASSERT_NE(sans, nullptr) << "DejaVu Sans is installed by tools/bootstrap";
  }
  static FontTTF* plain() { return qvAutorelease((new FontTTF())->init()); }

  QvData* sans = nullptr;
};

TEST_F(RuntimeFontsTest, FacesFallBackInOrder) {
  FontTTF* font = plain();
  font->addFace(kSans, 24, U"A"_qs, 2, 0);
  font->addFace(kCjk, 24, nullptr, 4, 0);
  const FontTTF::Glyph& b = font->getGlyph(U'B');
  ASSERT_EQ(font->faces->count(), 2);
  FTFont* first = font->faces->objectAtIndex(0);
  FTFont* second = font->faces->objectAtIndex(1);
  EXPECT_EQ(b.face, first);
  EXPECT_EQ(font->getGlyph(U'A').face, second);  // excluded from the first face
  EXPECT_EQ(font->getGlyph(U'中').face, second);  // missing from it
  EXPECT_TRUE(font->hasChar(U'中'));
  EXPECT_GE(b.page, 0);
  EXPECT_GE(b.quad, 0);
  EXPECT_FLOAT_EQ(font->charWidth(U'B'), b.advance);  // one pixel per point here
  EXPECT_GT(b.advance, 10);
  EXPECT_EQ(font->getLineHeight(), std::max(first->height(), second->height()));

  // Kerning: within a face its extra advance and the face's own kerning; across faces the
  // mean of the two extra advances.
  const char32_t mixed[] = {U'B', U'中'};
  EXPECT_EQ(font->kerning(mixed, 0, 2), 3);
  const char32_t same[] = {U'T', U'o'};
  const FontTTF::Glyph& t = font->getGlyph(U'T');
  const FontTTF::Glyph& o = font->getGlyph(U'o');
  EXPECT_FLOAT_EQ(font->kerning(same, 0, 2), 2 + first->getKerning(t.glyphIndex, o.glyphIndex));
  EXPECT_EQ(font->kerning(same, 1, 2), 0);
}

TEST_F(RuntimeFontsTest, SpacesGetACellAndMissingCodesTakeTheSpace) {
  FontTTF* font = plain();
  font->addFace(kSans, 24, nullptr, 0, 0);
  const FontTTF::Glyph& space = font->getGlyph(U' ');
  ASSERT_GE(space.quad, 0);
  Image* page = font->getPageImage(space.page);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->texture->quadRects[static_cast<std::size_t>(space.quad)].width, 1);  // an empty 1 x 1 bitmap
  const FontTTF::Glyph& missing = font->getGlyph(U'中');  // DejaVu Sans has no CJK
  EXPECT_EQ(missing.quad, space.quad);
  EXPECT_EQ(font->glyphCache.count(U'中'), 0u);  // not kept under its own code
  EXPECT_FALSE(font->hasChar(U'中'));
  EXPECT_TRUE(font->usesStraightAlpha());
}

TEST_F(RuntimeFontsTest, OutlinedCellsHaveRoomForTheStroke) {
  auto* font = qvAutorelease((new FontTTF())->initOutlined(1.5f, 1));
  font->addFace(kSans, 60, nullptr, 0, 0);
  const FontTTF::Glyph& glyph = font->getGlyph(U'H');
  ASSERT_GE(glyph.quad, 0);

  // The full stroke of the glyph, rendered on its own.
  auto* reference = qvAutorelease((new FTFont())->initWithData(nullptr, sans, 60, 0));
  ASSERT_TRUE(reference->renderGlyphOutlined(reference->hasGlyph(U'H'), 1.5f, false));
  Texture2D* page = font->getPageImage(glyph.page)->texture;
  const QuadRect& quad = page->quadRects[static_cast<std::size_t>(glyph.quad)];
  // ceil(1.5) x 2 = 4 pixels more each way, and the bearing 2 pixels left and up.
  EXPECT_EQ(quad.width, static_cast<float>(reference->bitmapWidth + 4));
  EXPECT_EQ(quad.height, static_cast<float>(reference->bitmapRows + 4));
  const Vector& offset = page->quadOffsets[static_cast<std::size_t>(glyph.quad)];
  EXPECT_EQ(offset.x, static_cast<float>(reference->leftBearing - 2));
  EXPECT_EQ(offset.y, std::trunc(font->ascender - static_cast<float>(reference->topBearing)) - 2);

  // The stroke went into alpha, the glyph's inner part into luminance.
  auto* pageTexture = dynamic_cast<FontTexture2D*>(page);
  ASSERT_NE(pageTexture, nullptr);
  const FontTexture2D::Cell& cell = pageTexture->glyphCells[static_cast<std::size_t>(glyph.quad)];
  int32_t luminance = 0, alpha = 0;
  for (int32_t y = cell.y; y < cell.y + cell.h - 2; ++y) {
    for (int32_t x = cell.x; x < cell.x + cell.w - 2; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(pageTexture->pageWidth) + static_cast<std::size_t>(x)) * 2;
      if (pageTexture->pageBuffer[at] > 128) ++luminance;
      if (pageTexture->pageBuffer[at + 1] > 128) ++alpha;
    }
  }
  EXPECT_GT(luminance, 20);
  EXPECT_GT(alpha, luminance);
}

TEST_F(RuntimeFontsTest, FontsWithoutFacesAndGlyphsTooLargeForAPage) {
  FontTTF* faceless = plain();
  faceless->addFace(kNotLoaded, 24, nullptr, 0, 0);
  EXPECT_FALSE(faceless->hasChar(U'a'));
  EXPECT_EQ(faceless->getGlyph(U'a').page, -1);  // not even a space to fall back on
  EXPECT_EQ(faceless->charWidth(U'a'), 0);
  Text* nothing = textIn(faceless, U"abc", 100);
  EXPECT_EQ(nothing->glyphCount, 0);

  FontTTF* huge = plain();
  huge->addFace(kSans, 700, nullptr, 0, 0);
  const FontTTF::Glyph& w = huge->getGlyph(U'W');
  EXPECT_EQ(w.page, -1);
  EXPECT_EQ(w.quad, -1);
  EXPECT_GT(w.advance, 500);
  EXPECT_EQ(huge->getPageCount(), 0);  // no empty page was made for it
}

class SystemFontTest : public TextTest {
 protected:
  SystemFont* wrap(Font* base) {
    return qvAutorelease((new SystemFont())->initWithFontIdAndBaseFont(U"FONT_SMALL"_qs, base));
  }
};

TEST_F(SystemFontTest, TheBaseFontDrawsWhatItHasTheGeneratorTheRest) {
  Font* base = createFixedWidthFont(1, -4, 8);
  SystemFont* font = wrap(base);
  Text* text = textIn(font, U"a中b", 300);
  const int32_t basePage = font->pageForChar(U'a');
  const int32_t generatedPage = font->pageForChar(U'中');
  EXPECT_NE(basePage, generatedPage);
  EXPECT_EQ(font->getPageCount(), 2);
  EXPECT_EQ(font->getPageImage(basePage), base->getPageImage(0));
  Image* generated = font->getPageImage(generatedPage);
  ASSERT_NE(generated, nullptr);
  auto* texture = dynamic_cast<FontGeneratedTexture2D*>(generated->texture);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 256);
  EXPECT_EQ(texture->quadsCount, 1);
  EXPECT_EQ(texture->pixelFormat, kPixelRGBA4444);

  EXPECT_EQ(font->getLineHeight(), kGlyphHeight);  // the base font's measure
  EXPECT_EQ(font->getLineSpacing(), -4);
  EXPECT_EQ(font->charWidth(U'a'), kGlyphWidth);
  EXPECT_EQ(font->charWidth(U'中'), texture->quadRects[0].width);
  EXPECT_EQ(font->charWidth(U'*'), 0);
  const char32_t codes[] = {U'a', U'b', U'中', U'*', U'b'};
  EXPECT_EQ(font->kerning(codes, 0, 5), 1);                          // both in the base font
  EXPECT_EQ(font->kerning(codes, 1, 5), font->characterSpacing);     // the generator's
  EXPECT_EQ(font->kerning(codes, 3, 5), 0);                          // after '*'
  EXPECT_TRUE(font->hasChar(U'中'));
  EXPECT_EQ(text->glyphCount, 3);
  ASSERT_NE(text->pageDrawers->objectAtIndex(basePage), nullptr);
  EXPECT_EQ(text->pageDrawers->objectAtIndex(basePage)->capacity, 2);
  EXPECT_EQ(text->pageDrawers->objectAtIndex(generatedPage)->capacity, 1);
}

TEST_F(SystemFontTest, GeneratedLettersLiveWhileATextUsesThem) {
  SystemFont* font = qvRetain(wrap(createFixedWidthFont()));
  Text* first = qvRetain(textIn(font, U"中", 300));
  ImageMultiDrawer* before = first->pageDrawers->objectAtIndex(font->pageForChar(U'中'));
  Text* second = qvRetain(textIn(font, U"文", 300));
  // The bitmap changed: the first text was laid out again.
  EXPECT_NE(first->pageDrawers->objectAtIndex(font->pageForChar(U'中')), before);
  EXPECT_EQ(font->generator->getCharactersCountOfBitmap(0), 2);
  EXPECT_EQ(font->textRegistry.size(), 2u);
  // The same letters again change no bitmap: nothing is drawn or laid out anew.
  ImageMultiDrawer* kept = first->pageDrawers->objectAtIndex(font->pageForChar(U'中'));
  Image* image = font->generatedImages->objectAtIndex(0);
  second->setString(U"文文"_qs);
  EXPECT_EQ(first->pageDrawers->objectAtIndex(font->pageForChar(U'中')), kept);
  EXPECT_EQ(font->generatedImages->objectAtIndex(0), image);

  first->setString(U"ab"_qs);  // its letter is released, the bitmap stays for the second
  EXPECT_EQ(font->textRegistry.size(), 1u);
  EXPECT_NE(font->generatedImages->objectAtIndex(0), nullptr);
  second->release();  // the last user: the bitmap and its image go
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(font->textRegistry.size(), 0u);
  EXPECT_EQ(font->generatedImages->objectAtIndex(0), nullptr);
  first->release();
  font->release();
}

}  // namespace
