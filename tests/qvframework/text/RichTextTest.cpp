// Coloured text markers and the rich-text markup, in fixed-width bitmap fonts (10 x 20 points a
// glyph): runs of colour per glyph, pieces, lines, alignment, direction, tags and fitting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/text/ColoredText.h"
#include "qvframework/text/RichText.h"
#include "qvframework/visual/Image.h"
#include "tests/qvframework/text/TextTestSupport.h"

namespace {

using ::testing::ElementsAre;

constexpr int32_t kFirstFont = 1;
constexpr int32_t kSecondFont = 2;

struct Rgba {
  float r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
void PrintTo(const Rgba& c, std::ostream* out) { *out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }

const Rgba kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// The colour of each placed glyph of page 0.
std::vector<Rgba> glyphColors(const ColoredText* text) {
  std::vector<Rgba> colors;
  auto* drawer = dynamic_cast<ImageMultiDrawerWithColors*>(text->pageDrawers->objectAtIndex(0));
  for (int32_t i = 0; drawer && i < text->glyphCount; ++i) {
    const RGBAColor& c = drawer->colors[static_cast<std::size_t>(i)];
    colors.push_back({c.r, c.g, c.b, c.a});
  }
  return colors;
}

class RichTextTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    first = installResource(kFirstFont, createFixedWidthFont());
    second = installResource(kSecondFont, createFixedWidthFont(5));
  }

  ColoredText* colored(const std::u32string& string) {
    auto* text = ColoredText::create();
    text->initWithFont(first);
    text->color = RGBAColor{0.5f, 0.5f, 0.5f, 1};
    text->setString(qs(string));
    return text;
  }
  static BaseElement* line(RichText* rich, int32_t i) { return rich->getChild(i); }
  static Text* piece(RichText* rich, int32_t lineIndex, int32_t i) {
    return dynamic_cast<Text*>(line(rich, lineIndex)->getChild(i));
  }
  static std::vector<std::string> piecesOf(RichText* rich, int32_t lineIndex) {
    std::vector<std::string> pieces;
    BaseElement* l = line(rich, lineIndex);
    for (int32_t i = 0; i < l->childrenCount(); ++i) {
      auto* text = dynamic_cast<Text*>(l->getChild(i));
      pieces.push_back(text ? utf8(text->getString()) : "<image>");
    }
    return pieces;
  }

  Font* first = nullptr;
  Font* second = nullptr;
};

TEST_F(RichTextTest, ColourMarkersColourTheGlyphsAfterThem) {
  ColoredText* text = colored(U"[#FF0000]red [#00FF00]green");
  EXPECT_EQ(utf8(text->getString()), "red green");
  EXPECT_EQ(text->colorRuns->count(), 2);
  EXPECT_THAT(glyphColors(text), ElementsAre(kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kGreen));

  // Glyphs before the first marker take the element's colour; eight digits carry alpha.
  EXPECT_THAT(glyphColors(colored(U"a[#0000FF]b")), ElementsAre(kGrey, kBlue));
  // The frame blends premultiplied colour, so a translucent marker reaches the vertices
  // premultiplied, as the element's own colour does; a straight-alpha text keeps it straight.
  const float half = 128 / 255.0f;
  EXPECT_THAT(glyphColors(colored(U"[#FF000080]ab")), ElementsAre(Rgba{half, 0, 0, half}, Rgba{half, 0, 0, half}));
  ColoredText* faded = ColoredText::create();
  faded->initWithFont(first);
  faded->color = RGBAColor{0.5f, 0.5f, 0.5f, 0.5f};
  faded->setString(qs(U"a[#FFFFFF80]b"));
  EXPECT_THAT(glyphColors(faded), ElementsAre(Rgba{0.25f, 0.25f, 0.25f, 0.5f}, Rgba{half, half, half, half}));
  ColoredText* straight = ColoredText::create();
  straight->initWithFont(first);
  straight->premultiplyColor = false;
  straight->setString(qs(U"[#FF000080]a"));
  EXPECT_THAT(glyphColors(straight), ElementsAre(Rgba{1, 0, 0, half}));
  // Five digits make no marker: drawn as text.
  ColoredText* plain = colored(U"[#12345]x");
  EXPECT_EQ(utf8(plain->getString()), "[#12345]x");
  EXPECT_EQ(plain->colorRuns->count(), 0);

  // The colours survive a fit, which lays the text out again.
  ColoredText* fitted = colored(U"[#FF0000]ab [#00FF00]cd");
  fitted->fitToWidth(20);
  EXPECT_THAT(glyphColors(fitted), ElementsAre(kRed, kRed, kGreen, kGreen));
  auto* copy = dynamic_cast<ColoredText*>(fitted->copy(false, false, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_THAT(glyphColors(copy), ElementsAre(kRed, kRed, kGreen, kGreen));
}

TEST_F(RichTextTest, PiecesFlowIntoLines) {
  // "[l]" before the first line: left-aligned, and it stays so for that line.
  RichText* rich = RichText::createWithScale(U"[l]A[r]B"_qs, kFirstFont, kSecondFont, 1, 0, {});
  ASSERT_EQ(rich->childrenCount(), 1);
  EXPECT_EQ(line(rich, 0)->anchor, BaseElement::LEFT | BaseElement::TOP);
  EXPECT_THAT(piecesOf(rich, 0), ElementsAre("A", "B"));

  // Pieces 60 wide in a 100-wide text: the second wraps and loses its leading space.
  RichText* wrapped = RichText::createWithScale(U"aaaaaa bbbbb"_qs, kFirstFont, kSecondFont, 1, 100, {});
  ASSERT_EQ(wrapped->childrenCount(), 2);
  EXPECT_THAT(piecesOf(wrapped, 0), ElementsAre("aaaaaa"));
  EXPECT_THAT(piecesOf(wrapped, 1), ElementsAre("bbbbb"));
  EXPECT_EQ(line(wrapped, 0)->anchor, BaseElement::HCENTER | BaseElement::TOP);
  EXPECT_EQ(line(wrapped, 1)->y, 20);  // stacked under the first
  EXPECT_EQ(wrapped->height, 40);
  EXPECT_FLOAT_EQ(wrapped->width, 60.1f);

  // Without a width limit nothing wraps; a space starts the next piece; the second font.
  RichText* oneLine = RichText::createWithScale(U"aaaaaa [/h]bbbbb[h] c"_qs, kFirstFont, kSecondFont, 1, 0, {});
  ASSERT_EQ(oneLine->childrenCount(), 1);
  EXPECT_THAT(piecesOf(oneLine, 0), ElementsAre("aaaaaa", " ", "bbbbb", " c"));
  EXPECT_EQ(piece(oneLine, 0, 2)->font, second);
  EXPECT_EQ(piece(oneLine, 0, 3)->font, first);
  // Each piece starts where the line's width had come to.
  EXPECT_FLOAT_EQ(piece(oneLine, 0, 1)->x, 60.1f);
  EXPECT_EQ(piece(oneLine, 0, 1)->anchor, BaseElement::LEFT | BaseElement::VCENTER);

  // Line feeds: a second one in a row still makes a line of a piece's height.
  RichText* three = RichText::createWithScale(U"a\n\nb"_qs, kFirstFont, kSecondFont, 1, 0, {});
  ASSERT_EQ(three->childrenCount(), 3);
  EXPECT_EQ(line(three, 1)->height, 20);
  EXPECT_EQ(three->height, 60);
}

TEST_F(RichTextTest, TagsSetColourOffsetScaleRotationAndDirection) {
  RichText* rich = RichText::createWithScale(U"[#FF000080]a[o:-4:6]b[s:50:]c[a:-30]d[xe&nbsp;f[L] gh"_qs, kFirstFont,
                                             kSecondFont, 2, 0, {});
  ASSERT_EQ(rich->childrenCount(), 1);
  EXPECT_THAT(piecesOf(rich, 0), ElementsAre("a", "b", "c", "d", "e f", "gh "));
  Text* a = piece(rich, 0, 0);
  EXPECT_EQ(a->color.r, 1);
  EXPECT_FLOAT_EQ(a->color.a, 128 / 255.0f);
  EXPECT_EQ(a->scaleX, 2);  // the builder's scale
  Text* b = piece(rich, 0, 1);
  EXPECT_FLOAT_EQ(b->y, 6 - piece(rich, 0, 0)->y);  // offset, relative to the line's first piece
  Text* c = piece(rich, 0, 2);
  EXPECT_EQ(c->scaleX, 1);  // 50 % of 2
  EXPECT_EQ(c->scaleY, 2);  // a missing number is 100 %
  EXPECT_EQ(piece(rich, 0, 3)->rotation, 30);  // the sign is skipped
  Text* leftward = piece(rich, 0, 5);
  EXPECT_EQ(leftward->anchor, BaseElement::RIGHT | BaseElement::VCENTER);
  EXPECT_TRUE(piece(rich, 0, 0)->singleLineMode);
}

TEST_F(RichTextTest, InlineImagesArePieces) {
  auto* picture = BaseElement::create();
  picture->setSize(30, 40);
  RichText* rich = RichText::createWithScale(U"ab[i:0]cd[i:7]"_qs, kFirstFont, kSecondFont, 1, 0, {picture});
  ASSERT_EQ(rich->childrenCount(), 1);
  EXPECT_THAT(piecesOf(rich, 0), ElementsAre("ab", "<image>", "cd"));  // image 7 is not in the list
  EXPECT_EQ(line(rich, 0)->getChild(1), picture);
  EXPECT_FLOAT_EQ(picture->x, 20.1f);
  EXPECT_FLOAT_EQ(line(rich, 0)->width, 20.1f + 30 + 20.1f);
}

TEST_F(RichTextTest, FittingFindsTheLargestScaleThatFits) {
  // At most scale 1, which fits at once.
  RichText* small = RichText::createFittingWithImages(U"abc"_qs, kFirstFont, kSecondFont, 100, 100, 0.5f, 1, {});
  EXPECT_EQ(piece(small, 0, 0)->scaleX, 1);

  // 20 glyphs in 100 points: the scale found lies just under a half.
  RichText* wide = RichText::createFittingWithImages(U"aaaaaaaaaaaaaaaaaaaa"_qs, kFirstFont, kSecondFont, 100, 0, 0.25f, 1, {});
  const float scale = piece(wide, 0, 0)->scaleX;
  EXPECT_LE(wide->width, 100);
  EXPECT_GT(scale, 0.49f);
  EXPECT_LE(scale, 0.5f);

  // The image elements end up in the returned tree, with its geometry.
  auto* picture = BaseElement::create();
  picture->setSize(50, 20);
  RichText* withImage = RichText::createFittingWithImages(U"aaaaaaaaaa[i:0]"_qs, kFirstFont, kSecondFont, 100, 0, 0.25f, 1,
                                                          {picture});
  EXPECT_EQ(picture->parent, line(withImage, 0));
  EXPECT_EQ(picture->scaleX, piece(withImage, 0, 0)->scaleX);
}

}  // namespace
