#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

class Image;
class QvString;
class Text;
class TexturedShader;

// What a text element asks of a font: the measure of characters and lines, and where each
// glyph lives (a page, which is an image on a texture, and a quad of that texture). Codes are
// UTF-32 code points. Run-time fonts make glyphs when a text is about to be laid out.
class FontGeneric : public QvObject {
 public:
  // The width of the string drawn on one line: every character's advance plus the kerning
  // after it (none after the last). 0 for an empty or null string.
  virtual float stringWidth(const QvString* text);
  virtual float getLineHeight() = 0;
  virtual bool hasChar(char32_t code) = 0;
  virtual float charWidth(char32_t code) = 0;
  // The page of the code's glyph; outside 0 .. getPageCount() - 1 when it has none.
  virtual int32_t pageForChar(char32_t code) = 0;
  // The quad of the glyph in its page; -1 when none.
  virtual int32_t quadForChar(char32_t code) = 0;
  // Null: the default textured shader.
  virtual TexturedShader* getPageShader(int32_t page) = 0;
  // The pages' colours are not premultiplied (a text then blends with source alpha).
  virtual bool usesStraightAlpha() = 0;
  // Extra advance after codes[i] when codes[i + 1] follows; 0 for the last of the n codes.
  virtual float kerning(const char32_t* codes, int32_t i, int32_t n) = 0;
  // Extra space between lines.
  virtual float getLineSpacing() = 0;
  // A text element starts using the font, is about to lay its string out, stops using it.
  virtual void attachText(Text*) {}
  virtual void prepareTextGlyphs(Text*) {}
  virtual void detachText(Text*) {}
  virtual int32_t getPageCount() = 0;
  // The image whose texture is the page; null when there is none.
  virtual Image* getPageImage(int32_t page) = 0;

  static bool isSpaceCode(char32_t code) { return code == 32 || code == 160 || code == 8198; }
};
