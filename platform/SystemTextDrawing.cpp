/*
 * Turns letters into grey coverage bitmaps with FreeType and blends them in colour onto a square
 * canvas that can be written as PNG. SystemTypeface opens its font files at first use and picks,
 * letter by letter, the first face with a glyph. The LetterBitmap it fills carries the offsets
 * that TextCanvas::drawLetter needs to place it against the pen and the baseline. The canvas keeps
 * premultiplied colour until encodePng converts a copy.
 */
#include "platform/SystemTextDrawing.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/PngEncoder.h"

namespace Platform {
namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Chinese, Japanese and Korean letters, with Latin and Cyrillic of its own.
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Copies a rendered FreeType bitmap (8-bit grey) with its placement.
void copyBitmap(const FT_Bitmap& bitmap, int32_t left, int32_t top, LetterBitmap& out) {
  out.width = static_cast<int32_t>(bitmap.width);
  out.rows = static_cast<int32_t>(bitmap.rows);
  out.left = left;
  out.top = top;
  // Sized and zeroed before the early return, so a bitmap without grey pixels still leaves
  // coverage that matches width and rows.
  out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows), 0);
  if (!bitmap.buffer || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  // FreeType may pad its rows, so the source advances by pitch while the packed copy advances by
  // width.
  const int32_t pitch = std::abs(bitmap.pitch);
  for (int32_t r = 0; r < out.rows; ++r) {
    std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(r) * pitch, out.width,
                out.coverage.begin() + static_cast<std::ptrdiff_t>(r) * out.width);
  }
}

}  // namespace

std::vector<std::string> systemFontFiles(const std::string& fontName) {
  // The system fonts the game names stand for the closest fonts of this system.
  if (fontName == "Marker Felt") return {kDejaVuSansBold, kMicroHei};
  // rfind with position 0 tests for a prefix, so any name starting with "STHeiti" matches. Here
  // the CJK font comes first, so it also draws the Latin letters it has.
  if (fontName.rfind("STHeiti", 0) == 0) return {kMicroHei, kDejaVuSans};
  return {kDejaVuSans, kMicroHei};
}

// ---- SystemTypeface ----

struct SystemTypeface::Faces {
  FT_Library library = nullptr;
  std::vector<FT_Face> faces;
  FT_Stroker stroker = nullptr;

  // The library goes last: FT_Done_FreeType also destroys the faces still open in it, so releasing
  // a face afterwards would touch freed memory.
  ~Faces() {
    if (stroker) FT_Stroker_Done(stroker);
    for (FT_Face face : faces) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // The face that has the letter and its glyph index; the first face (its missing-glyph box)
  // when none has it; null without faces.
  FT_Face faceFor(char32_t letter, FT_UInt& index) const {
    for (FT_Face face : faces) {
      index = FT_Get_Char_Index(face, letter);
      if (index != 0) return face;
    }
    // Glyph 0 is the font's missing-glyph box.
    index = 0;
    return faces.empty() ? nullptr : faces.front();
  }
};

SystemTypeface::SystemTypeface(std::string fontName, float pixelSize) : fontName_(std::move(fontName)), pixelSize_(pixelSize) {}

SystemTypeface::~SystemTypeface() = default;

// Runs its setup once. A failure is remembered too: without a library or a usable file the list
// stays empty, later calls do not retry, and measuring gives 0 while drawing gives false.
SystemTypeface::Faces& SystemTypeface::faces() {
  if (faces_) return *faces_;
  faces_ = std::make_unique<Faces>();
  if (FT_Init_FreeType(&faces_->library) != 0) {
    faces_->library = nullptr;
    return *faces_;
  }
  // FreeType sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 12.5 pixels become
  // 800. Sizes under one pixel are raised to one.
  const auto size = static_cast<FT_F26Dot6>(std::lround(std::max(pixelSize_, 1.0f) * 64));
  for (const std::string& file : systemFontFiles(fontName_)) {
    FT_Face face = nullptr;
    if (FT_New_Face(faces_->library, file.c_str(), 0, &face) != 0) continue;
    // A face that lacks a Unicode map or refuses the size is released here, since the destructor
    // frees only faces in the list.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
      FT_Done_Face(face);
      continue;
    }
    faces_->faces.push_back(face);
  }
  // Without a stroker only drawOutline fails; filled letters still work.
  if (FT_Stroker_New(faces_->library, &faces_->stroker) != 0) faces_->stroker = nullptr;
  return *faces_;
}

float SystemTypeface::measure(char32_t letter) {
  FT_UInt index = 0;
  FT_Face face = faces().faceFor(letter, index);
  if (!face || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return 0;
  // The advance is in 64ths of a pixel: 500 is 7.8 and gives 8.
  return std::ceil(static_cast<float>(face->glyph->advance.x) / 64.0f);
}

float SystemTypeface::ascender() {
  const Faces& all = faces();
  if (all.faces.empty()) return 0;
  // Taken from the first face even when a later one supplies the letter, so mixed text keeps one
  // baseline.
  return std::ceil(static_cast<float>(all.faces.front()->size->metrics.ascender) / 64.0f);
}

bool SystemTypeface::drawFilled(char32_t letter, LetterBitmap& out) {
  FT_UInt index = 0;
  FT_Face face = faces().faceFor(letter, index);
  if (!face || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  copyBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top, out);
  return true;
}

bool SystemTypeface::drawOutline(char32_t letter, float lineWidth, LetterBitmap& out) {
  FT_UInt index = 0;
  Faces& all = faces();
  FT_Face face = all.faceFor(letter, index);
  // Embedded bitmaps are refused because the stroker needs an outline to follow.
  if (!face || !all.stroker || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
  // The line is centred on the letter's outline: half of it lies outside.
  const auto radius = static_cast<FT_Fixed>(std::lround(std::max(lineWidth, 0.0f) * 32));
  FT_Stroker_Set(all.stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  // The final 1 in both calls frees the glyph being replaced. On failure the pointer keeps the old
  // glyph, so the single FT_Done_Glyph below suits either outcome.
  bool drawn = FT_Glyph_Stroke(&glyph, all.stroker, 1) == 0 &&
               FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
  if (drawn) {
    const auto bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    copyBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top, out);
  }
  FT_Done_Glyph(glyph);
  return drawn;
}

// ---- TextCanvas ----

TextCanvas::TextCanvas() : pixels_(static_cast<std::size_t>(kSize) * kSize * 4, 0) {}

// Both edges are rounded, then clamped to the surface: x -3 with width 10 clears columns 0 to 6.
void TextCanvas::clearRect(float x, float y, float width, float height) {
  const auto left = std::clamp<long>(std::lround(x), 0, kSize);
  const auto right = std::clamp<long>(std::lround(x + width), 0, kSize);
  const auto top = std::clamp<long>(std::lround(y), 0, kSize);
  const auto bottom = std::clamp<long>(std::lround(y + height), 0, kSize);
  // A rectangle with a negative width or height covers nothing.
  if (right <= left) return;
  for (long row = top; row < bottom; ++row) {
    std::fill(pixels_.begin() + (row * kSize + left) * 4, pixels_.begin() + (row * kSize + right) * 4, 0);
  }
}

// Source-over blending on premultiplied pixels: the letter's colour is scaled by its alpha and the
// old pixel by what remains. White at alpha 0.5 with full coverage over opaque black gives 128 in
// each colour and leaves alpha at 255.
void TextCanvas::drawLetter(const LetterBitmap& letter, float penX, float baselineY, const FontColor& color) {
  const long originX = std::lround(penX) + letter.left;
  const long originY = std::lround(baselineY) - letter.top;
  const float channel[3] = {color.r, color.g, color.b};
  for (int32_t r = 0; r < letter.rows; ++r) {
    const long y = originY + r;
    if (y < 0 || y >= kSize) continue;
    for (int32_t c = 0; c < letter.width; ++c) {
      const long x = originX + c;
      if (x < 0 || x >= kSize) continue;
      const float coverage = letter.coverage[static_cast<std::size_t>(r) * letter.width + c] / 255.0f;
      const float alpha = color.a * coverage;
      if (alpha <= 0) continue;
      uint8_t* pixel = &pixels_[static_cast<std::size_t>(y * kSize + x) * 4];
      for (int i = 0; i < 3; ++i) {
        pixel[i] = static_cast<uint8_t>(std::lround(channel[i] * alpha * 255 + pixel[i] * (1 - alpha)));
      }
      pixel[3] = static_cast<uint8_t>(std::lround(alpha * 255 + pixel[3] * (1 - alpha)));
    }
  }
}

std::string TextCanvas::encodePng() const {
  std::vector<uint8_t> straight(pixels_);
  for (std::size_t i = 0; i < straight.size(); i += 4) {
    const int alpha = straight[i + 3];
    // Alpha 0 would divide by zero, and at 255 both forms are equal.
    if (alpha == 0 || alpha == 255) continue;
    // Adding alpha / 2 rounds to nearest: colour 64 at alpha 128 becomes 128. The cap matters when
    // a colour byte exceeds its alpha.
    for (std::size_t k = 0; k < 3; ++k) straight[i + k] = static_cast<uint8_t>(std::min(255, (straight[i + k] * 255 + alpha / 2) / alpha));
  }
  return Platform::encodePng(kSize, kSize, straight, true);
}

}  // namespace Platform
