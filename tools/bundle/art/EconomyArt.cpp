// The economy's popups: the thank-you burst ("thanks"), the gift box and its rays
// ("chests_unlock") and what the reward and energy popups show of the store's image
// ("store_f2p"): the power-ups, the coin, the offer tile, the price pills and the energy and
// video icons.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {

// Soft rays from the centre: the light behind the present and the gift box.
void quadRays(cairo_t* cr, const Quad& quad, int count, Colour c) {
  // The smaller half-side is the radius, so the light stays inside a quad that is not square: 200
  // by 120 gives a circle of 60.
  const double cx = quad.width / 2, cy = quad.height / 2, r = std::min(cx, cy);
  cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, 0.9);
  cairo_pattern_add_color_stop_rgba(fade, 0.6, c.r, c.g, c.b, 0.35);
  cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, 0);
  // The spread shrinks as the count grows, so the gaps between rays keep their proportion: 16 rays
  // get pi / 16 * 0.55, about 0.11 radians, and 12 get about 0.14.
  fillRays(cr, cx, cy, r, count, M_PI / count * 0.55, fade);
  cairo_pattern_destroy(fade);
}

// A round light that fades evenly from 0.9 opacity at the centre to nothing at the radius, so the
// arc it fills shows no rim; halfway out it is 0.45.
void quadGlow(cairo_t* cr, const Quad& quad, Colour c) {
  const double cx = quad.width / 2, cy = quad.height / 2, r = std::min(cx, cy);
  cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, 0.9);
  cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, 0);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  // Cairo's context took its own reference when the pattern became the source, so this gives up
  // the one held here. Leaving it out would leak a pattern for every quad painted.
  cairo_pattern_destroy(fade);
}

// A gift box's body: a box with a ribbon down its front.
void giftBoxBody(cairo_t* cr, const Quad& quad, Colour body, Colour ribbon) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 8, 4, w - 16, h - 8, 10);
  fillLit(cr, body, w * 0.35, h * 0.3, w * 0.6, kPopupOutline);
  // The ribbon is a fixed 28 units wide at any quad size, and starts and ends one unit inside the
  // box's edge.
  cairo_rectangle(cr, w / 2 - 14, 5, 28, h - 10);
  fillOutlined(cr, ribbon, 2.5);
  // The pale strip comes last so that it crosses both the box and the ribbon as one highlight.
  cairo_rectangle(cr, 12, 8, w - 24, 8);
  setColour(cr, withAlpha(Palette::kWhite, 0.25));
  cairo_fill(cr);
}

// Its lid: a wider band with the bow on top.
void giftBoxLid(cairo_t* cr, const Quad& quad, Colour body, Colour ribbon) {
  const double w = quad.width, h = quad.height;
  // The bow is painted before the band. Its loops reach down to 0.28h + 0.22h = 0.5h while the
  // band starts at 0.45h, so their lower ends tuck behind it. The loops touch at the middle, where
  // the knot covers the join.
  for (double side : {-1.0, 1.0}) {
    ellipsePath(cr, w / 2 + side * w * 0.12, h * 0.28, w * 0.12, h * 0.22);
    fillOutlined(cr, ribbon, 2.5);
  }
  ball(cr, w / 2, h * 0.32, h * 0.12, darker(ribbon, 0.1), 2.5);
  roundedRectPath(cr, 4, h * 0.45, w - 8, h * 0.5, 8);
  fillLit(cr, lighter(body, 0.15), w * 0.35, h * 0.55, w * 0.5, kPopupOutline);
  cairo_rectangle(cr, w / 2 - 16, h * 0.45 + 1, 32, h * 0.5 - 2);
  fillOutlined(cr, ribbon, 2.5);
}

namespace {

const Colour kRibbon = hex(0xE8484F);
const Colour kBoxBody = hex(0x5CB3E6);
// Shared by the gift box, its lid and the thanks present, so a change here recolours both popups.
const Colour kBoxRibbon = hex(0xFFC83D);
const Colour kLight = hex(0xFFF2B0);
// Warmer, to show on the popup's light inside.
const Colour kGiftLight = hex(0xFFB52E);

// A heart, centred on (0, 0), r across each lobe.
void heartPath(cairo_t* cr, double r) {
  // Starts at the lower tip, climbs the left lobe to the notch at -0.6r, and comes back down the
  // right lobe with mirrored control points. Changing one curve alone makes the heart lopsided.
  cairo_move_to(cr, 0, r * 1.6);
  cairo_curve_to(cr, -r * 2.2, r * 0.2, -r * 1.4, -r * 1.5, 0, -r * 0.6);
  cairo_curve_to(cr, r * 1.4, -r * 1.5, r * 2.2, r * 0.2, 0, r * 1.6);
  cairo_close_path(cr);
}

// The present the thanks pop in: a heart-shaped box with a bow.
void present(cairo_t* cr) {
  glow(cr, 0, 0, 48, withAlpha(kLight, 0.6));
  heartPath(cr, 24);
  fillLit(cr, kRibbon, -12, -14, 40, kPopupOutline);
  // The ends follow from the heart's size: with r = 24 the notch is at -14.4 and the tip at 38.4.
  // A different r needs new ends here, and a new height for the bow.
  cairo_move_to(cr, 0, -14);
  cairo_line_to(cr, 0, 38);
  strokeInk(cr, 7, kBoxRibbon);
  for (double side : {-1.0, 1.0}) {
    ellipsePath(cr, side * 11, -20, 11, 7);
    fillOutlined(cr, kBoxRibbon, 2);
  }
  ball(cr, 0, -19, 5, darker(kBoxRibbon, 0.1), 2);
  gloss(cr, -14, -4, 6);
}

// The ribbon banner the thanks are written on: a band with folded ends.
void ribbon(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, tail = h * 0.55;
  // The two ends are mirror images, made by flipping the inward direction, and are painted before
  // the band so that it hides their inner edges. With h = 100, tail is 55: the left end runs from
  // 3 to 58 with its notch at 25, and the band starts at 38.5.
  for (double side : {0.0, 1.0}) {
    const double x = side == 0 ? 3 : w - 3, inward = side == 0 ? 1 : -1;
    cairo_move_to(cr, x, h * 0.3);
    cairo_line_to(cr, x + inward * tail, h * 0.3);
    cairo_line_to(cr, x + inward * tail, h - 4);
    cairo_line_to(cr, x, h - 4);
    cairo_line_to(cr, x + inward * tail * 0.4, h * 0.65);
    cairo_close_path(cr);
    fillOutlined(cr, darker(kRibbon, 0.25), kPopupOutline);
  }
  roundedRectPath(cr, tail * 0.7, 4, w - tail * 1.4, h * 0.72, 10);
  fillLit(cr, hex(0xFFE9B8), w * 0.4, h * 0.2, w * 0.5, kPopupOutline);
  cairo_move_to(cr, tail * 0.7 + 8, 12);
  cairo_line_to(cr, w - tail * 0.7 - 8, 12);
  strokeInk(cr, 2, withAlpha(Palette::kWhite, 0.7));
}

void sparkle(cairo_t* cr, Colour c, int points) {
  glow(cr, 0, 0, 46, withAlpha(c, 0.6));
  starPath(cr, 0, 0, 40, 12, points);
  fillOutlined(cr, c, 2);
}

void paintThanks(cairo_t* cr, const Quad& quad) {
  // Pieces sent through centred are drawn around (0, 0) in the 100-unit square; the rays and the
  // banner work from the quad's own width and height instead. Any index from 6 up gets the small
  // heart.
  switch (quad.index) {
    case 0: return centred(cr, quad, present);
    case 1: return quadRays(cr, quad, 16, kLight);
    case 2: return centred(cr, quad, [](cairo_t* c) { sparkle(c, Palette::kGold, 4); });
    case 3: return centred(cr, quad, [](cairo_t* c) { sparkle(c, Palette::kPink, 4); });
    case 4: return ribbon(cr, quad);
    case 5: return centred(cr, quad, [](cairo_t* c) { sparkle(c, lighter(Palette::kGold, 0.3), 5); });
    default: return centred(cr, quad, [](cairo_t* c) {
      heartPath(c, 16);
      fillOutlined(c, kRibbon, 2);
    });
  }
}

// Body and lid are separate quads that must read as one box, so both wrappers pass the same pair
// of colours.
void boxBody(cairo_t* cr, const Quad& quad) { giftBoxBody(cr, quad, kBoxBody, kBoxRibbon); }

void boxLid(cairo_t* cr, const Quad& quad) { giftBoxLid(cr, quad, kBoxBody, kBoxRibbon); }

void plate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // A corner radius of half the inset height makes the ends full half circles: h = 46 gives a bar
  // 40 high with radius 20.
  roundedRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
  fillLit(cr, hex(0x7A3E1C), w * 0.4, h * 0.3, w * 0.5, kPopupOutline);
}

void paintChestsUnlock(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 0: return boxBody(cr, quad);
    case 1: return boxLid(cr, quad);
    case 2: return quadGlow(cr, quad, kGiftLight);
    case 3: return centred(cr, quad, [](cairo_t* c) {
      roundedRectPath(c, -30, -14, 60, 28, 6);
      fillOutlined(c, Palette::kPink, 2);
    });
    case 4: return quadRays(cr, quad, 12, kGiftLight);
    default: return plate(cr, quad);
  }
}

// ---- store_f2p ----

void disc(cairo_t* cr, Colour c) {
  ball(cr, 0, 0, 44, c, kPopupOutline);
  ellipsePath(cr, 0, -22, 30, 14);
  setColour(cr, withAlpha(Palette::kWhite, 0.25));
  cairo_fill(cr);
}

// Separate from the bolt in Decor.cpp, which takes a colour and has slightly different corners.
// Both have internal linkage, so the names do not clash, and an edit to one does not reach the
// other.
void bolt(cairo_t* cr) {
  cairo_move_to(cr, 8, -44);
  cairo_line_to(cr, -22, 6);
  cairo_line_to(cr, -2, 6);
  cairo_line_to(cr, -10, 44);
  cairo_line_to(cr, 22, -8);
  cairo_line_to(cr, 2, -8);
  cairo_close_path(cr);
  fillLit(cr, Palette::kGold, -4, -10, 40, kPopupOutline);
}

void playGlyph(cairo_t* cr) {
  roundedRectPath(cr, -38, -28, 76, 56, 10);
  fillOutlined(cr, hex(0x3A3A4A), kPopupOutline);
  // The triangle runs from -12 to 20 rather than evenly about zero, which puts its centre of mass
  // near x = -1 and makes it look centred on the screen.
  cairo_move_to(cr, -12, -18);
  cairo_line_to(cr, 20, 0);
  cairo_line_to(cr, -12, 18);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kWhite, 2);
}

}  // namespace

void offerTile(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 4, 4, w - 8, h - 8, 22);
  fillLit(cr, hex(0xFFF6DC), w * 0.35, h * 0.3, w * 0.7, kPopupOutline);
  // The pale blue panel hangs from the top at a fixed inset but takes 0.55 of the height, so on a
  // tile 200 high it covers 14 to 124 and leaves the rest cream.
  roundedRectPath(cr, 14, 14, w - 28, h * 0.55, 16);
  setColour(cr, hex(0xD6ECFA));
  cairo_fill(cr);
}

namespace {

void shine(cairo_t* cr, const Quad& quad) {
  ellipsePath(cr, quad.width / 2, quad.height / 2, quad.width / 2 - 2, quad.height / 2 - 2);
  setColour(cr, withAlpha(Palette::kWhite, 0.6));
  cairo_fill(cr);
}

void pill(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
  fillLit(cr, c, w * 0.4, h * 0.3, w * 0.5, kPopupOutline);
}

}  // namespace

// Picks the painter by image name, and a name it does not know draws nothing. The store's quads
// have their own entry point below.
void paintEconomyArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "thanks") return paintThanks(cr, quad);
  if (quad.image == "chests_unlock") return paintChestsUnlock(cr, quad);
}

// Returns true once it has painted the quad, and false, with nothing drawn, for an index it does
// not own. A new case therefore also needs its own return true, or it would fall through into the
// next one.
bool paintStoreEconomyQuad(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 25: centred(cr, quad, [](cairo_t* c) { drawPowerupGlyph(c, PowerupGlyph::kBomb, 1.6); }); return true;
    case 26: centred(cr, quad, [](cairo_t* c) { drawPowerupGlyph(c, PowerupGlyph::kHint, 1.6); }); return true;
    case 27: centred(cr, quad, [](cairo_t* c) { drawPowerupGlyph(c, PowerupGlyph::kBalloons, 1.6); }); return true;
    case 28: centred(cr, quad, [](cairo_t* c) { drawPowerupGlyph(c, PowerupGlyph::kTeleport, 1.6); }); return true;
    case 70: offerTile(cr, quad); return true;
    case 71: shine(cr, quad); return true;
    case 72: pill(cr, quad, hex(0xFFF1D0)); return true;
    case 73: pill(cr, quad, Palette::kHeroGreen); return true;
    case 98: centred(cr, quad, coin); return true;
    case 109: centred(cr, quad, [](cairo_t* c) { disc(c, hex(0x3CB4C8)); }); return true;
    case 110: centred(cr, quad, bolt); return true;
    case 111: centred(cr, quad, [](cairo_t* c) { disc(c, Palette::kHeroGreen); }); return true;
    case 112: centred(cr, quad, playGlyph); return true;
    default: return false;
  }
}

}  // namespace Bundle::Art
