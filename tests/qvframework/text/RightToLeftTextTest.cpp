// Right-to-left text in a fixed-width bitmap font (every glyph 10 points wide, spaces 10) that
// also has Hebrew letters: lines break in reading order and each is drawn in visual order, with
// numbers, placeholders and Latin words kept left to right, alignment and the ellipsis of a cut
// text on the right side, and glyph slots (which per-glyph colours count) in reading order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "qvframework/text/BidiOrder.h"
#include "qvframework/text/ColoredText.h"
#include "qvframework/text/RichText.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

using ::testing::ElementsAre;

// Upper-case letters stand for Hebrew ones (A for alef, B for bet, ...), so that a string reads
// the same in the source as in the tests' expectations.
std::u32string hebrew(const std::u32string& text) {
  std::u32string result = text;
  for (char32_t& c : result) {
    if (c >= U'A' && c <= U'Z') c = 0x05D0 + (c - U'A');
  }
  return result;
}
std::u32string latin(const std::u32string& text) {
  std::u32string result = text;
  for (char32_t& c : result) {
    if (c >= 0x05D0 && c < 0x05D0 + 26) c = U'A' + (c - 0x05D0);
  }
  return result;
}
std::string narrow(const std::u32string& text) { return std::string(text.begin(), text.end()); }

// Hebrew letters, a few signs, and no upper-case Latin (that stands for Hebrew here).
const std::u32string kCharacters =
    U"abcdefghijklmnopqrstuvwxyz0123456789.,!?-*%:()" + hebrew(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ");

class RightToLeftTextTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    font = createFixedWidthFont(0, 0, 10, nullptr, kCharacters.c_str());
  }

  Text* laidOut(const std::u32string& text, float width = 1000, int32_t alignment = Text::kLeft) {
    return textIn(font, hebrew(text), width, alignment);
  }

  // What each line shows, read left to right from x 0 (a gap of a glyph's width is a space):
  // each glyph's character is found from its place on the texture.
  static std::vector<std::string> shown(const Text* text) {
    std::map<float, std::vector<std::pair<float, char32_t>>> rows;
    const ImageMultiDrawer* drawer = text->pageDrawers->objectAtIndex(0);
    for (int32_t k = 0; drawer && k < text->glyphCount; ++k) {
      const Quad& on = drawer->texCoordQuads[static_cast<std::size_t>(k)];
      const auto index = static_cast<std::size_t>(std::lround(on.topLeft.x / (on.topRight.x - on.topLeft.x)));
      const Vector& at = drawer->vertexQuads[static_cast<std::size_t>(k)].topLeft;
      rows[at.y].emplace_back(at.x, index < kCharacters.size() ? kCharacters[index] : U'?');
    }
    std::vector<std::string> lines;
    for (auto& [y, glyphs] : rows) {
      std::sort(glyphs.begin(), glyphs.end());
      std::u32string line;
      float x = 0;
      for (const auto& [at, c] : glyphs) {
        for (; x + 1 < at; x += kGlyphWidth) line += U' ';
        line += c;
        x = at + kGlyphWidth;
      }
      lines.push_back(narrow(latin(line)));
    }
    return lines;
  }

  Font* font = nullptr;
};

TEST_F(RightToLeftTextTest, EachLineIsDrawnInVisualOrder) {
  struct Case {
    std::u32string text;
    std::string expected;
  };
  for (const Case& c : {
           Case{U"ABC", "CBA"},
           Case{U"ABC DEF", "FED CBA"},
           Case{U"AB 123 CD", "DC 123 BA"},
           Case{U"AB 3:05", "3:05 BA"},
           Case{U"AB 50% CD", "DC 50% BA"},
           Case{U"AB %1 CD %2", "%2 DC %1 BA"},
           Case{U"AB chompel CD.", ".DC chompel BA"},
           Case{U"AB two words CD", "DC two words BA"},
           Case{U"AB: CD?", "?DC :BA"},
           Case{U"AB (CD)", "(DC) BA"},
           Case{U"-AB!", "!BA-"},
           // A paragraph that starts with a Latin word reads left to right.
           Case{U"chompel AB CD!", "chompel DC BA!"},
           Case{U"ab 12 CD", "ab 12 DC"},
           // Left-to-right texts stay as they are.
           Case{U"level 12: 50%, go!", "level 12: 50%, go!"},
           Case{U"(a) 3-1", "(a) 3-1"},
       }) {
    SCOPED_TRACE(narrow(c.text));
    EXPECT_THAT(shown(laidOut(c.text)), ElementsAre(c.expected));
  }
}

TEST(BidiOrderTest, EveryLineIsDrawnWhole) {
  // Every string of up to five characters over right-to-left and Latin letters, a digit and
  // neutrals, in either paragraph direction: each character is drawn once, as stored or as its
  // mirror image, and a line without right-to-left letters in a left-to-right paragraph stays as
  // it is.
  const std::u32string alphabet = hebrew(U"A") + U"b1 .(%";
  const auto size = static_cast<int32_t>(alphabet.size());
  for (int32_t length = 1; length <= 5; ++length) {
    int32_t combinations = 1;
    for (int32_t i = 0; i < length; ++i) combinations *= size;
    for (int32_t k = 0; k < combinations; ++k) {
      std::u32string line;
      for (int32_t i = 0, v = k; i < length; ++i, v /= size) line.push_back(alphabet[static_cast<std::size_t>(v % size)]);
      for (const bool rightToLeft : {false, true}) {
        const BidiOrder::VisualLine visual = BidiOrder::visualLine(line.data(), length, rightToLeft);
        std::vector<int32_t> sorted = visual.logicalIndex;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int32_t> all(static_cast<std::size_t>(length));
        for (int32_t i = 0; i < length; ++i) all[static_cast<std::size_t>(i)] = i;
        ASSERT_EQ(sorted, all) << narrow(latin(line));
        for (int32_t p = 0; p < length; ++p) {
          const char32_t stored = line[static_cast<std::size_t>(visual.logicalIndex[static_cast<std::size_t>(p)])];
          const char32_t drawn = visual.codes[static_cast<std::size_t>(p)];
          ASSERT_TRUE(drawn == stored || (stored == U'(' && drawn == U')')) << narrow(latin(line));
        }
        if (!rightToLeft && line.find(alphabet[0]) == std::u32string::npos) {
          ASSERT_EQ(visual.codes, line);
        }
      }
    }
  }
}

TEST_F(RightToLeftTextTest, LinesBreakInReadingOrderAndEachParagraphKeepsItsDirection) {
  // The first line holds the sentence's start.
  Text* wrapped = laidOut(U"AB CD EF", 55);
  EXPECT_THAT(linesOf(wrapped), ElementsAre(utf8(qs(hebrew(U"AB CD"))), utf8(qs(hebrew(U"EF")))));
  EXPECT_THAT(shown(wrapped), ElementsAre("DC BA", "FE"));

  // A wrapped line that starts with a Latin word still reads right to left.
  EXPECT_THAT(shown(laidOut(U"AB chompel CD", 100)), ElementsAre("chompel BA", "DC"));

  // Line feeds end paragraphs: an English credit line under a Hebrew one reads left to right.
  EXPECT_THAT(shown(laidOut(U"AB CD.\nmade by us.\n12 AB")), ElementsAre(".DC BA", "made by us.", "BA 12"));
}

TEST_F(RightToLeftTextTest, AlignmentPlacesTheLineAsAWhole) {
  EXPECT_THAT(glyphCorners(laidOut(U"AB", 100, Text::kRight)), ElementsAre(Vector{90, 0}, Vector{80, 0}));
  EXPECT_THAT(glyphCorners(laidOut(U"AB", 100, Text::kCenter)), ElementsAre(Vector{50, 0}, Vector{40, 0}));
  EXPECT_THAT(glyphCorners(laidOut(U"AB", 100, Text::kLeft)), ElementsAre(Vector{10, 0}, Vector{0, 0}));
  // Each line of several on its own.
  EXPECT_THAT(glyphCorners(laidOut(U"AB\nCDE", 100, Text::kRight)),
              ElementsAre(Vector{90, 0}, Vector{80, 0}, Vector{90, 20}, Vector{80, 20}, Vector{70, 20}));
}

TEST_F(RightToLeftTextTest, ACutRightToLeftLineEndsInDotsOnItsLeft) {
  // "AB CD" shows as "DC BA"; its last letter D gives way to the dots where they would leave the
  // box, as a left-to-right line's last letter does on the right.
  Text* cut = Text::create()->initWithFont(font);
  cut->maxHeight = 30;
  cut->setAlign(Text::kRight);
  cut->setStringWithWidth(qs(hebrew(U"AB CD EF")), 55);
  EXPECT_THAT(glyphCorners(cut), ElementsAre(Vector{45, 0}, Vector{35, 0}, Vector{15, 0},  // A B C
                                             Vector{-15, 0}, Vector{-5, 0}, Vector{5, 0}));  // the dots

  Text* roomy = Text::create()->initWithFont(font);
  roomy->maxHeight = 20;
  roomy->setAlign(Text::kRight);
  roomy->setStringWithWidth(qs(hebrew(U"AB\nCD")), 100);
  EXPECT_THAT(glyphCorners(roomy), ElementsAre(Vector{90, 0}, Vector{80, 0}, Vector{50, 0}, Vector{60, 0}, Vector{70, 0}));
}

TEST_F(RightToLeftTextTest, ColoursFollowTheLettersTheyWereSetFor) {
  auto* text = ColoredText::create();
  text->initWithFont(font);
  text->setString(qs(hebrew(U"AB [#FF0000FF]CD")));
  // Drawn "DC BA": the red letters C and D are the two on the left.
  EXPECT_THAT(glyphCorners(text), ElementsAre(Vector{40, 0}, Vector{30, 0}, Vector{10, 0}, Vector{0, 0}));
  auto* drawer = dynamic_cast<ImageMultiDrawerWithColors*>(text->pageDrawers->objectAtIndex(0));
  ASSERT_NE(drawer, nullptr);
  std::vector<float> greens;
  for (int32_t i = 0; i < text->glyphCount; ++i) greens.push_back(drawer->colors[static_cast<std::size_t>(i)].g);
  EXPECT_THAT(greens, ElementsAre(1, 1, 0, 0));
}

// Rich text: pieces of a text that starts with a right-to-left letter flow right to left, each
// piece's letters in visual order and the space before it on its right (between it and the
// piece before it) whichever way the piece itself reads; "[R]" still turns the flow back.
TEST_F(RightToLeftTextTest, RichTextStartingRightToLeftPlacesItsPiecesRightToLeft) {
  installResource(1, font);
  auto* picture = BaseElement::create();
  picture->setSize(30, 20);
  RichText* rich = RichText::createWithScale(qs(U"[#FFFFFFFF]" + hebrew(U"AB CD 5") + U"[i:0]?"), 1, 1, 1, 0, {picture});
  ASSERT_EQ(rich->childrenCount(), 1);
  BaseElement* line = rich->getChild(0);
  ASSERT_EQ(line->childrenCount(), 5);
  std::vector<std::string> pieces;
  std::vector<float> xs;
  for (int32_t i = 0; i < line->childrenCount(); ++i) {
    BaseElement* piece = line->getChild(i);
    auto* text = dynamic_cast<Text*>(piece);
    pieces.push_back(text ? shown(text).front() : "<image>");
    EXPECT_EQ(piece->anchor, BaseElement::RIGHT | BaseElement::VCENTER);
    xs.push_back(piece->x);
  }
  // Read right to left: "AB", " CD", " 5", the image, "?".
  EXPECT_THAT(pieces, ElementsAre("BA", "DC", "5", "<image>", "?"));
  EXPECT_THAT(xs, ElementsAre(0, -20.1f, -50.2f, -70.3f, -100.3f));
  // The spaces sit on the pieces' right: " CD" draws D, C, then the space; " 5" became "5 ".
  auto* cd = dynamic_cast<Text*>(line->getChild(1));
  EXPECT_THAT(glyphCorners(cd), ElementsAre(Vector{10, 0}, Vector{0, 0}));
  EXPECT_EQ(cd->width, 30.1f);
  EXPECT_EQ(utf8(dynamic_cast<Text*>(line->getChild(2))->getString()), "5 ");

  RichText* turned = RichText::createWithScale(qs(U"[R]" + hebrew(U"AB CD")), 1, 1, 1, 0, {});
  ASSERT_EQ(turned->getChild(0)->childrenCount(), 2);
  EXPECT_EQ(turned->getChild(0)->getChild(0)->anchor, BaseElement::LEFT | BaseElement::VCENTER);
  // Left to right, a right-to-left word draws the space before it on its left.
  auto* word = dynamic_cast<Text*>(turned->getChild(0)->getChild(1));
  EXPECT_THAT(glyphCorners(word), ElementsAre(Vector{20, 0}, Vector{10, 0}));
  RichText* latin = RichText::createWithScale(qs(U"ab " + hebrew(U"CD")), 1, 1, 1, 0, {});
  EXPECT_EQ(latin->getChild(0)->getChild(0)->anchor, BaseElement::LEFT | BaseElement::VCENTER);
}

}  // namespace
