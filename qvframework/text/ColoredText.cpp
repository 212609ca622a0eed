/*
 * Splits a marked-up string into plain text and a list of colour runs, then spreads those runs
 * over the glyph drawers of the font's pages. Wrapping parses first, so the base class works on
 * the text without markers; layout lets the base class run first and colours the drawers
 * afterwards. Between the two steps a run's position is an index among drawn glyphs, which does
 * not depend on where lines break. The marked-up string stays the source for every new parse.
 */
#include "qvframework/text/ColoredText.h"

#include <algorithm>

#include "qvframework/core/QvString.h"
#include "qvframework/text/FontGeneric.h"
#include "qvframework/visual/ImageMultiDrawer.h"

namespace {

// parseMarkers and colorGlyphs must skip the same codes, or every later colour would shift by a
// glyph.
bool isUndrawn(char32_t code) { return code == 10 || code == 42 || FontGeneric::isSpaceCode(code); }

int32_t hexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int32_t>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int32_t>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int32_t>(c - U'A') + 10;
  return 0;
}

// The byte of two hexadecimal digits, over 255.
float hexByte(const std::u32string& s, std::size_t at) {
  // For example "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502. The caller makes sure
  // that both digits exist.
  return static_cast<float>(hexDigit(s[at]) * 16 + hexDigit(s[at + 1])) / 255.0f;
}

}  // namespace

ColorChange* ColorChange::create() { return qvAutorelease(static_cast<ColorChange*>((new ColorChange())->init())); }

ColoredText* ColoredText::create() { return qvAutorelease(new ColoredText()); }

Text* ColoredText::initWithFont(FontGeneric* newFont) {
  Text::initWithFont(newFont);
  // Both arrays are owned here until dealloc, and parseMarkers and colorGlyphs use them without a
  // null test.
  qvClear(colorRuns);
  colorRuns = QvArray<ColorChange>::newArray();
  qvClear(pageRuns);
  pageRuns = QvArray<QvArray<ColorChange>>::newArray();
  return this;
}

void ColoredText::dealloc() {
  qvClear(markedUpString);
  qvClear(colorRuns);
  qvClear(pageRuns);
  Text::dealloc();
}

BaseElement* ColoredText::copy(bool withChildren, bool withTimelines, bool shareActionData) {
  ColoredText* text = create();
  text->initWithFont(font);
  text->setAlign(alignment);
  // The copy gets the string with its markers and parses them anew; the stripped string would lose
  // the colours.
  text->setStringWithWidth(markedUpString, wrapWidth);
  copyPropertiesTo(text, withChildren, withTimelines, shareActionData);
  return text;
}

ImageMultiDrawer* ColoredText::createPageDrawer(Texture2D* texture, int32_t capacity) {
  return ImageMultiDrawerWithColors::createWithTexture(texture, capacity);
}

void ColoredText::setStringWithWidth(const QvString* newString, float newWidth) {
  // Stored before the base call, because parseMarkers reads the markers from this field and not
  // from the string passed on.
  qvAssign(markedUpString, const_cast<QvString*>(newString));
  Text::setStringWithWidth(newString, newWidth);
}

void ColoredText::wrapLines() {
  parseMarkers();
  Text::wrapLines();
}

void ColoredText::layoutGlyphs() {
  Text::layoutGlyphs();
  colorGlyphs();
}

void ColoredText::parseMarkers() {
  // Runs of an earlier string go even when the new one is null; in that case the string itself is
  // left as it is.
  colorRuns->removeAllObjects();
  if (!markedUpString) return;
  const std::u32string& marked = markedUpString->text();
  const std::size_t n = marked.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t length = 0;
    // The bounds keep the closing bracket inside the string: the short form ends at i + 8, the
    // long one at i + 10. Anything else, such as a lone "[#", stays as ordinary text.
    if (i + 8 < n && marked[i] == U'[' && marked[i + 1] == U'#' && marked[i + 8] == U']') length = 9;
    else if (i + 10 < n && marked[i] == U'[' && marked[i + 1] == U'#' && marked[i + 10] == U']') length = 11;
    if (length == 0) {
      ++i;
      continue;
    }
    ColorChange* run = ColorChange::create();
    run->position = static_cast<int32_t>(i);
    run->length = static_cast<int32_t>(length);
    run->red = hexByte(marked, i + 2);
    run->green = hexByte(marked, i + 4);
    run->blue = hexByte(marked, i + 6);
    run->alpha = length == 11 ? hexByte(marked, i + 8) : 1.0f;
    colorRuns->addObject(run);
    i += length;
  }

  // Without the markers; then positions count drawn glyphs only.
  std::u32string stripped = marked;
  int32_t removed = 0;
  for (ColorChange* run : *colorRuns) {
    // Positions were taken in the marked-up string, so each one moves back by the markers already
    // erased. In "ab[#FF0000]cd[#00FF00]e" the second marker is found at 13 and lands at 13 - 9 =
    // 4, before the "e".
    run->position -= removed;
    stripped.erase(static_cast<std::size_t>(run->position), static_cast<std::size_t>(run->length));
    removed += run->length;
  }
  int32_t undrawn = 0;
  int32_t counted = 0;
  for (ColorChange* run : *colorRuns) {
    // One pass serves all runs because their positions ascend; counted never goes back. With "a b"
    // before a marker, position 3 becomes 2.
    for (; counted < run->position; ++counted) {
      if (isUndrawn(stripped[static_cast<std::size_t>(counted)])) ++undrawn;
    }
    run->position -= undrawn;
  }
  // Glyphs before the first marker need a run too, since colorGlyphs walks from run to run. Its
  // position stays at the default 0.
  if (colorRuns->count() > 0 && colorRuns->objectAtIndex(0)->position > 0) {
    ColorChange* first = ColorChange::create();
    first->red = color.r;
    first->green = color.g;
    first->blue = color.b;
    first->alpha = color.a;
    colorRuns->insertObjectAtIndex(first, 0);
  }
  qvAssign(string, QvString::createWithUtf32(stripped.data(), static_cast<int32_t>(stripped.size())));
}

void ColoredText::colorGlyphs() {
  pageRuns->removeAllObjects();
  const int32_t pages = pageDrawers->count();
  // The next free slot of each page, counted in string order.
  std::vector<int32_t> slots(static_cast<std::size_t>(pages), 0);
  for (int32_t p = 0; p < pages; ++p) pageRuns->setObjectAtIndex(QvArray<ColorChange>::create(), p);

  const std::u32string& units = string ? string->text() : std::u32string();
  const auto n = static_cast<int32_t>(units.size());
  int32_t skipped = 0;
  for (int32_t k = 0; k < colorRuns->count(); ++k) {
    const ColorChange* run = colorRuns->objectAtIndex(k);
    const bool last = k + 1 == colorRuns->count();
    // A run reaches to the start of the next one; for the last, n is merely an upper limit. Two
    // markers in a row give 0 glyphs, so the later colour wins.
    const int32_t glyphs = last ? n : colorRuns->objectAtIndex(k + 1)->position - run->position;
    int32_t previousPage = -1;
    int32_t walked = 0;
    // Turns the glyph index back into a string index by adding the undrawn characters passed so
    // far. Spaces between two runs are counted by the later run.
    for (int32_t at = run->position + skipped; at < n && walked < glyphs; ++at) {
      const char32_t code = units[static_cast<std::size_t>(at)];
      if (isUndrawn(code)) {
        ++skipped;
        continue;
      }
      // Counted before the page test, since positions include characters that have no page; such
      // characters take no drawer slot.
      ++walked;
      const int32_t page = font->pageForChar(code);
      if (page < 0 || page >= pages) continue;
      QvArray<ColorChange>* list = pageRuns->objectAtIndex(page);
      const ColorChange* tail = list->lastObject();
      const bool sameColor = tail && tail->red == run->red && tail->green == run->green && tail->blue == run->blue &&
                             tail->alpha == run->alpha;
      // A change is recorded only where the page's colour really differs, so a run that alternates
      // between two pages adds one entry to each at most.
      if (page != previousPage && !sameColor) {
        ColorChange* change = ColorChange::create();
        change->position = slots[static_cast<std::size_t>(page)];
        change->red = run->red;
        change->green = run->green;
        change->blue = run->blue;
        change->alpha = run->alpha;
        list->addObject(change);
      }
      previousPage = page;
      ++slots[static_cast<std::size_t>(page)];
    }
  }

  // The vertex colours reach the blend as they are: where the element premultiplies its colour
  // (the frame blends premultiplied colour), so do they; straight-alpha fonts keep them straight.
  const auto vertexColor = [this](float r, float g, float b, float a) {
    return premultiplyColor ? RGBAColor{r * a, g * a, b * a, a} : RGBAColor{r, g, b, a};
  };
  for (int32_t p = 0; p < pages; ++p) {
    auto* drawer = dynamic_cast<ImageMultiDrawerWithColors*>(pageDrawers->objectAtIndex(p));
    if (!drawer) continue;
    const QvArray<ColorChange>* list = pageRuns->objectAtIndex(p);
    RGBAColor current = vertexColor(color.r, color.g, color.b, color.a);
    int32_t next = 0;
    // Fills the whole capacity, and slots ahead of the first change keep the element's colour.
    for (int32_t slot = 0; slot < drawer->capacity; ++slot) {
      while (next < list->count() && list->objectAtIndex(next)->position <= slot) {
        const ColorChange* change = list->objectAtIndex(next++);
        current = vertexColor(change->red, change->green, change->blue, change->alpha);
      }
      drawer->colors[static_cast<std::size_t>(slot)] = current;
    }
  }
}
