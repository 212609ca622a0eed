#pragma once

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

// Shapes the popup images share: the coin, the marks of layout quads, the plain icon of a quad
// no screen names yet, button faces, the close button, the gift box and the lights behind them.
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
// A lit gold star of radius r at (x, y).
void goldStarIcon(cairo_t* cr, double x, double y, double r);
// A four-leaf clover on its stalk, centred on the origin, about 80 across.
void cloverIcon(cairo_t* cr);
// A medal of base on its red ribbon, centred on the origin, about 90 high; a tick when `tick`.
void ribbonMedalIcon(cairo_t* cr, Colour base, bool tick);
// Fills `count` rays of light from (cx, cy) out to `radius` with `source`, each ray
// `halfAngle` radians to either side of its middle.
void fillRays(cairo_t* cr, double cx, double cy, double radius, int count, double halfAngle, cairo_pattern_t* source);
// A pill-shaped button face filling the quad, lit from above, with a soft gloss band.
void buttonFace(cairo_t* cr, const Quad& quad, Colour base, double corner);
// An outlined cross of c, r from the origin to each end.
void closeCross(cairo_t* cr, double r, Colour c);
// The popups' close button: a red ball with a white cross, centred on the origin, 88 across.
void closeButton(cairo_t* cr);
// A gift box (body, lid, ribbon and bow; a star when `star`) centred on the origin, about
// 70 * size across.
void giftBox(cairo_t* cr, Colour box, Colour ribbon, double size, bool star);
// A gift box's body with a ribbon down its front, and its lid with the bow, each filling its quad.
void giftBoxBody(cairo_t* cr, const Quad& quad, Colour body, Colour ribbon);
void giftBoxLid(cairo_t* cr, const Quad& quad, Colour body, Colour ribbon);
// Soft rays of c from the quad's centre, fading out at its shorter half-side.
void quadRays(cairo_t* cr, const Quad& quad, int count, Colour c);
// A soft round glow of c in the quad's centre, fading out at its shorter half-side.
void quadGlow(cairo_t* cr, const Quad& quad, Colour c);
// A hollow rounded frame filling the quad: a rim `rim` wide, lit, with the inside left clear.
void hollowFrame(cairo_t* cr, const Quad& quad, Colour c, double rim);
// The finger traces' quads of "store_f2p" (the icons, the sale picture's pad and streak); false
// for another quad.
bool paintFingerTraceQuad(cairo_t* cr, const Quad& quad);
// A trace icon in the 100-unit square: traces 0..4 of the free store, any other the red one.
void drawTraceIcon(cairo_t* cr, int trace);

}  // namespace Bundle::Art
