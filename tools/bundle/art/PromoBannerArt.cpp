// "promo", the promo banner's board (the wooden sign that slides down over the menu, its frame,
// title plate, buttons, leaves, rope knot and hook; quads 13 and up are the pause column's places),
// and "chompel_butterfly", the butterfly that perches on its hook.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 4;
const Colour kBoard = hex(0xB9783F);
const Colour kBoardDark = hex(0x8A5226);
const Colour kRim = hex(0x6E3F1C);

// Planks across the quad with their grain and nails.
void planks(cairo_t* cr, double w, double h, double plank) {
  for (int row = 0; row * plank < h; ++row) {
    const double y = row * plank;
    const Colour c = mix(kBoard, kBoardDark, 0.15 * (row % 3));
    setVerticalGradient(cr, lighter(c, 0.12), c, y, y + plank);
    cairo_rectangle(cr, 0, y, w, plank);
    cairo_fill(cr);
    for (int grain = 0; grain < 3; ++grain) {
      const double gy = y + plank * (0.25 + 0.25 * grain);
      cairo_move_to(cr, 0, gy);
      for (double x = 0; x <= w; x += 40) cairo_line_to(cr, x, gy + 3 * std::sin(x * 0.02 + row + grain));
      strokeInk(cr, 1.5, withAlpha(kBoardDark, 0.5));
    }
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
    strokeInk(cr, 3, withAlpha(Palette::kInk, 0.7));
    for (double x : {24.0, w - 24}) ball(cr, x, y + plank / 2, 5, Palette::kMetal, 2);
  }
}

// The hook hanging from its ring: the ring on top (where the rope ties on), the curve below.
void hook(cairo_t* cr, double w, double h) {
  const double s = std::min(w / 60, h / 90);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, s, s);
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    circlePath(cr, 0, -34, 9);
    cairo_move_to(cr, 0, -25);
    cairo_line_to(cr, 0, 14);
    cairo_arc_negative(cr, -13, 14, 13, 0, M_PI * 0.95);
    strokeInk(cr, pass == 0 ? 11 : 6, pass == 0 ? Palette::kInk : Palette::kMetal);
  }
  cairo_move_to(cr, 2, -20);
  cairo_line_to(cr, 2, 10);
  strokeInk(cr, 2, withAlpha(Palette::kWhite, 0.7));
  ball(cr, -26, 12, 4.5, Palette::kMetal, 2.5);
  cairo_restore(cr);
}

// A round button of c carrying an arrow (dir 1 right, -1 left).
void arrowButton(cairo_t* cr, const Quad& quad, int dir) {
  centred(cr, quad, [&](cairo_t* c) {
    ball(c, 0, 0, 30, Palette::kHeroGreen, kOutline);
    cairo_move_to(c, -12 * dir, -16);
    cairo_line_to(c, 14 * dir, 0);
    cairo_line_to(c, -12 * dir, 16);
    cairo_close_path(c);
    fillOutlined(c, Palette::kWhite, 3);
    gloss(c, -10, -14, 8);
  });
}

// A cluster of leaves around a small flower, the stems from the given corner.
void leaves(cairo_t* cr, const Quad& quad, int side) {
  const double w = quad.width, h = quad.height;
  for (int i = 0; i < 5; ++i) {
    const double a = (side > 0 ? M_PI : 0) + side * (-0.2 - i * 0.32);
    const double cx = (side > 0 ? w * 0.2 : w * 0.8) + std::cos(a) * w * 0.28;
    const double cy = h * 0.62 + std::sin(a) * h * 0.32;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    ellipsePath(cr, 0, 0, w * 0.2, h * 0.13);
    cairo_restore(cr);
    fillLit(cr, mix(Palette::kLeaf, Palette::kHeroGreen, 0.2 * i), cx - 5, cy - 5, w * 0.25, 3);
  }
  flower(cr, side > 0 ? w * 0.3 : w * 0.7, h * 0.45, std::min(w, h) * 0.12, Palette::kPink);
}

}  // namespace

void paintPromoBoard(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, u = w / 640;
  switch (quad.index) {
    case 0:   // the hook
    case 11:  // its place under the knot
      return hook(cr, w, h);
    case 1:  // the board's back: planks
      planks(cr, w, h, 68 * u);
      return;
    case 2:  // the rail along the bottom edge: a round beam
      roundedRectPath(cr, 2, h * 0.15, w - 4, h * 0.7, h * 0.35);
      fillLit(cr, kRim, w * 0.5, 0, w * 0.6, kOutline);
      for (double x = w * 0.05; x < w; x += w * 0.1) ball(cr, x, h * 0.5, h * 0.12, Palette::kMetal, 2);
      return;
    case 3:  // the title plate: a cream ribbon of wood
      roundedRectPath(cr, 3, 3, w - 6, h - 6, h * 0.4);
      fillLit(cr, hex(0xFFE7B0), w * 0.4, 0, w * 0.7, kOutline);
      roundedRectPath(cr, 10, 10, w - 20, h - 20, h * 0.3);
      strokeInk(cr, 2, withAlpha(kBoardDark, 0.6));
      return;
    case 4:  // close
      return centred(cr, quad, [](cairo_t* c) {
        cairo_scale(c, 0.95, 0.95);
        closeButton(c);
      });
    case 5:
      return arrowButton(cr, quad, 1);
    case 6:
      return arrowButton(cr, quad, -1);
    case 7:  // the picture's window: a dark wooden frame, clear inside
      return hollowFrame(cr, quad, kRim, 16 * u);
    case 8:
      return leaves(cr, quad, 1);
    case 12:
      return leaves(cr, quad, -1);
    case 9:  // the button's place: a soft shadow the button stands on
      ellipsePath(cr, w / 2, h * 0.6, w * 0.45, h * 0.3);
      setColour(cr, withAlpha(Palette::kInk, 0.12));
      cairo_fill(cr);
      return;
    case 10:  // the knot where the rope is tied to the board
      ball(cr, w / 2, h / 2, std::min(w, h) * 0.4, hex(0xD8B57A), 3);
      cairo_move_to(cr, w * 0.3, h * 0.35);
      cairo_line_to(cr, w * 0.7, h * 0.65);
      strokeInk(cr, 2);
      return;
    default:  // the pause column's places
      return layoutMark(cr, quad);
  }
}

namespace {

// The butterfly's parts: 0 its body, 1 the left wing, 2 the right wing, 3 its wings folded, seen
// from the side.
void wing(cairo_t* cr, double w, double h, int side) {
  // The root sits at the quad's edge next to the body.
  const double x0 = side > 0 ? 4 : w - 4;
  cairo_move_to(cr, x0, h * 0.45);
  cairo_curve_to(cr, x0 + side * w * 0.3, -h * 0.05, x0 + side * w * 1.05, h * 0.05, x0 + side * w * 0.85, h * 0.45);
  cairo_curve_to(cr, x0 + side * w * 0.8, h * 0.7, x0 + side * w * 0.5, h * 0.98, x0 + side * w * 0.2, h * 0.85);
  cairo_close_path(cr);
  fillLit(cr, Palette::kPink, x0 + side * w * 0.4, h * 0.2, w * 0.9, 3);
  for (const auto& spot : {std::pair{0.5, 0.35}, std::pair{0.35, 0.7}}) {
    circlePath(cr, x0 + side * w * spot.first, h * spot.second, std::min(w, h) * 0.1);
    fillOutlined(cr, Palette::kPurple, 2);
  }
}

}  // namespace

void paintButterfly(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  switch (quad.index) {
    case 0:  // the body with its head and antennae
      cairo_move_to(cr, w * 0.5, h * 0.2);
      cairo_curve_to(cr, w * 0.35, h * 0.02, w * 0.3, h * 0.05, w * 0.25, h * 0.02);
      cairo_move_to(cr, w * 0.5, h * 0.2);
      cairo_curve_to(cr, w * 0.65, h * 0.02, w * 0.7, h * 0.05, w * 0.75, h * 0.02);
      strokeInk(cr, 2);
      ellipsePath(cr, w * 0.5, h * 0.62, w * 0.36, h * 0.34);
      fillLit(cr, Palette::kPurple, w * 0.45, h * 0.4, h * 0.4, 2);
      ball(cr, w * 0.5, h * 0.26, w * 0.4, Palette::kPurple, 2);
      eye(cr, w * 0.36, h * 0.24, w * 0.14, 0.3, 0, 1);
      eye(cr, w * 0.64, h * 0.24, w * 0.14, 0.3, 0, 1);
      return;
    case 1:
      return wing(cr, w, h, -1);
    case 2:
      return wing(cr, w, h, 1);
    default: {  // folded: both wings up together, seen edge on
      cairo_move_to(cr, w * 0.45, h * 0.95);
      cairo_curve_to(cr, w * 0.05, h * 0.6, w * 0.1, h * 0.05, w * 0.5, h * 0.05);
      cairo_curve_to(cr, w * 0.95, h * 0.1, w * 0.8, h * 0.6, w * 0.55, h * 0.95);
      cairo_close_path(cr);
      fillLit(cr, Palette::kPink, w * 0.4, h * 0.2, h * 0.8, 3);
      circlePath(cr, w * 0.5, h * 0.4, std::min(w, h) * 0.12);
      fillOutlined(cr, Palette::kPurple, 2);
      return;
    }
  }
}

}  // namespace Bundle::Art
