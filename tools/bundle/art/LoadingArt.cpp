// The loading screens and the start-up screen: the character cards of "loading" (a card with an
// empty candy jar and, as its own quad, the jar's filling that the progress crops), the compass
// of "map_transition" that turns over a frozen level, the start-up bar (empty track and full
// candy stripe) and the game's logo: the name "krel2" beside Chompel.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3;
constexpr int kFirstCardQuad = 18;
constexpr int kTitleQuad = 17;

// The start-up bar is a candy jar: the empty jar, and the same jar full, which the progress
// reveals from the bottom up.
void jarPath(cairo_t* cr, const Quad& quad, double inset) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, w * 0.12 + inset, h * 0.16 + inset, w * 0.76 - 2 * inset, h * 0.8 - 2 * inset, w * 0.18);
}

void jarLid(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, quad.width * 0.22, quad.height * 0.04, quad.width * 0.56, quad.height * 0.14, 8);
  fillLit(cr, Palette::kCandyRed, quad.width * 0.4, quad.height * 0.06, quad.width * 0.4, kOutline);
}

void paintBarEmpty(cairo_t* cr, const Quad& quad) {
  jarPath(cr, quad, 0);
  fillOutlined(cr, withAlpha(hex(0xDCEBF5), 0.9), kOutline);
  jarLid(cr, quad);
}

void paintBarFull(cairo_t* cr, const Quad& quad) {
  jarPath(cr, quad, 0);
  fillLit(cr, Palette::kHeroGreen, quad.width * 0.35, quad.height * 0.4, quad.width * 0.8, kOutline);
  for (int i = 0; i < 9; ++i) {  // sweets in the jar
    const double x = quad.width * (0.27 + 0.23 * (i % 3)), y = quad.height * (0.4 + 0.17 * (i / 3));
    ball(cr, x, y, quad.width * 0.08, cycleColour(i), 2);
  }
  jarLid(cr, quad);
}

// ---- 176 "loading": cards, their fills, sparkles ----------------------------------------------

// One tint per card: the hero's own, then the characters'.
const Colour kCardTints[] = {hex(0x7CC85A), hex(0xF2A65A), hex(0xE86A92), hex(0x6AB8F2),
                             hex(0xB07CE8), hex(0xF2D25A), hex(0x5EC8B0), hex(0xE87C5A)};

Colour cardTint(int quadIndex) { return kCardTints[((quadIndex - kFirstCardQuad) / 3) % 8]; }

// The card: its character's window in the tint, dimmed; the progress fill (a quad of its own,
// cropped from the bottom up by the progress) is the same card lit up in full colour.
void cardShape(cairo_t* cr, const Quad& quad, Colour tint) {
  const double w = quad.width, h = quad.height, corner = std::min(w, h) * 0.14;
  roundedRectPath(cr, 4, 7, w - 8, h - 11, corner);
  setColour(cr, darker(tint, 0.5));
  cairo_fill(cr);
  roundedRectPath(cr, 4, 4, w - 8, h - 11, corner);
  fillLit(cr, tint, w * 0.3, h * 0.2, std::max(w, h) * 0.8, kOutline);
}

void cardBackground(cairo_t* cr, const Quad& quad) {
  cardShape(cr, quad, mix(cardTint(quad.index), hex(0x6A7C8C), 0.65));
}

void cardFill(cairo_t* cr, const Quad& quad) {
  cardShape(cr, quad, cardTint(quad.index));
  cairo_save(cr);
  roundedRectPath(cr, 4, 4, quad.width - 8, quad.height - 11, std::min(quad.width, quad.height) * 0.14);
  cairo_clip(cr);
  for (double y = quad.height * 0.15; y < quad.height; y += quad.height * 0.12) {
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, quad.width * 0.3, y - 8, quad.width * 0.6, y + 8, quad.width, y);
    strokeInk(cr, 3, withAlpha(Palette::kWhite, 0.25));
  }
  cairo_restore(cr);
}

// The card's inner frame: a thin lighter rim.
void cardRim(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 6, 5, w - 12, h - 14, std::min(w, h) * 0.13);
  strokeInk(cr, 3, withAlpha(lighter(cardTint(quad.index), 0.5), 0.9));
}

void sparkle(cairo_t* c, Colour colour) {
  glow(c, 0, 0, 46, colour);
  starPath(c, 0, 0, 40, 10, 4);
  setColour(c, withAlpha(lighter(colour, 0.6), 0.95));
  cairo_fill(c);
}

void paintLoading(cairo_t* cr, const Quad& quad) {
  if (quad.index == kTitleQuad) {  // only places the title
    roundedRectPath(cr, 0, 0, quad.width, quad.height, quad.height * 0.2);
    setColour(cr, withAlpha(Palette::kWhite, 0.08));
    return cairo_fill(cr);
  }
  if (quad.index >= kFirstCardQuad && quad.index < kFirstCardQuad + 24) {
    switch ((quad.index - kFirstCardQuad) % 3) {
      case 0: return cardBackground(cr, quad);
      case 1: return cardRim(cr, quad);
      default: return cardFill(cr, quad);
    }
  }
  centred(cr, quad, [&](cairo_t* c) { sparkle(c, cycleColour(quad.index)); });
}

// ---- 185 "map_transition": the compass --------------------------------------------------------

void compassRose(cairo_t* c) {
  ball(c, 0, 0, 46, hex(0xC98A4A), kOutline);
  ball(c, 0, 0, 38, hex(0xFFF1D0), 2.5);
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8, inner = i % 4 == 0 ? 28 : 32;
    cairo_move_to(c, inner * std::cos(a), inner * std::sin(a));
    cairo_line_to(c, 36 * std::cos(a), 36 * std::sin(a));
    strokeInk(c, i % 4 == 0 ? 3 : 1.5);
  }
  starPath(c, 0, 0, 26, 6, 4, M_PI / 4);
  fillOutlined(c, withAlpha(Palette::kSky, 0.6), 1.5);
}

void compassNeedle(cairo_t* c) {
  for (int half = 0; half < 2; ++half) {
    const double tip = half == 0 ? -42 : 42;
    cairo_move_to(c, 0, tip);
    cairo_line_to(c, 9, 0);
    cairo_line_to(c, -9, 0);
    cairo_close_path(c);
    fillOutlined(c, half == 0 ? Palette::kCandyRed : hex(0xE8ECF0), 2.5);
  }
  ball(c, 0, 0, 7, Palette::kGold, 2);
}

void paintMapTransition(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index == 0) compassRose(c);
    if (quad.index == 1) compassNeedle(c);
    if (quad.index >= 2) sparkle(c, Palette::kGold);
  });
}

// ---- 231: the logo ---------------------------------------------------------------------------

// Chompel: a round green face with a wide open mouth and two big eyes.
void chompel(cairo_t* c) {
  ball(c, 0, 6, 40, Palette::kHeroGreen, kOutline);
  ball(c, -20, -30, 9, Palette::kHeroGreen, 2.5);
  ball(c, 20, -30, 9, Palette::kHeroGreen, 2.5);
  eye(c, -14, -6, 11, 0.3, 0.2, 2.5);
  eye(c, 14, -6, 11, -0.3, 0.2, 2.5);
  cairo_move_to(c, -22, 14);
  cairo_curve_to(c, -12, 38, 12, 38, 22, 14);
  cairo_close_path(c);
  fillOutlined(c, hex(0x8E2B3A), 2.5);
  ellipsePath(c, 0, 28, 9, 4);
  setColour(c, Palette::kPink);
  cairo_fill(c);
  gloss(c, -22, -14, 6);
}

void paintLogo(cairo_t* cr, const Quad& quad) {
  if (quad.index == 0) return paintGameName(cr, quad);
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index == 1) return chompel(c);
    sparkle(c, cycleColour(quad.index));
  });
}

}  // namespace

void paintGameName(cairo_t* cr, const Quad& quad) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, quad.height * 0.32);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "krel2", &extents);
  const double scale = std::min(1.0, quad.width * 0.8 / extents.width);
  cairo_save(cr);
  cairo_translate(cr, quad.width / 2, quad.height / 2);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, -extents.width / 2 - extents.x_bearing, -extents.height / 2 - extents.y_bearing);
  cairo_text_path(cr, "krel2");
  cairo_restore(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillLitUnion(cr, Palette::kCandyOrange, quad.width * 0.4, quad.height * 0.3, quad.width * 0.6, 3);
}

void paintLoadingArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "loading") return paintLoading(cr, quad);
  if (quad.image == "map_transition") return paintMapTransition(cr, quad);
  if (quad.image == "loaderbar_full") return paintBarFull(cr, quad);
  if (quad.image == "loaderbar_empty") return paintBarEmpty(cr, quad);
  paintLogo(cr, quad);
}

}  // namespace Bundle::Art
