#pragma once

#include "tools/bundle/art/Painter.h"

// Shapes the popup images share: the coin, the marks of layout quads, the plain icon of a quad
// no screen names yet.
namespace Bundle::Art {

constexpr double kPopupOutline = 3;

// A drawing centred in the quad's square.
template <typename Draw>
void centred(cairo_t* cr, const Quad& quad, Draw draw) {
  cairo_save(cr);
  fitSquare(cr, quad);
  draw(cr);
  cairo_restore(cr);
}

void coin(cairo_t* cr);
void layoutMark(cairo_t* cr, const Quad& quad);
void plainIcon(cairo_t* cr, const Quad& quad);

}  // namespace Bundle::Art
