/*
 * Works out from a box's height the outline, pixel size and baseline its glyphs share, and
 * measures a glyph with that outline; the size is first estimated, then stepped down until the
 * line fits.
 */
#include "tools/bundle/GlyphStyle.h"

#include <algorithm>
#include <cmath>

namespace Bundle {

GlyphStyle glyphStyleFor(GlyphFace* face, int boxHeight, double lineShare) {
  GlyphStyle style;
  style.outline = std::max(1, static_cast<int>(std::lround(boxHeight / 28.0)));
  const int margin = style.outline + 1;
  const int line = std::min(boxHeight - 2 * margin, static_cast<int>(boxHeight * lineShare));
  face->setPixelSize(boxHeight);
  const int reference = face->ascender() + face->descender();
  // Scales in proportion: a 56-pixel box allows a 35-pixel line, so a face measuring 70 at size 56
  // starts at 28.
  int pixels = boxHeight * line / std::max(1, reference);
  face->setPixelSize(pixels);
  while (pixels > 4 && face->ascender() + face->descender() > line) face->setPixelSize(--pixels);
  style.pixelSize = pixels;
  // The line centred in the box.
  style.baselineOffset = (boxHeight - (face->ascender() + face->descender())) / 2 + face->ascender();
  return style;
}

int drawnGlyphWidth(GlyphFace* face, const GlyphStyle& style, char32_t character) {
  const GlyphBitmap& glyph = face->glyph(character);
  return glyph.coverage.empty() ? 0 : glyph.width + 2 * style.outline;
}

}  // namespace Bundle
