// The level's props: stars, balloons, hooks and grabs, rope, pumps, the teleport and fruits.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3.5;

void goldStar(cairo_t* cr, double r, double turn) {
  starPath(cr, 0, 0, r, r * 0.5, 5, turn);
  fillLit(cr, Palette::kGold, 0, 0, r, kOutline);
  // A soft inner face of the star.
  starPath(cr, 0, 0, r * 0.55, r * 0.28, 5, turn);
  setColour(cr, withAlpha(hex(0xFFF6C2), 0.8));
  cairo_fill(cr);
}

void sparkle(cairo_t* cr, double r) {
  glow(cr, 0, 0, r, hex(0xFFF3B0, 0.9));
  starPath(cr, 0, 0, r, r * 0.15, 4);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

}  // namespace

void paintStar(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  if (quad.image == "chompel_particles") {
    sparkle(cr, 48);
    return;
  }
  switch (quad.index % 6) {
    case 3:  // the glow behind a star
      glow(cr, 0, 0, 50, hex(0xFFE066, 0.95));
      break;
    case 4:
      sparkle(cr, 48);
      break;
    case 5:  // the wave of a caught star
      circlePath(cr, 0, 0, 40);
      strokeInk(cr, 8, hex(0xFFF0A0, 0.9));
      circlePath(cr, 0, 0, 46);
      strokeInk(cr, 3, hex(0xFFFFFF, 0.6));
      break;
    default:
      glow(cr, 0, 0, 50, hex(0xFFE066, 0.55));
      goldStar(cr, 38, (quad.index % 6) * 0.2);
      break;
  }
}

void paintBalloon(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const Colour colour = hex(0xF25C8A);
  if (quad.index >= 11) {
    // Shreds of a popped balloon.
    for (int i = 0; i < 4; ++i) {
      cairo_save(cr);
      cairo_rotate(cr, i * M_PI / 2 + quad.index);
      cairo_move_to(cr, 10, -4);
      cairo_curve_to(cr, 24, -14, 34, -2, 44, -8);
      cairo_line_to(cr, 40, 6);
      cairo_curve_to(cr, 30, 8, 22, 2, 10, 6);
      cairo_close_path(cr);
      fillLit(cr, colour, 26, 0, 20, 2.5);
      cairo_restore(cr);
    }
    return;
  }
  if (quad.index >= 2 && quad.index <= 5) {
    // A torn bit of rubber flying off a pop.
    cairo_rotate(cr, quad.index * 1.3);
    cairo_move_to(cr, -30, -10);
    cairo_curve_to(cr, -10, -26, 14, -18, 32, -6);
    cairo_line_to(cr, 20, 4);
    cairo_curve_to(cr, 6, 18, -14, 20, -26, 10);
    cairo_close_path(cr);
    fillLit(cr, colour, 0, -8, 32, 2.5);
    return;
  }
  if (quad.index >= 6 && quad.index <= 8) {
    // A soft puff of air behind a balloon flying away.
    glow(cr, 0, 0, 34 + 6 * (quad.index - 6), hex(0xFFFFFF, 0.75));
    return;
  }
  if (quad.index == 10) {
    // The generator's puff: a rosy glow with a bright heart (drawn additively).
    glow(cr, 0, 0, 46, withAlpha(lighter(colour, 0.3), 0.8));
    glow(cr, 0, 0, 18, hex(0xFFFFFF, 0.9));
    return;
  }
  const double squash = 1 + 0.04 * ((quad.index % 3) - 1);
  // String, knot, then the balloon.
  cairo_move_to(cr, 0, 26);
  cairo_curve_to(cr, -8, 36, 8, 42, 0, 50);
  strokeInk(cr, 2.5);
  cairo_move_to(cr, -5, 30);
  cairo_line_to(cr, 5, 30);
  cairo_line_to(cr, 0, 22);
  cairo_close_path(cr);
  fillOutlined(cr, darker(colour, 0.15), 2.5);
  cairo_save(cr);
  cairo_scale(cr, squash, 1 / squash);
  cairo_move_to(cr, 0, 24);
  cairo_curve_to(cr, -30, 18, -34, -16, -30, -26);
  cairo_curve_to(cr, -24, -48, 24, -48, 30, -26);
  cairo_curve_to(cr, 34, -16, 30, 18, 0, 24);
  cairo_close_path(cr);
  cairo_restore(cr);
  fillLit(cr, colour, 0, -14, 36, kOutline);
  gloss(cr, -13, -24, 8);
}

void paintHook(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  switch (quad.index % 5) {
    case 0:  // a pin: a bolt in a round plate
      ball(cr, 0, 0, 30, Palette::kMetal, kOutline);
      ball(cr, 0, 0, 14, lighter(Palette::kMetal, 0.3), kOutline);
      cairo_move_to(cr, -8, 0);
      cairo_line_to(cr, 8, 0);
      strokeInk(cr, 3);
      break;
    case 1:  // a hook
      cairo_arc(cr, 0, 12, 20, 0, M_PI * 1.1);
      cairo_move_to(cr, 20, 12);
      cairo_line_to(cr, 20, -30);
      strokeInk(cr, 14);
      cairo_arc(cr, 0, 12, 20, 0, M_PI * 1.1);
      cairo_move_to(cr, 20, 12);
      cairo_line_to(cr, 20, -30);
      strokeInk(cr, 8, Palette::kMetal);
      ball(cr, 20, -34, 8, Palette::kMetal, 3);
      break;
    case 2:  // a grab: a ring with a claw
      circlePath(cr, 0, -14, 20);
      strokeInk(cr, 12);
      circlePath(cr, 0, -14, 20);
      strokeInk(cr, 7, Palette::kGold);
      for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 6, 6);
        cairo_curve_to(cr, side * 26, 14, side * 24, 36, side * 8, 42);
      }
      strokeInk(cr, 10);
      for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 6, 6);
        cairo_curve_to(cr, side * 26, 14, side * 24, 36, side * 8, 42);
      }
      strokeInk(cr, 5, Palette::kMetal);
      break;
    case 3:  // a trigger button
      roundedRectPath(cr, -40, 10, 80, 20, 6);
      fillLit(cr, Palette::kMetal, 0, 20, 40, kOutline);
      ellipsePath(cr, 0, 8, 28, 14);
      fillLit(cr, Palette::kCandyRed, 0, 4, 28, kOutline);
      gloss(cr, -10, 2, 6);
      break;
    default:  // spikes
      cairo_move_to(cr, -48, 30);
      for (int i = 0; i < 4; ++i) {
        cairo_line_to(cr, -36 + i * 24, -30);
        cairo_line_to(cr, -24 + i * 24, 30);
      }
      cairo_close_path(cr);
      fillLit(cr, Palette::kMetal, 0, 0, 48, kOutline);
      break;
  }
}

void paintRope(cairo_t* cr, const Quad& quad) {
  // Twisted fibres across the whole quad; they repeat along the rope.
  const double w = quad.width, h = quad.height;
  setColour(cr, hex(0xC8955A));
  cairo_paint(cr);
  const int strands = 4;
  for (int i = -1; i <= strands; ++i) {
    const double x = i * w / strands;
    cairo_move_to(cr, x, 0);
    cairo_curve_to(cr, x + w * 0.1, h * 0.3, x + w * 0.15, h * 0.7, x + w / strands, h);
    cairo_line_to(cr, x + w / strands + w * 0.12, h);
    cairo_curve_to(cr, x + w * 0.27, h * 0.7, x + w * 0.22, h * 0.3, x + w * 0.12, 0);
    cairo_close_path(cr);
  }
  setColour(cr, hex(0x8A5A2B));
  cairo_fill(cr);
}

namespace {

// "binding_button_pump" holds more than the pump: the pins' bindings (0 to 9: the turning one's
// parts 0 to 2 on the box 9, the locked one's plate 3 under its bolt 4, the motor's parts 5 to 7
// on the box 8), the trigger button (10 the cap, 11 the base), the bellows (12 open to 14
// pressed) and the pump's dust (22 to 24).
enum PumpSheetQuad { kLockedPlate = 3, kLockedBolt = 4, kMotorBox = 8, kTurningBox = 9, kButtonCap = 10,
                     kButtonBase = 11, kBellowsOpen = 12, kBellowsPressed = 14 };

const Colour kSteel = hex(0x9AA3AD);

void bolt(cairo_t* cr, double r) {
  circlePath(cr, 0, 0, r);
  fillLit(cr, kSteel, 0, 0, r, kOutline);
  for (double turn : {0.0, M_PI / 2}) {
    cairo_move_to(cr, -0.6 * r * std::cos(turn), -0.6 * r * std::sin(turn));
    cairo_line_to(cr, 0.6 * r * std::cos(turn), 0.6 * r * std::sin(turn));
  }
  strokeInk(cr, 3, darker(kSteel, 0.5));
}

void gear(cairo_t* cr, double r) {
  starPath(cr, 0, 0, r, r * 0.8, 10);
  fillLit(cr, darker(kSteel, 0.15), 0, 0, r, kOutline);
  circlePath(cr, 0, 0, r * 0.35);
  setColour(cr, darker(kSteel, 0.55));
  cairo_fill(cr);
}

void bellows(cairo_t* cr, double pressed) {
  // Two wooden boards with a folded leather body, the nozzle to the right.
  cairo_move_to(cr, 20, -8);
  cairo_line_to(cr, 46, -4);
  cairo_line_to(cr, 46, 4);
  cairo_line_to(cr, 20, 8);
  cairo_close_path(cr);
  fillLit(cr, Palette::kGold, 34, 0, 14, kOutline);
  const double open = 28 * (1 - pressed);
  cairo_move_to(cr, -40, -open);
  cairo_line_to(cr, 24, -8);
  cairo_line_to(cr, 24, 8);
  cairo_line_to(cr, -40, open);
  cairo_close_path(cr);
  fillLit(cr, hex(0xA0522D), -10, 0, 40, kOutline);
  for (int i = 1; i < 4; ++i) {
    const double x = -40 + i * 16, y = open + (8 - open) * i / 4.0;
    cairo_move_to(cr, x, -y);
    cairo_line_to(cr, x, y);
  }
  strokeInk(cr, 2, darker(hex(0xA0522D), 0.4));
  for (int side = -1; side <= 1; side += 2) {
    roundedRectPath(cr, -46, side > 0 ? open - 4 : -open - 6, 50, 10, 4);
    fillLit(cr, Palette::kWood, -20, side * open, 25, kOutline);
  }
}

void puff(cairo_t* cr) {
  for (int i = 0; i < 4; ++i) circlePath(cr, -20 + i * 14, (i % 2) * 10 - 5, 16 - i * 2);
  fillLitUnion(cr, hex(0xE8F6FF), 0, 0, 30, 2);
}

}  // namespace

void paintPump(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const int index = quad.index;
  if (index == kMotorBox || index == kTurningBox) {
    // The boxes the bindings take their size from: a faint plate of that size.
    circlePath(cr, 0, 0, 40);
    setColour(cr, withAlpha(kSteel, 0.3));
    cairo_fill(cr);
  } else if (index < kLockedPlate) {
    // The turning binding: a ring, the disc that turns with the joint, a bolt on top.
    if (index == 0) {
      circlePath(cr, 0, 0, 34);
      fillLit(cr, darker(kSteel, 0.35), 0, 0, 34, kOutline);
    } else if (index == 1) {
      circlePath(cr, 0, 0, 26);
      fillLit(cr, kSteel, 0, 0, 26, kOutline);
      roundedRectPath(cr, -22, -4, 44, 8, 3);
      setColour(cr, darker(kSteel, 0.5));
      cairo_fill(cr);
    } else {
      bolt(cr, 12);
    }
  } else if (index == kLockedPlate) {
    roundedRectPath(cr, -32, -32, 64, 64, 12);
    fillLit(cr, darker(kSteel, 0.35), 0, 0, 40, kOutline);
  } else if (index == kLockedBolt) {
    bolt(cr, 20);
  } else if (index < kMotorBox) {
    // The motor: a big gear, a small one turning the other way, a bolt on top.
    if (index == 7) {
      bolt(cr, 12);
    } else {
      gear(cr, index == 5 ? 40 : 24);
    }
  } else if (index == kButtonCap) {
    ellipsePath(cr, 0, 6, 30, 22);
    fillLit(cr, hex(0xE0443C), 0, 0, 30, kOutline);
  } else if (index == kButtonBase) {
    roundedRectPath(cr, -44, 8, 88, 24, 8);
    fillLit(cr, kSteel, 0, 20, 44, kOutline);
  } else if (index >= kBellowsOpen && index <= kBellowsPressed) {
    bellows(cr, (index % 4) * 0.1);
  } else {
    puff(cr);  // 22 to 24 are the pump's dust
  }
}

void paintTeleport(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  glow(cr, 0, 0, 50, hex(0xC89BFF, 0.8));
  if (quad.index % 5 >= 3) return;  // the light parts
  // A swirling portal in a ring.
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 2 * M_PI / 5 + quad.index);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 14, -10, 30, -8, 36, 6);
    strokeInk(cr, 4, hex(0xFFFFFF, 0.8));
    cairo_restore(cr);
  }
  circlePath(cr, 0, 0, 38);
  strokeInk(cr, 12);
  circlePath(cr, 0, 0, 38);
  strokeInk(cr, 7, Palette::kPurple);
}

void paintFruit(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  if (quad.image == "obj_clover") {
    for (int i = 0; i < 4; ++i) {
      cairo_save(cr);
      cairo_rotate(cr, i * M_PI / 2 + M_PI / 4);
      cairo_move_to(cr, 0, 0);
      cairo_curve_to(cr, -26, -14, -20, -40, 0, -26);
      cairo_curve_to(cr, 20, -40, 26, -14, 0, 0);
      cairo_restore(cr);
    }
    fillLit(cr, Palette::kLeaf, 0, 0, 36, kOutline);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 6, 20, 14, 30, 24, 44);
    strokeInk(cr, 5, darker(Palette::kLeaf, 0.2));
    return;
  }
  switch (quad.index % 5) {
    case 0:  // apple
      ball(cr, 0, 6, 34, Palette::kCandyRed, kOutline);
      cairo_move_to(cr, 0, -24);
      cairo_line_to(cr, 4, -40);
      strokeInk(cr, 5, Palette::kChocolate);
      ellipsePath(cr, 14, -34, 12, 6);
      fillOutlined(cr, Palette::kLeaf, 2.5);
      gloss(cr, -12, -8, 8);
      break;
    case 1:  // orange
      ball(cr, 0, 4, 36, Palette::kCandyOrange, kOutline);
      ellipsePath(cr, 6, -32, 10, 5);
      fillOutlined(cr, Palette::kLeaf, 2.5);
      gloss(cr, -12, -10, 8);
      break;
    case 2:  // cherries
      for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 16, 14);
        cairo_curve_to(cr, side * 12, -10, 0, -30, 4, -40);
        strokeInk(cr, 4, darker(Palette::kLeaf, 0.3));
        ball(cr, side * 16, 22, 18, hex(0xC2185B), kOutline);
        gloss(cr, side * 16 - 6, 16, 4);
      }
      break;
    case 3:  // pear
      cairo_move_to(cr, 0, -34);
      cairo_curve_to(cr, 16, -34, 12, -6, 30, 16);
      cairo_curve_to(cr, 40, 44, -40, 44, -30, 16);
      cairo_curve_to(cr, -12, -6, -16, -34, 0, -34);
      cairo_close_path(cr);
      fillLit(cr, hex(0xC6D84A), 0, 10, 36, kOutline);
      cairo_move_to(cr, 0, -34);
      cairo_line_to(cr, 2, -44);
      strokeInk(cr, 4, Palette::kChocolate);
      break;
    default:  // strawberry
      cairo_move_to(cr, 0, 42);
      cairo_curve_to(cr, -40, 10, -36, -26, 0, -22);
      cairo_curve_to(cr, 36, -26, 40, 10, 0, 42);
      cairo_close_path(cr);
      fillLit(cr, Palette::kCandyRed, 0, 0, 40, kOutline);
      for (int i = 0; i < 9; ++i) {
        ellipsePath(cr, -16 + (i % 3) * 16, -6 + (i / 3) * 14, 1.8, 2.8);
      }
      setColour(cr, hex(0xFFE08A));
      cairo_fill(cr);
      starPath(cr, 0, -24, 16, 6, 5);
      fillOutlined(cr, Palette::kLeaf, 2.5);
      break;
  }
}

}  // namespace Bundle::Art
