#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/bundle/Canvas.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// Text drawn into bundle pictures with FreeType from a TrueType file. One face per thread:
// FreeType objects are not shared between threads.
namespace Bundle {

struct GlyphBitmap {
  std::vector<uint8_t> coverage;
  int width = 0;
  int height = 0;
  int left = 0;     // from the pen position to the bitmap's left edge
  int top = 0;      // from the baseline up to the bitmap's top edge
  int advance = 0;  // pixels
  bool found = false;  // the font has the character
};

class GlyphFace {
 public:
  explicit GlyphFace(const std::string& fontPath);
  ~GlyphFace();
  GlyphFace(const GlyphFace&) = delete;
  GlyphFace& operator=(const GlyphFace&) = delete;

  bool ok() const { return face_ != nullptr; }

  // Pixel size (em) for the next calls; the line's extent above and below the baseline.
  void setPixelSize(int pixels);
  int ascender() const;
  int descender() const;  // positive: below the baseline

  const GlyphBitmap& glyph(char32_t character);
  int measure(const std::u32string& text);
  // Draws text with its baseline at y, starting at x, clipped to clip.
  void draw(Canvas* canvas, const std::u32string& text, int x, int y, Rgba color, const PixelRect& clip);

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int pixelSize_ = 0;
  std::map<std::pair<int, char32_t>, GlyphBitmap> cache_;
};

}  // namespace Bundle
