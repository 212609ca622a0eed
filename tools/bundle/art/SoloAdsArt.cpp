// The map's ad spot (quads 86-89 of "map_assets"): a billboard on two posts whose screen shows a
// strip of candies sliding by. The game draws the strip only inside the mask and the bezel on top.
#include <algorithm>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum SoloAdsQuad { kBoard = 86, kStrip = 87, kMask = 88, kBezel = 89 };

// The posts, the board and its dark screen; the screen's middle is where the mask sits.
void board(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, post = w * 0.08;
  for (double x : {w * 0.25, w * 0.75}) {
    cairo_rectangle(cr, x - post / 2, h * 0.5, post, h * 0.48);
    fillOutlined(cr, darker(Palette::kWood, 0.15), kPopupOutline);
  }
  roundedRectPath(cr, 4, 4, w - 8, h * 0.66, 10);
  fillLit(cr, Palette::kWood, w * 0.3, h * 0.1, w, kPopupOutline);
  roundedRectPath(cr, w * 0.12, h * 0.1, w * 0.76, h * 0.5, 6);
  fillOutlined(cr, hex(0x2A3350), 2);
  for (double x : {12.0, w - 12}) {
    circlePath(cr, x, h * 0.35, 2.5);
    setColour(cr, Palette::kMetal);
    cairo_fill(cr);
  }
}

// Candies and stars on a sky band, repeating every half of the strip so that sliding it left by
// half its width brings back the first picture.
void strip(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, period = w / 2;
  setVerticalGradient(cr, hex(0x7FD0FF), hex(0xD9F3FF), 0, h);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  for (int copy = 0; copy < 2; ++copy) {
    const double left = copy * period;
    for (int i = 0; i < 2; ++i) {
      cairo_save(cr);
      cairo_translate(cr, left + period * (0.25 + 0.5 * i), h * 0.5);
      const double size = h * 0.006;
      cairo_scale(cr, size, size);
      paintWholeCandy(cr, i == 0 ? 0 : 2);
      cairo_restore(cr);
      starPath(cr, left + period * (0.5 + 0.5 * i), h * 0.3, h * 0.14, h * 0.06, 5);
      fillOutlined(cr, lighter(Palette::kGold, 0.3), 1.5);
    }
  }
}

}  // namespace

bool paintSoloAdsQuad(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kBoard: board(cr, quad); return true;
    case kStrip: strip(cr, quad); return true;
    case kMask:
      roundedRectPath(cr, 0, 0, quad.width, quad.height, std::min(quad.width, quad.height) * 0.2);
      setColour(cr, Palette::kWhite);
      cairo_fill(cr);
      return true;
    case kBezel: hollowFrame(cr, quad, Palette::kGold, std::min(quad.width, quad.height) * 0.1); return true;
    default: return false;
  }
}

}  // namespace Bundle::Art
