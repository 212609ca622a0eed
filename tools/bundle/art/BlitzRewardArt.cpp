// The Blitz reward popup's pieces in blitz_common: the banner, the arena behind the two heroes,
// the winner's crown, the score plates with their fruit, the coins' sparkle and the share button.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

const Colour kBannerRed = hex(0xE8483B);
const Colour kArenaSky = hex(0x8FD3F7);
const Colour kPlateCream = hex(0xFFF6DC);
const Colour kShareBlue = hex(0x4A9BE8);

// A ribbon across the popup's top: the middle band with folded tails at both ends.
void banner(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, tail = w * 0.12, band = h * 0.72;
  for (const int side : {0, 1}) {
    const double x0 = side ? w - 4 : 4, dx = side ? -1 : 1;
    cairo_move_to(cr, x0, h * 0.3);
    cairo_line_to(cr, x0 + dx * tail * 1.3, h * 0.3);
    cairo_line_to(cr, x0 + dx * tail * 1.3, h - 4);
    cairo_line_to(cr, x0, h - 4);
    cairo_line_to(cr, x0 + dx * tail * 0.45, h * 0.3 + (h - 4 - h * 0.3) / 2);
    cairo_close_path(cr);
    fillOutlined(cr, darker(kBannerRed, 0.25), kPopupOutline);
  }
  roundedRectPath(cr, tail, 4, w - 2 * tail, band, band * 0.2);
  fillLit(cr, kBannerRed, w * 0.35, band * 0.2, w * 0.6, kPopupOutline);
  cairo_move_to(cr, tail + 10, band - 8);
  cairo_line_to(cr, w - tail - 10, band - 8);
  strokeInk(cr, 3, lighter(kBannerRed, 0.35));
}

// The lit stage behind the heroes: sky with light rays, a grass edge at the bottom.
void arena(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, 26);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  setVerticalGradient(cr, lighter(kArenaSky, 0.45), kArenaSky, 0, h);
  cairo_fill(cr);
  cairo_pattern_t* fade = cairo_pattern_create_radial(w / 2, h * 0.45, 0, w / 2, h * 0.45, w * 0.6);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
  fillRays(cr, w / 2, h * 0.45, w * 0.7, 14, M_PI / 28, fade);
  cairo_pattern_destroy(fade);
  ellipsePath(cr, w / 2, h * 1.02, w * 0.62, h * 0.2);
  setColour(cr, Palette::kLeaf);
  cairo_fill(cr);
  cairo_restore(cr);
  roundedRectPath(cr, 3, 3, w - 6, h - 6, 26);
  strokeInk(cr, kPopupOutline);
}

// The winner's crown.
void crown(cairo_t* c) {
  cairo_move_to(c, -42, 26);
  cairo_line_to(c, -46, -22);
  cairo_line_to(c, -22, 0);
  cairo_line_to(c, 0, -34);
  cairo_line_to(c, 22, 0);
  cairo_line_to(c, 46, -22);
  cairo_line_to(c, 42, 26);
  cairo_close_path(c);
  fillLit(c, Palette::kGold, -12, -10, 50, kPopupOutline);
  for (const double x : {-46.0, 0.0, 46.0}) ball(c, x, x == 0 ? -36 : -24, 7, Palette::kCandyRed, 2);
  roundedRectPath(c, -42, 14, 84, 14, 4);
  fillOutlined(c, darker(Palette::kGold, 0.2), 2.5);
}

void scorePlate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, h * 0.4);
  fillLit(cr, kPlateCream, w * 0.3, h * 0.2, w * 0.7, kPopupOutline);
}

// The fruit that stands for a turn's score.
void fruit(cairo_t* c) {
  circlePath(c, 0, 8, 36);
  fillLit(c, Palette::kCandyOrange, -12, -4, 40, kPopupOutline);
  cairo_move_to(c, 0, -26);
  cairo_curve_to(c, 2, -36, 6, -40, 10, -44);
  strokeInk(c, 4, Palette::kChocolate);
  ellipsePath(c, 18, -34, 15, 8);
  fillOutlined(c, Palette::kLeaf, 2.5);
}

// The flash where the flying coins land on the counter: a gold star with sparks around it.
void coinBurst(cairo_t* c) {
  starPath(c, 0, 0, 46, 16, 8);
  cairo_pattern_t* fade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 46);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 0.85, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 0.8, 0.2, 0);
  cairo_set_source(c, fade);
  cairo_fill(c);
  cairo_pattern_destroy(fade);
  for (int i = 0; i < 6; ++i) {
    const double a = i * M_PI / 3 + 0.3;
    starPath(c, 40 * std::cos(a), 40 * std::sin(a), 7, 3, 4);
    setColour(c, Palette::kWhite);
    cairo_fill(c);
  }
}

// The share button's face: a blue plate with the share arrow on its left.
void shareFace(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, h * 0.3);
  fillLit(cr, kShareBlue, w * 0.3, h * 0.2, w * 0.6, kPopupOutline);
  const double cx = h * 0.55, cy = h / 2, r = h * 0.22;
  cairo_move_to(cr, cx - r, cy + r);
  cairo_curve_to(cr, cx - r, cy - r * 0.2, cx, cy - r * 0.6, cx + r * 0.6, cy - r * 0.6);
  strokeInk(cr, std::max(2.0, r * 0.4), Palette::kWhite);
  cairo_move_to(cr, cx + r * 1.2, cy - r * 0.6);
  cairo_line_to(cr, cx + r * 0.4, cy - r * 1.3);
  cairo_line_to(cr, cx + r * 0.4, cy + r * 0.1);
  cairo_close_path(cr);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

}  // namespace

bool paintBlitzRewardQuad(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 5: case 61: return layoutMark(cr, quad), true;
    case 8: return arena(cr, quad), true;
    case 9: return centred(cr, quad, crown), true;
    case 14: return scorePlate(cr, quad), true;
    case 15: return centred(cr, quad, fruit), true;
    case 16: return banner(cr, quad), true;
    case 17: return centred(cr, quad, coinBurst), true;
    case 18: return shareFace(cr, quad), true;
    default: return false;
  }
}

}  // namespace Bundle::Art
