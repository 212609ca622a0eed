#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "qvframework/text/FontGeneric.h"

class QvDictionary;
class QvString;
class Texture2D;

// A bitmap font: every glyph pre-drawn in one atlas texture, character i of its character
// string drawn by quad i. Characters it lacks advance by the space width and draw nothing.
class Font : public FontGeneric {
 public:
  // Autoreleased; the kerning table maps two-character strings to decimal texts (null: none).
  static Font* createWithCharacters(const QvString* characters, Texture2D* texture, QvDictionary* kerningTable);

  virtual Font* initWithCharacters(const QvString* characters, Texture2D* texture, QvDictionary* kerningTable);
  virtual void setSpacing(float characterSpacing, float lineSpacing, float spaceWidth);
  void dealloc() override;

  float getLineHeight() override { return lineHeight; }
  // Space, no-break space and six-per-em space always; else whether the characters hold it.
  bool hasChar(char32_t code) override;
  float charWidth(char32_t code) override;
  int32_t pageForChar(char32_t) override { return 0; }
  // The first position of the code in the characters (within the quad count); -1 if absent.
  int32_t quadForChar(char32_t code) override;
  TexturedShader* getPageShader(int32_t) override { return nullptr; }
  bool usesStraightAlpha() override { return false; }
  // The kerning table's value for the pair when it has one, else the character spacing.
  float kerning(const char32_t* codes, int32_t i, int32_t n) override;
  float getLineSpacing() override { return lineSpacing; }
  int32_t getPageCount() override { return 1; }
  Image* getPageImage(int32_t) override { return atlasImage; }

  // The atlas texture, or null.
  Texture2D* atlasTexture() const;

  float characterSpacing = 0;
  float lineSpacing = 0;
  float spaceWidth = 0;
  QvString* characters = nullptr;
  QvDictionary* kerningTable = nullptr;  // null unless it has entries
  int32_t characterCount = 0;            // the atlas's quad count
  float lineHeight = 0;                  // height of quad 0
  Image* atlasImage = nullptr;

 private:
  // (code, first position) of the known characters, sorted by code: the halving search of
  // hasChar and quadForChar.
  std::vector<std::pair<char32_t, int32_t>> sortedCodes_;
};
