#pragma once

#include "tools/bundle/art/Painter.h"

// Shapes the popup images share: the coin, the marks of layout quads, the plain icon of a quad
// no screen names yet.
namespace Bundle::Art {

constexpr double kPopupOutline = 3;

void coin(cairo_t* cr);
// A white tick on a green ball, centred on the origin, 80 across.
void checkMark(cairo_t* cr);
void layoutMark(cairo_t* cr, const Quad& quad);
void plainIcon(cairo_t* cr, const Quad& quad);
// The cream tile offers and store cards stand on, filling the quad, with its sky-blue window.
void offerTile(cairo_t* cr, const Quad& quad);
// A gold cup, centred on the origin, about 60 across.
void trophyIcon(cairo_t* cr);
// Fills `count` rays of light from (cx, cy) out to `radius` with `source`, each ray
// `halfAngle` radians to either side of its middle.
void fillRays(cairo_t* cr, double cx, double cy, double radius, int count, double halfAngle, cairo_pattern_t* source);
// The finger traces' quads of "store_f2p" (the icons, the sale picture's pad and streak); false
// for another quad.
bool paintFingerTraceQuad(cairo_t* cr, const Quad& quad);

}  // namespace Bundle::Art
