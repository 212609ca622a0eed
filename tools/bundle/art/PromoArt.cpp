// "promo_popup" and "promo_final", the sibling game's announcement: the mystery box and its rays,
// the new game's screen with its big question and sparkles, the date rosette, the contact header
// (a letter and a phone), the frame's top with the party ribbon, and the boxed game on the final
// popup. The other quads are layout markers.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum PromoQuad {
  kContactHeader = 0, kMysteryBox = 6, kQuestion = 7, kTeaser = 8, kBadge = 10, kBannerTop = 12, kSparkle = 13,
};
constexpr int kBoxedGame = 15;  // of promo_final

const Colour kNight = hex(0x2F3C8F);
const Colour kMagenta = hex(0xD9468B);

void raysBehind(cairo_t* c, double r, Colour colour) {
  cairo_pattern_t* light = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
  cairo_pattern_add_color_stop_rgba(light, 0, colour.r, colour.g, colour.b, 0.8);
  cairo_pattern_add_color_stop_rgba(light, 1, colour.r, colour.g, colour.b, 0);
  fillRays(c, 0, 0, r, 12, 0.12, light);
  cairo_pattern_destroy(light);
}

// A round question mark of colour, centred on the origin, about 60 high.
void questionMark(cairo_t* c, Colour colour) {
  cairo_new_path(c);
  cairo_arc(c, 0, -12, 14, M_PI, 2.2 * M_PI);
  cairo_curve_to(c, 12, -2, 0, 2, 0, 12);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(c, 17);
  setColour(c, Palette::kInk);
  cairo_stroke_preserve(c);
  cairo_set_line_width(c, 10);
  setColour(c, colour);
  cairo_stroke(c);
  circlePath(c, 0, 27, 6.5);
  fillOutlined(c, colour, 3);
}

// The box the new game comes in: lit, with a ribbon and a question on its side.
void mysteryBox(cairo_t* c) {
  raysBehind(c, 50, Palette::kGold);
  giftBox(c, kMagenta, Palette::kGold, 0.95, false);
  cairo_save(c);
  cairo_translate(c, 0, 6);
  cairo_scale(c, 0.42, 0.42);
  questionMark(c, Palette::kWhite);
  cairo_restore(c);
}

// A star-shaped sparkle.
void sparkle(cairo_t* c) {
  glow(c, 0, 0, 48, withAlpha(Palette::kWhite, 0.7));
  starPath(c, 0, 0, 42, 12, 4);
  fillOutlined(c, hex(0xFFF6B0), 2.5);
}

// The new game on a tablet's screen: night sky, a moon and hills, in the quad's size.
void teaser(cairo_t* c, const Quad& quad) {
  const double w = quad.width, h = quad.height, pad = 6;
  roundedRectPath(c, pad, pad, w - 2 * pad, h - 2 * pad, 18);
  fillLit(c, hex(0x4A4F5C), w * 0.3, h * 0.2, w * 0.7, kPopupOutline);
  const double inset = pad + 12;
  roundedRectPath(c, inset, inset, w - 2 * inset, h - 2 * inset, 8);
  cairo_save(c);
  cairo_clip_preserve(c);
  setVerticalGradient(c, kNight, hex(0x7C5FC4), inset, h - inset);
  cairo_fill(c);
  ball(c, w * 0.78, h * 0.3, h * 0.1, hex(0xFFF2B3), 0);
  hillsPath(c, w, h, h - inset, h * 0.22, 3, 95);
  setColour(c, darker(Palette::kLeaf, 0.25));
  cairo_fill(c);
  cairo_restore(c);
  gloss(c, w * 0.2, h * 0.22, h * 0.06);
}

// The date's rosette, a red ribbon with notched tails and a golden rim, in the right part of the
// frame-wide quad, tilted like a sticker.
void badge(cairo_t* c, const Quad& quad) {
  cairo_translate(c, quad.width * 0.56, quad.height * 0.1);
  const double w = quad.width * 0.38, h = quad.height * 0.8, notch = h * 0.25;
  cairo_translate(c, w / 2, h / 2);
  cairo_rotate(c, 4.2 * M_PI / 180);
  cairo_translate(c, -w / 2, -h / 2);
  cairo_move_to(c, 3, h * 0.15);
  cairo_line_to(c, w - 3, h * 0.15);
  cairo_line_to(c, w - 3 - notch, h * 0.5);
  cairo_line_to(c, w - 3, h * 0.85);
  cairo_line_to(c, 3, h * 0.85);
  cairo_line_to(c, 3 + notch, h * 0.5);
  cairo_close_path(c);
  fillOutlined(c, darker(Palette::kCandyRed, 0.2), kPopupOutline);
  roundedRectPath(c, w * 0.12, 3, w * 0.76, h - 6, h * 0.2);
  fillLit(c, Palette::kGold, w * 0.3, h * 0.2, w * 0.6, kPopupOutline);
  roundedRectPath(c, w * 0.15, h * 0.12, w * 0.7, h * 0.76, h * 0.15);
  setColour(c, hex(0xFFF8E0));
  cairo_fill(c);
}

// A letter and a phone leaning together, a bell ringing between them.
void contactHeader(cairo_t* c) {
  raysBehind(c, 50, Palette::kSky);
  cairo_save(c);
  cairo_translate(c, -16, 6);
  cairo_rotate(c, -0.15);
  roundedRectPath(c, -26, -17, 52, 34, 4);
  fillLit(c, Palette::kWhite, -10, -10, 40, 2.5);
  cairo_move_to(c, -24, -15);
  cairo_line_to(c, 0, 4);
  cairo_line_to(c, 24, -15);
  strokeInk(c, 2.5);
  cairo_restore(c);
  cairo_save(c);
  cairo_translate(c, 22, 2);
  cairo_rotate(c, 0.15);
  roundedRectPath(c, -13, -24, 26, 48, 5);
  fillLit(c, hex(0x4A4F5C), -4, -14, 30, 2.5);
  roundedRectPath(c, -9, -18, 18, 32, 2);
  setVerticalGradient(c, lighter(Palette::kHeroGreen, 0.3), Palette::kHeroGreen, -18, 14);
  cairo_fill(c);
  eye(c, -4, -6, 3.2, 0.3, 0, 1);
  eye(c, 4, -6, 3.2, 0.3, 0, 1);
  cairo_restore(c);
  cairo_save(c);
  cairo_translate(c, 2, -30);
  cairo_move_to(c, -11, 8);
  cairo_curve_to(c, -11, -12, 11, -12, 11, 8);
  cairo_close_path(c);
  fillLit(c, Palette::kGold, -3, -5, 14, 2.5);
  circlePath(c, 0, 10, 3.5);
  fillOutlined(c, Palette::kGold, 2);
  cairo_restore(c);
}

// The frame's top band of the standard popup at the quad's foot, and above the edge a party
// ribbon with three stars and confetti.
void bannerTop(cairo_t* c, const Quad& quad) {
  const double w = quad.width, h = quad.height, foot = 60;
  cairo_save(c);
  cairo_translate(c, 0, h - foot);
  Quad band = quad;
  band.index = 2;
  band.image = "popup";
  band.height = foot;
  paintPopupArt(c, band);
  cairo_restore(c);
  for (int i = 0; i < 16; ++i) {
    const double x = w * (0.08 + 0.84 * unitNoise(122, static_cast<uint32_t>(i)));
    const double y = (h - foot) * (0.1 + 0.5 * unitNoise(123, static_cast<uint32_t>(i)));
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, 6.28 * unitNoise(124, static_cast<uint32_t>(i)));
    cairo_rectangle(c, -5, -2.5, 10, 5);
    setColour(c, cycleColour(i + 3));
    cairo_fill(c);
    cairo_restore(c);
  }
  // The ribbon: tails folded behind, the band in front, crossing the frame's edge.
  const double top = h - foot - 52, bandH = 56, left = w * 0.2, right = w * 0.8, tail = 46;
  for (int side = -1; side <= 1; side += 2) {
    const double inner = side < 0 ? left + 10 : right - 10, outer = inner + side * tail;
    cairo_move_to(c, inner, top + 16);
    cairo_line_to(c, outer, top + 16);
    cairo_line_to(c, outer + side * -14, top + 16 + bandH / 2);
    cairo_line_to(c, outer, top + 16 + bandH);
    cairo_line_to(c, inner, top + 16 + bandH);
    cairo_close_path(c);
    fillOutlined(c, darker(kMagenta, 0.3), kPopupOutline);
  }
  cairo_move_to(c, left, top);
  cairo_curve_to(c, w * 0.4, top - 14, w * 0.6, top - 14, right, top);
  cairo_line_to(c, right, top + bandH);
  cairo_curve_to(c, w * 0.6, top + bandH - 14, w * 0.4, top + bandH - 14, left, top + bandH);
  cairo_close_path(c);
  fillLit(c, kMagenta, w * 0.4, top, w * 0.4, kPopupOutline);
  for (int i = -1; i <= 1; ++i) {
    const double r = i == 0 ? 26 : 19;
    starPath(c, w / 2 + i * 70, top - 22 + (i == 0 ? -8 : 6), r, r * 0.48, 5);
    fillLit(c, Palette::kGold, w / 2 + i * 70 - 6, top - 30, r * 1.5, kPopupOutline);
  }
}

// The new game's box standing on its corner, the candy and the hero's green on its front, in the
// middle half of the square.
void boxedGame(cairo_t* c) {
  cairo_scale(c, 0.5, 0.5);
  raysBehind(c, 50, Palette::kGold);
  cairo_save(c);
  cairo_rotate(c, -0.1);
  cairo_move_to(c, -30, -30);
  cairo_line_to(c, -20, -40);
  cairo_line_to(c, 40, -40);
  cairo_line_to(c, 30, -30);
  cairo_close_path(c);
  fillOutlined(c, lighter(kNight, 0.3), 2.5);
  cairo_move_to(c, 30, -30);
  cairo_line_to(c, 40, -40);
  cairo_line_to(c, 40, 30);
  cairo_line_to(c, 30, 40);
  cairo_close_path(c);
  fillOutlined(c, darker(kNight, 0.3), 2.5);
  roundedRectPath(c, -30, -30, 60, 70, 3);
  setVerticalGradient(c, hex(0x7C5FC4), kNight, -30, 40);
  cairo_fill_preserve(c);
  strokeInk(c, 2.5);
  ball(c, 0, 18, 15, Palette::kHeroGreen, 2);
  eye(c, -6, 14, 4.5, 0, -0.6, 1.2);
  eye(c, 6, 14, 4.5, 0, -0.6, 1.2);
  cairo_save(c);
  cairo_translate(c, 0, -12);
  cairo_scale(c, 0.22, 0.22);
  paintWholeCandy(c, 0);
  cairo_restore(c);
  cairo_restore(c);
  gloss(c, -18, -22, 5);
}

}  // namespace

void paintPromoArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "promo_final") {
    if (quad.index == kBoxedGame) centred(cr, quad, boxedGame);
    return;
  }
  switch (quad.index) {
    case kContactHeader: return centred(cr, quad, contactHeader);
    case kMysteryBox: return centred(cr, quad, mysteryBox);
    case kQuestion:
      return centred(cr, quad, [](cairo_t* c) {
        glow(c, 0, 0, 50, withAlpha(Palette::kGold, 0.6));
        cairo_scale(c, 1.3, 1.3);
        questionMark(c, Palette::kGold);
      });
    case kTeaser: return teaser(cr, quad);
    case kBadge: return badge(cr, quad);
    case kBannerTop: return bannerTop(cr, quad);
    case kSparkle: return centred(cr, quad, sparkle);
    default: return;  // layout markers: only their places count
  }
}

}  // namespace Bundle::Art
