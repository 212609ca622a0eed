// The blades of the screen transition's iris ("transition"): four of them slide in from the
// corners until they meet in the middle and cover the screen. Each blade is a sweet-shop panel:
// candy stripes across a violet ground, a scatter of sweets and stars, a lit rim and a dark
// outline, so the closed iris reads as four shutters over the game. The lower right blade is the
// upper left one again, so a blade holds no picture that needs a neighbour.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 6;

void stripes(cairo_t* cr, double w, double h) {
  const double band = std::max(w, h) / 7;
  const Colour light = hex(0x9B6BDF), dark = hex(0x7A4BC4);
  for (int i = -8; i < 16; ++i) {
    const double x = i * band;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + band, 0);
    cairo_line_to(cr, x + band + h, h);
    cairo_line_to(cr, x + h, h);
    cairo_close_path(cr);
    setColour(cr, i % 2 == 0 ? light : dark);
    cairo_fill(cr);
  }
}

void sweets(cairo_t* cr, double w, double h, int blade) {
  const double unit = std::min(w, h);
  for (int i = 0; i < 9; ++i) {
    const uint32_t seed = mixHash(static_cast<uint32_t>(blade) + 246, static_cast<uint32_t>(i));
    const double x = w * (0.12 + 0.76 * unitNoise(seed, 1)), y = h * (0.12 + 0.76 * unitNoise(seed, 2));
    const double r = unit * (0.035 + 0.03 * unitNoise(seed, 3));
    if (i % 3 == 0) {
      starPath(cr, x, y, r * 1.4, r * 0.6, 5, unitNoise(seed, 4));
      fillOutlined(cr, Palette::kGold, 2);
    } else {
      ball(cr, x, y, r, cycleColour(i + blade), 2);
      gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.3);
    }
  }
}

}  // namespace

void paintTransition(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, inset = kOutline / 2;
  cairo_save(cr);
  roundedRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, std::min(w, h) * 0.06);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  stripes(cr, w, h);
  glow(cr, w * 0.3, h * 0.25, std::max(w, h) * 0.7, withAlpha(Palette::kWhite, 0.25));
  sweets(cr, w, h, quad.index);
  cairo_restore(cr);
  // The rim: a lit inner edge and the dark outline round the blade.
  roundedRectPath(cr, inset + 5, inset + 5, w - 2 * inset - 10, h - 2 * inset - 10, std::min(w, h) * 0.05);
  strokeInk(cr, 4, withAlpha(Palette::kWhite, 0.5));
  roundedRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, std::min(w, h) * 0.06);
  strokeInk(cr, kOutline);
}

}  // namespace Bundle::Art
