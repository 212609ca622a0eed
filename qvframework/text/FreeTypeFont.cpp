/*
 * Renders TrueType glyphs through FreeType into 8-bit bitmaps with their bearings and advance. The
 * fonts share one library handle, and each keeps it and the font bytes alive for its face. When
 * the face cannot be opened or sized it stays null, and lookups and renders answer 0 or false. A
 * render first resets the last glyph's fields, then points them at FreeType's own bitmap, so the
 * caller must copy the pixels before the next render.
 */
#include "qvframework/text/FreeTypeFont.h"

#include FT_STROKER_H

#include <cmath>
#include <mutex>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"

namespace {

std::mutex libraryMutex;
FTLibrary* liveLibrary = nullptr;  // not retained: the faces keep it

}  // namespace

// ---- FTLibrary ----

FTLibrary* FTLibrary::instance() {
  std::lock_guard<std::mutex> lock(libraryMutex);
  if (liveLibrary) return liveLibrary;
  FT_Library handle = nullptr;
  if (FT_Init_FreeType(&handle) != 0) return nullptr;
  auto* created = new FTLibrary();
  created->init();
  created->library = handle;
  liveLibrary = created;
  return qvAutorelease(created);
}

void FTLibrary::dealloc() {
  {
    std::lock_guard<std::mutex> lock(libraryMutex);
    // Cleared before the handle closes, so that a later instance() makes a new library.
    if (liveLibrary == this) liveLibrary = nullptr;
  }
  if (library) FT_Done_FreeType(library);
  library = nullptr;
  QvObject::dealloc();
}

// ---- FTFont ----

FTFont* FTFont::initWithData(const QvString*, QvData* data, float pixelSize, int32_t faceIndex) {
  QvObject::init();
  resetLastGlyph();
  qvAssign(library, FTLibrary::instance());
  if (!library) return this;
  qvAssign(fontData, data);
  // FreeType reads the face from these bytes without copying them, so the data must stay retained
  // as long as the face is open.
  if (!fontData || fontData->length() <= 0 ||
      FT_New_Memory_Face(library->library, fontData->bytes(), fontData->length(), faceIndex, &face) != 0) {
    face = nullptr;
    return this;
  }
  setSize(pixelSize);
  return this;
}

void FTFont::dealloc() {
  releaseGlyph();
  // The face is closed before the data it reads and the library it belongs to are let go.
  if (face) FT_Done_Face(face);
  face = nullptr;
  qvClear(fontData);
  qvClear(library);
  QvObject::dealloc();
}

void FTFont::setSize(float pixelSize) {
  if (!face) return;
  // Hinted at 64 times the horizontal resolution, then scaled back by 1/64 in x.
  FT_Matrix matrix{1024, 0, 0, 65536};
  // At 72 dpi a point is a pixel, and 4608 is 64 * 72: size 20 is set up 20 pixels high and 1280
  // wide, and the matrix's 1024 / 65536 brings the width back to 20. A face without a Unicode
  // character map is given up.
  const bool sized = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 &&
                     FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(pixelSize * 64), 0, 4608, 72) == 0;
  if (!sized) {
    FT_Done_Face(face);
    face = nullptr;
    return;
  }
  FT_Set_Transform(face, &matrix, nullptr);
}

void FTFont::excludeCharacters(const QvString* characters) {
  if (!characters) return;
  for (char32_t c : characters->text()) excludedCharacters.insert(c);
}

uint32_t FTFont::hasGlyph(char32_t code) const {
  if (!face || excludedCharacters.count(code)) return 0;
  return FT_Get_Char_Index(face, code);
}

float FTFont::getKerning(uint32_t left, uint32_t right) const {
  if (!face) return 0;
  FT_Vector kerning{0, 0};
  // The transform does not reach kerning, so both factors of 64 are divided out below: -8192
  // becomes -2 pixels.
  if (FT_Get_Kerning(face, left, right, FT_KERNING_UNFITTED, &kerning) != 0) return 0;
  // 26.6 units, at 64 times the horizontal resolution.
  return static_cast<float>(kerning.x) / 4096.0f;
}

void FTFont::resetLastGlyph() {
  advance = 0;
  leftBearing = 0;
  topBearing = 0;
  bitmapWidth = 1;
  bitmapRows = 1;
  // The 1 x 1 size has no pixels behind it; the null buffer says there is nothing to copy, and
  // blitGlyph returns on it.
  bitmapBuffer = nullptr;
  pitch = 1;
}

void FTFont::takeBitmap(const FT_Bitmap& bitmap, int32_t left, int32_t top) {
  leftBearing = left;
  topBearing = top;
  bitmapWidth = static_cast<int32_t>(bitmap.width);
  bitmapRows = static_cast<int32_t>(bitmap.rows);
  bitmapBuffer = bitmap.buffer;
  pitch = bitmap.pitch;
}

bool FTFont::loadGlyph(uint32_t glyphIndex, bool hinted) {
  resetLastGlyph();
  if (!face || FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return false;
  advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  // The second load overwrites the glyph slot, so the unhinted advance has to be read before it.
  if (hinted && FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  takeBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
  return true;
}

bool FTFont::renderGlyphOutlined(uint32_t glyphIndex, float radius, bool inside) {
  resetLastGlyph();
  // Loaded without rendering, since the stroker needs the outline. The transform is already
  // applied to it, so the stroke comes out equally wide in x and y.
  if (!face || FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0) return false;
  advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  releaseGlyph();
  FT_Stroker stroker = nullptr;
  bool rendered = FT_Get_Glyph(face->glyph, &storedGlyph) == 0 && FT_Stroker_New(library->library, &stroker) == 0;
  if (rendered) {
    // The radius is in 26.6 units: 1.5 pixels become 96.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(radius * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    // Each call replaces the stored glyph by its result and frees the one it replaced.
    rendered = (inside ? FT_Glyph_StrokeBorder(&storedGlyph, stroker, 1, 1) : FT_Glyph_Stroke(&storedGlyph, stroker, 1)) == 0 &&
               FT_Glyph_To_Bitmap(&storedGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
  }
  if (stroker) FT_Stroker_Done(stroker);
  if (!rendered) {
    releaseGlyph();
    return false;
  }
  const auto bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(storedGlyph);
  takeBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top);
  return true;
}

void FTFont::releaseGlyph() {
  if (storedGlyph) FT_Done_Glyph(storedGlyph);
  storedGlyph = nullptr;
}

// Only x is widened, so the vertical metrics need just the 26.6 division by 64.
float FTFont::ascender() const { return face ? static_cast<float>(face->size->metrics.ascender) / 64.0f : 0; }

float FTFont::descender() const { return face ? static_cast<float>(face->size->metrics.descender) / 64.0f : 0; }

float FTFont::height() const { return face ? static_cast<float>(face->size->metrics.height) / 64.0f : 0; }
