// The dangerous and forceful things: bombs, fireballs, flames and magnets.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3.5;

// A flame tongue from (0, base) up to the tip, wider as w.
void flameShape(cairo_t* cr, double base, double tip, double w, double sway) {
  cairo_move_to(cr, 0, base);
  cairo_curve_to(cr, -w * 1.2, base - 4, -w, (base + tip) / 2, sway, tip);
  cairo_curve_to(cr, w, (base + tip) / 2, w * 1.2, base - 4, 0, base);
  cairo_close_path(cr);
}

void fire(cairo_t* cr, double scale, double sway) {
  flameShape(cr, 40 * scale, -44 * scale, 34 * scale, sway);
  fillOutlined(cr, hex(0xF25022), kOutline);
  flameShape(cr, 40 * scale, -24 * scale, 22 * scale, sway * 0.6);
  setColour(cr, hex(0xFFA41B));
  cairo_fill(cr);
  flameShape(cr, 40 * scale, 0, 11 * scale, sway * 0.3);
  setColour(cr, hex(0xFFF3A0));
  cairo_fill(cr);
}

}  // namespace

void paintBomb(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  if (quad.index >= 10) {
    // The blast.
    starPath(cr, 0, 0, 48, 26, 10, quad.index * 0.3);
    fillOutlined(cr, hex(0xFFA41B), kOutline);
    starPath(cr, 0, 0, 30, 16, 10, quad.index * 0.3 + 0.2);
    setColour(cr, hex(0xFFF3A0));
    cairo_fill(cr);
    return;
  }
  // A round black bomb with a cap, a fuse and a spark.
  ball(cr, -4, 8, 34, hex(0x3A3A4A), kOutline);
  gloss(cr, -16, -6, 9);
  roundedRectPath(cr, 6, -32, 18, 14, 3);
  fillLit(cr, Palette::kMetal, 14, -26, 10, kOutline);
  cairo_move_to(cr, 15, -32);
  cairo_curve_to(cr, 18, -44, 30, -40, 34, -46);
  strokeInk(cr, 3.5, Palette::kWood);
  glow(cr, 36, -46, 12, hex(0xFFD23F, 0.9));
  starPath(cr, 36, -46, 8, 3, 6, quad.index * 0.4);
  setColour(cr, hex(0xFFF6C2));
  cairo_fill(cr);
}

void paintFireball(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  glow(cr, 0, 8, 50, hex(0xFF7A1A, 0.6));
  cairo_save(cr);
  cairo_rotate(cr, M_PI);  // the tail up behind the ball as it falls
  fire(cr, 1.0, std::sin(quad.index * 1.3) * 8);
  cairo_restore(cr);
  ball(cr, 0, 14, 22, hex(0xFF5A1F), kOutline);
  gloss(cr, -8, 6, 5);
}

void paintFlame(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  if (quad.index == 0) {
    glow(cr, 0, 0, 50, hex(0xFF9A3C, 0.85));
    return;
  }
  fire(cr, 1.0, (quad.index - 2) * 8);
}

void paintMagnet(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  if (quad.index >= 4) {
    // The field's swirl and glow.
    glow(cr, 0, 0, 50, hex(0x7FD3FF, 0.7));
    for (int i = 0; i < 3; ++i) {
      circlePath(cr, 0, 0, 16 + i * 12);
      strokeInk(cr, 2.5, hex(0xFFFFFF, 0.7 - i * 0.2));
    }
    return;
  }
  cairo_save(cr);
  cairo_rotate(cr, quad.index * M_PI / 2);
  // A horseshoe magnet, red with silver poles.
  cairo_arc(cr, 0, 0, 26, M_PI, 2 * M_PI);
  cairo_line_to(cr, 26, 30);
  strokeInk(cr, 26);
  cairo_move_to(cr, -26, 30);
  cairo_line_to(cr, -26, 0);
  strokeInk(cr, 26);
  cairo_arc(cr, 0, 0, 26, M_PI, 2 * M_PI);
  cairo_line_to(cr, 26, 18);
  strokeInk(cr, 18, Palette::kCandyRed);
  cairo_move_to(cr, -26, 18);
  cairo_line_to(cr, -26, 0);
  strokeInk(cr, 18, Palette::kCandyRed);
  for (int side = -1; side <= 1; side += 2) {
    cairo_rectangle(cr, side * 26 - 9, 20, 18, 16);
    fillOutlined(cr, Palette::kMetal, 3);
  }
  cairo_restore(cr);
}

}  // namespace Bundle::Art
