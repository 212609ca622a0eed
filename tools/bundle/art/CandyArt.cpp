// The candy and its skins: a round sweet in a twisted wrapper. Skins take their parts from
// single quads (the wrapper, the ball, its stripes, the gloss, the stencil disc), so each part
// is drawn alone in its quad; the reference and simplified quads show the whole candy.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum Skin { kClassic, kMarmelade, kCane, kChocolate, kChristmas, kRed, kSkinCount };

enum Part {
  kWrapper = 1,
  kBall = 2,
  kStripes = 4,
  kShine = 8,
  kMask = 16,
  kSugar = 32,
  kGlow = 64,
  kFlare = 128,
  kWhole = 1 | 2 | 4 | 8 | 32
};

struct SkinLook {
  Colour ball;
  Colour stripe;
  Colour wrapper;
};

SkinLook lookOf(Skin skin) {
  switch (skin) {
    case kClassic: return {Palette::kCandyOrange, hex(0xFFF1A8), Palette::kCandyRed};
    case kMarmelade: return {hex(0x8FD14F, 0.92), hex(0xE9FFD0), hex(0xF9C74F)};
    case kCane: return {hex(0xFDFDFD), Palette::kCandyRed, hex(0x4CBB6C)};
    case kChocolate: return {Palette::kChocolate, hex(0x8B5A36), Palette::kGold};
    case kChristmas: return {hex(0xD62839), Palette::kGold, hex(0x2E8B57)};
    default: return {Palette::kCandyRed, hex(0xFFB3B8), Palette::kPink};
  }
}

struct QuadUse {
  Skin skin;
  int parts;
};

QuadUse useOf(int index) {
  switch (index) {
    case 0: return {kClassic, kBall | kStripes};
    case 1: case 15: return {kClassic, kShine};
    case 2: return {kClassic, kMask};
    case 22: return {kMarmelade, kMask | kGlow};  // a soft mask: where the gloss shows
    case 14: return {kClassic, kWrapper};
    case 16: return {kClassic, kWhole};
    case 17: case 24: return {kMarmelade, kWhole};
    case 18: return {kMarmelade, kBall};
    case 19: return {kMarmelade, kSugar};
    case 21: return {kMarmelade, kShine};
    case 23: return {kMarmelade, kWrapper};
    case 25: return {kChristmas, kWrapper};
    case 26: return {kChristmas, kBall | kStripes};
    case 27: return {kChristmas, kShine};
    case 28: return {kChristmas, kWhole};
    case 29: return {kCane, kWrapper};
    case 30: return {kCane, kBall | kStripes};
    case 31: return {kCane, kShine};
    case 32: return {kCane, kWhole};
    case 33: return {kChocolate, kWrapper};
    case 34: return {kChocolate, kBall | kStripes};
    case 35: return {kChocolate, kWhole};
    case 36: return {kClassic, kGlow};   // the magnet's glow around any candy
    case 37: return {kClassic, kFlare};  // the classic skin's passing flare
    case 41: return {kRed, kBall};
    case 42: return {kRed, kStripes};
    case 43: return {kRed, kWrapper};
    case 44: return {kRed, kShine};
    case 45: return {kRed, kWhole};
    default: return {static_cast<Skin>(index % kSkinCount), kWhole};
  }
}

constexpr double kBallRadius = 25;
constexpr double kOutline = 3.5;

// One twisted end of the wrapper, pointing along side (-1 left, +1 right).
void wrapperEnd(cairo_t* cr, double side, Colour colour) {
  cairo_move_to(cr, side * (kBallRadius - 6), -5);
  cairo_curve_to(cr, side * 36, -8, side * 40, -24, side * 48, -22);
  cairo_curve_to(cr, side * 44, -8, side * 44, 8, side * 48, 22);
  cairo_curve_to(cr, side * 40, 24, side * 36, 8, side * (kBallRadius - 6), 5);
  cairo_close_path(cr);
  fillLit(cr, colour, side * 40, 0, 22, kOutline);
  // The pleats.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, side * 35, i * 3.0);
    cairo_line_to(cr, side * 45, i * 12.0);
  }
  strokeInk(cr, 1.6, darker(colour, 0.35));
}

void stripes(cairo_t* cr, Skin skin, Colour colour) {
  cairo_save(cr);
  circlePath(cr, 0, 0, kBallRadius - 1);
  cairo_clip(cr);
  setColour(cr, colour);
  if (skin == kCane || skin == kRed || skin == kClassic) {
    // A swirl of curved bands.
    for (int i = 0; i < 6; ++i) {
      cairo_save(cr);
      cairo_rotate(cr, i * M_PI / 3);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, 10, -8, 22, -6, 30, 6);
      cairo_curve_to(cr, 20, 0, 10, 0, 0, 0);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  } else if (skin == kChristmas) {
    cairo_rectangle(cr, -30, -5, 60, 10);
    cairo_fill(cr);
    starPath(cr, 0, 0, 9, 4, 5);
    setColour(cr, hex(0xFFFFFF));
    cairo_fill(cr);
  } else {
    // Chocolate curls and jelly bubbles.
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, -20, -12 + i * 12);
      cairo_curve_to(cr, -8, -18 + i * 12, 8, -6 + i * 12, 20, -12 + i * 12);
    }
    strokeInk(cr, 3, colour);
  }
  cairo_restore(cr);
}

void sugar(cairo_t* cr) {
  for (int i = 0; i < 14; ++i) {
    const double a = unitNoise(19, i) * 2 * M_PI, d = std::sqrt(unitNoise(23, i)) * (kBallRadius - 4);
    roundedRectPath(cr, d * std::cos(a) - 1.5, d * std::sin(a) - 1.5, 3, 3, 0.8);
  }
  setColour(cr, withAlpha(Palette::kWhite, 0.85));
  cairo_fill(cr);
}

// The parts of one skin named by the use, in drawing order.
void drawParts(cairo_t* cr, const QuadUse& use) {
  const SkinLook look = lookOf(use.skin);
  if (use.parts & kWrapper) {
    wrapperEnd(cr, -1, look.wrapper);
    wrapperEnd(cr, 1, look.wrapper);
  }
  if (use.parts & kBall) ball(cr, 0, 0, kBallRadius, look.ball, kOutline);
  if (use.parts & kStripes) stripes(cr, use.skin, look.stripe);
  if ((use.parts & kStripes) && !(use.parts & kBall)) {
    circlePath(cr, 0, 0, kBallRadius);
    strokeInk(cr, kOutline);
  }
  if (use.parts & kSugar) sugar(cr);
  if (use.parts & kShine) {
    if (use.parts & kBall) {
      gloss(cr, -9, -11, 8);
    } else {
      // The gloss alone: it lies over a ball.
      gloss(cr, -9, -11, 12);
    }
  }
}

}  // namespace

void paintWholeCandy(cairo_t* cr, int skin) {
  drawParts(cr, {static_cast<Skin>(skin % kSkinCount), kWhole});
}

void paintCandy(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const QuadUse use = useOf(quad.index);
  if ((use.parts & kGlow) && (use.parts & kMask)) {
    // Opaque at the upper left of the ball, fading out toward its middle.
    glow(cr, -10, -12, 20, hex(0xFFFFFF, 1.0));
    return;
  }
  if (use.parts & kGlow) {
    glow(cr, 0, 0, 48, hex(0x9FD8FF, 0.85));
    return;
  }
  if (use.parts & kFlare) {
    glow(cr, 0, 0, 20, hex(0xFFFFFF, 0.9));
    starPath(cr, 0, 0, 30, 3, 4);
    setColour(cr, withAlpha(Palette::kWhite, 0.9));
    cairo_fill(cr);
    return;
  }
  if (use.parts & kMask) {
    circlePath(cr, 0, 0, kBallRadius + 1);
    setColour(cr, Palette::kWhite);
    cairo_fill(cr);
    return;
  }
  drawParts(cr, use);
}

}  // namespace Bundle::Art
