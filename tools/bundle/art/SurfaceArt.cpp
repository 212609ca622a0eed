// Water and wooden planks: surfaces that fill the whole quad.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {

namespace {

// The water's colours from the surface down; translucent, so what lies under it shows.
const Colour kWaterSurface = hex(0x5EB8F2, 0.55);
const Colour kWaterBand = hex(0x3B8FDB, 0.62);
const Colour kWaterDeep = hex(0x134A9E, 0.82);

void verticalGradient(cairo_t* cr, double h, Colour top, Colour bottom) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

// A strip that tiles sideways: whole sine periods across its width, the crest near the top.
void waveStrip(cairo_t* cr, const Quad& quad, bool front) {
  const double w = quad.width, h = quad.height;
  const double crest = h * 0.3, swing = h * 0.15;
  auto crestPath = [&] {
    cairo_move_to(cr, 0, crest);
    for (int i = 0; i <= 32; ++i) {
      const double x = w * i / 32;
      cairo_line_to(cr, x, crest + std::sin(x / w * 2 * M_PI * (front ? 2 : 1)) * swing);
    }
  };
  crestPath();
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_close_path(cr);
  verticalGradient(cr, h, front ? lighter(kWaterSurface, 0.2) : darker(kWaterBand, 0.15),
                   front ? kWaterSurface : kWaterBand);
  crestPath();
  strokeInk(cr, std::max(1.0, h * (front ? 0.08 : 0.05)), hex(0xFFFFFF, front ? 0.95 : 0.5));
}

}  // namespace

void paintWater(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const double r = std::min(w, h) / 2;
  switch (quad.index) {
    case 0:
    case 1:
    case 2:  // a bubble
      circlePath(cr, w / 2, h / 2, r * 0.85);
      setColour(cr, hex(0xDFF3FF, 0.25));
      cairo_fill_preserve(cr);
      strokeInk(cr, std::max(1.0, r * 0.15), hex(0xFFFFFF, 0.9));
      circlePath(cr, w * 0.38, h * 0.36, r * 0.2);
      setColour(cr, hex(0xFFFFFF, 0.9));
      cairo_fill(cr);
      return;
    case 3:
    case 4: {  // a light ray: a beam widening and fading downwards
      cairo_move_to(cr, w * 0.35, 0);
      cairo_line_to(cr, w * 0.65, 0);
      cairo_line_to(cr, w, h);
      cairo_line_to(cr, 0, h);
      cairo_close_path(cr);
      verticalGradient(cr, h, hex(0xFFFFFF, 0.7), hex(0xFFFFFF, 0.0));
      return;
    }
    case 5:  // the deep water
      cairo_rectangle(cr, 0, 0, w, h);
      verticalGradient(cr, h, kWaterBand, kWaterDeep);
      return;
    case 6:  // the band below the surface
      cairo_rectangle(cr, 0, 0, w, h);
      verticalGradient(cr, h, kWaterSurface, kWaterBand);
      return;
    case 7:
    case 8:
      waveStrip(cr, quad, quad.index == 8);
      return;
    default: {  // a drop, its round head up
      cairo_move_to(cr, w / 2, h);
      cairo_curve_to(cr, w * 0.45, h * 0.7, 0, h * 0.55, 0, h * 0.35);
      cairo_arc(cr, w / 2, h * 0.35, w / 2, M_PI, 2 * M_PI);
      cairo_curve_to(cr, w, h * 0.55, w * 0.55, h * 0.7, w / 2, h);
      cairo_close_path(cr);
      setColour(cr, hex(0xBFE6FF, 0.9));
      cairo_fill_preserve(cr);
      strokeInk(cr, std::max(0.8, w * 0.08), hex(0xFFFFFF, 0.9));
      return;
    }
  }
}

namespace {

// A round wooden board seen from its face: growth rings round a dark heart, a nail at the centre.
void woodenDisc(cairo_t* cr) {
  circlePath(cr, 0, 0, 46);
  fillLit(cr, Palette::kWood, 0, 0, 46, 3);
  for (int ring = 1; ring <= 4; ++ring) {
    circlePath(cr, 1.5 * (ring % 2), 0, ring * 9.0);
    strokeInk(cr, 1.5, darker(Palette::kWood, 0.3));
  }
  ball(cr, 0, 0, 4, Palette::kMetal, 1.5);
}

// The metal plates that fix a plank to the world: a bracket behind it and a bolted cap in front.
void pinPlate(cairo_t* cr, bool front) {
  if (front) {
    ball(cr, 0, 0, 22, Palette::kMetal, 3);
    cairo_move_to(cr, -10, 0);
    cairo_line_to(cr, 10, 0);
    strokeInk(cr, 4, darker(Palette::kMetal, 0.45));
    return;
  }
  roundedRectPath(cr, -40, -40, 80, 80, 14);
  fillLit(cr, darker(Palette::kMetal, 0.15), 0, 0, 40, 3);
  for (int corner = 0; corner < 4; ++corner) {
    ball(cr, corner % 2 ? 28 : -28, corner / 2 ? 28 : -28, 5, Palette::kMetal, 1.5);
  }
}

}  // namespace

// Quads 0-3 are planks of growing length, 4 a square board, 5-7 discs and 8-9 the plates of a
// plank pinned to the world.
void paintWoodPlank(cairo_t* cr, const Quad& quad) {
  if (quad.index >= 5) {
    fitSquare(cr, quad);
    if (quad.index <= 7) {
      woodenDisc(cr);
    } else {
      pinPlate(cr, quad.index == 9);
    }
    return;
  }
  const double w = quad.width, h = quad.height;
  const double line = std::max(1.0, std::min(w, h) * 0.04);
  roundedRectPath(cr, line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.08);
  setVerticalGradient(cr, lighter(Palette::kWood, 0.2), darker(Palette::kWood, 0.15), 0, h);
  cairo_fill_preserve(cr);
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
