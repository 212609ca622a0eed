// The finger traces of "store_f2p": the five trace icons (46..50), and the sale picture's touch
// pad (89) and the streak a finger leaves (90), which the picture mirrors into a whole swipe.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr int kFirstTraceIcon = 46, kTraceIcons = 5;
// The red trace only the paid store's grid shows, after the five of the free store.
const int kRedTrace = kTraceIcons;
constexpr int kPadQuad = 89, kStreakQuad = 90;

// The two ends of each trace's colour, icon by icon.
struct TraceColours {
  Colour from, to;
};
const TraceColours kTraces[kTraceIcons + 1] = {
    {hex(0x7FD3F7), hex(0xFFFFFF)},  // frost
    {hex(0xFF5FA2), hex(0xFFD84A)},  // candy rainbow
    {hex(0x6BD66B), hex(0xE9FF9A)},  // leaf
    {hex(0xFFB52E), hex(0xFF4A3D)},  // flame
    {hex(0x9B6BFF), hex(0x7FD3F7)},  // night
    {hex(0xB0102A), hex(0xFF6B6B)},  // red
};

cairo_pattern_t* sweep(double x0, double x1, const TraceColours& colours) {
  cairo_pattern_t* fade = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0, colours.from.r, colours.from.g, colours.from.b, 0.35);
  cairo_pattern_add_color_stop_rgba(fade, 1, colours.to.r, colours.to.g, colours.to.b, 1);
  return fade;
}

// A tapering swoosh from (x0, y0), thin, to (x1, y1), thick, bending through the middle.
void swooshPath(cairo_t* cr, double x0, double y0, double x1, double y1, double bend, double thick) {
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2 - bend;
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, mx, my - thick * 0.3, mx, my - thick * 0.3, x1, y1 - thick / 2);
  cairo_arc(cr, x1, y1, thick / 2, -M_PI / 2, M_PI / 2);
  cairo_curve_to(cr, mx, my + thick * 0.6, mx, my + thick * 0.6, x0, y0);
  cairo_close_path(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r) {
  starPath(cr, x, y, r, r * 0.35, 4);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

// A trace icon in the 100-unit square: the swoosh ending in a glowing fingertip spark.
void traceIcon(cairo_t* cr, const TraceColours& colours) {
  circlePath(cr, 0, 0, 46);
  fillLit(cr, hex(0x2E5F9A), -12, -16, 50, kPopupOutline);
  swooshPath(cr, -34, 22, 20, -14, 14, 16);
  cairo_pattern_t* fade = sweep(-34, 28, colours);
  cairo_set_source(cr, fade);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fade);
  strokeInk(cr, 2, withAlpha(Palette::kInk, 0.5));
  glow(cr, 20, -14, 16, colours.to);
  sparkle(cr, 20, -14, 10);
  sparkle(cr, -8, 18, 5);
}

// The pad the finger swipes on: a rounded screen with a soft light and a faint grid.
void touchPad(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, r = std::min(w, h) * 0.22;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, r);
  fillLit(cr, hex(0x3E7CC4), w * 0.35, h * 0.3, w * 0.7, kPopupOutline);
  cairo_save(cr);
  roundedRectPath(cr, 9, 9, w - 18, h - 18, r * 0.7);
  cairo_clip(cr);
  setColour(cr, withAlpha(Palette::kWhite, 0.12));
  for (double x = 9 + w / 6; x < w - 9; x += w / 6) {
    cairo_rectangle(cr, x, 9, 1.5, h - 18);
  }
  for (double y = 9 + h / 5; y < h - 9; y += h / 5) {
    cairo_rectangle(cr, 9, y, w - 18, 1.5);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  ellipsePath(cr, w * 0.32, h * 0.24, w * 0.22, h * 0.08);
  setColour(cr, withAlpha(Palette::kWhite, 0.3));
  cairo_fill(cr);
}

// Half a swipe: faint at the quad's left end, bright and wide at its right edge, where the
// mirrored half meets it.
void streak(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const TraceColours& colours = kTraces[1];
  // The mirrored half continues the glow past the edge, so the wide end runs off the quad.
  swooshPath(cr, 4, h * 0.7, w, h / 2, h * 0.18, h * 0.8);
  cairo_pattern_t* fade = sweep(4, w, colours);
  cairo_set_source(cr, fade);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fade);
  strokeInk(cr, 2, withAlpha(Palette::kWhite, 0.7));
  for (int i = 1; i <= 3; ++i) {
    sparkle(cr, w * (0.18 + 0.22 * i), h * (i % 2 ? 0.3 : 0.72), h * 0.1 + i);
  }
}

}  // namespace

void drawTraceIcon(cairo_t* cr, int trace) {
  traceIcon(cr, kTraces[trace >= 0 && trace < kTraceIcons ? trace : kRedTrace]);
}

bool paintFingerTraceQuad(cairo_t* cr, const Quad& quad) {
  if (quad.index >= kFirstTraceIcon && quad.index < kFirstTraceIcon + kTraceIcons) {
    const TraceColours& colours = kTraces[quad.index - kFirstTraceIcon];
    centred(cr, quad, [&](cairo_t* c) { traceIcon(c, colours); });
    return true;
  }
  if (quad.index == kPadQuad) {
    touchPad(cr, quad);
    return true;
  }
  if (quad.index == kStreakQuad) {
    streak(cr, quad);
    return true;
  }
  return false;
}

}  // namespace Bundle::Art
