/*
 * Serves glyphs from two sources under one page numbering: the optional base font, and bitmaps the
 * generator draws for letters the base font lacks. A text calls prepareTextGlyphs before it
 * measures or lays itself out; that registers its missing letters and rebuilds the images of the
 * redrawn bitmaps. Widths, quads and pages can then be asked for by character, with the base font
 * tried first. textRegistry remembers what each text registered, so that the same letters can be
 * given back.
 */
#include "qvframework/text/SystemFont.h"

#include <algorithm>
#include <set>

#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/FontGenerator.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"

SystemFont* SystemFont::initWithFontId(const QvString* generatorName) {
  QvObject::init();
  qvClear(generator);
  generator = (new FontGenerator())->initWithName(generatorName);
  generator->setBitmapRemovedHandler([this](int32_t bitmap) { onBitmapRemoved(bitmap); });
  setSpacing(generator->getCharOffset(), generator->getLineOffset(), generator->getSpaceWidth());
  qvClear(pageImages);
  pageImages = QvArray<Image>::newArray();
  qvClear(generatedImages);
  generatedImages = QvArray<Image>::newArray();
  textRegistry.clear();
  qvClear(baseFont);
  return this;
}

SystemFont* SystemFont::initWithFontIdAndBaseFont(const QvString* generatorName, FontGeneric* base) {
  // Has to run first, because it clears baseFont.
  initWithFontId(generatorName);
  qvAssign(baseFont, base);
  return this;
}

void SystemFont::setSpacing(float newCharacterSpacing, float newLineSpacing, float newSpaceWidth) {
  characterSpacing = newCharacterSpacing;
  lineSpacing = newLineSpacing;
  spaceWidth = newSpaceWidth;
}

void SystemFont::dealloc() {
  // Generated textures keep the generator: it must not call back into a font that is gone.
  if (generator) generator->setBitmapRemovedHandler(nullptr);
  qvClear(generator);
  qvClear(pageImages);
  qvClear(generatedImages);
  textRegistry.clear();
  qvClear(baseFont);
  FontGeneric::dealloc();
}

// ---- Pages ----

int32_t SystemFont::newPage(int32_t bitmap, Image* baseImage) {
  // The new page takes the next free index, and pageToBitmap and pageImages are filled at that
  // same index to stay parallel. If base page 0, bitmap 0 and base page 1 are needed in that
  // order, they become pages 0, 1 and 2, and pageToBitmap holds -1, 0, -1.
  const auto page = static_cast<int32_t>(pageToBitmap.size());
  pageToBitmap.push_back(bitmap);
  pageImages->setObjectAtIndex(baseImage, page);
  return page;
}

int32_t SystemFont::pageOfBitmap(int32_t bitmap) {
  auto it = bitmapToPage.find(bitmap);
  if (it != bitmapToPage.end()) return it->second;
  // No image is stored for a generated page: getPageImage looks it up in generatedImages at each
  // call, as the image is replaced when the bitmap is redrawn.
  const int32_t page = newPage(bitmap, nullptr);
  bitmapToPage[bitmap] = page;
  nextBitmap = static_cast<int32_t>(bitmapToPage.size());
  return page;
}

int32_t SystemFont::pageOfBasePage(int32_t basePage) {
  auto it = basePageToPage.find(basePage);
  if (it != basePageToPage.end()) return it->second;
  const int32_t page = newPage(-1, baseFont ? baseFont->getPageImage(basePage) : nullptr);
  basePageToPage[basePage] = page;
  nextBasePage = static_cast<int32_t>(basePageToPage.size());
  return page;
}

void SystemFont::numberRemainingPages() {
  // A caller that loops up to getPageCount can reach pages no character has asked for yet.
  // Numbering them here gives such an index a definite page, and pages already numbered keep
  // theirs.
  for (int32_t bitmap = 0; bitmap < generatedImages->count(); ++bitmap) pageOfBitmap(bitmap);
  const int32_t basePages = baseFont ? baseFont->getPageCount() : 0;
  for (int32_t basePage = 0; basePage < basePages; ++basePage) pageOfBasePage(basePage);
}

int32_t SystemFont::getPageCount() {
  return generatedImages->count() + (baseFont ? baseFont->getPageCount() : 0);
}

Image* SystemFont::getPageImage(int32_t page) {
  if (page < 0) return nullptr;
  if (page >= static_cast<int32_t>(pageToBitmap.size())) numberRemainingPages();
  if (page >= static_cast<int32_t>(pageToBitmap.size())) return nullptr;
  if (Image* image = pageImages->objectAtIndex(page)) return image;
  const int32_t bitmap = pageToBitmap[static_cast<std::size_t>(page)];
  return bitmap >= 0 && bitmap < generatedImages->count() ? generatedImages->objectAtIndex(bitmap) : nullptr;
}

TexturedShader* SystemFont::getPageShader(int32_t page) {
  // Any base page gets the shader of base page 0; generated pages and pages without a number get
  // null.
  const bool basePage = page >= 0 && page < static_cast<int32_t>(pageToBitmap.size()) && pageToBitmap[static_cast<std::size_t>(page)] == -1;
  return baseFont && basePage ? baseFont->getPageShader(0) : nullptr;
}

bool SystemFont::usesStraightAlpha() { return baseFont && baseFont->usesStraightAlpha(); }

// ---- Measure ----

float SystemFont::getLineHeight() {
  if (baseFont) return baseFont->getLineHeight();
  // Without a base font the height is 0 until page 0 has a texture with quads, so letters have to
  // be registered before it is read.
  Image* page = getPageImage(0);
  const Texture2D* texture = page ? page->texture : nullptr;
  return texture && texture->quadsCount > 0 ? texture->quadRects[0].height : 0;
}

float SystemFont::getLineSpacing() { return baseFont ? baseFont->getLineSpacing() : lineSpacing; }

int32_t SystemFont::pageForChar(char32_t code) {
  if (baseHas(code)) return pageOfBasePage(baseFont->pageForChar(code));
  return pageOfBitmap(generator->getBitmapForCharacter(code));
}

int32_t SystemFont::quadForChar(char32_t code) {
  if (baseHas(code)) return baseFont->quadForChar(code);
  return generator->getQuadForCharacter(code);
}

float SystemFont::charWidth(char32_t code) {
  // Line feed and '*' steer line breaking and take no width, even if the base font has a glyph for
  // them.
  if (code == 10 || code == 42) return 0;
  if (baseHas(code)) return baseFont->charWidth(code);
  if (isSpaceCode(code)) return spaceWidth;
  Image* page = getPageImage(pageForChar(code));
  const Texture2D* texture = page ? page->texture : nullptr;
  const int32_t quad = quadForChar(code);
  // A letter that has not been generated yet measures 0, which is why texts prepare their glyphs
  // before measuring.
  if (!texture || quad < 0 || quad >= texture->quadsCount) return 0;
  return texture->quadRects[static_cast<std::size_t>(quad)].width;
}

float SystemFont::kerning(const char32_t* codes, int32_t i, int32_t n) {
  if (i + 1 >= n || codes[i] == 42) return 0;
  // The base font knows its own pairs only; a pair with a generated letter gets the fixed
  // character spacing.
  if (baseHas(codes[i]) && baseHas(codes[i + 1])) return baseFont->kerning(codes, i, n);
  return characterSpacing;
}

// ---- Generated letters ----

void SystemFont::forgetText(Text* text) {
  auto it = textRegistry.find(text);
  if (it == textRegistry.end()) return;
  // Gives back the very string that was registered, so the letter counts taken and released match.
  generator->unregisterLetters(it->second);
  textRegistry.erase(it);
}

// The registry holds plain pointers, so a text has to leave it before it is destroyed; otherwise
// the layout loop in prepareTextGlyphs would call a dead text.
void SystemFont::detachText(Text* text) { forgetText(text); }

void SystemFont::prepareTextGlyphs(Text* text) {
  if (baseFont) baseFont->prepareTextGlyphs(text);
  const QvString* string = text ? text->getString() : nullptr;
  std::u32string letters;
  if (string) {
    for (char32_t code : string->text()) {
      // Repeated letters stay in the string, which is registered and later unregistered as a
      // whole.
      if (!baseHas(code)) letters.push_back(code);
    }
  }
  if (letters.empty()) {
    forgetText(text);
    return;
  }

  // The new letters are counted before the old ones are released: letters the text keeps are
  // never dropped and drawn again in between.
  QvRef<QvString> previous;
  auto known = textRegistry.find(text);
  // The reference keeps the old string alive, as its registry entry is overwritten before its
  // letters are released.
  if (known != textRegistry.end()) previous = known->second;
  QvString* registered = QvString::createWithUtf32(letters.data(), static_cast<int32_t>(letters.size()));
  textRegistry[text] = registered;
  const std::vector<int32_t> drawn = generator->registerLetters(registered);
  if (previous) generator->unregisterLetters(previous);
  for (int32_t bitmap : std::set<int32_t>(drawn.begin(), drawn.end())) {
    // A bitmap dropped by the release above has nothing left to show.
    if (bitmap >= generator->getBitmapCount() || generator->getCharactersCountOfBitmap(bitmap) == 0) continue;
    Texture2D::setDefaultFilterLinear();
    auto* texture = (new FontGeneratedTexture2D())->initWithGenerator(generator, bitmap);
    const int32_t count = generator->getCharactersCountOfBitmap(bitmap);
    const std::vector<float> quads = generator->getQuadsOfBitmap(bitmap);
    texture->setQuadsCount(count);
    // Four numbers describe one letter, and a list that is too short ends the loop: letter 2 reads
    // entries 8 to 11 and needs at least 12.
    for (int32_t q = 0; q < count && static_cast<std::size_t>(q) * 4 + 3 < quads.size(); ++q) {
      const float* r = &quads[static_cast<std::size_t>(q) * 4];
      // The generator's numbers are divided by the texture's scale: a width of 30 at scaleX 2
      // becomes 15.
      texture->setQuad(QuadRect{r[0] / texture->scaleX, r[1] / texture->scaleY, r[2] / texture->scaleX, r[3] / texture->scaleY}, q);
    }
    generatedImages->setObjectAtIndex(Image::createWithTexture(texture), bitmap);
    texture->release();
  }
  if (drawn.empty()) return;
  // Letters of the other texts may have moved in the bitmaps that changed.
  for (const auto& entry : textRegistry) {
    // The text itself is left out because setStringWithWidth lays it out right after this call.
    // layoutGlyphs does not prepare glyphs again, so the registry stays unchanged while it is
    // walked.
    if (entry.first != text) entry.first->layoutGlyphs();
  }
}

void SystemFont::onBitmapRemoved(int32_t bitmap) {
  // Only the image goes. The bitmap keeps its page number in both maps, so a bitmap drawn again at
  // this index returns under its old page.
  if (bitmap >= 0 && bitmap < generatedImages->count()) generatedImages->unsetObjectAtIndex(bitmap);
}
