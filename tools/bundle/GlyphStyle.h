#pragma once

#include "tools/bundle/GlyphFace.h"

// How the bitmap fonts' glyphs are drawn in their boxes: white with a dark outline, a line of
// them (ascender and descender) taking a fixed share of the box height. The drawing and the measuring of
// the box widths (fonts.txt) both come from here, so that each box is as wide as its glyph.
namespace Bundle {

struct GlyphStyle {
  int pixelSize = 0;
  int outline = 0;         // pixels of outline around the glyph
  int baselineOffset = 0;  // from the box's top to the baseline
};

// The share of the box height that a line of glyphs (ascender and descender) takes.
constexpr double kGlyphLineShare = 0.64;

// Sets the face to the style's pixel size.
GlyphStyle glyphStyleFor(GlyphFace* face, int boxHeight, double lineShare = kGlyphLineShare);

// The drawn width of a character in that style, its outline included (0 for a character the
// face draws nothing for); the face must be at the style's size.
int drawnGlyphWidth(GlyphFace* face, const GlyphStyle& style, char32_t character);

}  // namespace Bundle
