#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "game/resources/ResolutionClasses.h"
#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class FontDescriptorsTest : public EngineTest {};

const std::u32string kEnglish =
    U"!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}\u201C\u201D~\u00A9"
    U"\u2122\u221E";

bool isBig(int32_t id) { return id <= 109; }

// Box width of a character in points: the box at its first position in the set.
float advance(const FontDescriptor& font, char32_t c, float scale) {
  const std::u32string& set = font.characters->text();
  return font.quadRects[set.find(c)].width / scale;
}

TEST_F(FontDescriptorsTest, EveryFontCarriesItsSetSpacingAndHeader) {
  const int32_t glyphCounts[] = {97, 170, 124, 166};
  for (int32_t id = 106; id <= 113; ++id) {
    for (int32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(nameOf(id, i));
      const FontDescriptor& font = fontOf(id, i);
      EXPECT_EQ(font.reserved1, -1);
      EXPECT_EQ(font.reserved2, -1);
      EXPECT_EQ(font.pixelFormat, 2);
      EXPECT_EQ(font.reserved4, 4);
      EXPECT_EQ(font.flags, 1);
      EXPECT_EQ(font.useClassScale, 1.0f);
      EXPECT_EQ(font.charSpacing, isBig(id) ? 0.0f : 2.0f);
      EXPECT_EQ(font.lineSpacing, isBig(id) ? -28.0f : -20.0f);
      EXPECT_EQ(font.spaceWidth, isBig(id) ? 12.0f : 10.0f);
      EXPECT_EQ(font.quadCount, glyphCounts[(id - 106) % 4]);
      ASSERT_NE(font.characters, nullptr);
      ASSERT_NE(font.quadRects, nullptr);
      EXPECT_EQ(font.characters->length(), font.quadCount);
      EXPECT_EQ(font.characters->text().substr(0, 97), kEnglish);
      for (char32_t missing : {U' ', U'"', U'\\'}) EXPECT_EQ(font.characters->text().find(missing), std::u32string::npos);
      ASSERT_NE(font.kerningPairs, nullptr);
      EXPECT_EQ(font.kerningPairs->length(), 0);
      // The three variants share the set but not the string object.
      EXPECT_TRUE(font.characters->isEqualToString(fontOf(id, 0).characters));
    }
  }
  EXPECT_NE(fontOf(106, 0).characters, fontOf(106, 1).characters);
  const std::u32string eu = fontOf(107, 0).characters->text();
  EXPECT_EQ(eu[0], U'!');
  EXPECT_EQ(eu[169], U'!');
  EXPECT_EQ(eu[107], U'\u00C9');
  EXPECT_EQ(eu[136], U'\u00C9');
  EXPECT_EQ(eu[108], U'\u00E9');
  EXPECT_EQ(eu[137], U'\u00E9');
  EXPECT_EQ(fontOf(109, 0).characters->text()[165], U'!');
  EXPECT_EQ(fontOf(108, 0).characters->text().substr(97, 3), U"\u05E7\u05E8\u05D0");
  EXPECT_EQ(fontOf(109, 0).characters->text().substr(97 + 5, 3), U"\u0415\u0401\u0416");
}

// Boxes follow the set in rows from (2, 2), 2 pixels apart; a box that would end less than 2
// pixels before column 1024 starts the next row, 2 pixels below. Every box of a sheet has the
// size's height.
TEST_F(FontDescriptorsTest, EveryBoxFollowsTheLayoutRule) {
  const float heights[2][3] = {{83, 43, 166}, {71, 36, 142}};
  for (int32_t id = 106; id <= 113; ++id) {
    for (int32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(nameOf(id, i));
      const FontDescriptor& font = fontOf(id, i);
      const float height = heights[isBig(id) ? 0 : 1][i];
      float x = 2, y = 2;
      for (int32_t b = 0; b < font.quadCount; ++b) {
        const AtlasQuadRect& box = font.quadRects[b];
        ASSERT_GE(box.width, 1.0f);
        ASSERT_TRUE(isWhole(box.width));
        if (x + box.width + 2 > 1024) {
          x = 2;
          y += height + 2;
        }
        ASSERT_EQ(box.x, x) << "box " << b;
        ASSERT_EQ(box.y, y) << "box " << b;
        ASSERT_EQ(box.height, height) << "box " << b;
        ASSERT_LE(box.x + box.width, 1022.0f);
        x += box.width + 2;
      }
    }
  }
}

TEST_F(FontDescriptorsTest, TellingBoxes) {
  const FontDescriptor& big = fontOf(106, 0);
  for (const auto& [index, x, y, w, h] : {std::tuple<int, float, float, float, float>{0, 2, 2, 19, 83},
                                          {1, 23, 2, 45, 83},
                                          {2, 70, 2, 35, 83},
                                          {96, 146, 257, 53, 83}}) {
    EXPECT_EQ(big.quadRects[index].x, x) << index;
    EXPECT_EQ(big.quadRects[index].y, y) << index;
    EXPECT_EQ(big.quadRects[index].width, w) << index;
    EXPECT_EQ(big.quadRects[index].height, h) << index;
  }
  const FontDescriptor& small = fontOf(110, 0);
  EXPECT_EQ(small.quadRects[0].x, 2.0f);
  EXPECT_EQ(small.quadRects[0].width, 11.0f);
  EXPECT_EQ(small.quadRects[0].height, 71.0f);
  EXPECT_EQ(small.quadRects[1].x, 15.0f);
  EXPECT_EQ(small.quadRects[1].width, 33.0f);
  // "!" of the big font in the three classes: 19 x 83, 10 x 43 and 38 x 166 pixels.
  EXPECT_EQ(fontOf(106, 1).quadRects[0].width, 10.0f);
  EXPECT_EQ(fontOf(106, 1).quadRects[0].height, 43.0f);
  EXPECT_EQ(fontOf(106, 2).quadRects[0].width, 38.0f);
  EXPECT_EQ(fontOf(106, 2).quadRects[0].height, 166.0f);
  // The second "!" that closes the big eu and ru sets is a box of its own.
  EXPECT_EQ(fontOf(107, 0).quadRects[169].width, 62.0f);
  EXPECT_EQ(fontOf(109, 0).quadRects[165].width, 62.0f);
}

TEST_F(FontDescriptorsTest, MeasuresInPoints) {
  struct Case {
    int32_t id;
    int32_t index;
    float lineHeight;  // points
    float okWidth;     // "OK": two advances and one gap
  };
  const Case cases[] = {{106, 0, 83, 72}, {106, 1, 86, 76}, {106, 2, 83, 70.5f},
                        {110, 0, 71, 53}, {110, 1, 72, 58}, {110, 2, 71, 51.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.id, c.index));
    const FontDescriptor& font = fontOf(c.id, c.index);
    const float scale = resolutionClassScale(variantOf(c.id, c.index).resolutionClass);
    EXPECT_EQ(font.quadRects[0].height / scale, c.lineHeight);
    EXPECT_EQ(advance(font, U'O', scale) + font.charSpacing + advance(font, U'K', scale), c.okWidth);
  }
  // Three lines: big 3 x (83 - 28), small 3 x (71 - 20).
  EXPECT_EQ(3 * (fontOf(106, 0).quadRects[0].height + fontOf(106, 0).lineSpacing), 165.0f);
  EXPECT_EQ(3 * (fontOf(110, 0).quadRects[0].height + fontOf(110, 0).lineSpacing), 153.0f);
  // A space between two letters: gap, space, gap.
  EXPECT_EQ(2 * fontOf(110, 0).charSpacing + fontOf(110, 0).spaceWidth, 14.0f);
  EXPECT_EQ(2 * fontOf(106, 0).charSpacing + fontOf(106, 0).spaceWidth, 12.0f);
}

}  // namespace
