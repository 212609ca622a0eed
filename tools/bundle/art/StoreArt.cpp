// The store screen's quads of "store_f2p": the sky strip and its light, the scroll panel and its
// shades, the power-up bar, the category tabs and section plates, and the cards' parts (count
// plate, infinity, ribbons, badges, the owned and worn marks), the offer card and its stand-in
// picture. Layout quads get the layout mark.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// The colour stops carry alpha, so the same code serves solid skies and see-through shades. Cairo
// holds its own reference to the source, so destroying the pattern at the end only gives up the
// one created here, which would otherwise leak.
void verticalWash(cairo_t* cr, const Quad& quad, Colour top, Colour bottom) {
  cairo_pattern_t* wash = cairo_pattern_create_linear(0, 0, 0, quad.height);
  cairo_pattern_add_color_stop_rgba(wash, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(wash, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  cairo_set_source(cr, wash);
  cairo_fill(cr);
  cairo_pattern_destroy(wash);
}

// White light fading to nothing at half the quad's diagonal, from a centre 35% of the way down.
// For 600 by 800 the radius is 500 around (300, 280); the bottom corners lie 600 away and stay
// clear, as cairo extends the last stop outwards.
void light(cairo_t* cr, const Quad& quad) {
  const double r = std::hypot(quad.width, quad.height) / 2;
  cairo_pattern_t* glowing = cairo_pattern_create_radial(quad.width / 2, quad.height * 0.35, 0, quad.width / 2, quad.height * 0.35, r);
  cairo_pattern_add_color_stop_rgba(glowing, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(glowing, 1, 1, 1, 1, 0);
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  cairo_set_source(cr, glowing);
  cairo_fill(cr);
  cairo_pattern_destroy(glowing);
}

// A rounded plate with a lighter inset, filling the quad: bars, tabs, section plates.
void plate(cairo_t* cr, const Quad& quad, Colour base, double inset) {
  // The corner radius is half the body's height up to a limit of 26: h = 40 gives 17 and round
  // ends, while from h = 58 on it stays 26. The height must be above 6 for the radius to be
  // positive.
  const double w = quad.width, h = quad.height, r = std::min(h / 2 - 3, 26.0);
  roundedRectPath(cr, 3, 3, w - 6, h - 6, r);
  fillLit(cr, base, w * 0.3, h * 0.2, w * 0.6, kPopupOutline);
  // The inner radius shrinks by the distance between the two edges (the body starts at 3, hence
  // the + 3), which keeps the corners concentric. With r = 26 and an inset of 12 it is 17, and it
  // never drops below 4. Both sides of the quad must exceed twice the inset.
  roundedRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, std::max(4.0, r - inset + 3));
  setColour(cr, withAlpha(lighter(base, 0.45), 0.55));
  cairo_fill(cr);
}

void pillPlate(cairo_t* cr, const Quad& quad, Colour base) {
  const double w = quad.width, h = quad.height;
  // A radius of half the body's height makes the ends half circles, provided the quad is at least
  // as wide as it is high.
  roundedRectPath(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
  fillLit(cr, base, w * 0.4, h * 0.3, w * 0.5, 2);
}

void infinity(cairo_t* cr) {
  // The squash applies only while the path is built. Restoring drops the scale but keeps the path,
  // so the strokes below have an even width all the way round.
  cairo_save(cr);
  cairo_scale(cr, 1, 0.6);
  cairo_new_path(cr);
  for (int lobe : {-1, 1}) {
    // Without a new sub-path cairo would draw a line from the first lobe to the second. The lobes
    // stop 3 short of the middle on each side, but even the 8 wide gold stroke reaches 4 past the
    // path, so they join.
    cairo_new_sub_path(cr);
    cairo_arc(cr, lobe * 20, 0, 17, 0, 2 * M_PI);
  }
  cairo_restore(cr);
  cairo_set_line_width(cr, 14);
  setColour(cr, Palette::kInk);
  // Preserving the path lets the gold stroke run over the same lobes, leaving an ink rim of 3.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 8);
  setColour(cr, Palette::kGold);
  cairo_stroke(cr);
}

// Both ends are cut inwards to a point at half height, 0.35 h deep: 14 units for h = 40. The quad
// has to be wider than the two notches together.
void ribbon(cairo_t* cr, const Quad& quad, Colour base) {
  const double w = quad.width, h = quad.height, notch = h * 0.35;
  cairo_move_to(cr, 2, 3);
  cairo_line_to(cr, w - 2, 3);
  cairo_line_to(cr, w - 2 - notch, h / 2);
  cairo_line_to(cr, w - 2, h - 3);
  cairo_line_to(cr, 2, h - 3);
  cairo_line_to(cr, 2 + notch, h / 2);
  cairo_close_path(cr);
  fillLit(cr, base, w * 0.5, h * 0.2, w * 0.5, 2.5);
}

// Inner and outer radii of 38 and 48 give shallow teeth, and the pale disc of 32 leaves an orange
// ring inside them.
void saleBurst(cairo_t* cr) {
  starPath(cr, 0, 0, 48, 38, 14);
  fillLit(cr, Palette::kCandyOrange, -10, -14, 50, kPopupOutline);
  circlePath(cr, 0, 0, 32);
  setColour(cr, hex(0xFFE9A8));
  cairo_fill(cr);
}

void check(cairo_t* cr, Colour disc) {
  ball(cr, 0, 0, 44, disc, kPopupOutline);
  cairo_move_to(cr, -22, 2);
  cairo_line_to(cr, -6, 18);
  cairo_line_to(cr, 24, -16);
  // Cairo's defaults would give the tick blunt ends and a sharp elbow, so round ones are set
  // before the stroke.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 12);
  setColour(cr, Palette::kWhite);
  cairo_stroke(cr);
}

void wornStar(cairo_t* cr) {
  // The glow goes first so that it lies behind the star.
  glow(cr, 0, 0, 48, Palette::kGold);
  starPath(cr, 0, 2, 38, 17, 5);
  fillLit(cr, Palette::kGold, -8, -12, 36, kPopupOutline);
}

void countBadge(cairo_t* cr) {
  ball(cr, 0, 0, 44, Palette::kWhite, kPopupOutline);
  circlePath(cr, 0, 0, 34);
  strokeInk(cr, 5, Palette::kCandyOrange);
}

void bow(cairo_t* cr) {
  // Each loop leaves the origin and returns to it, so it closes itself. The knot is drawn last to
  // cover the point where the two meet.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, side * 30, -34, side * 50, -10, side * 46, 0);
    cairo_curve_to(cr, side * 50, 10, side * 30, 34, 0, 0);
    fillLit(cr, Palette::kCandyRed, side * 24, -8, 30, 2.5);
  }
  ball(cr, 0, 0, 12, darker(Palette::kCandyRed, 0.1), 2.5);
}

// The same ink at both ends, so only the opacity changes, from 35% at the top to none at the
// bottom.
void shade(cairo_t* cr, const Quad& quad) {
  verticalWash(cr, quad, withAlpha(Palette::kInk, 0.35), withAlpha(Palette::kInk, 0));
}

// The offer card: a cream card in a gold frame under a royal-purple title band, with a sky window
// where the bundle's hat and power-ups (or the offer's picture) stand.
void offerCard(cairo_t* cr, const Quad& quad) {
  // The layers go from back to front: gold frame, cream card, title band, window, stars. For h =
  // 200 the band is 40 high and spans y = 12 to 52, and the window below it runs from 56 to 116.
  const double w = quad.width, h = quad.height, band = h * 0.2;  // the title band and the window below it
  roundedRectPath(cr, 4, 4, w - 8, h - 8, 26);
  fillLit(cr, Palette::kGold, w * 0.3, h * 0.2, w * 0.8, kPopupOutline);
  roundedRectPath(cr, 12, 12, w - 24, h - 24, 20);
  setColour(cr, hex(0xFFF6DC));
  cairo_fill(cr);
  roundedRectPath(cr, 12, 12, w - 24, band, 20);
  setVerticalGradient(cr, hex(0x8E5BD6), hex(0x6A3BB0), 12, 12 + band);
  cairo_fill(cr);
  roundedRectPath(cr, 24, 12 + band + 4, w - 48, h * 0.3, 16);
  setColour(cr, hex(0xD6ECFA));
  cairo_fill(cr);
  // One star at each end of the title band, centred on its height.
  for (double x : {w * 0.08, w * 0.92}) {
    starPath(cr, x, 12 + band / 2, band * 0.32, band * 0.14, 5);
    fillOutlined(cr, Palette::kGold, 2);
  }
}

// The picture an offer shows until its own is there: a wrapped present on a sky plate.
void offerPicture(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, side = h * 0.62;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, 14);
  fillLit(cr, hex(0xBFE4FA), w * 0.4, h * 0.3, w * 0.7, 2.5);
  // The box is centred across and set 0.05 h below the middle to leave room for the bow. For h =
  // 100 it is 62 wide and spans y = 24 to 86.
  const double x = (w - side) / 2, y = (h - side) / 2 + h * 0.05;
  roundedRectPath(cr, x, y, side, side, 6);
  fillLit(cr, Palette::kCandyRed, x + side * 0.3, y + side * 0.3, side, kPopupOutline);
  // Both ribbons are 0.16 of the side wide and centred on the box. One fill for the two makes
  // their crossing a single shape.
  cairo_rectangle(cr, w / 2 - side * 0.08, y, side * 0.16, side);
  cairo_rectangle(cr, x, y + side * 0.42, side, side * 0.16);
  setColour(cr, Palette::kGold);
  cairo_fill(cr);
  for (int lobe : {-1, 1}) {
    ellipsePath(cr, w / 2 + lobe * side * 0.2, y - side * 0.08, side * 0.2, side * 0.12);
    fillOutlined(cr, Palette::kGold, 2);
  }
}

}  // namespace

// Returns true once a quad is painted and false for a number not listed, so the caller can tell
// the two apart. The image name is not checked here.
bool paintStoreScreenQuad(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 0: verticalWash(cr, quad, hex(0x7FD3F7), hex(0x2E8FD0)); return true;
    case 1: verticalWash(cr, quad, withAlpha(Palette::kWhite, 0.30), withAlpha(Palette::kWhite, 0.12)); return true;
    case 2: plate(cr, quad, hex(0x2C6FB0), 10); return true;
    case 7: shade(cr, quad); return true;
    case 11: light(cr, quad); return true;
    case 12: offerCard(cr, quad); return true;
    case 16: offerPicture(cr, quad); return true;
    case 21: pillPlate(cr, quad, hex(0x3A4A6A)); return true;
    case 24: centred(cr, quad, infinity); return true;
    case 57: centred(cr, quad, [](cairo_t* c) { check(c, Palette::kSky); }); return true;
    case 65: centred(cr, quad, bow); return true;
    case 66: offerTile(cr, quad); return true;
    case 76: pillPlate(cr, quad, Palette::kCandyRed); return true;
    case 79: ribbon(cr, quad, hex(0xFFD84A)); return true;
    case 80: centred(cr, quad, saleBurst); return true;
    case 82: centred(cr, quad, [](cairo_t* c) { check(c, Palette::kHeroGreen); }); return true;
    case 83: centred(cr, quad, wornStar); return true;
    case 84: plate(cr, quad, hex(0xFFF1D0), 12); return true;
    case 85: plate(cr, quad, hex(0xFFC66B), 12); return true;
    case 86: plate(cr, quad, hex(0xE6D2FF), 12); return true;
    case 87: plate(cr, quad, hex(0xCFEFFF), 8); return true;
    case 88: plate(cr, quad, hex(0xFFF6DC), 8); return true;
    case 134: centred(cr, quad, countBadge); return true;
    // These quads only mark places, yet they also return true, so they count as handled.
    case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 69: case 74: case 75: case 77: case 78:
    case 81: case 96: case 105: case 114: case 118: case 119:
      layoutMark(cr, quad);
      return true;
    default: return false;
  }
}

}  // namespace Bundle::Art
