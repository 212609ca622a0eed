/*
 * Draws glyphs from font faces on demand and keeps them in shared texture pages. Faces are only
 * noted when added and get loaded at the first request that needs them. Each character then goes
 * through one cached lookup, which picks a face, draws the glyph into a page cell and records its
 * page, quad and advance. Faces and bitmaps work in pixels enlarged by the scale, while the
 * measures given to texts are divided by it again.
 */
#include "qvframework/text/FontTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/text/FontTexture2D.h"
#include "qvframework/text/FreeTypeFont.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"

namespace {

// What a code gets when no face has it, not even the space.
const FontTTF::Glyph kNoGlyph{};

}  // namespace

FontTTF* FontTTF::init() { return initWithMode(kPlain, 0, 0, 1, 1); }

FontTTF* FontTTF::initWithMode(int32_t newMode, int32_t newShadowX, int32_t newShadowY, float newOutlineWidth,
                               float newStrength) {
  QvObject::init();
  qvClear(faces);
  faces = new QvArray<FTFont>();
  faces->initWithCapacity(4);
  mode = newMode;
  shadowX = newShadowX;
  shadowY = newShadowY;
  outlineWidth = newOutlineWidth;
  strength = newStrength;
  // Starting values for loadFaces, which only widens them from face to face.
  lineHeight = ascender = descender = 0;
  facesLoaded = false;
  return this;
}

FontTTF* FontTTF::initOutlined(float newOutlineWidth, float newStrength) {
  return initWithMode(kOutlined, 0, 0, newOutlineWidth, newStrength);
}

FontTTF* FontTTF::initShadowed(int32_t newShadowX, int32_t newShadowY, float newStrength) {
  return initWithMode(kShadowed, newShadowX, newShadowY, 0, newStrength);
}

void FontTTF::dealloc() {
  // Cached glyphs hold plain pointers to faces, so they go before the faces do.
  glyphCache.clear();
  for (Page& page : pages) {
    qvClear(page.image);
    qvClear(page.texture);
  }
  pages.clear();
  clearFaceDescriptors();
  qvClear(faces);
  FontGeneric::dealloc();
}

void FontTTF::clearFaceDescriptors() {
  // Each descriptor owns its copy of the excluded characters, and clearing the list alone would
  // not release it.
  for (FaceDescriptor& descriptor : faceDescriptors) qvClear(descriptor.excludedCharacters);
  faceDescriptors.clear();
}

void FontTTF::addFace(int32_t fontResourceId, float size, const QvString* excluded, float extraAdvance, int32_t faceIndex) {
  FaceDescriptor descriptor;
  descriptor.fontResourceId = fontResourceId;
  descriptor.size = size;
  descriptor.extraAdvance = extraAdvance;
  descriptor.faceIndex = faceIndex;
  descriptor.excludedCharacters = excluded ? QvString::newCopy(excluded) : nullptr;
  faceDescriptors.push_back(descriptor);
  // A face added after loading is picked up at the next request, behind the earlier ones. Glyphs
  // already cached keep the face they have.
  facesLoaded = false;
}

void FontTTF::loadFaces() {
  scale = FontTextureFactory::instance()->scaleRatio;
  for (const FaceDescriptor& descriptor : faceDescriptors) {
    auto* data = dynamic_cast<QvData*>(getResource(descriptor.fontResourceId));
    // The face is opened at the enlarged size: size 20 at scale 2 loads at 40, and a height of 48
    // is then kept as 24.
    auto* face = (new FTFont())->initWithData(nullptr, data, descriptor.size * scale, descriptor.faceIndex);
    faces->addObject(face);
    // The array holds its own reference, so the one from creation is given up.
    face->release();
    face->excludeCharacters(descriptor.excludedCharacters);
    face->extraAdvance = descriptor.extraAdvance;
    lineHeight = std::max(lineHeight, face->height() / scale);
    ascender = std::max(ascender, face->ascender() / scale);
    // Descenders lie below the baseline and are negative, so the deepest is the minimum.
    descender = std::min(descender, face->descender() / scale);
  }
  // Emptied so that a later load adds only new faces and none twice.
  clearFaceDescriptors();
  facesLoaded = true;
}

void FontTTF::ensureFaces() {
  if (!facesLoaded) loadFaces();
}

// Faces are tried in the order they were added, and the first with a non-zero glyph index wins.
// The fallback to the space is not stored under the missing code, which hasChar relies on; the
// call to itself ends there, because code 32 has no further fallback.
const FontTTF::Glyph& FontTTF::getGlyph(char32_t code) {
  ensureFaces();
  auto cached = glyphCache.find(code);
  if (cached != glyphCache.end()) return cached->second;
  for (FTFont* face : *faces) {
    const uint32_t index = face ? face->hasGlyph(code) : 0;
    if (index == 0) continue;
    return glyphCache[code] = rasterizeGlyph(face, index);
  }
  // A missing character takes the space's glyph; a font without a space has nothing to give.
  return code == 32 ? kNoGlyph : getGlyph(32);
}

int32_t FontTTF::pageIndexOf(FontTexture2D* page) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].texture == page) return static_cast<int32_t>(i);
  }
  Page added;
  added.texture = qvRetain(page);
  added.image = qvRetain(Image::createWithTexture(page));
  // Pages are only appended until dealloc, so the page numbers stored in cached glyphs stay valid.
  pages.push_back(added);
  return static_cast<int32_t>(pages.size()) - 1;
}

FontTTF::Glyph FontTTF::rasterizeGlyph(FTFont* face, uint32_t glyphIndex) {
  if (mode == kOutlined) face->renderGlyphOutlined(glyphIndex, outlineWidth * scale, false);
  else face->loadGlyph(glyphIndex, true);

  static const uint8_t kEmpty = 0;
  int32_t w = face->bitmapWidth, h = face->bitmapRows, pitch = face->pitch;
  const uint8_t* coverage = face->bitmapBuffer;
  // A glyph without a picture, such as a space, gets one empty pixel, so it still has a cell.
  if (w < 1 || h < 1 || !coverage) {
    w = h = pitch = 1;
    coverage = &kEmpty;
  }
  // Distance from the top of the line to the top of the bitmap: with ascender 20, scale 2 and top
  // bearing 28 it is 40 - 28 = 12.
  const auto top = static_cast<int32_t>(ascender * scale - static_cast<float>(face->topBearing));
  const int32_t left = face->leftBearing;

  float marginX = 0, marginY = 0;
  if (mode == kShadowed) {
    marginX = static_cast<float>(std::abs(shadowX) + 2);
    marginY = static_cast<float>(std::abs(shadowY) + 2);
  } else if (mode == kOutlined) {
    // A width of 1.5 is rounded up to 2 and gives a margin of 4.
    marginX = marginY = std::ceil(outlineWidth) * 2;
  }
  const auto mx = static_cast<int32_t>(scale * marginX);
  const auto my = static_cast<int32_t>(scale * marginY);

  // The margin is split between both sides: with mx = 10 the cell starts 5 pixels further left and
  // is 10 wider.
  const FontTextureFactory::Allocation cell =
      FontTextureFactory::instance()->allocateGlyphRect(left - mx / 2, top - my / 2, w + mx, h + my);
  Glyph glyph;
  glyph.face = face;
  glyph.glyphIndex = glyphIndex;
  glyph.advance = face->advance;
  // When no cell could be allocated, page and quad are -1, but the advance still counts in the
  // layout.
  glyph.page = cell.page ? pageIndexOf(cell.page) : -1;
  glyph.quad = cell.page ? cell.quad : -1;

  if (cell.page && cell.quad >= 0) {
    FontTexture2D* page = cell.page;
    if (mode == kShadowed) {
      page->blitGlyphWithOutline(cell.quad, static_cast<int32_t>(scale), w, h, shadowX, shadowY, strength, coverage, pitch);
    } else {
      const int32_t x = std::max(0, static_cast<int32_t>(static_cast<float>(shadowX) * scale));
      const int32_t y = std::max(0, static_cast<int32_t>(static_cast<float>(shadowY) * scale));
      page->blitGlyph(cell.quad, x, y, w, h, coverage, pitch, mode == kOutlined ? 1 : 0, strength);
      if (mode == kOutlined) {
        // The glyph's inner part, centred inside its outline.
        face->renderGlyphOutlined(glyphIndex, outlineWidth, true);
        // The second rendering has its own size, so the fields are read again; w and h still hold
        // the outline's size for centring. An outline 20 wide around an inner part of 14 puts the
        // latter at x = 3.
        int32_t w2 = face->bitmapWidth, h2 = face->bitmapRows, pitch2 = face->pitch;
        const uint8_t* inner = face->bitmapBuffer;
        if (w2 < 1 || h2 < 1 || !inner) {
          w2 = h2 = pitch2 = 1;
          inner = &kEmpty;
        }
        page->blitGlyph(cell.quad, (w - w2) / 2, (h - h2) / 2, w2, h2, inner, pitch2, 0, 1.0f);
      }
    }
  }
  // Comes last, since the pixels copied above are read from the face's own bitmap.
  face->releaseGlyph();
  return glyph;
}

float FontTTF::getLineHeight() {
  ensureFaces();
  return lineHeight;
}

bool FontTTF::hasChar(char32_t code) {
  ensureFaces();
  // A cached code was found in some face, because missing ones are never cached. Unlike the
  // measuring methods, this draws no glyph.
  if (glyphCache.count(code)) return true;
  for (FTFont* face : *faces) {
    if (face && face->hasGlyph(code) != 0) return true;
  }
  return false;
}

float FontTTF::charWidth(char32_t code) { return getGlyph(code).advance / scale; }

int32_t FontTTF::pageForChar(char32_t code) { return getGlyph(code).page; }

int32_t FontTTF::quadForChar(char32_t code) { return getGlyph(code).quad; }

TexturedShader* FontTTF::getPageShader(int32_t) { return FontShader::instance(); }

float FontTTF::kerning(const char32_t* codes, int32_t i, int32_t n) {
  if (i >= n - 1) return 0;
  const Glyph& a = getGlyph(codes[i]);
  const Glyph& b = getGlyph(codes[i + 1]);
  // Glyph indexes mean something only within their own face, so pair kerning needs both glyphs
  // from the same one. Extra advance is already in text units and is not divided by the scale.
  if (a.face && a.face == b.face) return a.face->extraAdvance + a.face->getKerning(a.glyphIndex, b.glyphIndex) / scale;
  const float extraA = a.face ? a.face->extraAdvance : 0;
  const float extraB = b.face ? b.face->extraAdvance : 0;
  // Across faces the extra advances are averaged: 2 and 1 give 1.5.
  return (extraA + extraB) / 2;
}

float FontTTF::getLineSpacing() {
  ensureFaces();
  // The negative descender is set against the room below the ascender: line height 30, ascender 22
  // and descender -6 leave 8 - 6 = 2, plus the extra spacing.
  return extraLineSpacing + descender + (lineHeight - ascender);
}

void FontTTF::prepareTextGlyphs(Text* text) {
  const QvString* string = text ? text->getString() : nullptr;
  if (!string) return;
  // Drawing a glyph may add a page, so after this loop the page count covers the whole string.
  for (char32_t code : string->text()) getGlyph(code);
}

int32_t FontTTF::getPageCount() {
  ensureFaces();
  return static_cast<int32_t>(pages.size());
}

Image* FontTTF::getPageImage(int32_t page) {
  // Also catches the -1 of a glyph that has no cell.
  if (page < 0 || page >= static_cast<int32_t>(pages.size())) return nullptr;
  return pages[static_cast<std::size_t>(page)].image;
}
