// Water and wooden planks: surfaces that fill the whole quad.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {

void paintWater(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const double crest = h * 0.12;
  // A translucent blue body, lighter near its wavy surface, with a white foam line.
  cairo_move_to(cr, 0, crest);
  const int waves = 2 + quad.index % 2;
  for (int i = 0; i <= 32; ++i) {
    const double x = w * i / 32;
    cairo_line_to(cr, x, crest + std::sin(x / w * waves * 2 * M_PI + quad.index) * crest * 0.5);
  }
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  cairo_pattern_t* depth = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(depth, 0, 0.55, 0.85, 1.0, 0.85);
  cairo_pattern_add_color_stop_rgba(depth, 1, 0.1, 0.4, 0.8, 0.9);
  cairo_set_source(cr, depth);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(depth);
  strokeInk(cr, std::max(1.0, h * 0.02), hex(0xFFFFFF, 0.9));
  for (int i = 0; i < 6; ++i) {
    const double x = unitNoise(quad.index, i) * w, y = crest * 2 + unitNoise(quad.index + 50, i) * (h - crest * 3);
    circlePath(cr, x, y, std::max(1.0, std::min(w, h) * (0.02 + 0.03 * unitNoise(7, i))));
    strokeInk(cr, std::max(0.8, std::min(w, h) * 0.01), hex(0xFFFFFF, 0.7));
  }
}

void paintWoodPlank(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const double line = std::max(1.0, std::min(w, h) * 0.04);
  roundedRectPath(cr, line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.08);
  cairo_pattern_t* tone = cairo_pattern_create_linear(0, 0, 0, h);
  const Colour top = lighter(Palette::kWood, 0.2), bottom = darker(Palette::kWood, 0.15);
  cairo_pattern_add_color_stop_rgb(tone, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(tone, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, tone);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(tone);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  // Grain along the plank and a knot.
  for (int i = 1; i < 6; ++i) {
    const double y = h * i / 6;
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, w * 0.3, y + h * 0.04, w * 0.6, y - h * 0.04, w, y + h * 0.02 * (i % 2));
  }
  strokeInk(cr, line * 0.5, darker(Palette::kWood, 0.35));
  ellipsePath(cr, w * (0.3 + 0.4 * unitNoise(3, quad.index)), h * 0.5, w * 0.06, h * 0.05);
  strokeInk(cr, line * 0.6, darker(Palette::kWood, 0.4));
  // Nails at both ends.
  for (int side = 0; side < 2; ++side) {
    circlePath(cr, side ? w - line * 4 : line * 4, h / 2, line * 1.2);
    setColour(cr, Palette::kMetal);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  strokeInk(cr, line);
}

}  // namespace Bundle::Art
