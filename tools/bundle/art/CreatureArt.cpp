// The level's creatures: frogs, bookas and gremlins, helicopters and throwers, snails, the
// hint firefly.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3.5;

// The frog's centre is its mouth's line, where the tongue leaves it towards its root 40 px away;
// its feet stand on the perch 40 px under the centre, its eyes bulge above the head.
void frog(cairo_t* cr, int frame) {
  const Colour green = hex(0x3FAE49);
  ellipsePath(cr, 0, 12, 40, 26);
  fillLit(cr, green, 0, 12, 40, kOutline);
  for (int side = -1; side <= 1; side += 2) {
    ellipsePath(cr, side * 30, 36, 14, 7);
    fillLit(cr, darker(green, 0.1), side * 30, 36, 14, kOutline);
    circlePath(cr, side * 18, -24, 14);
    fillLit(cr, green, side * 18, -24, 14, kOutline);
    eye(cr, side * 18, -24, 9, 0, 0.2, 2.5);
  }
  if (frame % 3 == 2) {
    // The tongue out, from the mouth's corner.
    cairo_move_to(cr, 16, 0);
    cairo_line_to(cr, 46, 0);
    strokeInk(cr, 8, hex(0xF27A8A));
  }
  cairo_arc(cr, 0, -13, 22, M_PI * 0.2, M_PI * 0.8);
  strokeInk(cr, 3);
}

// The tip of the frog's tongue: a sticky pink bulb, drawn about a quarter of the frog's size.
void tongueTip(cairo_t* cr) {
  ellipsePath(cr, 0, 0, 40, 32);
  fillLit(cr, hex(0xE0506A), 0, 0, 40, kOutline * 2);
  ellipsePath(cr, -10, -10, 14, 9);
  setColour(cr, withAlpha(hex(0xFFFFFF), 0.45));
  cairo_fill(cr);
}

void booka(cairo_t* cr, int frame) {
  // A fluffy purple ghost-like creature with one big eye.
  const Colour purple = Palette::kPurple;
  cairo_move_to(cr, -36, 40);
  cairo_curve_to(cr, -46, -10, -30, -44, 0, -44);
  cairo_curve_to(cr, 30, -44, 46, -10, 36, 40);
  for (int i = 0; i < 4; ++i) cairo_curve_to(cr, 30 - i * 18, 30, 24 - i * 18, 48, 18 - i * 18, 38);
  cairo_close_path(cr);
  fillLit(cr, purple, 0, 0, 44, kOutline);
  eye(cr, 0, -10, frame % 4 == 3 ? 20 : 16, 0, 0, kOutline);
  ellipsePath(cr, 0, 20, 10, frame % 2 ? 8 : 4);
  fillOutlined(cr, hex(0x4A1F5C), 2.5);
}

void gremlin(cairo_t* cr, int frame) {
  // A grumpy little blue gremlin with pointy ears and teeth.
  const Colour blue = hex(0x4C7BD9);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, side * 20, -16);
    cairo_line_to(cr, side * 48, -36);
    cairo_line_to(cr, side * 30, 0);
    cairo_close_path(cr);
    fillLit(cr, blue, side * 34, -18, 16, kOutline);
  }
  ellipsePath(cr, 0, 6, 34, 36);
  fillLit(cr, blue, 0, 6, 36, kOutline);
  for (int side = -1; side <= 1; side += 2) {
    eye(cr, side * 12, -6, 9, -side * 0.3, 0.2, 2.5);
    cairo_move_to(cr, side * 4, -18);
    cairo_line_to(cr, side * 20, -14);
    strokeInk(cr, 3.5);
  }
  cairo_move_to(cr, -14, 20);
  for (int i = 0; i < 4; ++i) {
    cairo_line_to(cr, -10 + i * 8, 20 + (i % 2 ? 0 : 8));
  }
  cairo_line_to(cr, 14, 20);
  fillOutlined(cr, Palette::kWhite, 2);
  if (frame % 5 == 4) {
    cairo_move_to(cr, 30, -30);
    cairo_line_to(cr, 40, -40);
    strokeInk(cr, 3);
  }
}

void propeller(cairo_t* cr, double spin) {
  cairo_save(cr);
  cairo_translate(cr, 0, -36);
  cairo_scale(cr, 1, 0.3);
  cairo_rotate(cr, spin);
  for (int i = 0; i < 2; ++i) {
    cairo_rotate(cr, M_PI);
    ellipsePath(cr, 22, 0, 22, 7);
  }
  cairo_restore(cr);
  fillOutlined(cr, Palette::kMetal, 2.5);
}

void helicopter(cairo_t* cr, int frame) {
  cairo_move_to(cr, 0, -20);
  cairo_line_to(cr, 0, -36);
  strokeInk(cr, 4);
  propeller(cr, frame * 0.7);
  ellipsePath(cr, 0, 0, 32, 22);
  fillLit(cr, Palette::kGold, 0, 0, 32, kOutline);
  ellipsePath(cr, 12, -4, 12, 10);
  fillOutlined(cr, hex(0xBDE8FF), 2.5);
  // The claw that carries a candy.
  cairo_move_to(cr, -10, 22);
  cairo_line_to(cr, -16, 40);
  cairo_move_to(cr, 10, 22);
  cairo_line_to(cr, 16, 40);
  strokeInk(cr, 4);
}

void thrower(cairo_t* cr, int frame) {
  // A springy catapult on a wooden base.
  roundedRectPath(cr, -40, 24, 80, 18, 6);
  fillLit(cr, Palette::kWood, 0, 30, 40, kOutline);
  const double bend = (frame % 4) * 0.15;
  cairo_save(cr);
  cairo_translate(cr, -30, 24);
  cairo_rotate(cr, -0.5 - bend);
  roundedRectPath(cr, 0, -6, 70, 12, 6);
  fillLit(cr, darker(Palette::kWood, 0.1), 35, 0, 35, kOutline);
  cairo_arc(cr, 66, -10, 12, 0, M_PI);
  fillOutlined(cr, Palette::kMetal, kOutline);
  cairo_restore(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -8 + i * 6, 24);
    cairo_line_to(cr, -4 + i * 6, 10 - bend * 20);
  }
  strokeInk(cr, 3, Palette::kMetal);
}

}  // namespace

// The frog's run holds the tip of its tongue (quad 25 of the sheet).
constexpr int kFrogTongueTipFrame = 3;

void paintCreatures(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  // The shared sheet holds the gremlin's, the frog's and the booka's frames in three runs.
  const int third = (quad.count + 2) / 3;
  const int frame = quad.index % third;
  switch (quad.index / third) {
    case 0: gremlin(cr, frame); break;
    case 1: frame == kFrogTongueTipFrame ? tongueTip(cr) : frog(cr, frame); break;
    default: booka(cr, frame); break;
  }
}

// Quad 3 is no frame of the helicopter's: it is the dot of which a moving object's path is drawn.
constexpr int kPathDotQuad = 3;

void paintFlyers(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const int half = (quad.count + 1) / 2;
  if (quad.index == kPathDotQuad) {
    ball(cr, 0, 0, 16, hex(0xFFF3C4), 3);
  } else if (quad.index < half) {
    helicopter(cr, quad.index);
  } else {
    thrower(cr, quad.index - half);
  }
}

void paintSnail(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const double stretch = (quad.index % 4) * 3;
  cairo_move_to(cr, -44 - stretch, 36);
  cairo_curve_to(cr, -40, 20, 30, 20, 40, 10);
  cairo_curve_to(cr, 50, 4, 52, 30, 44, 36);
  cairo_close_path(cr);
  fillLit(cr, hex(0xF2C57C), 0, 28, 44, kOutline);
  for (int side = 0; side < 2; ++side) {
    cairo_move_to(cr, 40 + side * 4, 10);
    cairo_line_to(cr, 36 + side * 14, -12);
    strokeInk(cr, 3);
    ball(cr, 36 + side * 14, -12, 4, hex(0xF2C57C), 2);
  }
  ball(cr, -6, 0, 30, hex(0xC0703A), kOutline);
  cairo_move_to(cr, -6, 0);
  for (int i = 0; i < 40; ++i) {
    const double a = i * 0.35, r = i * 0.65;
    cairo_line_to(cr, -6 + r * std::cos(a), r * std::sin(a));
  }
  strokeInk(cr, 3, darker(hex(0xC0703A), 0.4));
}

// The hint firefly's atlas: the firefly with open wings 0 and beating 6, sparkles 1-3 (the hint's
// particles), soft glows in the other quads.
// The curtains' bar: a bottom bar centred on the screen's edge, so only its upper half shows; a
// soft shadow above a dark band with a thin gold rim.
void paintCurtainBar(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // Back from the square fit to the quad's own pixels.
  const double side = std::min(w, h);
  cairo_scale(cr, 100 / side, 100 / side);
  cairo_translate(cr, -w / 2, -h / 2);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0.1, 0.07, 0.18, 0);
  cairo_pattern_add_color_stop_rgba(shade, 0.18, 0.1, 0.07, 0.18, 0.35);
  cairo_pattern_add_color_stop_rgba(shade, 0.22, 0.1, 0.07, 0.18, 0.9);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.05, 0.03, 0.1, 0.95);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_rectangle(cr, 0, h * 0.22, w, std::max(1.0, h * 0.03));
  setColour(cr, hex(0xFFD86A, 0.9));
  cairo_fill(cr);
}

bool paintFireflyExtras(cairo_t* cr, const Quad& quad) {
  if (quad.image != "hint_firefly" || quad.index == 0 || quad.index == 6) return false;
  if (quad.index == 7) {
    paintCurtainBar(cr, quad);
    return true;
  }
  if (quad.index <= 3) {
    starPath(cr, 0, 0, 40, 8, 4, quad.index * 0.3);
    setColour(cr, hex(0xFFF6B0));
    cairo_fill(cr);
    return true;
  }
  glow(cr, 0, 0, 48, hex(0xFFF06A, 0.9));
  return true;
}

void paintFirefly(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  if (paintFireflyExtras(cr, quad)) return;
  glow(cr, 0, 14, 40, hex(0xFFF06A, 0.8));
  const double flap = quad.index == 6 ? 0.2 : 1.0;
  for (int side = -1; side <= 1; side += 2) {
    ellipsePath(cr, side * 20 * (0.4 + 0.6 * flap), -10, 20 * (0.4 + 0.6 * flap), 24);
    fillOutlined(cr, hex(0xCDEBFF, 0.8), 2.5);
  }
  ellipsePath(cr, 0, 6, 10, 22);
  fillLit(cr, hex(0x6B4F2A), 0, 6, 20, 2.5);
  ellipsePath(cr, 0, 20, 8, 9);
  setColour(cr, hex(0xFFF06A));
  cairo_fill(cr);
  for (int side = -1; side <= 1; side += 2) eye(cr, side * 5, -12, 4.5, 0, 0.3, 1.5);
}

}  // namespace Bundle::Art
