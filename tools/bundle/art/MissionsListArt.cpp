// The missions popup's pieces of "map_assets": the row card's left half (the popup mirrors it
// into the right half), the round progress gauge (frame, fill, ring), the three reward badges
// (a small, a larger and a grand gift box), the closed mark and the clock. The countdown's pill is the map board's (MapArt).
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {

// A gift box: its body, lid, ribbon and bow; a star on the grand one.
void giftBox(cairo_t* c, Colour box, Colour ribbon, double size, bool star) {
  const double half = 34 * size;
  roundedRectPath(c, -half, -half * 0.25, 2 * half, half * 1.2, 6);
  fillLit(c, box, -half * 0.4, 0, half * 1.5, kPopupOutline);
  roundedRectPath(c, -half * 1.12, -half * 0.55, 2.24 * half, half * 0.38, 5);
  fillLit(c, lighter(box, 0.12), -half * 0.4, -half * 0.5, half * 1.5, kPopupOutline);
  cairo_rectangle(c, -half * 0.18, -half * 0.55, half * 0.36, half * 1.5);
  fillOutlined(c, ribbon, 2);
  for (const double side : {-1.0, 1.0}) {
    ellipsePath(c, side * half * 0.32, -half * 0.78, half * 0.32, half * 0.2);
    fillOutlined(c, ribbon, 2);
  }
  circlePath(c, 0, -half * 0.72, half * 0.12);
  fillOutlined(c, darker(ribbon, 0.15), 2);
  if (star) {
    starPath(c, half * 0.72, half * 0.55, half * 0.42, half * 0.18, 5);
    fillOutlined(c, lighter(Palette::kGold, 0.3), 2);
  }
}

namespace {

constexpr double kOutline = 3;
const Colour kCard = hex(0xF7E2B5);
const Colour kCream = hex(0xFFF8E6);

enum MissionsQuad {
  kRow = 103,
  kGaugeFrame = 104,
  kGaugeFill = 105,
  kGaugeRing = 106,
  kBadgeGrand = 107,
  kBadgeLarger = 108,
  kBadgeSmall = 109,
  kClosedMark = 110,
  kClock = 111,
  kDescriptionArea = 113,
};

// The card runs on past the right edge, so that it meets its mirrored half without a rim.
void rowCard(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, r = h * 0.28;
  // Lit from above only, so that the two halves meet without a seam.
  roundedRectPath(cr, 3, 4, w + r + 4, h - 8, r);
  setVerticalGradient(cr, lighter(kCard, 0.35), darker(kCard, 0.08), 4, h - 4);
  cairo_fill_preserve(cr);
  strokeInk(cr, kOutline);
  // A stitched seam inside the rim.
  roundedRectPath(cr, 11, 12, w + r, h - 24, r * 0.7);
  cairo_save(cr);
  const double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  strokeInk(cr, 2, withAlpha(darker(kCard, 0.35), 0.8));
  cairo_restore(cr);
}

// In the 100-unit square: the gauge's sunken bed.
void gaugeFrame(cairo_t* c) {
  circlePath(c, 0, 0, 46);
  fillOutlined(c, darker(kCard, 0.3), kOutline);
  circlePath(c, 0, 0, 38);
  setColour(c, withAlpha(Palette::kInk, 0.25));
  cairo_fill(c);
}

// The part of the ring the progress fills.
void gaugeFill(cairo_t* c) {
  circlePath(c, 0, 0, 44);
  cairo_new_sub_path(c);
  cairo_arc_negative(c, 0, 0, 30, 2 * M_PI, 0);
  cairo_pattern_t* lit = cairo_pattern_create_radial(-12, -16, 6, 0, 0, 46);
  const Colour top = lighter(Palette::kHeroGreen, 0.35), bottom = darker(Palette::kHeroGreen, 0.15);
  cairo_pattern_add_color_stop_rgb(lit, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(lit, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(c, lit);
  cairo_fill(c);
  cairo_pattern_destroy(lit);
}

// The empty ring the fill covers, with the rims that stay on top of it.
void gaugeRing(cairo_t* c) {
  circlePath(c, 0, 0, 44);
  cairo_new_sub_path(c);
  cairo_arc_negative(c, 0, 0, 30, 2 * M_PI, 0);
  setColour(c, withAlpha(kCream, 0.9));
  cairo_fill(c);
  circlePath(c, 0, 0, 44);
  strokeInk(c, 2.5);
  circlePath(c, 0, 0, 30);
  strokeInk(c, 2.5);
}

void clock(cairo_t* c) {
  circlePath(c, 0, 0, 44);
  fillLit(c, hex(0xD43600), -12, -14, 50, kOutline);
  circlePath(c, 0, 0, 33);
  fillOutlined(c, kCream, 2);
  cairo_move_to(c, 0, 0);
  cairo_line_to(c, 0, -24);
  cairo_move_to(c, 0, 0);
  cairo_line_to(c, 16, 6);
  strokeInk(c, 6);
  circlePath(c, 0, 0, 5);
  setColour(c, Palette::kInk);
  cairo_fill(c);
}

}  // namespace

bool paintMissionsListQuad(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kRow: rowCard(cr, quad); return true;
    case kGaugeFrame: centred(cr, quad, gaugeFrame); return true;
    case kGaugeFill: centred(cr, quad, gaugeFill); return true;
    case kGaugeRing: centred(cr, quad, gaugeRing); return true;
    case kBadgeGrand:
      centred(cr, quad, [](cairo_t* c) { giftBox(c, Palette::kGold, Palette::kCandyRed, 1.15, true); });
      return true;
    case kBadgeLarger:
      centred(cr, quad, [](cairo_t* c) { giftBox(c, Palette::kPurple, Palette::kGold, 1.05, false); });
      return true;
    case kBadgeSmall:
      centred(cr, quad, [](cairo_t* c) { giftBox(c, Palette::kSky, Palette::kCandyRed, 0.95, false); });
      return true;
    case kClosedMark: centred(cr, quad, checkMark); return true;
    case kClock: centred(cr, quad, clock); return true;
    case kDescriptionArea: return true;  // only places the description
    default: return false;
  }
}

}  // namespace Bundle::Art
