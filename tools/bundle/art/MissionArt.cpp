// The challenge descriptions ("mission_info"): star targets, the number plates that carry a
// value (score, fruits, time, ropes) and the level objects a challenge may forbid, each with a
// small red "not allowed" badge.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// Paints one quad per call, chosen by its index: paintMissionInfo tests the index in rising order
// and passes the quad to the matching helper. Plates, value fields, ropes and stars are laid out
// from the quad's own width and height, while the small drawings and the badge use the square that
// fitSquare sets up. Objects with a family painter are drawn through borrowed, the others by the
// helpers here, and element then lays the badge on top. Nothing is kept between calls except what
// is left in the cairo context.
constexpr double kOutline = 3;

// The order matters: paintMissionInfo compares by range, so 0 to 3 are star rows and an index past
// kHelicopter, 19, becomes a medal. Names without a number count on from kPump, so inserting one
// shifts those after it.
enum MissionQuad {
  kStars0 = 0,
  kStars3 = 3,
  kRopePlate = 4,
  kCutRope = 5,
  kRopeValue = 6,
  kNumberPlate = 7,
  kNumberValue = 8,
  kPump = 9,
  kMagnet,
  kTrigger,
  kBalloon,
  kGremlin,
  kBooka,
  kFrog,
  kThrower,
  kFireball,
  kBalloonGenerator,
  kHelicopter,
};

// Where the value field of a plate lies, as fractions of the plate (the catalogue pins the
// value quads 6 and 8 to the same places).
struct Field {
  double x, y, w, h;
};
// The .0 avoids whole-number division, which would give 0. On a 96 by 56 plate the field runs from
// x = 32 to 88, leaving the left third for the rope.
constexpr Field kRopeField = {32.0 / 96, 10.0 / 56, 56.0 / 96, 36.0 / 56};
constexpr Field kNumberField = {36.0 / 112, 10.0 / 56, 72.0 / 112, 36.0 / 56};

void valueField(cairo_t* cr, double x, double y, double w, double h) {
  roundedRectPath(cr, x, y, w, h, h * 0.3);
  fillOutlined(cr, hex(0xFFF8E6), 2);
}

void plate(cairo_t* cr, const Quad& quad, const Field& field) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, h * 0.3);
  fillLit(cr, hex(0x8C5A34), w * 0.3, h * 0.3, w * 0.6, kOutline);
  valueField(cr, w * field.x, h * field.y, w * field.w, h * field.h);
}

// The wider stroke goes first, so 1.5 units of it show on each side of the coloured one as an
// outline.
void ropeStrand(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  strokeInk(cr, width + 3);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  strokeInk(cr, width, hex(0xC8955A));
}

void stars(cairo_t* cr, const Quad& quad, int filled) {
  // Each star gets a third of the width, and 0.9 leaves a margin: a 120 by 40 quad gives radius 18
  // and centres at x = 20, 60 and 100.
  const double r = std::min(quad.width / 6, quad.height / 2) * 0.9;
  for (int i = 0; i < 3; ++i) {
    const double x = quad.width * (i + 0.5) / 3, y = quad.height / 2;
    starPath(cr, x, y, r, r * 0.47, 5);
    if (i < filled) {
      fillLit(cr, Palette::kGold, x, y, r, 2);
    } else {
      fillOutlined(cr, withAlpha(Palette::kInk, 0.35), 2);
    }
  }
}

// A family painter's drawing of one of its quads, fitted into this quad's square.
void borrowed(cairo_t* cr, const Quad& quad, QuadPainter painter, int index, int count) {
  // Works on a copy that keeps the size but takes the other family's index and count, so the
  // caller's quad stays unchanged.
  Quad other = quad;
  other.index = index;
  other.count = count;
  other.image.clear();
  cairo_save(cr);
  painter(cr, other);
  cairo_restore(cr);
}

void notAllowed(cairo_t* cr) {
  // In the square -50..50: a red ring and bar in the lower right corner.
  circlePath(cr, 30, 30, 16);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
  // The 5-wide ring reaches from radius 11.5 to 16.5 and so covers the edge of the white disc.
  circlePath(cr, 30, 30, 14);
  strokeInk(cr, 5, hex(0xE0302A));
  cairo_move_to(cr, 20, 20);
  cairo_line_to(cr, 40, 40);
  strokeInk(cr, 5, hex(0xE0302A));
}

void pump(cairo_t* cr) {
  cairo_move_to(cr, -36, -26);
  cairo_line_to(cr, 14, -8);
  cairo_line_to(cr, 14, 8);
  cairo_line_to(cr, -36, 26);
  cairo_close_path(cr);
  fillLit(cr, hex(0xA0522D), -10, 0, 36, kOutline);
  roundedRectPath(cr, 14, -6, 24, 12, 4);
  fillOutlined(cr, Palette::kMetal, kOutline);
}

void trigger(cairo_t* cr) {
  roundedRectPath(cr, -36, 8, 72, 22, 6);
  fillLit(cr, Palette::kMetal, 0, 18, 36, kOutline);
  ellipsePath(cr, 0, 4, 24, 16);
  fillLit(cr, Palette::kCandyRed, -6, -2, 24, kOutline);
}

void balloonGenerator(cairo_t* cr) {
  roundedRectPath(cr, -30, 4, 60, 34, 6);
  fillLit(cr, Palette::kSky, 0, 20, 36, kOutline);
  cairo_move_to(cr, 0, 4);
  cairo_line_to(cr, 0, -12);
  strokeInk(cr, 2.5);
  // Drawn after the string, whose upper end at -12 is hidden behind the balloon's bottom at -9.
  ellipsePath(cr, 0, -26, 14, 17);
  fillLit(cr, Palette::kPink, -4, -30, 16, kOutline);
}

void element(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kMagnet: borrowed(cr, quad, paintMagnet, 0, 6); break;
    case kBalloon: borrowed(cr, quad, paintBalloon, 0, 16); break;
    case kGremlin: borrowed(cr, quad, paintCreatures, 0, 65); break;
    case kBooka: borrowed(cr, quad, paintCreatures, 44, 65); break;
    case kFrog: borrowed(cr, quad, paintCreatures, 22, 65); break;
    case kThrower: borrowed(cr, quad, paintFlyers, 14, 27); break;
    case kFireball: borrowed(cr, quad, paintFireball, 0, 12); break;
    case kHelicopter: borrowed(cr, quad, paintFlyers, 0, 27); break;
    // A new object needs a case above or a test here, otherwise only its badge appears.
    default: {
      cairo_save(cr);
      fitSquare(cr, quad);
      if (quad.index == kPump) pump(cr);
      if (quad.index == kTrigger) trigger(cr);
      if (quad.index == kBalloonGenerator) balloonGenerator(cr);
      cairo_restore(cr);
      break;
    }
  }
  // The drawing's transform has been restored by now, so fitSquare starts again from the quad's
  // own units and the badge lands on top.
  cairo_save(cr);
  fitSquare(cr, quad);
  notAllowed(cr);
  cairo_restore(cr);
}

// Quads the description does not name: plain round medals.
void medal(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  ball(cr, 0, 6, 34, cycleColour(quad.index), kOutline);
  starPath(cr, 0, 6, 18, 8, 5);
  fillOutlined(cr, Palette::kWhite, 2);
}

}  // namespace

void paintMissionInfo(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  if (quad.index <= kStars3) {
    stars(cr, quad, quad.index - kStars0);
  } else if (quad.index == kRopePlate) {
    plate(cr, quad, kRopeField);
    ropeStrand(cr, w * 0.08, h * 0.78, w * 0.26, h * 0.22, h * 0.12);
  } else if (quad.index == kCutRope) {
    ropeStrand(cr, w * 0.1, h * 0.8, w * 0.42, h * 0.52, h * 0.14);
    ropeStrand(cr, w * 0.58, h * 0.48, w * 0.9, h * 0.2, h * 0.14);
  } else if (quad.index == kRopeValue || quad.index == kNumberValue) {
    // The inset of 1 keeps the outer half of the 2-wide outline inside the quad.
    valueField(cr, 1, 1, w - 2, h - 2);
  } else if (quad.index == kNumberPlate) {
    plate(cr, quad, kNumberField);
    // A little flag: the target the value sets.
    cairo_move_to(cr, w * 0.1, h * 0.82);
    cairo_line_to(cr, w * 0.1, h * 0.18);
    strokeInk(cr, 3, Palette::kWhite);
    cairo_move_to(cr, w * 0.1, h * 0.18);
    cairo_line_to(cr, w * 0.27, h * 0.3);
    cairo_line_to(cr, w * 0.1, h * 0.44);
    cairo_close_path(cr);
    fillOutlined(cr, Palette::kCandyRed, 2);
  } else if (quad.index <= kHelicopter) {
    element(cr, quad);
  } else {
    medal(cr, quad);
  }
}

}  // namespace Bundle::Art
