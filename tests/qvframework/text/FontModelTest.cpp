// The font model without GL: skyline packing, glyph pages and their cells, the shared page
// pool, and what a bitmap font answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/text/Atlas.h"
#include "qvframework/text/FontTexture2D.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

using Rect = Atlas::Rect;

Atlas* atlasOf(int32_t w, int32_t h) { return qvAutorelease((new Atlas())->initWithSize(w, h)); }

class FontModelTest : public TextTest {};

TEST_F(FontModelTest, SkylinePacksWhereTheBottomEndsHighest) {
  Atlas* atlas = atlasOf(16, 16);
  EXPECT_EQ(atlas->insert(10, 5), (Rect{0, 0, 10, 5}));
  // The node under the first rectangle ends at 5; the one beside it ({10, 0, 6}) is too narrow.
  EXPECT_EQ(atlas->insert(10, 5), (Rect{0, 5, 10, 5}));
  EXPECT_EQ(atlas->insert(6, 4), (Rect{10, 0, 6, 4}));
  EXPECT_EQ(atlas->insert(17, 1), Rect{});  // wider than the bin
  EXPECT_EQ(atlas->insert(4, 16), Rect{});  // no stretch has 16 rows left
  EXPECT_EQ(atlas->insert(0, 3), Rect{});   // empty rectangles take no place

  // Equal bottoms: the narrower stretch wins; equal widths: the leftmost.
  Atlas* ties = atlasOf(30, 30);
  ties->insert(10, 4);
  ties->insert(5, 2);   // {10, 0, 5, 2}: stretches 10 wide at 4, 5 wide at 2, 15 wide at 0
  ties->insert(15, 4);  // {15, 0, 15, 4}: now 10 at 4, 5 at 2, 15 at 4
  EXPECT_EQ(ties->insert(5, 2), (Rect{10, 2, 5, 2}));  // bottom 4 at the 5-wide stretch only
  EXPECT_EQ(ties->insert(5, 1), (Rect{0, 4, 5, 1}));   // all at 4 (merged): the leftmost
  for (std::size_t i = 0; i + 1 < ties->nodes.size(); ++i) {
    EXPECT_EQ(ties->nodes[i].x + ties->nodes[i].width, ties->nodes[i + 1].x);  // touching
    EXPECT_NE(ties->nodes[i].y, ties->nodes[i + 1].y);                        // merged
  }
}

TEST_F(FontModelTest, GlyphCellsHaveABorderAndQuadCapacityDoubles) {
  auto* page = qvAutorelease((new FontTexture2D())->initWithSize(512, 512));
  EXPECT_EQ(page->pixelFormat, kPixelLA88);
  EXPECT_EQ(page->pixels, page->pageBuffer.data());  // the texture uploads the page's own buffer
  EXPECT_EQ(page->allocateRect(8, 8), 0);
  const FontTexture2D::Cell& cell = page->glyphCells[0];
  EXPECT_EQ(cell.x, 1);
  EXPECT_EQ(cell.y, 1);
  EXPECT_EQ(cell.w, 10);
  EXPECT_EQ(cell.h, 10);
  EXPECT_EQ(page->quadsCount, 128);
  EXPECT_EQ(page->quadRects[0].x, 1);
  EXPECT_EQ(page->quadRects[0].width, 8);
  for (int32_t i = 1; i < 128; ++i) page->allocateRect(8, 8);
  EXPECT_EQ(page->quadsCount, 128);
  EXPECT_EQ(page->allocateRect(8, 8), 128);
  EXPECT_EQ(page->quadsCount, 256);
  EXPECT_EQ(page->allocateRect(600, 8), -1);  // larger than the page
}

TEST_F(FontModelTest, CoverageLandsInItsChannelAndStaysInsideTheGlyph) {
  auto* page = qvAutorelease((new FontTexture2D())->initWithSize(64, 64));
  const int32_t q = page->allocateRect(2, 2);  // cell at (1, 1); the glyph area is 2 x 2
  const int32_t next = page->allocateRect(2, 2);
  page->needsUpload = false;
  const uint8_t coverage[] = {10, 20, 30, 200, 40, 50};  // 2 rows of 3, pitch 3
  page->blitGlyph(q, 0, 0, 3, 2, coverage, 3, 1, 0.5f);
  auto at = [&](int32_t x, int32_t y, int32_t channel) { return page->pageBuffer[static_cast<std::size_t>((y * 64 + x) * 2 + channel)]; };
  EXPECT_EQ(at(1, 1, 1), 5);    // alpha, halved
  EXPECT_EQ(at(2, 1, 1), 10);
  EXPECT_EQ(at(1, 2, 1), 100);
  EXPECT_EQ(at(1, 1, 0), 0);    // luminance untouched
  EXPECT_EQ(at(3, 1, 1), 0);    // the third column is outside the glyph: cut
  EXPECT_TRUE(page->needsUpload);
  const FontTexture2D::Cell& other = page->glyphCells[static_cast<std::size_t>(next)];
  EXPECT_EQ(at(other.x, other.y, 1), 0);
  page->blitGlyph(-1, 0, 0, 1, 1, coverage, 1, 0, 1);  // no quad: nothing
  page->blitGlyph(q, -1, 0, 1, 1, coverage, 1, 0, 1);
  EXPECT_EQ(at(1, 1, 0), 0);
}

TEST_F(FontModelTest, ShadowSpreadFollowsTheOffset) {
  // A one-pixel glyph with a shadow 1 point right and down at scale 1: margin 2, range -2..1 in
  // each axis, radius 2: full strength inside the radius, half on it.
  auto* page = qvAutorelease((new FontTexture2D())->initWithSize(64, 64));
  const int32_t q = page->allocateRect(1 + 3, 1 + 3);
  const uint8_t coverage[] = {200};
  page->blitGlyphWithOutline(q, 1, 1, 1, 1, 1, 0.5f, coverage, 1);
  const FontTexture2D::Cell& cell = page->glyphCells[static_cast<std::size_t>(q)];
  auto alpha = [&](int32_t dx, int32_t dy) {
    return page->pageBuffer[static_cast<std::size_t>(((cell.y + 2 + dy) * 64 + cell.x + 2 + dx) * 2 + 1)];
  };
  EXPECT_EQ(page->pageBuffer[static_cast<std::size_t>(((cell.y + 2) * 64 + cell.x + 2) * 2)], 200);  // the glyph
  EXPECT_EQ(alpha(0, 0), 100);   // inside the radius
  EXPECT_EQ(alpha(1, 1), 100);   // sqrt 2 < 2
  EXPECT_EQ(alpha(-2, 0), 50);   // on the radius
  EXPECT_EQ(alpha(-2, -2), 0);   // beyond it
}

TEST_F(FontModelTest, PagesAreSharedAndSizedByTheScreen) {
  FontTextureFactory* factory = qvAutorelease((new FontTextureFactory())->init());
  EXPECT_EQ(factory->pageSize, 512);
  EXPECT_EQ(factory->scaleRatio, 1);
  const FontTextureFactory::Allocation first = factory->allocateGlyphRect(3, -4, 10, 10);
  ASSERT_NE(first.page, nullptr);
  EXPECT_EQ(first.quad, 0);
  EXPECT_EQ(first.page->quadOffsets[0].x, 3);
  EXPECT_EQ(first.page->quadOffsets[0].y, -4);
  const FontTextureFactory::Allocation second = factory->allocateGlyphRect(0, 0, 10, 10);
  EXPECT_EQ(second.page, first.page);
  EXPECT_EQ(second.quad, 1);
  // A glyph no page could hold makes no page.
  const FontTextureFactory::Allocation huge = factory->allocateGlyphRect(0, 0, 600, 10);
  EXPECT_EQ(huge.page, nullptr);
  EXPECT_EQ(huge.quad, -1);
  EXPECT_EQ(factory->pages.size(), 1u);

  // A point of two pixels or more: pages of 1024.
  ScreenSizeMgr::instance().setScreenSize(1280, 1920);
  FontTextureFactory* sharp = qvAutorelease((new FontTextureFactory())->init());
  EXPECT_EQ(sharp->scaleRatio, 2);
  EXPECT_EQ(sharp->pageSize, 1024);
  ScreenSizeMgr::instance().setScreenSize(1279, 1918);
  EXPECT_EQ(qvAutorelease((new FontTextureFactory())->init())->pageSize, 512);
}

TEST_F(FontModelTest, BitmapFontAnswers) {
  QvDictionary* kerning = QvDictionary::create();
  kerning->setObjectForKey(U"-3"_qs, U"AV"_qs);
  // '!' twice: the first box draws it; five characters but four boxes: 'D' is not known.
  Font* font = createFixedWidthFont(2, -5, 7, kerning, U"A!V!");
  EXPECT_EQ(font->getLineHeight(), kGlyphHeight);
  EXPECT_EQ(font->getPageCount(), 1);
  EXPECT_EQ(font->quadForChar(U'!'), 1);
  EXPECT_EQ(font->quadForChar(U'Z'), -1);
  EXPECT_TRUE(font->hasChar(U'V'));
  EXPECT_FALSE(font->hasChar(U'Z'));
  for (char32_t space : {U' ', U'\u00A0', U'\u2006'}) {
    EXPECT_TRUE(font->hasChar(space));
    EXPECT_EQ(font->charWidth(space), 7);
  }
  EXPECT_EQ(font->charWidth(U'*'), 0);
  EXPECT_EQ(font->charWidth(U'\n'), 0);
  EXPECT_EQ(font->charWidth(U'A'), kGlyphWidth);
  EXPECT_EQ(font->charWidth(U'Z'), 7);  // missing: the space width

  const char32_t codes[] = {U'A', U'V', U'A'};
  EXPECT_EQ(font->kerning(codes, 0, 3), -3);  // the listed pair
  EXPECT_EQ(font->kerning(codes, 1, 3), 2);   // the character spacing
  EXPECT_EQ(font->kerning(codes, 2, 3), 0);   // after the last
  // 10 - 3 + 10 + 2 + 10, nothing after the last.
  EXPECT_EQ(font->stringWidth(U"AVA"_qs), 29);
  EXPECT_EQ(font->stringWidth(U""_qs), 0);

  // Fewer boxes than characters: only the first quad-count characters are known.
  auto* texture = new Texture2D();
  texture->initWithPixels(nullptr, kPixelRGBA8888, 64, 32, false, false);
  texture->setQuadsCount(2);
  texture->setQuad(QuadRect{0, 0, 10, 20}, 0);
  texture->setQuad(QuadRect{10, 0, 12, 20}, 1);
  Font* shorter = Font::createWithCharacters(U"xyz"_qs, texture, QvDictionary::create());
  texture->release();
  EXPECT_TRUE(shorter->hasChar(U'y'));
  EXPECT_FALSE(shorter->hasChar(U'z'));
  EXPECT_EQ(shorter->kerningTable, nullptr);  // an empty table is not kept
}

}  // namespace
