// The pictures popups draw from other screens' images: the coin price pill and the medal bar of
// the gates popups (184), the end-of-game garland and counters (196), the friend's picture frame (216), the
// Blitz pictures (124) and the store pieces popups show (235). Other quads are plain icons until
// their screens are built.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

const Colour kPill = hex(0xFFF6DC);
const Colour kTrack = hex(0x6B3E22);

// A band filling the quad from edge to edge, its colour flat along x so that it tiles.
void band(cairo_t* cr, const Quad& quad, Colour c) {
  cairo_rectangle(cr, 0, 3, quad.width, quad.height - 6);
  setColour(cr, c);
  cairo_fill(cr);
  for (double y : {1.5, quad.height - 1.5}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, quad.width, y);
  }
  strokeInk(cr, 3);
}

// The pill's left end: a half disc whose flat side meets the tiled middle.
void pillCap(cairo_t* cr, const Quad& quad) {
  const double r = quad.height / 2 - 1.5;
  cairo_arc(cr, quad.width, quad.height / 2, std::min(r, quad.width - 1.5), M_PI / 2, 3 * M_PI / 2);
  cairo_close_path(cr);
  fillOutlined(cr, kPill, 3);
  cairo_rectangle(cr, quad.width - 2, 3, 2, quad.height - 6);
  setColour(cr, kPill);
  cairo_fill(cr);
}

void roundedBar(cairo_t* cr, const Quad& quad, Colour c, double inset) {
  const double h = quad.height - 2 * inset;
  roundedRectPath(cr, inset, inset, quad.width - 2 * inset, h, h / 2);
  fillLit(cr, c, quad.width * 0.3, inset, quad.width * 0.6, kPopupOutline);
}

void paintGatesUnlock(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 1: return pillCap(cr, quad);
    case 2: return band(cr, quad, kPill);
    case 3: return roundedBar(cr, quad, kTrack, 2);
    case 4: return roundedBar(cr, quad, Palette::kHeroGreen, 3);
    case 11: case 14: case 15: return layoutMark(cr, quad);
    default: return plainIcon(cr, quad);
  }
}

// Half a garland of leaves and a bow; the popup mirrors it for the other side.
void garland(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, 4, h * 0.3);
  cairo_curve_to(cr, w * 0.3, h * 0.9, w * 0.7, h * 0.9, w - 2, h * 0.5);
  strokeInk(cr, 5, darker(Palette::kHeroGreen, 0.3));
  for (int i = 1; i < 6; ++i) {
    const double t = i / 6.0, x = 4 + t * (w - 6), y = h * (0.3 + 0.45 * std::sin(t * M_PI));
    ellipsePath(cr, x, y - 6, std::min(w, h) * 0.08, std::min(w, h) * 0.05);
    fillOutlined(cr, Palette::kHeroGreen, 2);
  }
  ball(cr, w - 10, h * 0.5, std::min(w, h) * 0.12, Palette::kCandyRed, 2.5);
}

// The end of the game's counters: a lit sky plate (1) holding an icon (5 stars, 6 medals, 7
// clovers, 8 achievements) over the cream pill of the gates popups (caps 3, middle 2).
void paintEndgame(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 1: {
      roundedRectPath(cr, 3, 3, quad.width - 6, quad.height - 6, std::min(quad.width, quad.height) * 0.18);
      fillLit(cr, hex(0xA9DDF3), quad.width * 0.35, quad.height * 0.25, quad.width * 0.8, kPopupOutline);
      roundedRectPath(cr, 10, 10, quad.width - 20, quad.height - 20, std::min(quad.width, quad.height) * 0.13);
      strokeInk(cr, 2, withAlpha(Palette::kWhite, 0.6));
      return;
    }
    case 2: return band(cr, quad, kPill);
    case 3: return pillCap(cr, quad);
    case 5: return centred(cr, quad, [](cairo_t* c) { goldStarIcon(c, 0, 2, 44); });
    case 6: return centred(cr, quad, [](cairo_t* c) { ribbonMedalIcon(c, Palette::kGold, false); });
    case 7: return centred(cr, quad, cloverIcon);
    case 8: return centred(cr, quad, [](cairo_t* c) {
      cairo_scale(c, 1.3, 1.3);
      cairo_translate(c, 0, 8);
      trophyIcon(c);
    });
    case 15: return garland(cr, quad);
    default: return plainIcon(cr, quad);
  }
}

void friendFrame(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, std::min(w, h) * 0.12);
  fillOutlined(cr, hex(0xDCE6F2), kPopupOutline);
  circlePath(cr, w / 2, h * 0.4, std::min(w, h) * 0.18);
  fillOutlined(cr, hex(0x8FA6C4), 2);
  ellipsePath(cr, w / 2, h * 0.86, w * 0.3, h * 0.22);
  fillOutlined(cr, hex(0x8FA6C4), 2);
}

void stopwatch(cairo_t* cr) {
  ball(cr, 0, 6, 38, Palette::kSky, kPopupOutline);
  circlePath(cr, 0, 6, 28);
  fillOutlined(cr, Palette::kWhite, 2);
  cairo_move_to(cr, 0, 6);
  cairo_line_to(cr, 12, -10);
  strokeInk(cr, 4);
  roundedRectPath(cr, -8, -44, 16, 12, 3);
  fillOutlined(cr, Palette::kGold, 2);
}

void cup(cairo_t* cr) {
  cairo_move_to(cr, -28, -34);
  cairo_line_to(cr, 28, -34);
  cairo_curve_to(cr, 28, 4, 12, 12, 0, 12);
  cairo_curve_to(cr, -12, 12, -28, 4, -28, -34);
  fillLit(cr, Palette::kGold, -10, -24, 40, kPopupOutline);
  roundedRectPath(cr, -6, 10, 12, 18, 2);
  fillOutlined(cr, darker(Palette::kGold, 0.2), 2);
  roundedRectPath(cr, -22, 28, 44, 12, 4);
  fillOutlined(cr, darker(Palette::kGold, 0.35), 2.5);
}

void paintBlitzCommon(cairo_t* cr, const Quad& quad) {
  if (paintBlitzListQuad(cr, quad) || paintBlitzRewardQuad(cr, quad)) return;
  switch (quad.index) {
    case 25: return centred(cr, quad, stopwatch);
    case 30: return centred(cr, quad, [](cairo_t* c) { ball(c, 0, 0, 36, Palette::kCandyRed, kPopupOutline); });
    case 59: return centred(cr, quad, cup);
    default: return plainIcon(cr, quad);
  }
}

// Rays of light from the quad's centre, fading outwards.
void lightRays(cairo_t* cr, const Quad& quad) {
  const double cx = quad.width / 2, cy = quad.height / 2, r = std::hypot(cx, cy);
  cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 0.95, 0.7, 0.8);
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.95, 0.7, 0);
  constexpr int kRays = 12;
  fillRays(cr, cx, cy, r, kRays, M_PI / kRays / 2, fade);
  cairo_pattern_destroy(fade);
}

// The plate offers stand on: a lit oval dish.
void plate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
  fillLit(cr, hex(0xE9EEF5), w * 0.35, h * 0.3, w * 0.6, kPopupOutline);
  ellipsePath(cr, w / 2, h / 2, w * 0.32, h * 0.28);
  strokeInk(cr, 2, hex(0xB5C0CF));
}

// Of the store's image, only what popups draw: the coin of the price label, the plates, the
// light rays and the coin pile of the level popup.
void paintStoreForPopups(cairo_t* cr, const Quad& quad) {
  if (paintStoreEconomyQuad(cr, quad) || paintFingerTraceQuad(cr, quad) || paintStoreScreenQuad(cr, quad) ||
      paintStoreIconQuad(cr, quad)) {
    return;
  }
  switch (quad.index) {
    case 99: case 113: return centred(cr, quad, coin);
    case 115: case 121: return plate(cr, quad);
    case 140: return lightRays(cr, quad);
    default: return plainIcon(cr, quad);
  }
}

}  // namespace

void paintPopupExtras(cairo_t* cr, const Quad& quad) {
  const std::string& image = quad.image;
  if (image == "gates_unlock") paintGatesUnlock(cr, quad);
  if (image == "endgame_popup") paintEndgame(cr, quad);
  if (image == "popup_facebook_picture") friendFrame(cr, quad);
  if (image == "blitz_common") paintBlitzCommon(cr, quad);
  if (image == "store_f2p") paintStoreForPopups(cr, quad);
}

}  // namespace Bundle::Art
