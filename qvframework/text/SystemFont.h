#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/text/FontGeneric.h"

class FontGenerator;

// A font that draws every character: those of its base bitmap font by that font, all others
// with the system's text drawing through a glyph generator ("FONT_BIG" or "FONT_SMALL"). The
// generated letters are counted per text element, so a text's letters are released when it
// takes another string or goes away; when the generator redraws a bitmap, every other text
// using the font is laid out again.
//
// Page numbers: base-font pages and generator bitmaps get page indexes in the order they are
// first needed.
class SystemFont : public FontGeneric {
 public:
  virtual SystemFont* initWithFontId(const QvString* generatorName);
  // The base font is retained.
  virtual SystemFont* initWithFontIdAndBaseFont(const QvString* generatorName, FontGeneric* baseFont);
  virtual void setSpacing(float characterSpacing, float lineSpacing, float spaceWidth);
  void dealloc() override;

  // The base font's, else the height of quad 0 of page 0.
  float getLineHeight() override;
  bool hasChar(char32_t) override { return true; }
  float charWidth(char32_t code) override;
  int32_t pageForChar(char32_t code) override;
  int32_t quadForChar(char32_t code) override;
  TexturedShader* getPageShader(int32_t page) override;
  bool usesStraightAlpha() override;
  float kerning(const char32_t* codes, int32_t i, int32_t n) override;
  float getLineSpacing() override;
  void prepareTextGlyphs(Text* text) override;
  void detachText(Text* text) override;
  int32_t getPageCount() override;
  Image* getPageImage(int32_t page) override;

  float characterSpacing = 0;
  float lineSpacing = 0;
  float spaceWidth = 0;
  FontGenerator* generator = nullptr;
  // By page index: the base font's page images (null for generated pages).
  QvArray<Image>* pageImages = nullptr;
  // By generator bitmap index: images on FontGeneratedTexture2D.
  QvArray<Image>* generatedImages = nullptr;
  // The letters each text using the font registered with the generator (texts not retained:
  // a text leaves the registry when it is destroyed).
  std::map<Text*, QvRef<QvString>> textRegistry;
  FontGeneric* baseFont = nullptr;
  std::unordered_map<int32_t, int32_t> bitmapToPage;
  std::unordered_map<int32_t, int32_t> basePageToPage;
  // Generator bitmap of each page; -1 for base-font pages.
  std::vector<int32_t> pageToBitmap;
  int32_t nextBitmap = 0;
  int32_t nextBasePage = 0;

 private:
  int32_t pageOfBitmap(int32_t bitmap);
  int32_t pageOfBasePage(int32_t basePage);
  int32_t newPage(int32_t bitmap, Image* baseImage);
  // Numbers every bitmap and base page not numbered yet.
  void numberRemainingPages();
  void forgetText(Text* text);
  void onBitmapRemoved(int32_t bitmap);
  bool baseHas(char32_t code) { return baseFont && baseFont->hasChar(code); }
};
