#pragma once

#include "tools/bundle/Canvas.h"
#include "tools/bundle/GlyphFace.h"
#include "tools/catalogue/CatalogueData.h"
#include "tools/catalogue/CatalogueLayout.h"

// The pictures of the bundle's images and font images, drawn on the quads and glyph boxes that
// the catalogue's layout gives, so that files and descriptors always agree.
namespace Bundle {

// The images that levels show are drawn as what they are (tools/bundle/art). Every quad of
// the others is a tinted panel with a border and a label (the image's name and the quad's
// index), so that a screenshot shows which piece is drawn where; every third panel is
// translucent. Opaque formats (RGB 565, JPEG) get an opaque background.
Canvas drawImageSheet(const Catalogue::Resource& image, int resolutionClass, const Catalogue::ImageLayout& layout,
                      GlyphFace* face);

// Character i of the font's set, white with a dark outline, in glyph box i.
Canvas drawFontSheet(const Catalogue::CatalogueData& data, const Catalogue::Resource& font,
                     const Catalogue::FontLayout& layout, GlyphFace* face);

}  // namespace Bundle
