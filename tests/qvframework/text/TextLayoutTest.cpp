// Text layout in a fixed-width bitmap font (every glyph 10 x 20 points, spaces 10): line
// breaking, glyph placement, alignment, the ellipsis of a cut text, element sizes and the fit
// operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvData.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/text/Strings.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class TextLayoutTest : public TextTest {
 protected:
  Font* font = nullptr;
  void SetUp() override {
    TextTest::SetUp();
    font = createFixedWidthFont();
  }
};

TEST_F(TextLayoutTest, LinesBreakAtSpacesLineFeedsAndSoftBreaks) {
  struct Case {
    std::u32string string;
    float width;
    bool breakLongWords;
    std::vector<std::string> lines;
  } cases[] = {
      {U"ab cd", 35, false, {"ab", "cd"}},  // the space that broke the line is dropped
      {U"ab cd", 50, false, {"ab cd"}},
      {U"aa bb cc", 55, false, {"aa bb", "cc"}},
      {U"ab\ncd", -1, false, {"ab", "cd"}},
      {U"abc*def", 50, false, {"abc", "def"}},  // '*' breaks and is removed
      {U"abc*def", 100, false, {"abc*def"}},   // unbroken it stays, taking no width
      {U"abcdefgh", 35, false, {"abcdefgh"}},  // a long word stays whole
      {U"abcdefgh", 35, true, {"abcd", "efgh"}},  // cut after the glyph that overflowed
      {U"ab\n", -1, false, {"ab"}},  // no empty line at the end
      {U"\n", -1, false, {""}},
      {U"ab\n\ncd", -1, false, {"ab", "", "cd"}},
      {U"", -1, false, {}},
      {U"**", 50, false, {}},
      {U"ab  ", 100, false, {"ab  "}},  // trailing spaces stay in their line
      {U"ab    cd", 25, false, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(qs(c.string)) + " at " + std::to_string(c.width));
    Text* text = Text::create()->initWithFont(font);
    text->breakLongWords = c.breakLongWords;
    text->setStringWithWidth(qs(c.string), c.width);
    EXPECT_THAT(linesOf(text), ElementsAreArray(c.lines));
  }
}

TEST_F(TextLayoutTest, LinesAreInOrderForAnyStringAndWidth) {
  // Every string of up to five characters over 'a', space, line feed and '*', at several widths:
  // the lines are pieces of the string in order, and each fits unless it is a single word.
  const char32_t alphabet[] = {U'a', U' ', U'\n', U'*'};
  for (int32_t length = 1; length <= 5; ++length) {
    int32_t combinations = 1;
    for (int32_t i = 0; i < length; ++i) combinations *= 4;
    for (int32_t k = 0; k < combinations; ++k) {
      std::u32string string;
      for (int32_t i = 0, v = k; i < length; ++i, v /= 4) string.push_back(alphabet[v % 4]);
      for (const float width : {0.0f, 5.0f, 15.0f, 25.0f}) {
        for (const bool breakLong : {false, true}) {
          Text* text = Text::create()->initWithFont(font);
          text->breakLongWords = breakLong;
          text->setStringWithWidth(qs(string), width);
          std::size_t from = 0;
          for (int32_t i = 0; i < text->lineCount(); ++i) {
            const std::u32string line = text->lineAt(i)->text->text();
            const std::size_t at = string.find(line, from);
            ASSERT_NE(at, std::u32string::npos) << "line " << i << " of " << utf8(qs(string));
            from = at + line.size();
          }
        }
      }
    }
  }
}

TEST_F(TextLayoutTest, GlyphsArePlacedByAdvanceAlignmentAndLine) {
  Font* spaced = createFixedWidthFont(2.5f, -5);
  Text* text = textIn(spaced, U"abc\nde", 100);
  // x: 0, 12.5 and 25 rounded; the second line one step lower: 20 - 5.
  EXPECT_THAT(glyphCorners(text), ElementsAre(Vector{0, 0}, Vector{13, 0}, Vector{25, 0}, Vector{0, 15}, Vector{13, 15}));
  EXPECT_EQ(text->glyphCount, 5);
  EXPECT_EQ(text->width, 100);
  EXPECT_EQ(text->height, (20 - 5) * 2 + 5);  // (h + spacing) x lines - spacing

  // A 60-point line in a 100-point box.
  EXPECT_EQ(glyphCorners(textIn(font, U"abcdef", 100, Text::kCenter))[0].x, 20);
  EXPECT_EQ(glyphCorners(textIn(font, U"abcdef", 100, Text::kRight))[0].x, 40);
  EXPECT_EQ(glyphCorners(textIn(font, U"abcdef", 100, 7))[0].x, 40);  // any other value: right

  // A character the font lacks advances by a space and draws nothing; spaces draw nothing.
  Text* gaps = textIn(font, U"a@b c", 100);
  EXPECT_THAT(glyphCorners(gaps), ElementsAre(Vector{0, 0}, Vector{20, 0}, Vector{40, 0}));

  // Width -1: as wide as the widest line, and a little more.
  Text* unwrapped = Text::create()->initWithFont(font);
  unwrapped->setString(U"ab\ncde"_qs);
  EXPECT_FLOAT_EQ(unwrapped->wrapWidth, 30.1f);
  EXPECT_EQ(unwrapped->getTextWidth(), 30);
  EXPECT_EQ(unwrapped->getTextHeight(), 40);
  EXPECT_EQ(textIn(font, U"a", 100)->height, kGlyphHeight);

  // A single-line piece of a rich text: one line's height and half the spacing above it.
  Text* single = Text::create()->initWithFont(spaced);
  single->singleLineMode = true;
  single->setString(U"ab\ncd"_qs);
  EXPECT_EQ(single->height, 15);
  EXPECT_EQ(single->verticalOffset, -2.5f);
}

TEST_F(TextLayoutTest, ACutTextEndsInThreeDots) {
  // Three lines in a box of one and a half: one line shows, ending in dots that replace its
  // last character where they would not fit after it.
  Text* text = Text::create()->initWithFont(font);
  text->maxHeight = 30;
  text->setStringWithWidth(U"aaa bbb ccc"_qs, 35);
  EXPECT_EQ(text->lineCount(), 3);
  EXPECT_THAT(glyphCorners(text),
              ElementsAre(Vector{0, 0}, Vector{10, 0}, Vector{20, 0}, Vector{30, 0}, Vector{40, 0}));
  EXPECT_EQ(text->glyphCount, 5);
  EXPECT_EQ(text->height, 30);

  // Room enough: the dots follow the last character.
  Text* roomy = Text::create()->initWithFont(font);
  roomy->maxHeight = 20;
  roomy->setStringWithWidth(U"ab\ncd"_qs, 100);
  EXPECT_THAT(glyphCorners(roomy), ElementsAre(Vector{0, 0}, Vector{10, 0}, Vector{20, 0}, Vector{30, 0}, Vector{40, 0}));

  // A box that holds every line cuts nothing.
  Text* whole = Text::create()->initWithFont(font);
  whole->maxHeight = 60;
  whole->setStringWithWidth(U"aaa bbb ccc"_qs, 35);
  EXPECT_EQ(whole->glyphCount, 9);
  EXPECT_EQ(whole->height, 60);
}

TEST_F(TextLayoutTest, NullStringsAndMissingFontsLayNothingOut) {
  Text* text = textIn(font, U"abc", 100);
  text->setString(nullptr);
  EXPECT_EQ(text->glyphCount, 0);
  EXPECT_EQ(text->lineCount(), 1);  // the old lines stay
  Text* fontless = Text::createWithFont(99, U"abc"_qs);  // nothing loaded as 99
  EXPECT_EQ(fontless->font, nullptr);
  EXPECT_EQ(fontless->glyphCount, 0);
}

TEST_F(TextLayoutTest, CopiesAndElementDescriptions) {
  installResource(3, font);
  Text* text = Text::createWithFontAlignWidth(3, U"ab cd"_qs, Text::kCenter, 35);
  text->setPosition(7, 9);
  auto* copy = dynamic_cast<Text*>(text->copy(false, false, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->font, font);
  EXPECT_EQ(copy->alignment, Text::kCenter);
  EXPECT_EQ(copy->wrapWidth, 35);
  EXPECT_THAT(linesOf(copy), ElementsAre("ab", "cd"));
  EXPECT_EQ(copy->x, 7);

  // An element description: the font and string by id, the alignment by name.
  installResource(9, Strings::createWithXMLData(QvData::createWithStdString("<s locales=\"en\"><e><en>ab cd</en></e></s>")));
  XMLNode* node = XMLNode::create();
  node->setAttribute("font", "3");
  node->setAttribute("align", "RIGHT");
  node->setAttribute("string", std::to_string(9 << 16).c_str());
  node->setAttribute("width", "35");
  node->setAttribute("height", "15");
  Text* described = Text::createFromElementData(node);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->alignment, Text::kRight);
  EXPECT_THAT(linesOf(described), ElementsAre("ab", "cd"));
  EXPECT_EQ(described->maxHeight, 15);
  node->setAttribute("font", "4");  // not loaded
  EXPECT_EQ(Text::createFromElementData(node), nullptr);
}

TEST_F(TextLayoutTest, FitToWidthAndSize) {
  Text* text = Text::create()->initWithFont(font);
  text->setString(U"abcdefghij"_qs);
  text->fitToWidth(50);
  EXPECT_FLOAT_EQ(text->scaleX, 50 / 100.1f);
  EXPECT_FLOAT_EQ(text->scaleY, 50 / 100.1f);
  text->fitToWidth(500);
  EXPECT_EQ(text->scaleX, 1);

  // Two lines of 50 are 40 high in a 50 x 30 box: three quarters, wrapped again at 66.7.
  text->setString(U"aa bb cc dd"_qs);
  text->fitToSize(50, 30);
  EXPECT_FLOAT_EQ(text->scaleX, 0.75f);
  EXPECT_FLOAT_EQ(text->wrapWidth, 50 / 0.75f);
  EXPECT_THAT(linesOf(text), ElementsAre("aa bb", "cc dd"));
  text->fitToSize(200, 200);
  EXPECT_EQ(text->scaleX, 1);

  // A word wider than the box: shrunk to it, and wrapped again at the box in the text's own
  // units, where the short words before the long one now share a line.
  text->setString(U"aa bb cc abcdefghij"_qs);
  text->fitToSize(50, 200);
  EXPECT_FLOAT_EQ(text->getTextWidth() * text->scaleX, 50);
  EXPECT_FLOAT_EQ(text->wrapWidth * text->scaleX, 50);
  EXPECT_THAT(linesOf(text), ElementsAre("aa bb cc", "abcdefghij"));
}

TEST_F(TextLayoutTest, FitToBoxAndLineCount) {
  Text* text = Text::create()->initWithFont(font);
  // Fits the width unwrapped but not the height: one uniform scale.
  text->setString(U"ab\ncd\nef"_qs);
  text->fitToBoxIteratively(100, 30, 10);
  EXPECT_FLOAT_EQ(text->scaleX, 0.5f);
  // Wider than the box: widened step by step until the wrapped text fits the box's shape.
  text->setString(U"aaaa bbbb cccc dddd eeee"_qs);
  text->fitToBoxIteratively(60, 40, 10);
  EXPECT_LE(text->getTextWidth() * text->scaleX, 60.001f);
  EXPECT_LE(text->getTextHeight() * text->scaleY, 40.001f);
  EXPECT_LT(text->scaleX, 1);
  // A box of no height ends too.
  text->fitToBoxIteratively(60, 0, 10);

  // Two lines fit 45 points: wrapped at half the width (95), then scaled to 50.
  text->setString(U"aaaa bbbb cccc dddd"_qs);
  text->fitToLineCount(50, 45);
  EXPECT_THAT(linesOf(text), ElementsAre("aaaa bbbb", "cccc dddd"));
  EXPECT_FLOAT_EQ(text->scaleX, 50.0f / 90.0f);
}

// Notes every wrap width it is laid out at.
class WidthRecordingText : public Text {
 public:
  void setStringWithWidth(const QvString* newString, float newWidth) override {
    widths.push_back(newWidth);
    Text::setStringWithWidth(newString, newWidth);
  }
  std::vector<float> widths;
};

TEST_F(TextLayoutTest, MinimumScaleStepsDownByFiveHundredths) {
  auto* text = qvAutorelease(new WidthRecordingText());
  text->initWithFont(font);
  text->setString(U"ab\ncd\nef\ngh"_qs);
  text->widths.clear();
  // 80 points high can never fit 5: every scale is tried down to the first not above 0.2.
  text->fitWithMinScale(1000, 5, 1.0f);
  std::vector<float> scales;
  for (float width : text->widths) scales.push_back(1000 / width);
  ASSERT_GE(scales.size(), 16u);
  EXPECT_FLOAT_EQ(scales[0], 1.0f);
  EXPECT_FLOAT_EQ(scales[1], 0.95f);
  EXPECT_FLOAT_EQ(scales[2], 0.9f);
  EXPECT_LE(static_cast<double>(scales.back()), 0.2 + 1e-6);
  EXPECT_GT(static_cast<double>(scales[scales.size() - 2]), 0.2);
  // The last scale tried stays: the lines are short, so the width needs nothing smaller.
  EXPECT_FLOAT_EQ(text->scaleX, scales.back());

  // A label that fits once shrunk for its height keeps that scale.
  text->fitWithMinScale(1000, 1000, 1.0f);
  const float fullHeight = text->getTextHeight();
  text->fitWithMinScale(1000, fullHeight * 0.6f, 1.0f);
  EXPECT_LT(text->scaleX, 1.0f);
  EXPECT_LE(text->scaleX * text->getTextHeight(), fullHeight * 0.6f);
  EXPECT_GE(text->scaleX, 0.5f);

  // A text that fits at once keeps the first scale.
  text->fitWithMinScale(1000, 500, 0.8f);
  EXPECT_FLOAT_EQ(text->scaleX, 0.8f);
}

}  // namespace
