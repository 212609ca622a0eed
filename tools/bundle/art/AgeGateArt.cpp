// The age gate: its background "coppa_bgr" (a light sky over candy hills, so that the dark hint
// reads on it) and the pieces of "coppa_screen": the number reel's wooden frame half, the glass
// over its window, the arrow at the selected row and the round information button, up and down.
// The other quads only mark places on the screen and stay empty.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3.5;
const Colour kSkyTop = hex(0x7CC8F2);
const Colour kSkyBottom = hex(0xFFF6DC);
const Colour kFrame = hex(0xE88A3C);
const Colour kReel = hex(0xFFFDF4);
const Colour kInfo = hex(0x3D9BE9);

void background(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  setVerticalGradient(cr, kSkyTop, kSkyBottom, 0, h * 0.75);
  cairo_paint(cr);
  // Soft clouds high up, candy hills at the bottom, below the confirm button.
  for (int i = 0; i < 4; ++i) {
    const double x = w * (0.12 + 0.27 * i), y = h * (0.06 + 0.05 * (i % 2));
    for (int puff = 0; puff < 3; ++puff) {
      circlePath(cr, x + (puff - 1) * w * 0.05, y - (puff == 1 ? h * 0.015 : 0), w * 0.055);
    }
    setColour(cr, withAlpha(Palette::kWhite, 0.85));
    cairo_fill(cr);
  }
  hillsPath(cr, w, h, h * 0.93, h * 0.05, 3, 7);
  fillOutlined(cr, hex(0x9ED87A), kOutline * w / 426);
  hillsPath(cr, w, h, h * 0.97, h * 0.035, 4, 11);
  fillOutlined(cr, hex(0x72C255), kOutline * w / 426);
}

// The reel's left half: a rounded wooden frame around a light drum; the right half mirrors it.
void reelHalf(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, u = w / 110;
  const double r = 26 * u;
  roundedRectPath(cr, 3 * u, 3 * u, w + r, h - 6 * u, r);
  fillLit(cr, kFrame, w * 0.4, h * 0.2, h * 0.6, kOutline * u);
  roundedRectPath(cr, 18 * u, 12 * u, w, h - 24 * u, 12 * u);
  setVerticalGradient(cr, hex(0xE9E2CF), kReel, 12 * u, h * 0.5);
  cairo_fill_preserve(cr);
  strokeInk(cr, 2.5 * u);
  // Screws on the frame.
  for (double y : {h * 0.12, h * 0.88}) ball(cr, 10 * u, y, 4 * u, Palette::kMetal, 1.5 * u);
}

// The glass over the window: shaded at the ends so the rows roll away, the selected row in a band.
void glass(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, u = w / 220;
  // Only over the drum, inside the frame's rim.
  roundedRectPath(cr, 18 * u, 0, w - 36 * u, h, 12 * u);
  cairo_clip(cr);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0.35, 0.2, 0.1, 0.65);
  cairo_pattern_add_color_stop_rgba(shade, 0.32, 0.35, 0.2, 0.1, 0);
  cairo_pattern_add_color_stop_rgba(shade, 0.68, 0.35, 0.2, 0.1, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.35, 0.2, 0.1, 0.65);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  const double band = 84 * u;
  roundedRectPath(cr, 14 * u, (h - band) / 2, w - 28 * u, band, 10 * u);
  setColour(cr, withAlpha(Palette::kGold, 0.18));
  cairo_fill_preserve(cr);
  strokeInk(cr, 3 * u, withAlpha(Palette::kCandyOrange, 0.9));
  gloss(cr, w * 0.3, (h - band) / 2 + 14 * u, 8 * u);
}

// A fat arrow pointing right, at the reel's selected row.
void arrow(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, u = w / 70;
  cairo_move_to(cr, 4 * u, h * 0.32);
  cairo_line_to(cr, w * 0.5, h * 0.32);
  cairo_line_to(cr, w * 0.5, 6 * u);
  cairo_line_to(cr, w - 4 * u, h * 0.5);
  cairo_line_to(cr, w * 0.5, h - 6 * u);
  cairo_line_to(cr, w * 0.5, h * 0.68);
  cairo_line_to(cr, 4 * u, h * 0.68);
  cairo_close_path(cr);
  fillLit(cr, Palette::kCandyRed, w * 0.4, h * 0.35, w * 0.6, kOutline * u);
}

// The round "i" button; pressed, it is darker and sits lower.
void infoButton(cairo_t* cr, const Quad& quad, bool pressed) {
  centred(cr, quad, [pressed](cairo_t* c) {
    const double dy = pressed ? 3 : 0;
    const Colour face = pressed ? darker(kInfo, 0.2) : kInfo;
    ball(c, 0, dy, 44, face, 4);
    if (!pressed) gloss(c, -16, -18, 8);
    setColour(c, Palette::kWhite);
    circlePath(c, 0, -20 + dy, 6.5);
    cairo_fill(c);
    roundedRectPath(c, -6, -8 + dy, 12, 34, 4);
    cairo_fill(c);
  });
}

}  // namespace

void paintAgeGateArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "coppa_bgr") return background(cr, quad);
  switch (quad.index) {
    case 0: return reelHalf(cr, quad);
    case 4: return glass(cr, quad);
    case 5: return arrow(cr, quad);
    case 6: return infoButton(cr, quad, false);
    case 7: return infoButton(cr, quad, true);
    default: return;  // places only
  }
}

}  // namespace Bundle::Art
