// The daily gift calendar ("daily_spin_f2p" and its backdrop "daily_spin_f2p_bgr"): a sunny sky
// with rays, a wooden board, one card per day (a wrapped present, the fifth a big chest-like
// present), the glow behind today's card, the bonus notice's panel, the collected check and the
// coin of the counter. The calendar's gift pieces ("candy_gift_f2p": the big gift, the sweets,
// the coins, the collected stamp, the title ribbon and the light behind the gift) and the
// customizable calendar's markers ("customize_markers": places only, but for the button face).
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3;
constexpr double kPi = 3.14159265358979;

enum DailyQuad {
  kBoard = 1,
  kNotice = 2,
  kGlow = 3,
  kBigGlow = 4,
  kCheck = 5,
  kCoin = 53,
};

void sky(cairo_t* cr, double w, double h) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
  const Colour top = hex(0x5EC4F0), bottom = hex(0xC9F0FF);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  // Soft rays from above the board's centre.
  const double cx = w / 2, cy = h * 0.42, reach = std::hypot(w, h);
  for (int i = 0; i < 16; ++i) {
    const double a0 = i * 2 * kPi / 16, a1 = a0 + kPi / 22;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + reach * std::cos(a0), cy + reach * std::sin(a0));
    cairo_line_to(cr, cx + reach * std::cos(a1), cy + reach * std::sin(a1));
    cairo_close_path(cr);
    setColour(cr, withAlpha(Palette::kWhite, 0.18));
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 0, h * 0.86);
  hillsPath(cr, w, h * 0.14, h * 0.05, h * 0.06, 4, 17);
  setColour(cr, hex(0x7CC443));
  cairo_fill(cr);
  cairo_restore(cr);
}

void board(cairo_t* cr, double w, double h) {
  roundedRectPath(cr, 4, 4, w - 8, h - 8, 40);
  fillLit(cr, Palette::kWood, w * 0.3, h * 0.2, w * 0.8, kOutline + 1);
  roundedRectPath(cr, 24, 84, w - 48, h - 200, 28);
  fillOutlined(cr, hex(0xF6E3B8), 2);
  // The title's ribbon across the top.
  roundedRectPath(cr, w * 0.12, 22, w * 0.76, 56, 24);
  fillLit(cr, Palette::kCandyRed, w * 0.4, 30, w * 0.4, kOutline);
}

// A card with a present: a box with a lid and a ribbon cross.
void present(cairo_t* cr, double w, double h, Colour paper, bool big) {
  roundedRectPath(cr, 3, 3, w - 6, h - 6, 20);
  fillOutlined(cr, hex(0xFFF7E4), kOutline);
  // The small cards keep their middle for the reward: their present sits in a corner.
  const double bw = big ? w * 0.34 : w * 0.16, bh = big ? h * 0.5 : h * 0.13;
  const double bx = big ? w * 0.08 : w * 0.06, by = big ? h * 0.3 : h * 0.8;
  roundedRectPath(cr, bx, by, bw, bh, 8);
  fillLit(cr, paper, bx + bw * 0.3, by + bh * 0.3, bw, kOutline);
  roundedRectPath(cr, bx - bw * 0.06, by - bh * 0.18, bw * 1.12, bh * 0.26, 6);
  fillLit(cr, lighter(paper, 0.15), bx + bw * 0.3, by, bw, kOutline);
  cairo_rectangle(cr, bx + bw * 0.43, by - bh * 0.18, bw * 0.14, bh * 1.18);
  fillOutlined(cr, Palette::kGold, 2);
  ellipsePath(cr, bx + bw * 0.36, by - bh * 0.28, bw * 0.14, bh * 0.12);
  fillOutlined(cr, Palette::kGold, 2);
  ellipsePath(cr, bx + bw * 0.64, by - bh * 0.28, bw * 0.14, bh * 0.12);
  fillOutlined(cr, Palette::kGold, 2);
}

void check(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [](cairo_t* c) {
    ball(c, 0, 0, 44, Palette::kHeroGreen, kOutline);
    cairo_move_to(c, -22, 2);
    cairo_line_to(c, -6, 18);
    cairo_line_to(c, 24, -16);
    strokeInk(c, 12, Palette::kWhite);
  });
}

void coin(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [](cairo_t* c) {
    ball(c, 0, 0, 46, Palette::kGold, kOutline);
    circlePath(c, 0, 0, 30);
    strokeInk(c, 4, darker(Palette::kGold, 0.2));
    starPath(c, 0, 0, 20, 9, 5);
    fillOutlined(c, lighter(Palette::kGold, 0.3), 2);
  });
}

void glowHalo(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, w / 2, h / 2);
  // Strong up to where today's card ends, so that the band around the card shines.
  cairo_pattern_t* light = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(light, 0, 1, 0.95, 0.6, 1);
  cairo_pattern_add_color_stop_rgba(light, 0.7, 1, 0.9, 0.4, 0.9);
  cairo_pattern_add_color_stop_rgba(light, 1, 1, 0.9, 0.4, 0);
  circlePath(cr, 0, 0, 1);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  cairo_restore(cr);
}

// ---- 151 "candy_gift_f2p" ---------------------------------------------------------------------

enum GiftQuad { kBigGift = 0, kSweets = 1, kCoins = 2, kCollected = 3, kTitleRibbon = 4, kGiftLight = 5 };

void sweets(cairo_t* c) {
  const struct { double x, y, size; int skin; } kPile[] = {{-22, 14, 0.5, 1}, {22, 14, 0.5, 3}, {0, -8, 0.6, 0}};
  for (const auto& candy : kPile) {
    cairo_save(c);
    cairo_translate(c, candy.x, candy.y);
    cairo_scale(c, candy.size, candy.size);
    paintWholeCandy(c, candy.skin);
    cairo_restore(c);
  }
}

void coinStack(cairo_t* c) {
  const double kCoinsAt[][2] = {{-16, 16}, {16, 16}, {0, -10}};
  for (const auto& at : kCoinsAt) {
    cairo_save(c);
    cairo_translate(c, at[0], at[1]);
    cairo_scale(c, 0.6, 0.6);
    Art::coin(c);  // the popups' coin, not the counter's
    cairo_restore(c);
  }
}

// A red band across the quad with its ends folded back behind it.
void titleRibbon(cairo_t* cr, double w, double h) {
  const double fold = std::min(w * 0.12, h * 0.6), band = h * 0.62, top = (h - band) / 2;
  for (const double side : {0.0, 1.0}) {
    const double x = side == 0 ? 3 : w - 3, in = side == 0 ? fold : -fold;
    cairo_move_to(cr, x, top + h * 0.18);
    cairo_line_to(cr, x + in, top + h * 0.18);
    cairo_line_to(cr, x + in, h - 3);
    cairo_line_to(cr, x, h - 3);
    cairo_line_to(cr, x + in * 0.45, (top + h * 0.18 + h - 3) / 2);
    cairo_close_path(cr);
    fillOutlined(cr, darker(Palette::kCandyRed, 0.3), kOutline);
  }
  roundedRectPath(cr, fold * 0.7, top, w - fold * 1.4, band, band * 0.2);
  fillLit(cr, Palette::kCandyRed, w * 0.4, top, w * 0.5, kOutline);
}

void paintGiftPieces(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kBigGift:
      return centred(cr, quad, [](cairo_t* c) { giftBox(c, Palette::kCandyRed, Palette::kGold, 1.2, true); });
    case kSweets: return centred(cr, quad, sweets);
    case kCoins: return centred(cr, quad, coinStack);
    case kCollected: return centred(cr, quad, checkMark);
    case kTitleRibbon: return titleRibbon(cr, quad.width, quad.height);
    default: return quadRays(cr, quad, 12, hex(0xFFE27A));
  }
}

// ---- 152 "customize_markers" ------------------------------------------------------------------

// Quad 1 is the face of the customizable calendar's button; the others only place its cells.
void paintCustomizeMarker(cairo_t* cr, const Quad& quad) {
  if (quad.index == 1) return buttonFace(cr, quad, Palette::kHeroGreen, std::min(quad.width, quad.height) * 0.4);
  layoutMark(cr, quad);
}

}  // namespace

void paintDailyGift(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  if (quad.image == "candy_gift_f2p") return paintGiftPieces(cr, quad);
  if (quad.image == "customize_markers") return paintCustomizeMarker(cr, quad);
  if (quad.image == "daily_spin_f2p_bgr") {
    sky(cr, w, h);
    return;
  }
  switch (quad.index) {
    case kBoard: board(cr, w, h); break;
    case kNotice:
      roundedRectPath(cr, 4, 4, w - 8, h - 8, 30);
      fillLit(cr, hex(0xFFF3D6), w * 0.3, h * 0.2, w * 0.8, kOutline);
      break;
    case kGlow:
    case kBigGlow: glowHalo(cr, w, h); break;
    case kCheck: check(cr, quad); break;
    case kCoin: coin(cr, quad); break;
    case 7: present(cr, w, h, Palette::kCandyRed, false); break;
    case 8: present(cr, w, h, Palette::kSky, false); break;
    case 10: present(cr, w, h, Palette::kPurple, false); break;
    case 11: present(cr, w, h, Palette::kHeroGreen, false); break;
    case 14: present(cr, w, h, Palette::kCandyOrange, true); break;
    default: break;  // the parts of the calendar this edition does not show
  }
}

}  // namespace Bundle::Art
