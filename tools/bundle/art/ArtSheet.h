#pragma once

#include "tools/bundle/Canvas.h"
#include "tools/bundle/art/Painter.h"
#include "tools/catalogue/CatalogueLayout.h"

namespace Bundle::Art {

// The atlas drawn with cairo: each quad painted into its rectangle of the layout, the larger
// quads first. Opaque sheets get an opaque backdrop first.
Canvas drawArtSheet(const Catalogue::ImageLayout& layout, const std::string& baseName, bool opaque,
                    QuadPainter painter);

}  // namespace Bundle::Art
