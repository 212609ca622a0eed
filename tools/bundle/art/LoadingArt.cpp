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

template <typename Draw>
void centred(cairo_t* cr, const Quad& quad, Draw draw) {
  cairo_save(cr);
  fitSquare(cr, quad);
  draw(cr);
  cairo_restore(cr);
}

// The bar's track inside a quad: a pill across the quad's middle.
void barPath(cairo_t* cr, const Quad& quad, double inset) {
  const double h = std::min(quad.height * 0.3, quad.width * 0.25);
  roundedRectPath(cr, inset, (quad.height - h) / 2 + inset, quad.width - 2 * inset, h - 2 * inset, h / 2 - inset);
}

void candyStripes(cairo_t* cr, const Quad& quad, Colour base) {
  cairo_save(cr);
  barPath(cr, quad, 6);
  cairo_clip_preserve(cr);
  setColour(cr, base);
  cairo_fill(cr);
  for (double x = -quad.height; x < quad.width + quad.height; x += 22) {
    cairo_move_to(cr, x, quad.height);
    cairo_line_to(cr, x + quad.height, 0);
    strokeInk(cr, 8, withAlpha(Palette::kWhite, 0.35));
  }
  cairo_restore(cr);
}

// ---- 230 / 232: the start-up bar --------------------------------------------------------------

void paintBarEmpty(cairo_t* cr, const Quad& quad) {
  barPath(cr, quad, 2);
  fillOutlined(cr, hex(0xDCE3EA), kOutline);
  barPath(cr, quad, 6);
  setColour(cr, hex(0xB8C2CC));
  cairo_fill(cr);
}

void paintBarFull(cairo_t* cr, const Quad& quad) { candyStripes(cr, quad, Palette::kHeroGreen); }

// ---- 176 "loading": cards, their fills, sparkles ----------------------------------------------

// One tint per card: the hero's own, then the characters'.
const Colour kCardTints[] = {hex(0x7CC85A), hex(0xF2A65A), hex(0xE86A92), hex(0x6AB8F2),
                             hex(0xB07CE8), hex(0xF2D25A), hex(0x5EC8B0), hex(0xE87C5A)};

Colour cardTint(int quadIndex) { return kCardTints[((quadIndex - kFirstCardQuad) / 3) % 8]; }

void cardBackground(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, corner = std::min(w, h) * 0.16;
  roundedRectPath(cr, 3, 5, w - 6, h - 8, corner);
  setColour(cr, darker(cardTint(quad.index), 0.45));
  cairo_fill(cr);
  roundedRectPath(cr, 3, 2, w - 6, h - 8, corner);
  fillLit(cr, cardTint(quad.index), w * 0.3, h * 0.2, std::max(w, h) * 0.8, kOutline);
  // The window the character looks out of, and the empty track of the fill under it.
  roundedRectPath(cr, w * 0.14, h * 0.1, w * 0.72, h * 0.55, corner * 0.7);
  setColour(cr, withAlpha(Palette::kWhite, 0.45));
  cairo_fill(cr);
  roundedRectPath(cr, w * 0.12, h * 0.72, w * 0.76, h * 0.14, h * 0.07);
  fillOutlined(cr, darker(cardTint(quad.index), 0.55), 2);
}

void cardFill(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_save(cr);
  roundedRectPath(cr, w * 0.12 + 2, h * 0.72 + 2, w * 0.76 - 4, h * 0.14 - 4, h * 0.07 - 2);
  cairo_clip_preserve(cr);
  setColour(cr, Palette::kGold);
  cairo_fill(cr);
  for (double x = -h; x < w + h; x += 10) {
    cairo_move_to(cr, x, h);
    cairo_line_to(cr, x + h * 0.3, h * 0.7);
    strokeInk(cr, 3, withAlpha(Palette::kWhite, 0.4));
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

// The game's name in round, outlined letters.
void gameName(cairo_t* cr, const Quad& quad) {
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

void paintLogo(cairo_t* cr, const Quad& quad) {
  if (quad.index == 0) return gameName(cr, quad);
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index == 1) return chompel(c);
    sparkle(c, cycleColour(quad.index));
  });
}

}  // namespace

void paintLoadingArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "loading") return paintLoading(cr, quad);
  if (quad.image == "map_transition") return paintMapTransition(cr, quad);
  if (quad.image == "loaderbar_full") return paintBarFull(cr, quad);
  if (quad.image == "loaderbar_empty") return paintBarEmpty(cr, quad);
  paintLogo(cr, quad);
}

}  // namespace Bundle::Art
