// Promotion and ads: the more-games popup ("popup_more_apps"), the native ad's banner
// ("menu_native_ad") and the promotion banner's picture ("promobanner"). Every text on them
// (titles, the ad label, button captions) is the game's own text drawn over these pieces.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = kPopupOutline;
const Colour kWoodRim = hex(0x9A6236);

// ---- 186 "popup_more_apps" ------------------------------------------------------------------

enum MoreAppsQuad { kPanel = 0, kBannerFrame = 1, kGoPlate = 2, kPageDot = 3, kCurrentPageDot = 4, kArrow = 5,
                    kClose = 6, kSparkle = 7 };

// The picker's arrow: an orange ball with a white arrow pointing right (the left one is mirrored).
void arrowButton(cairo_t* c) {
  ball(c, 0, 0, 42, Palette::kCandyOrange, kOutline);
  cairo_move_to(c, 22, 0);
  cairo_line_to(c, -6, -24);
  cairo_line_to(c, -6, -10);
  cairo_line_to(c, -20, -10);
  cairo_line_to(c, -20, 10);
  cairo_line_to(c, -6, 10);
  cairo_line_to(c, -6, 24);
  cairo_close_path(c);
  fillOutlined(c, Palette::kWhite, 3);
  gloss(c, -16, -20, 7);
}

void paintMoreApps(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kPanel: return offerTile(cr, quad);
    case kBannerFrame: return hollowFrame(cr, quad, kWoodRim, std::min(quad.width, quad.height) * 0.08);
    case kGoPlate: return buttonFace(cr, quad, Palette::kHeroGreen, quad.height * 0.4);
    case kPageDot: return centred(cr, quad, [](cairo_t* c) { ball(c, 0, 0, 30, hex(0xE8DCC4), kOutline); });
    case kCurrentPageDot: return centred(cr, quad, [](cairo_t* c) { ball(c, 0, 0, 34, Palette::kGold, kOutline); });
    case kArrow: return centred(cr, quad, arrowButton);
    case kClose: return centred(cr, quad, closeButton);
    default:
      return centred(cr, quad, [](cairo_t* c) {
        glow(c, 0, 0, 48, hex(0xFFF2B0, 0.8));
        starPath(c, 0, 0, 36, 12, 4);
        fillOutlined(c, lighter(Palette::kGold, 0.4), 2);
      });
  }
}

// ---- 200 "menu_native_ad" -------------------------------------------------------------------

// 0 the plate, 4 the ad label's plate, 7 the close button, 8 the icon's backing, 9 to 11 the
// frames the banners take in turn; 1, 3 and 5 place the title, the icon and the label's text.
enum NativeAdQuad { kPlate = 0, kLabelPlate = 4, kAdClose = 7, kIconBacking = 8, kFirstFrame = 9 };

void paintNativeAd(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  switch (quad.index) {
    case kPlate:
      roundedRectPath(cr, 3, 3, w - 6, h - 6, std::min(w, h) * 0.15);
      return fillLit(cr, hex(0xFFF6DC), w * 0.35, h * 0.3, std::max(w, h) * 0.8, kOutline);
    case kLabelPlate:
      roundedRectPath(cr, 3, 3, w - 6, h - 6, std::min(w, h - 6) / 2);
      return fillLit(cr, Palette::kGold, w * 0.4, h * 0.3, std::max(w, h) * 0.6, 2);
    case kAdClose:
      return centred(cr, quad, [](cairo_t* c) {
        ball(c, 0, 0, 40, hex(0x8A919B), kOutline);
        closeCross(c, 14, Palette::kWhite);
      });
    case kIconBacking:
      roundedRectPath(cr, 3, 3, w - 6, h - 6, std::min(w, h) * 0.2);
      fillOutlined(cr, Palette::kWhite, kOutline);
      roundedRectPath(cr, 8, 8, w - 16, h - 16, std::min(w, h) * 0.16);
      setColour(cr, hex(0xE9EEF3));
      return cairo_fill(cr);
    default:
      if (quad.index >= kFirstFrame) {
        const Colour frames[] = {Palette::kHeroGreen, Palette::kCandyOrange, Palette::kSky};
        return hollowFrame(cr, quad, frames[(quad.index - kFirstFrame) % 3], std::min(w, h) * 0.07);
      }
      return layoutMark(cr, quad);
  }
}

// ---- 220 "promobanner" ----------------------------------------------------------------------

// The hero, happy, under a big glowing candy, on the menu's hills under a bright sky.
void promoPicture(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, side = std::min(w, h);
  setVerticalGradient(cr, hex(0x4FB2EE), hex(0xD9F3FF), 0, h);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_t* light = cairo_pattern_create_rgba(1, 1, 1, 0.18);
  fillRays(cr, w / 2, h * 0.4, std::hypot(w, h), 18, 0.08, light);
  cairo_pattern_destroy(light);
  hillsPath(cr, w, h, h * 0.8, h * 0.07, 3, 5);
  fillOutlined(cr, hex(0x9ED87A), kOutline);
  hillsPath(cr, w, h, h * 0.88, h * 0.05, 4, 9);
  fillOutlined(cr, hex(0x72C255), kOutline);
  glow(cr, w / 2, h * 0.4, side * 0.3, hex(0xFFF2B0, 0.9));
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.4);
  cairo_scale(cr, side * 0.004, side * 0.004);
  paintWholeCandy(cr, 0);
  cairo_restore(cr);
  for (int i = 0; i < 6; ++i) {
    const double a = i * M_PI / 3 + 0.3, r = side * 0.3;
    starPath(cr, w / 2 + r * std::cos(a), h * 0.4 + r * std::sin(a) * 0.8, side * 0.035, side * 0.014, 5, a);
    fillOutlined(cr, lighter(Palette::kGold, 0.3), 2);
  }
  Quad hero;
  hero.width = hero.height = side * 0.55;
  hero.image = "chompel_menu";
  hero.index = 14;  // happy
  cairo_save(cr);
  cairo_translate(cr, (w - hero.width) / 2, h * 0.9 - hero.height);
  paintHero(cr, hero);
  cairo_restore(cr);
}

}  // namespace

// A hollow rounded frame filling the quad: a rim `rim` wide, lit, with the inside left clear.
void hollowFrame(cairo_t* cr, const Quad& quad, Colour c, double rim) {
  const double w = quad.width, h = quad.height, corner = std::min(w, h) * 0.18;
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  roundedRectPath(cr, 3, 3, w - 6, h - 6, corner);
  roundedRectPath(cr, 3 + rim, 3 + rim, w - 6 - 2 * rim, h - 6 - 2 * rim, std::max(2.0, corner - rim));
  fillLit(cr, c, w * 0.3, h * 0.2, std::max(w, h) * 0.8, kOutline);
  cairo_restore(cr);
}

void paintAdArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "popup_more_apps") return paintMoreApps(cr, quad);
  if (quad.image == "menu_native_ad") return paintNativeAd(cr, quad);
  promoPicture(cr, quad);
}

}  // namespace Bundle::Art
