// "daily_spin", the paid edition's daily spin: the board the butterflies hover over with its
// ribbon and title places, the butterfly's wings and body (white, tinted by the screen), the
// prize plate with its shine and amount plates, the white cover of the intro and the close, the
// confetti, and the invisible markers of the butterflies' start and home points.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum SpinQuad {
  kBoard = 0, kChosenAmount = 1, kPlate = 2, kOtherAmount = 3, kLeftWing = 4, kRightWing = 5, kBody = 6,
  kSubtitle = 7, kTitle = 8, kCover = 10, kFlash = 11, kIconPlace = 12, kChosenText = 13, kOtherText = 14,
  kRibbon = 15, kTapArea = 20, kShine = 21, kStrip = 22, kStar = 23, kDot = 24, kFirstMarker = 26,
};

const Colour kNight = hex(0x1C5C86);
const Colour kSkyTop = hex(0x8FDCFA);
const Colour kPlateGold = hex(0xFFD45C);
const Colour kAmountCream = hex(0xFFF1C9);

void board(cairo_t* c, const Quad& q) {
  roundedRectPath(c, 6, 6, q.width - 12, q.height - 12, 40);
  setVerticalGradient(c, withAlpha(kNight, 0.92), withAlpha(darker(kNight, 0.35), 0.92), 0, q.height);
  cairo_fill_preserve(c);
  strokeInk(c, 6, hex(0x0E3350));
  // A meadow along the bottom for the butterflies to hover over.
  cairo_save(c);
  roundedRectPath(c, 6, 6, q.width - 12, q.height - 12, 40);
  cairo_clip(c);
  hillsPath(c, q.width, q.height, q.height, q.height * 0.16, 5, 150);
  setColour(c, withAlpha(Palette::kHeroGreen, 0.8));
  cairo_fill(c);
  for (int i = 0; i < 7; ++i) {
    flower(c, q.width * (0.1 + 0.13 * i), q.height * (0.93 - 0.03 * (i % 2)), q.width * 0.018, cycleColour(i));
  }
  cairo_restore(c);
}

// A wing of the butterfly, its root at the body (right edge for the left wing).
void wing(cairo_t* c, const Quad& q, bool left) {
  cairo_save(c);
  if (!left) {
    cairo_translate(c, q.width, 0);
    cairo_scale(c, -1, 1);
  }
  const double w = q.width, h = q.height;
  cairo_move_to(c, w * 0.98, h * 0.46);
  cairo_curve_to(c, w * 0.6, h * 0.02, w * 0.02, h * 0.0, w * 0.06, h * 0.3);
  cairo_curve_to(c, w * 0.1, h * 0.5, w * 0.5, h * 0.5, w * 0.98, h * 0.5);
  cairo_curve_to(c, w * 0.5, h * 0.55, w * 0.1, h * 0.7, w * 0.24, h * 0.92);
  cairo_curve_to(c, w * 0.4, h * 1.0, w * 0.8, h * 0.8, w * 0.98, h * 0.54);
  cairo_close_path(c);
  setVerticalGradient(c, Palette::kWhite, hex(0xDADADA), 0, h);
  cairo_fill_preserve(c);
  strokeInk(c, 3);
  // Spots, white so that the tint shows through lighter.
  circlePath(c, w * 0.32, h * 0.24, w * 0.1);
  circlePath(c, w * 0.4, h * 0.74, w * 0.07);
  setColour(c, withAlpha(Palette::kWhite, 0.9));
  cairo_fill(c);
  cairo_restore(c);
}

void body(cairo_t* c, const Quad& q) {
  const double w = q.width, h = q.height;
  ellipsePath(c, w / 2, h * 0.58, w * 0.3, h * 0.38);
  fillOutlined(c, hex(0x5A3A2A), 2.5);
  circlePath(c, w / 2, h * 0.16, w * 0.3);
  fillOutlined(c, hex(0x5A3A2A), 2.5);
  eye(c, w * 0.4, h * 0.15, w * 0.11, 0, 0.2, 1);
  eye(c, w * 0.6, h * 0.15, w * 0.11, 0, 0.2, 1);
}

void plate(cairo_t* c) {
  ball(c, 0, 0, 46, kPlateGold, kPopupOutline);
  circlePath(c, 0, 0, 38);
  setColour(c, withAlpha(Palette::kWhite, 0.55));
  cairo_fill(c);
  gloss(c, -18, -22, 8);
}

void amountPlate(cairo_t* c, const Quad& q) {
  roundedRectPath(c, 3, 3, q.width - 6, q.height - 6, (q.height - 6) / 2);
  fillLit(c, kAmountCream, q.width * 0.3, q.height * 0.3, q.height, 3);
}

void ribbon(cairo_t* c, const Quad& q) {
  const double w = q.width, h = q.height;
  cairo_move_to(c, 0, h * 0.25);
  cairo_line_to(c, w * 0.12, h * 0.25);
  cairo_line_to(c, w * 0.12, h * 0.85);
  cairo_line_to(c, 0, h * 0.85);
  cairo_line_to(c, w * 0.05, h * 0.55);
  cairo_close_path(c);
  cairo_move_to(c, w, h * 0.25);
  cairo_line_to(c, w * 0.88, h * 0.25);
  cairo_line_to(c, w * 0.88, h * 0.85);
  cairo_line_to(c, w, h * 0.85);
  cairo_line_to(c, w * 0.95, h * 0.55);
  cairo_close_path(c);
  fillOutlined(c, darker(Palette::kCandyRed, 0.2), 3);
  roundedRectPath(c, w * 0.08, h * 0.1, w * 0.84, h * 0.7, h * 0.2);
  setVerticalGradient(c, lighter(Palette::kCandyRed, 0.2), Palette::kCandyRed, 0, h);
  cairo_fill_preserve(c);
  strokeInk(c, 3);
}

void confettiStrip(cairo_t* c, const Quad& q) {
  roundedRectPath(c, 1, 1, q.width - 2, q.height - 2, 3);
  setColour(c, Palette::kWhite);
  cairo_fill(c);
}

}  // namespace

void paintDailySpinArt(cairo_t* cr, const Quad& quad) {
  if (quad.index >= kFirstMarker) return;  // points only: nothing is drawn there
  switch (quad.index) {
    case kBoard: return board(cr, quad);
    case kChosenAmount: case kOtherAmount: return amountPlate(cr, quad);
    case kPlate: return centred(cr, quad, plate);
    case kLeftWing: case kRightWing: return wing(cr, quad, quad.index == kLeftWing);
    case kBody: return body(cr, quad);
    case kSubtitle: case kTitle: case kIconPlace: case kChosenText: case kOtherText: case kTapArea:
      return layoutMark(cr, quad);
    case kCover: case kFlash:
      setColour(cr, Palette::kWhite);
      return cairo_paint(cr);
    case kRibbon: return ribbon(cr, quad);
    case kShine: return quadRays(cr, quad, 12, hex(0xFFF6B0));
    case kStrip: return confettiStrip(cr, quad);
    case kStar:
      return centred(cr, quad, [](cairo_t* c) {
        starPath(c, 0, 0, 48, 22, 5);
        setColour(c, Palette::kWhite);
        cairo_fill(c);
      });
    case kDot:
      return centred(cr, quad, [](cairo_t* c) {
        circlePath(c, 0, 0, 46);
        setColour(c, Palette::kWhite);
        cairo_fill(c);
      });
    default: return quadGlow(cr, quad, kSkyTop);
  }
}

}  // namespace Bundle::Art
