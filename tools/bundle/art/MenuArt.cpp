// The main menu: the sky, the candy hills the hero stands on and the leafy corners of
// "chompel_bgr"; the clouds, the title, the buttons, the candy skins and the round Facebook
// button of "main_assets"; the cartoons' background "general_bgr". Quads that only mark a place
// on the screen (the hero's zones, the buttons' and the clouds' places) stay empty. The game
// service's sign-in button "button_google": its face up, pressed and signed out, and its pad.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3.5;
const Colour kSkyTop = hex(0x5DB7F0);
const Colour kSkyBottom = hex(0xCFF0FF);
const Colour kFarHill = hex(0x9ED87A);
const Colour kNearHill = hex(0x72C255);
const Colour kGround = hex(0x5AA845);

void verticalGradient(cairo_t* cr, double w, double h, Colour top, Colour bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A rolling hill line across the width at height y, filled down to the bottom.
void hill(cairo_t* cr, double w, double h, double y, double wave, double phase, Colour c) {
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, y);
  const int steps = 32;
  for (int i = 1; i <= steps; ++i) {
    const double x = w * i / steps;
    cairo_line_to(cr, x, y + wave * std::sin(x / w * 2 * M_PI * 1.5 + phase));
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillOutlined(cr, c, kOutline);
}

// A lollipop tree: a striped stick and a swirl disc.
void lollipop(cairo_t* cr, double x, double y, double r, Colour c) {
  roundedRectPath(cr, x - r * 0.12, y, r * 0.24, r * 2.2, r * 0.1);
  fillOutlined(cr, Palette::kWhite, 2.5);
  ball(cr, x, y, r, c, kOutline);
  cairo_new_path(cr);
  for (double a = 0; a < 5 * M_PI; a += 0.2) {
    const double rr = r * 0.85 * a / (5 * M_PI);
    cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
  }
  strokeInk(cr, r * 0.14, withAlpha(Palette::kWhite, 0.8));
  gloss(cr, x - r * 0.35, y - r * 0.4, r * 0.25);
}

void grassTuft(cairo_t* cr, double x, double y, double size) {
  cairo_move_to(cr, x - size, y);
  for (int i = 0; i < 5; ++i) {
    const double tip = x - size + (i + 0.5) * size * 0.4;
    cairo_line_to(cr, tip + (i % 2 ? 4 : -4), y - size * (0.8 + 0.4 * (i % 3 == 1)));
    cairo_line_to(cr, x - size + (i + 1) * size * 0.4, y);
  }
  cairo_close_path(cr);
  fillOutlined(cr, kNearHill, 2.5);
}

void scenery(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, k = h / 1280;
  // Far hills with lollipop trees, the near meadow the hero stands on, the path to the buttons.
  hill(cr, w, h, 690 * k, 22 * k, 0.4, kFarHill);
  lollipop(cr, w * 0.2, 640 * k, 30 * k, Palette::kPink);
  lollipop(cr, w * 0.83, 650 * k, 26 * k, Palette::kCandyOrange);
  lollipop(cr, w * 0.68, 668 * k, 18 * k, Palette::kPurple);
  hill(cr, w, h, 790 * k, 14 * k, 2.2, kNearHill);
  ellipsePath(cr, w * 0.49, 812 * k, 150 * k, 22 * k);  // the hero's shadow
  setColour(cr, withAlpha(darker(kNearHill, 0.4), 0.5));
  cairo_fill(cr);
  hill(cr, w, h, 1000 * k, 10 * k, 4.0, kGround);
  for (int i = 0; i < 9; ++i) {
    const double x = w * (0.12 + 0.1 * i), y = (850 + 40 * std::sin(i * 1.7)) * k;
    if (i % 3 == 1) {
      flower(cr, x, y, 7 * k, cycleColour(i));
    } else if (x < w * 0.3 || x > w * 0.7) {
      grassTuft(cr, x, y, 14 * k);
    }
  }
}

// A leafy vine with a candy growing out of its corner; index 2..5: top-left, top-right,
// bottom-right, bottom-left.
void corner(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_save(cr);
  const int which = quad.index - 2;
  // Draw for the top-left corner, mirrored into the others.
  if (which == 1 || which == 2) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  if (which >= 2) {
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1);
  }
  cairo_move_to(cr, 0, h * 0.75);
  cairo_curve_to(cr, w * 0.2, h * 0.5, w * 0.5, h * 0.25, w * 0.8, 0);
  strokeInk(cr, 12, darker(Palette::kLeaf, 0.2));
  for (int i = 0; i < 4; ++i) {
    const double t = 0.15 + 0.22 * i;
    const double x = w * 0.8 * t + w * 0.05, y = h * 0.75 * (1 - t);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, (i % 2 ? 0.9 : -0.7));
    ellipsePath(cr, 0, 16, 11, 22);
    fillLit(cr, Palette::kLeaf, -4, 8, 20, 2.5);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, w * 0.22, h * 0.22);
  cairo_scale(cr, 0.55, 0.55);
  paintWholeCandy(cr, which + 1);
  cairo_restore(cr);
  cairo_restore(cr);
}

void cloud(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_new_path(cr);
  const double puffs[][3] = {{0.25, 0.62, 0.22}, {0.45, 0.42, 0.3}, {0.68, 0.5, 0.24}, {0.82, 0.66, 0.16},
                             {0.5, 0.68, 0.22}};
  for (const auto& p : puffs) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, w * p[0], h * p[1], std::min(w, h * 2) * p[2] * 0.9, 0, 2 * M_PI);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  fillLitUnion(cr, hex(0xFFFFFF, 0.95), w * 0.4, h * 0.3, w * 0.6, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A round button plate in a colour, with a drawing on it.
template <typename Icon>
void roundButton(cairo_t* cr, const Quad& quad, Colour c, Icon icon) {
  centred(cr, quad, [&](cairo_t* s) {
    ball(s, 0, 3, 46, darker(c, 0.45), 0);
    ball(s, 0, 0, 45, c, kOutline);
    circlePath(s, 0, 0, 37);
    strokeInk(s, 3, withAlpha(Palette::kWhite, 0.45));
    icon(s);
    gloss(s, -20, -24, 9);
  });
}

void television(cairo_t* c) {
  cairo_move_to(c, -10, -22);
  cairo_line_to(c, 0, -12);
  cairo_line_to(c, 10, -24);
  strokeInk(c, 3.5);
  roundedRectPath(c, -26, -12, 52, 36, 7);
  fillOutlined(c, hex(0xFFF1D0), 3);
  cairo_move_to(c, -5, -2);
  cairo_line_to(c, 9, 6);
  cairo_line_to(c, -5, 14);
  cairo_close_path(c);
  fillOutlined(c, Palette::kCandyRed, 2);
}

void shoppingBag(cairo_t* c) {
  cairo_arc(c, 0, -10, 11, M_PI, 2 * M_PI);
  strokeInk(c, 4);
  roundedRectPath(c, -22, -12, 44, 38, 6);
  fillOutlined(c, Palette::kGold, 3);
  starPath(c, 0, 7, 10, 4.5, 5);
  fillOutlined(c, Palette::kWhite, 1.5);
}

void gear(cairo_t* c) {
  starPath(c, 0, 0, 30, 22, 8);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  fillOutlined(c, hex(0xEDEDF5), 3);
  circlePath(c, 0, 0, 9);
  fillOutlined(c, hex(0x7D6BC4), 3);
}

void facebookMark(cairo_t* c) {
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(c, 70);
  cairo_text_extents_t e;
  cairo_text_extents(c, "f", &e);
  cairo_move_to(c, -e.width / 2 - e.x_bearing, -e.height / 2 - e.y_bearing);
  cairo_text_path(c, "f");
  setColour(c, Palette::kWhite);
  cairo_fill(c);
}

// A game pad: a rounded body with a cross of arrows on the left and two buttons on the right.
void gamePad(cairo_t* c) {
  cairo_new_path(c);
  cairo_arc(c, -18, 4, 16, M_PI * 0.5, M_PI * 1.5);
  cairo_arc(c, 18, 4, 16, M_PI * 1.5, M_PI * 0.5);
  cairo_close_path(c);
  fillOutlined(c, hex(0xEDEDF5), 3);
  cairo_rectangle(c, -25, 1, 14, 6);
  cairo_rectangle(c, -21, -3, 6, 14);
  setColour(c, Palette::kInk);
  cairo_fill(c);
  ball(c, 15, 0, 4.5, Palette::kCandyRed, 2);
  ball(c, 24, 8, 4.5, Palette::kGold, 2);
}

// The pad on its own, filling most of the 100-unit square.
void largeGamePad(cairo_t* c) {
  cairo_scale(c, 1.45, 1.45);
  gamePad(c);
}

enum GameServiceQuad { kServiceUp = 0, kServicePressed = 1, kServicePad = 2, kServiceSignedOut = 3 };

void gameServiceButton(cairo_t* cr, const Quad& quad) {
  const Colour green = hex(0x45B36B);
  switch (quad.index) {
    case kServiceUp: return roundButton(cr, quad, green, gamePad);
    case kServicePressed:
      return roundButton(cr, quad, darker(green, 0.2), [](cairo_t* c) {
        cairo_scale(c, 0.92, 0.92);
        gamePad(c);
      });
    case kServicePad: return centred(cr, quad, largeGamePad);
    default: return roundButton(cr, quad, hex(0x9AA3AD), gamePad);
  }
}

// The Play button: a wide candy-green plate; the caption is the game's text on top of it.
void playPlate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, r = h * 0.42;
  roundedRectPath(cr, 6, 12, w - 12, h - 16, r);
  setColour(cr, darker(hex(0x4DB83A), 0.45));
  cairo_fill(cr);
  roundedRectPath(cr, 6, 6, w - 12, h - 18, r);
  fillLit(cr, hex(0x5FCF45), w * 0.35, h * 0.2, w * 0.7, kOutline);
  roundedRectPath(cr, 6 + r * 0.6, 14, w - 12 - r * 1.2, (h - 18) * 0.3, r * 0.5);
  setColour(cr, withAlpha(Palette::kWhite, 0.35));
  cairo_fill(cr);
}

void candySkin(cairo_t* cr, const Quad& quad) {
  // Quads 31, 27, 29, 30, 28 are skins 1 to 5; 26 the red one.
  int skin = 5;
  switch (quad.index) {
    case 31: skin = 0; break;
    case 27: skin = 1; break;
    case 29: skin = 2; break;
    case 30: skin = 3; break;
    case 28: skin = 4; break;
    default: break;
  }
  centred(cr, quad, [&](cairo_t* c) {
    glow(c, 0, 0, 48, hex(0xFFF6B0, 0.7));
    cairo_scale(c, 1.25, 1.25);
    paintWholeCandy(c, skin);
  });
}

void mainAssets(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 18: case 51: case 52: return cloud(cr, quad);
    case 19: return roundButton(cr, quad, Palette::kPink, shoppingBag);
    case 20: return playPlate(cr, quad);
    case 21: return roundButton(cr, quad, hex(0x4FA3E0), television);
    case 22: return roundButton(cr, quad, hex(0x8E7CD6), gear);
    case 25: return paintGameName(cr, quad);
    case 26: case 27: case 28: case 29: case 30: case 31: return candySkin(cr, quad);
    case 40: return centred(cr, quad, largeGamePad);  // the game service's round button's icon
    case 41: return centred(cr, quad, facebookMark);
    case 46: return roundButton(cr, quad, hex(0x3B5FA8), [](cairo_t*) {});
    case 32: case 33: case 34: case 35: case 36: case 37: case 44: case 45: case 47: case 48: case 49: case 50:
      return;  // places only
    default: return plainIcon(cr, quad);
  }
}

void sky(cairo_t* cr, const Quad& quad) { verticalGradient(cr, quad.width, quad.height, kSkyTop, kSkyBottom); }

}  // namespace

void paintCloud(cairo_t* cr, const Quad& quad) { cloud(cr, quad); }

void paintMenuArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "main_assets") return mainAssets(cr, quad);
  if (quad.image == "button_google") return gameServiceButton(cr, quad);
  if (quad.image == "general_bgr") {
    sky(cr, quad);
    return scenery(cr, quad);
  }
  // chompel_bgr
  if (quad.index == 0) return sky(cr, quad);
  if (quad.index == 1) return scenery(cr, quad);
  corner(cr, quad);
}

}  // namespace Bundle::Art
