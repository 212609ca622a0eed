#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdint>
#include <set>

#include "qvframework/core/QvObject.h"

class QvData;
class QvString;

// The FreeType library handle. At most one lives at a time; every face keeps it alive.
class FTLibrary : public QvObject {
 public:
  // The live instance, else a new autoreleased one; null when FreeType cannot start.
  static FTLibrary* instance();
  void dealloc() override;

  FT_Library library = nullptr;
};

// One TrueType face read from memory, sized so that glyphs are hinted at 64 times the
// horizontal resolution and scaled back: advances stay exact to 1/64 pixel. The last rendered
// glyph's bitmap and metrics (in pixels) stay readable until the next render.
class FTFont : public QvObject {
 public:
  // Without a library, or when the data are no font, the font has no face: it has no glyphs.
  virtual FTFont* initWithData(const QvString* name, QvData* fontData, float pixelSize, int32_t faceIndex);
  void dealloc() override;

  virtual void setSize(float pixelSize);
  virtual void excludeCharacters(const QvString* characters);
  // The glyph index of the code; 0 without a face, for an excluded code or a missing glyph.
  virtual uint32_t hasGlyph(char32_t code) const;
  // Kerning of two glyphs, in pixels.
  virtual float getKerning(uint32_t left, uint32_t right) const;
  // Renders the glyph (hinted: its hinted bitmap, with the unhinted advance).
  virtual bool loadGlyph(uint32_t glyphIndex, bool hinted);
  // Renders the glyph's stroke of the radius: both sides of the outline, or only the inside
  // (the glyph shrunk by the radius).
  virtual bool renderGlyphOutlined(uint32_t glyphIndex, float radius, bool inside);
  virtual void releaseGlyph();

  float ascender() const;
  float descender() const;
  float height() const;
  bool hasFace() const { return face != nullptr; }

  FTLibrary* library = nullptr;
  QvData* fontData = nullptr;
  FT_Face face = nullptr;
  FT_Glyph storedGlyph = nullptr;
  // The last glyph.
  float advance = 0;
  int32_t leftBearing = 0;
  int32_t topBearing = 0;
  int32_t bitmapWidth = 1;
  int32_t bitmapRows = 1;
  const uint8_t* bitmapBuffer = nullptr;
  int32_t pitch = 1;
  std::set<char32_t> excludedCharacters;
  float extraAdvance = 0;

 private:
  void resetLastGlyph();
  void takeBitmap(const FT_Bitmap& bitmap, int32_t left, int32_t top);
};
