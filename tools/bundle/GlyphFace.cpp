/*
 * Renders characters with FreeType and caches the bitmaps by pixel size and character. measure and
 * draw both go through glyph, so a measured width matches the pen's movement when drawing. Check
 * ok first, then call setPixelSize, and only then the rest, since they use face_ unchecked.
 */
#include "tools/bundle/GlyphFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace Bundle {

GlyphFace::GlyphFace(const std::string& fontPath) {
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return;
  }
  if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) face_ = nullptr;
}

GlyphFace::~GlyphFace() {
  // The face goes first, because closing the library also destroys the faces still open in it.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

void GlyphFace::setPixelSize(int pixels) {
  if (pixels == pixelSize_) return;
  pixelSize_ = pixels;
  FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels));
}

// FreeType counts in 64ths of a pixel; adding 63 rounds up, so 720 (11.25 pixels) gives 12.
int GlyphFace::ascender() const { return static_cast<int>((face_->size->metrics.ascender + 63) >> 6); }
int GlyphFace::descender() const { return static_cast<int>((-face_->size->metrics.descender + 63) >> 6); }

const GlyphBitmap& GlyphFace::glyph(char32_t character) {
  const auto key = std::make_pair(pixelSize_, character);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  // The entry is made before loading, so a failed load is cached as an empty bitmap and not tried
  // again. Map references stay valid when more glyphs are added.
  GlyphBitmap& out = cache_[key];
  const FT_UInt index = FT_Get_Char_Index(face_, character);
  out.found = index != 0;
  if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) return out;
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // Rounds to the nearest pixel: 672 (10.5) gives 11.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int row = 0; row < out.height; ++row) {
    // Copied row by row because FreeType's pitch can differ from the width; the cached rows are
    // packed, so draw passes the width as pitch.
    std::memcpy(out.coverage.data() + static_cast<std::size_t>(row) * out.width,
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, static_cast<std::size_t>(out.width));
  }
  return out;
}

int GlyphFace::measure(const std::u32string& text) {
  int width = 0;
  for (char32_t c : text) width += glyph(c).advance;
  return width;
}

void GlyphFace::draw(Canvas* canvas, const std::u32string& text, int x, int y, Rgba color, const PixelRect& clip) {
  for (char32_t c : text) {
    const GlyphBitmap& g = glyph(c);
    if (!g.coverage.empty()) {
      canvas->blendCoverage(x + g.left, y - g.top, g.coverage.data(), g.width, g.height, g.width, color, clip);
    }
    x += g.advance;
  }
}

}  // namespace Bundle
