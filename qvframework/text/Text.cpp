/*
 * Breaks a string into lines, places its glyphs and draws them with one batch drawer per font
 * page. setStringWithWidth runs the whole chain: the font prepares the glyphs, the wrap width is
 * set, wrapLines stores the ranges from breakLines as lines, and layoutGlyphs turns the lines into
 * quads. Drawing replays those quads, so a change of string, width or font page shows only after a
 * new layout. The fit functions wrap at trial widths, read the measured size back and choose a
 * scale.
 */
#include "qvframework/text/Text.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/BidiOrder.h"
#include "qvframework/text/FontGeneric.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageMultiDrawer.h"

namespace {

// Has to cover the characters layoutGlyphs gives no slot, since buildPageDrawers sizes the drawers
// by it. Leaving out one that is drawn would make a drawer too small.
bool isUndrawn(char32_t code) { return code == 10 || code == 42 || FontGeneric::isSpaceCode(code); }

// Enough for any text a box can show: the fit loop re-wraps at most this often.
constexpr int32_t kMaxFitSteps = 10000;

}  // namespace

// ---- FormattedString ----

FormattedString* FormattedString::createWith(QvString* text, float width, bool rightToLeft) {
  return qvAutorelease((new FormattedString())->initWith(text, width, rightToLeft));
}

FormattedString* FormattedString::initWith(QvString* newText, float newWidth, bool newRightToLeft) {
  QvObject::init();
  qvAssign(text, newText);
  width = newWidth;
  rightToLeft = newRightToLeft;
  return this;
}

void FormattedString::dealloc() {
  qvClear(text);
  QvObject::dealloc();
}

// ---- Creation ----

Text* Text::create() { return qvAutorelease(new Text()); }

Text* Text::createWithFont(int32_t fontId, const QvString* newString) { return create()->initWithFontId(fontId, newString); }

Text* Text::createWithFontAlignWidth(int32_t fontId, const QvString* newString, int32_t newAlignment, float newWidth) {
  return create()->initWithFontIdAlignWidth(fontId, newString, newAlignment, newWidth);
}

Text* Text::createFromElementData(XMLNode* node) {
  if (!node) return nullptr;
  auto* resourceFont = dynamic_cast<FontGeneric*>(getResource(node->intAttribute(U"font"_qs)));
  if (!resourceFont) return nullptr;
  Text* text = create()->initWithFont(resourceFont);
  if (node->hasAttribute(U"align"_qs)) text->setAlign(parseAlignment(node->getAttribute(U"align"_qs)));
  if (node->hasAttribute(U"string"_qs)) {
    QvString* resolved = getResourceString(node->intAttribute(U"string"_qs));
    if (node->hasAttribute(U"width"_qs)) text->setStringWithWidth(resolved, node->floatAttribute(U"width"_qs));
    else text->setString(resolved);
  }
  if (node->hasAttribute(U"height"_qs)) text->maxHeight = node->floatAttribute(U"height"_qs);
  return text;
}

Text* Text::initWithFont(FontGeneric* newFont) {
  BaseElement::init();
  qvAssign(font, newFont);
  qvClear(lines);
  lines = QvArray<FormattedString>::newArray();
  qvClear(pageDrawers);
  pageDrawers = QvArray<ImageMultiDrawer>::newArray();
  width = -1;
  height = -1;
  alignment = kLeft;
  breakLongWords = false;
  singleLineMode = false;
  // -1 stands for no height limit.
  maxHeight = -1;
  verticalOffset = 0;
  // Glyph textures with straight alpha are multiplied by alpha during blending, so the colour must
  // not be multiplied beforehand, or alpha would count twice.
  if (font && font->usesStraightAlpha()) {
    blendMode = GLState::kBlendAlpha;
    premultiplyColor = false;
  }
  if (font) font->attachText(this);
  return this;
}

Text* Text::initWithFontId(int32_t fontId, const QvString* newString) {
  initWithFont(dynamic_cast<FontGeneric*>(getResource(fontId)));
  setString(newString);
  return this;
}

Text* Text::initWithFontIdAlignWidth(int32_t fontId, const QvString* newString, int32_t newAlignment, float newWidth) {
  initWithFont(dynamic_cast<FontGeneric*>(getResource(fontId)));
  // Alignment goes first, so that the layout started by the next call already uses it.
  setAlign(newAlignment);
  setStringWithWidth(newString, newWidth);
  return this;
}

void Text::dealloc() {
  // Done while the font is still held: a font can keep this text's pointer, as SystemFont does,
  // and has to drop it now.
  if (font) font->detachText(this);
  qvClear(string);
  qvClear(font);
  qvClear(lines);
  qvClear(pageDrawers);
  BaseElement::dealloc();
}

BaseElement* Text::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  Text* text = create()->initWithFont(font);
  text->setAlign(alignment);
  // Passing wrapWidth makes the copy wrap at the same width instead of measuring its own.
  text->setStringWithWidth(string, wrapWidth);
  copyPropertiesTo(text, withChildren, withTimelines, shareActionData);
  return text;
}

// ---- Setting a string ----

void Text::setString(const QvString* newString) { setStringWithWidth(newString, -1); }

void Text::setStringWithWidth(const QvString* newString, float newWidth) {
  qvAssign(string, const_cast<QvString*>(newString));
  // Comes before any measuring, because a generated letter has no width until it is drawn.
  if (font) font->prepareTextGlyphs(this);
  if (newWidth != -1) {
    wrapWidth = newWidth;
  } else if (string && font) {
    // As wide as the widest piece, and a little more, so float error never breaks it again.
    float widest = 0;
    const std::u32string& units = string->text();
    std::size_t start = 0;
    // Each piece between line feeds is measured alone: "ab\ncde" gives "ab" and "cde", and the
    // wider one counts. A trailing line feed adds an empty piece and ends the loop.
    for (;;) {
      const std::size_t end = std::min(units.find(U'\n', start), units.size());
      QvString* piece = QvString::createWithUtf32(units.data() + start, static_cast<int32_t>(end - start));
      widest = std::max(widest, font->stringWidth(piece));
      if (end >= units.size()) break;
      start = end + 1;
    }
    wrapWidth = widest + 0.1f;
  }
  if (!string || !font) {
    // Old lines and drawers may remain, but drawText skips them while the count is 0.
    glyphCount = 0;
    return;
  }
  wrapLines();
  layoutGlyphs();
}

// ---- Line breaking ----

std::vector<std::pair<int32_t, int32_t>> Text::breakLines() const {
  // Fills lines greedily and returns them as start and end indexes, the end not included. With
  // 10-wide letters and spaces, no kerning and W 50, "ab cd ef" reaches 50 after "cd", which still
  // fits. The next space makes it 60, so the line ends at the last break opportunity, index 5,
  // giving 0 to 5. That space is skipped, and "ef" follows as 6 to 8.
  std::vector<std::pair<int32_t, int32_t>> ranges;
  if (!font || !string) return ranges;
  const char32_t* codes = string->units();
  const int32_t n = string->length();
  const float W = wrapWidth;
  auto advance = [&](int32_t i) { return font->charWidth(codes[i]) + font->kerning(codes, i, n); };
  // A range never runs backwards, even where a run of spaces at a break was skipped ahead.
  auto record = [&](int32_t start, int32_t end) { ranges.emplace_back(start, std::max(start, end)); };

  int32_t lineStart = 0;
  int32_t i = 0;
  float pending = 0;  // width since the last break opportunity
  while (i < n) {
    // Starts anew for each line while pending does not, because characters read past the break
    // already belong to the new line.
    float committed = 0;  // width up to the last break opportunity of this line
    int32_t breakEnd = lineStart;
    int32_t nextStart = lineStart;
    bool lineEnded = false;
    for (;;) {
      const char32_t c = codes[i];
      if (c == 10 || c == 32 || c == 42) {
        committed += pending;
        if (c == 32) {
          pending = advance(i);  // the space begins the next line, where it is skipped
          nextStart = i;
        } else {
          pending = 0;
          // The line feed or '*' at which a line breaks belongs to neither line. A '*' that is
          // passed without a break stays in the line's text, and layoutGlyphs skips it.
          nextStart = i + 1;
        }
        breakEnd = i;
      } else {
        pending += advance(i);
      }
      ++i;
      // With no break opportunity on the line yet, one is made behind the character just read.
      // breakEnd then differs from lineStart, so the next test ends the line at once.
      if (breakLongWords && committed + pending > W && breakEnd == lineStart) {
        committed += pending;
        pending = 0;
        breakEnd = i;
        nextStart = i;
      }
      // breakEnd equal to lineStart means there is nowhere to break yet, so a long word runs past
      // W unless breakLongWords is set. A line feed ends the line at any width.
      if ((committed + pending > W && breakEnd != lineStart) || c == 10) {
        lineEnded = true;
        break;
      }
      if (i >= n) break;
    }
    if (!lineEnded) break;
    record(lineStart, breakEnd);
    lineStart = nextStart;
    // Leading spaces of the new line take no room. A space already read is taken back out of
    // pending; for spaces still unread, as after a line feed, pending goes negative first: two
    // 10-wide spaces make it -20, and reading them brings the sum back to 0.
    while (lineStart < n && codes[lineStart] == 32) {
      pending -= font->charWidth(32);
      ++lineStart;
    }
  }
  // Text that ends in a line feed leaves pending at 0 here, so no empty line is added after it.
  if (pending != 0) record(lineStart, i);
  return ranges;
}

void Text::wrapLines() {
  const std::vector<std::pair<int32_t, int32_t>> ranges = breakLines();
  lines->removeAllObjects();
  // Every line reads in the direction of its paragraph (the text between line feeds).
  const std::u32string& units = string->text();
  std::size_t paragraphStart = std::u32string::npos;
  bool rightToLeft = false;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const auto start = static_cast<std::size_t>(ranges[k].first);
    // Looks back from the line's start for the line feed before it. In "ab\ncd ef" a line starting
    // at 6 finds the feed at 2, so its paragraph starts at 3. Start 0 is handled apart because
    // start - 1 would wrap around.
    const std::size_t feed = start == 0 ? std::u32string::npos : units.rfind(U'\n', start - 1);
    const std::size_t paragraph = feed == std::u32string::npos ? 0 : feed + 1;
    // The direction is worked out once per paragraph and reused for its further lines.
    if (paragraph != paragraphStart) {
      paragraphStart = paragraph;
      const std::size_t end = std::min(units.find(U'\n', paragraph), units.size());
      rightToLeft = BidiOrder::isRightToLeftParagraph(units.data() + paragraph, static_cast<int32_t>(end - paragraph));
    }
    QvString* line = string->substringWithRange(ranges[k].first, ranges[k].second - ranges[k].first);
    lines->setObjectAtIndex(FormattedString::createWith(line, font->stringWidth(line), rightToLeft),
                            static_cast<int32_t>(k));
  }
}

// ---- Layout ----

ImageMultiDrawer* Text::createPageDrawer(Texture2D* texture, int32_t capacity) {
  return ImageMultiDrawer::createWithTexture(texture, capacity);
}

void Text::buildPageDrawers(int32_t pageCount) {
  // Counts the letters of the whole string per page, so lines cut off later by maxHeight just
  // leave slots unused.
  std::vector<int32_t> counts(static_cast<std::size_t>(std::max(pageCount, 0)), 0);
  if (string) {
    for (char32_t code : string->text()) {
      if (isUndrawn(code)) continue;
      const int32_t page = font->pageForChar(code);
      if (page >= 0 && page < pageCount) ++counts[static_cast<std::size_t>(page)];
    }
  }
  for (int32_t page = 0; page < pageCount; ++page) {
    const int32_t count = counts[static_cast<std::size_t>(page)];
    Image* image = count >= 1 ? font->getPageImage(page) : nullptr;
    ImageMultiDrawer* drawer = image && image->texture ? createPageDrawer(image->texture, count) : nullptr;
    if (drawer) drawer->shader = font->getPageShader(page);
    // A page without letters gets a null entry, which keeps the drawer index equal to the page
    // number.
    pageDrawers->setObjectAtIndex(drawer, page);
  }
}

int32_t Text::visibleLineCount(float lineStep) const {
  const int32_t count = lineCount();
  if (maxHeight == -1) return count;
  if (!(lineStep > 0)) return count;
  // Whole lines only: a height of 100 with a step of 30 shows 3. The clamp comes before the cast,
  // so a huge quotient cannot overflow the integer.
  const double fit = std::trunc(static_cast<double>(maxHeight) / static_cast<double>(lineStep));
  return static_cast<int32_t>(std::clamp(fit, 0.0, static_cast<double>(count)));
}

void Text::layoutGlyphs() {
  if (!font || !lines) {
    glyphCount = 0;
    return;
  }
  pageDrawers->removeAllObjects();
  const int32_t pageCount = font->getPageCount();
  buildPageDrawers(pageCount);
  auto drawerOf = [&](int32_t page) -> ImageMultiDrawer* {
    return page >= 0 && page < pageDrawers->count() ? pageDrawers->objectAtIndex(page) : nullptr;
  };

  const float h = font->getLineHeight();
  const float lineSpacing = font->getLineSpacing();
  // The step drops the fraction of the line height: 20.6 with spacing 2 gives 22.
  const float step = std::trunc(h) + lineSpacing;
  const char32_t dots[2] = {U'.', U'.'};
  const float dotKerning = font->kerning(dots, 0, 2);
  const int32_t visible = visibleLineCount(step);
  const bool cutOff = visible < lineCount();

  // The three dots of the ellipsis need slots of their own on the '.' page.
  const int32_t dotPage = font->pageForChar(U'.');
  const int32_t dotQuad = font->quadForChar(U'.');
  if (cutOff && visible > 0 && dotQuad >= 0 && dotPage >= 0 && dotPage < pageCount) {
    if (ImageMultiDrawer* drawer = drawerOf(dotPage)) {
      // No letter of the text lies on the '.' page, so a drawer is made for the dots alone.
      drawer->setCapacity(drawer->capacity + 3);
    } else if (Image* image = font->getPageImage(dotPage); image && image->texture) {
      drawer = createPageDrawer(image->texture, 3);
      drawer->shader = font->getPageShader(dotPage);
      pageDrawers->setObjectAtIndex(drawer, dotPage);
    }
  }

  std::vector<int32_t> slots(static_cast<std::size_t>(std::max(pageCount, 0)), 0);
  // Each page counts its own slots from 0, so its drawer fills without gaps. Positions are rounded
  // to whole units, and a glyph whose page has no drawer is neither placed nor counted.
  auto place = [&](int32_t page, int32_t quad, float x, float y) {
    ImageMultiDrawer* drawer = drawerOf(page);
    if (!drawer) return false;
    drawer->setQuad(quad, std::round(x), std::round(y), slots[static_cast<std::size_t>(page)]++);
    return true;
  };

  const float W = wrapWidth;
  const float spaceWidth = font->charWidth(32);
  // Distance from dot to dot, with both fractions dropped: width 6.7 and kerning 1.5 give 7.
  const float e = std::trunc(font->charWidth(U'.')) + std::trunc(dotKerning);
  struct Glyph {
    int32_t logicalIndex, page, quad;
    float x;
  };
  std::vector<Glyph> glyphs;
  int32_t placed = 0;
  float y = 0;
  for (int32_t li = 0; li < visible; ++li) {
    FormattedString* line = lineAt(li);
    const float lineStart = alignment == kLeft ? 0 : alignment == kCenter ? (W - line->width) * 0.5f : W - line->width;
    // A right-to-left line is walked from its right end, so that it loses its last words, not
    // its first, to the three dots.
    const bool rtl = line->rightToLeft;
    float x = rtl ? lineStart + line->width : lineStart;
    const bool ellipsisLine = cutOff && li == visible - 1;
    // From here codes are in drawing order from left to right; logicalIndex leads back to the
    // stored position.
    const BidiOrder::VisualLine visual = BidiOrder::visualLine(line->text->units(), line->text->length(), rtl);
    const char32_t* codes = visual.codes.data();
    const auto n = static_cast<int32_t>(visual.codes.size());
    glyphs.clear();
    float dotsX = 0;
    bool dots = false;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t i = rtl ? n - 1 - k : k;
      char32_t c = codes[i];
      if (c == 10 || c == 42) continue;
      const int32_t logical = visual.logicalIndex[static_cast<std::size_t>(i)];
      // A mirrored bracket is drawn only where the font has it on the page its slot was counted on.
      const char32_t stored = line->text->units()[logical];
      if (c != stored && (font->pageForChar(c) != font->pageForChar(stored) || font->quadForChar(c) == -1)) c = stored;
      // Quad -1 means nothing to draw: a space, or a character the font lacks, moves the pen by
      // the width of a space.
      const int32_t quad = FontGeneric::isSpaceCode(c) ? -1 : font->quadForChar(c);
      const float advance = (quad == -1 ? spaceWidth : font->charWidth(c)) + font->kerning(codes, i, n);
      // x is a glyph's left edge, so walking leftwards the pen moves before the glyph is stored,
      // and walking rightwards after it.
      if (rtl) x -= advance;
      if (quad != -1) glyphs.push_back({logical, font->pageForChar(c), quad, x});
      if (!rtl) x += advance;
      if (!ellipsisLine) continue;
      // Checks the room for three dots and a space. With W 100, dot step 7 and space 5, a pen at
      // 80 needs 106, so the last character gives way to the dots; at 70 it needs 96 and the
      // character is still drawn.
      const bool noRoom = rtl ? x - 3 * e - spaceWidth < 0 : W < x + 3 * e + spaceWidth;
      if (k == n - 1 || (k == n - 2 && noRoom)) {
        dots = true;
        // The dots are always placed from left to right, so in a right-to-left line they start
        // three steps left of the pen.
        dotsX = rtl ? x - 3 * e : x;
        break;
      }
    }
    // Slots follow the stored order, as per-glyph colours count them.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.logicalIndex < b.logicalIndex; });
    for (const Glyph& glyph : glyphs) {
      if (place(glyph.page, glyph.quad, glyph.x, y)) ++placed;
    }
    for (int32_t dot = 0; dots && dot < 3; ++dot) {
      if (place(dotPage, dotQuad, dotsX + static_cast<float>(dot) * e, y)) ++placed;
    }
    y += step;
  }
  glyphCount = placed;

  width = W;
  const auto total = static_cast<float>(lineCount());
  // No spacing follows the last line: 3 lines of 20 with spacing 2 make 22 * 3 - 2 = 64. Empty
  // text is as high as one line.
  height = lineCount() < 2 ? h : (h + lineSpacing) * total - lineSpacing;
  if (maxHeight != -1 && maxHeight < height) height = maxHeight;
  // Comes last and so overrides the maxHeight cap; drawText adds the offset, which puts half of
  // the spacing above the line.
  if (singleLineMode) {
    height = h + lineSpacing;
    verticalOffset = lineSpacing * 0.5f;
  }
}

float Text::getTextWidth() const {
  // Takes the widest line itself, not the wrap width that layoutGlyphs stores in width, and
  // includes lines hidden by maxHeight.
  float widest = 0;
  for (int32_t i = 0; i < lineCount(); ++i) widest = std::max(widest, lineAt(i)->width);
  return widest;
}

float Text::getTextHeight() const {
  if (!font) return 0;
  // Counts the spacing after the last line too and ignores maxHeight, so it can exceed height: 66
  // against 64 for 3 lines of 20 with spacing 2.
  return (font->getLineHeight() + font->getLineSpacing()) * static_cast<float>(lineCount());
}

// ---- Drawing ----

void Text::draw() {
  Image* firstPage = font ? font->getPageImage(0) : nullptr;
  Texture2D* texture = firstPage ? firstPage->texture : nullptr;
  if (!texture) return;
  // Uploaded on demand, when the texture has no GL name yet or is marked for a new upload.
  if (!texture->hasName() || texture->needsUpload) texture->upload(false);
  glBindTexture(GL_TEXTURE_2D, texture->name);
  texture->applyParams();
  drawText();
}

void Text::drawText() {
  // preDraw and postDraw stay paired and run for text without glyphs as well.
  preDraw();
  if (glyphCount > 0) {
    RenderStateStack::pushMatrix();
    RenderStateStack::translate(drawX, drawY + verticalOffset);
    for (ImageMultiDrawer* drawer : *pageDrawers) {
      if (drawer) drawer->drawAll();
    }
    RenderStateStack::popMatrix();
  }
  postDraw();
}

// ---- Fitting ----

void Text::fitToWidth(float maxWidth) {
  wrapAt(-1);
  // Only shrinks: text 200 wide gets 0.75 for a limit of 150, while narrower text stays at 1.
  setScale(maxWidth < width ? maxWidth / width : 1.0f);
}

void Text::fitToSize(float maxWidth, float maxHeight) {
  wrapAt(maxWidth);
  if (maxHeight < height) {
    const float scale = maxHeight / height;
    setScale(scale);
    // Scaled text has more room in its own units: at scale 0.5 a box 100 wide holds lines of 200,
    // so the text is wrapped again at 200.
    wrapAt(maxWidth / scale);
    const float scaledWidth = getTextWidth() * scale;
    // A word too long for the new width shrinks both axes further: a widest line of 300 at 0.5
    // takes 150, so for a box of 100 the scale drops to a third.
    if (maxWidth < scaledWidth) setScale(scaleX * (maxWidth / scaledWidth), scaleY * (maxWidth / scaledWidth));
  } else {
    setScale(1.0f);
    // A word wider than the box cannot wrap: shrink the text to the box's width, and wrap it
    // again at the box in its own units, as above, so that its lines are laid out where drawn.
    const float widest = getTextWidth();
    if (maxWidth < widest) {
      setScale(maxWidth / widest);
      wrapAt(widest);
    }
  }
}

void Text::fitToBoxIteratively(float maxWidth, float maxHeight, int32_t steps) {
  wrapAt(-1);
  const float d = getTextWidth();
  const float e = getTextHeight();
  wrapAt(maxWidth);
  const float f = getTextWidth();
  const float g = getTextHeight();
  // Text narrower than the box without wrapping can be too high only.
  if (d < maxWidth) {
    if (maxHeight < e) setScale(maxHeight / e);
    return;
  }
  float w = maxWidth;
  if (f > maxWidth || g > maxHeight) {
    // Bounded: a growth of nothing (unwrapped text exactly as wide as the box) or a box of no
    // height would otherwise never end.
    float growth = ((d - maxWidth) / static_cast<float>(std::max(steps, 1))) / maxWidth;
    if (!(growth > 0)) growth = 1;
    int32_t tries = 0;
    do {
      w += growth;
      wrapAt(w);
    } while ((getTextWidth() > w || getTextHeight() > w * (maxHeight / maxWidth)) && ++tries < kMaxFitSteps);
  }
  setScale(maxWidth / w);
}

void Text::fitToLineCount(float maxWidth, float maxHeight) {
  const float lineStep = font ? font->getLineHeight() + font->getLineSpacing() : 0;
  // At least one line, so the wrap width stays finite.
  const float count = lineStep > 0 ? std::max(1.0f, std::trunc(maxHeight / lineStep)) : 1.0f;
  // Spreads the full width over the lines that fit: a height of 70 with a step of 22 holds 3
  // lines, so a string 300 wide is wrapped at 100.
  wrapAt((font ? font->stringWidth(string) : 0) / count);
  if (maxWidth < width) setScale(maxWidth / getTextWidth());
}

void Text::fitWithMinScale(float maxWidth, float maxHeight, float scale) {
  // Steps down until the text wrapped for the scale fits the height; only the last scale tried
  // may shrink further for the width, so the height limit is never given up again.
  for (;;) {
    // A smaller scale allows longer lines, so each round wraps again: a limit of 100 gives 100 at
    // scale 1 and 200 at 0.5.
    wrapAt(maxWidth / scale);
    setScale(scale);
    // Compared in double precision, as the step is subtracted.
    if (!(maxHeight < scale * height && static_cast<double>(scale) > 0.2)) break;
    // The test runs before the subtraction, so the last step can end below 0.2: 0.22 becomes 0.17.
    scale = static_cast<float>(scale - 0.05);
  }
  // The minimum stops this step from enlarging the text: at scale 0.5 and a limit of 100, a widest
  // line of 150 would allow 0.67 but stays at 0.5, while one of 250 gives 0.4.
  if (maxWidth < scale * width) setScale(std::min(maxWidth / getTextWidth(), scale));
}
