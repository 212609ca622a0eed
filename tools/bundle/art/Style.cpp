/*
 * Turns colours and simple shapes into cairo calls that the art painters build their pictures
 * from. Path helpers append an outline to the context's current path; fill and stroke helpers then
 * paint that path and leave it empty for the next shape. Callers therefore build a path first and
 * finish it with one painting call. Larger motifs such as the eye and the flower are made by
 * chaining those two steps, with later pieces covering earlier ones.
 */
#include "tools/bundle/art/Style.h"

#include <algorithm>
#include <cmath>

namespace Bundle::Art {

Colour hex(uint32_t rgb, double alpha) {
  return Colour{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// Alpha is blended too, and t is not clamped: 0 gives a, 1 gives b. The lighten and darken helpers
// pass c's own alpha so that opacity stays put.
Colour mix(Colour a, Colour b, double t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour lighter(Colour c, double t) { return mix(c, Colour{1, 1, 1, c.a}, t); }
Colour darker(Colour c, double t) { return mix(c, Colour{0, 0, 0, c.a}, t); }
Colour withAlpha(Colour c, double alpha) { return Colour{c.r, c.g, c.b, alpha}; }

namespace Palette {
// These are initialised through a non-constexpr function, so namespace-scope constants in other
// source files must not be derived from them: initialisation order between files is not fixed.
const Colour kInk = hex(0x2B1B3A);
const Colour kWhite = hex(0xFFFFFF);
const Colour kHeroGreen = hex(0x6CC24A);
const Colour kCandyRed = hex(0xE8383D);
const Colour kCandyOrange = hex(0xF7941D);
const Colour kGold = hex(0xFFD23F);
const Colour kSky = hex(0x7EC8F0);
const Colour kWood = hex(0xB5763A);
const Colour kMetal = hex(0x9AA5B1);
const Colour kWater = hex(0x3FA9F5);
const Colour kLeaf = hex(0x4CAF50);
const Colour kPink = hex(0xF47EB0);
const Colour kPurple = hex(0x8E5CC8);
const Colour kChocolate = hex(0x6B3F24);
}  // namespace Palette

Colour cycleColour(int i) {
  static const Colour colours[] = {Palette::kCandyRed, Palette::kCandyOrange, Palette::kGold, Palette::kLeaf,
                                   Palette::kSky,      Palette::kPurple,      Palette::kPink};
  const int n = static_cast<int>(sizeof colours / sizeof colours[0]);
  // The second modulo keeps negative indices in range: -1 gives -1 + 7 = 6, the last colour.
  return colours[((i % n) + n) % n];
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void circlePath(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path, cairo_arc would draw a line from the current point to the arc's start.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
  // A zero scale would put the cairo context into an error state, so a flat ellipse adds nothing.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  circlePath(cr, 0, 0, 1);
  // Restoring before any stroke keeps the pen round; the path itself survives the restore.
  cairo_restore(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Oversized radii shrink to half the shorter side: a 16 by 16 box with r = 20 gets 8.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    // Y grows downwards, so -90 degrees puts the first tip at the top; five points give ten
    // vertices 36 degrees apart.
    const double a = turn - M_PI / 2 + i * M_PI / points;
    const double r = i % 2 ? inner : outer;
    if (i == 0) {
      cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    } else {
      cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
  }
  cairo_close_path(cr);
}

void fillLit(cairo_t* cr, Colour base, double x, double y, double r, double outline) {
  cairo_pattern_t* light = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r * 1.15);
  const Colour top = lighter(base, 0.35), bottom = darker(base, 0.25);
  cairo_pattern_add_color_stop_rgba(light, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(light, 0.6, base.r, base.g, base.b, base.a);
  cairo_pattern_add_color_stop_rgba(light, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, light);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(light);
  // Also runs for a zero outline, because this call is what clears the preserved path.
  strokeInk(cr, outline);
}

// Needs an opaque base, since a translucent one would let the inner half of the wide stroke show
// through.
void fillLitUnion(cairo_t* cr, Colour base, double x, double y, double r, double outline) {
  // The outline drawn twice as wide under the fill shows only outside it.
  setColour(cr, Palette::kInk);
  cairo_set_line_width(cr, 2 * outline);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  fillLit(cr, base, x, y, r, 0);
}

void fillOutlined(cairo_t* cr, Colour fill, double outline) {
  setColour(cr, fill);
  cairo_fill_preserve(cr);
  strokeInk(cr, outline);
}

void strokeInk(cairo_t* cr, double width, Colour c) {
  // Drops the path even when nothing is drawn, or it would join the next shape.
  if (width <= 0) {
    cairo_new_path(cr);
    return;
  }
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void ball(cairo_t* cr, double x, double y, double r, Colour base, double outline) {
  circlePath(cr, x, y, r);
  fillLit(cr, base, x, y, r, outline);
}

// Only sets the source; the current path stays for the caller to fill.
void setVerticalGradient(cairo_t* cr, Colour top, Colour bottom, double y0, double y1) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, gradient);
  cairo_pattern_destroy(gradient);
}

void gloss(cairo_t* cr, double x, double y, double r) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.6);
  ellipsePath(cr, 0, 0, r, r * 0.55);
  cairo_restore(cr);
  setColour(cr, withAlpha(Palette::kWhite, 0.75));
  cairo_fill(cr);
}

void glow(cairo_t* cr, double x, double y, double r, Colour c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
  // Alpha falls faster than linearly at first: 45% remains at 0.45 r, where a straight fade would
  // leave 55%.
  cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  circlePath(cr, x, y, r);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void eye(cairo_t* cr, double x, double y, double r, double dx, double dy, double outline) {
  circlePath(cr, x, y, r);
  fillOutlined(cr, Palette::kWhite, outline);
  const double p = r * 0.55;
  // Looking fully sideways moves the pupil 0.36 r, so its edge reaches 0.91 r, inside the white.
  circlePath(cr, x + dx * (r - p) * 0.8, y + dy * (r - p) * 0.8, p);
  setColour(cr, Palette::kInk);
  cairo_fill(cr);
  circlePath(cr, x + dx * (r - p) * 0.8 - p * 0.35, y + dy * (r - p) * 0.8 - p * 0.35, p * 0.3);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

// Argument order matters, and changing any constant moves every detail placed by this noise.
uint32_t mixHash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps the top 24 bits, so the largest result is (2^24 - 1) / 2^24, just below 1.
double unitNoise(uint32_t seed, uint32_t n) { return (mixHash(seed, n) >> 8) / static_cast<double>(1u << 24); }

void flower(cairo_t* cr, double x, double y, double r, Colour c) {
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * M_PI / 5;
    circlePath(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.7);
    fillOutlined(cr, c, 2);
  }
  // Drawn last to cover the petals' inner edges, which reach to 0.3 r from the centre.
  ball(cr, x, y, r * 0.6, Palette::kGold, 2);
}

}  // namespace Bundle::Art
