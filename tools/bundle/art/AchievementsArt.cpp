// The achievements: their medals (the banner's icons "menu_popup_achiev_icons" and the screen's
// icons), the banner's frame ("menu_popup_achiev") and the achievements screen
// ("achievements_menu": backdrop, ornaments, rows, gauge, badges and reward icons).
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = kPopupOutline;
const Colour kCream = hex(0xFFF1D0);
const Colour kBark = hex(0x8C5A34);
const Colour kPlateOrange = hex(0xF59A2A);
const Colour kRewardBlue = hex(0x3E7EB8);

// What a medal shows, by the banner icon's number (the achievement's icon).
enum class Motif { kRope, kAir, kTongue, kLevitation, kGremlin, kSeaStar, kCuriosity, kMissions, kCatch, kBalloon,
                   kBooka, kCreepy, kSnail, kPackStars, kPackDone, kFriends, kTables, kCombo, kCrop };

// Several icons share a motif. Any number without a case of its own, such as 14 or 30, gets the
// trophy of kPackDone, so a new icon needs a case here to look different.
Motif motifOf(int icon) {
  switch (icon) {
    case 0: return Motif::kRope;
    case 1: return Motif::kAir;
    case 2: return Motif::kTongue;
    case 3: return Motif::kLevitation;
    case 4: return Motif::kGremlin;
    case 5: return Motif::kSeaStar;
    case 6: return Motif::kCuriosity;
    case 7: return Motif::kMissions;
    case 8: return Motif::kCatch;
    case 9: return Motif::kBalloon;
    case 10: return Motif::kBooka;
    case 11: return Motif::kCreepy;
    case 12: return Motif::kSnail;
    case 13: case 15: case 18: case 20: case 22: case 24: case 31: return Motif::kPackStars;
    case 26: return Motif::kFriends;
    case 27: return Motif::kTables;
    case 28: return Motif::kCombo;
    case 29: return Motif::kCrop;
    default: return Motif::kPackDone;
  }
}

// The banner icon each screen icon (achievements_menu 21-49) draws.
int bannerIconOfScreenIcon(int quad) {
  // Indexed by quad - 21, one value for each of the 29 quads: quad 21 gives icon 9, the balloon,
  // and quad 38 gives icon 0, the rope. A screen medal therefore shows the same motif and colour
  // as its banner icon.
  static const int kBanner[] = {9, 4, 10, 8, 11, 6, 19, 20, 23, 24, 16, 15, 3, 7, 17, 18, 29, 0, 26, 14, 13, 5, 12, 2,
                                27, 21, 22, 28, 1};
  // The clamp keeps the index inside the table: a quad below 21 reads the first value and one
  // above 49 the last.
  return kBanner[std::clamp(quad - 21, 0, 28)];
}

// A family painter's quad drawn into the square of `side` units centred on the origin.
void borrowedAt(cairo_t* cr, QuadPainter painter, int index, int count, double side) {
  // The painter sees a quad made up for it, with its own index, count and size, and not the
  // medal's quad.
  Quad other;
  other.index = index;
  other.count = count;
  other.width = side;
  other.height = side;
  // The save and restore pair confines both the shift and the clip; without it the clip would cut
  // whatever the medal draws next.
  cairo_save(cr);
  // Painters draw from the quad's top left corner, so the origin moves back by half a side: with
  // side 80 the picture spans -40 to 40.
  cairo_translate(cr, -side / 2, -side / 2);
  cairo_rectangle(cr, 0, 0, side, side);
  cairo_clip(cr);
  painter(cr, other);
  cairo_restore(cr);
}

void threeStars(cairo_t* cr, double y) {
  for (int i = 0; i < 3; ++i) {
    // The stars stand at x = -24, 0 and 24. Since y grows downwards, the lift of -6 raises the
    // middle one.
    const double x = (i - 1) * 24, lift = i == 1 ? -6 : 0;
    starPath(cr, x, y + lift, 13, 6, 5);
    fillLit(cr, Palette::kGold, x, y + lift, 13, 2);
  }
}

void arrowArc(cairo_t* cr, double r, double from, double to) {
  // Without a fresh path cairo_arc would first draw a straight line from the current point to the
  // start of the arc.
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, from, to);
  strokeInk(cr, 9);
  // The same arc is stroked again, narrower and in white, so 2 units of the 9-unit stroke remain
  // visible on each side of the 5-unit one.
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, from, to);
  strokeInk(cr, 5, Palette::kWhite);
  const double x = r * std::cos(to), y = r * std::sin(to);
  cairo_move_to(cr, x - 9, y - 4);
  cairo_line_to(cr, x + 9, y - 4);
  cairo_line_to(cr, x, y + 9);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kWhite, 2);
}

// The motif in the 100-unit square around the origin.
void motif(cairo_t* cr, int icon) {
  switch (motifOf(icon)) {
    case Motif::kRope:
      borrowedAt(cr, paintRope, 0, 1, 70);
      cairo_move_to(cr, -30, 28);
      cairo_line_to(cr, 30, -28);
      strokeInk(cr, 5, Palette::kCandyRed);
      break;
    case Motif::kAir:
      // The restore after the candy ends its scale, so later drawing is back in medal units;
      // kLevitation relies on this for its waves.
      cairo_save(cr);
      cairo_scale(cr, 0.7, 0.7);
      paintWholeCandy(cr, 0);
      cairo_restore(cr);
      break;
    case Motif::kTongue: borrowedAt(cr, paintCreatures, 22, 65, 80); break;
    case Motif::kLevitation:
      cairo_save(cr);
      cairo_translate(cr, 0, -8);
      cairo_scale(cr, 0.56, 0.56);
      paintWholeCandy(cr, 1);
      cairo_restore(cr);
      // The three waves are centred on x = -16, 0 and 16 and reach 8 to each side, so their ends
      // meet in one wavy line from -24 to 24.
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, i * 16 - 8, 36);
        cairo_curve_to(cr, i * 16 - 2, 30, i * 16 + 2, 42, i * 16 + 8, 36);
        strokeInk(cr, 3, Palette::kWhite);
      }
      break;
    case Motif::kGremlin: borrowedAt(cr, paintCreatures, 0, 65, 80); break;
    case Motif::kSeaStar:
      ellipsePath(cr, 0, 26, 38, 12);
      fillOutlined(cr, Palette::kWater, 2);
      starPath(cr, 0, -4, 28, 13, 5);
      fillLit(cr, Palette::kGold, 0, -4, 28, kOutline);
      break;
    case Motif::kCuriosity:
      circlePath(cr, -6, -6, 22);
      fillOutlined(cr, lighter(Palette::kSky, 0.5), kOutline);
      cairo_move_to(cr, 10, 10);
      cairo_line_to(cr, 30, 30);
      strokeInk(cr, 10, Palette::kWood);
      break;
    case Motif::kMissions:
      roundedRectPath(cr, -26, -32, 52, 64, 6);
      fillOutlined(cr, kCream, kOutline);
      cairo_move_to(cr, -14, 0);
      cairo_line_to(cr, -4, 12);
      cairo_line_to(cr, 16, -14);
      strokeInk(cr, 6, Palette::kHeroGreen);
      break;
    case Motif::kCatch: borrowedAt(cr, paintFlyers, 0, 27, 84); break;
    case Motif::kBalloon: borrowedAt(cr, paintBalloon, 0, 14, 80); break;
    case Motif::kBooka: borrowedAt(cr, paintCreatures, 44, 65, 80); break;
    case Motif::kCreepy:
      // The creature quad of kBooka again, at 64 instead of 80 units; the smaller size and the
      // star tell the two medals apart.
      borrowedAt(cr, paintCreatures, 44, 65, 64);
      starPath(cr, 26, -26, 12, 5, 4);
      fillOutlined(cr, Palette::kWhite, 2);
      break;
    case Motif::kSnail: borrowedAt(cr, paintSnail, 0, 14, 80); break;
    case Motif::kPackStars:
      // The colour follows the icon number and not the motif, as these icons share one motif. The
      // medal's field is a lighter tone of the same colour, so the ball still stands out.
      ball(cr, 0, -10, 22, cycleColour(icon), kOutline);
      threeStars(cr, 24);
      break;
    case Motif::kPackDone:
      cairo_save(cr);
      cairo_scale(cr, 0.9, 0.9);
      trophyIcon(cr);
      cairo_restore(cr);
      break;
    case Motif::kFriends:
      ball(cr, -16, 4, 18, Palette::kHeroGreen, kOutline);
      ball(cr, 16, 4, 18, Palette::kSky, kOutline);
      ball(cr, 0, -12, 18, Palette::kPink, kOutline);
      break;
    case Motif::kTables:
      // The second arc starts at -0.1 pi, the same direction as the 1.9 pi where the first ends,
      // so the two half turns close a circle.
      arrowArc(cr, 26, M_PI * 0.9, M_PI * 1.9);
      arrowArc(cr, 26, -M_PI * 0.1, M_PI * 0.9);
      break;
    case Motif::kCombo:
      for (int i = 0; i < 5; ++i) {
        const double x = (i - 2) * 15;
        starPath(cr, x, 0, 10, 4.5, 5);
        fillLit(cr, Palette::kGold, x, 0, 10, 2);
      }
      break;
    case Motif::kCrop: borrowedAt(cr, paintFruit, 0, 9, 80); break;
  }
}

// A medal filling the quad: a round tinted field with the motif. Opaque corners for the
// banner's 16-bit icons, which have no alpha.
void medal(cairo_t* cr, const Quad& quad, int icon, bool opaque) {
  // Filled before the medal, as it covers the whole quad. It works in the quad's own units, while
  // the drawing inside centred uses the 100-unit square.
  if (opaque) {
    cairo_rectangle(cr, 0, 0, quad.width, quad.height);
    setColour(cr, kCream);
    cairo_fill(cr);
  }
  centred(cr, quad, [&](cairo_t* c) {
    ball(c, 0, 0, 46, lighter(cycleColour(icon), 0.45), kOutline);
    motif(c, icon);
  });
}

// ---- the banner ---------------------------------------------------------------------------

// The left half of a plate, rounded on the left and open on the right where its mirror meets it:
// an orange rim around cream (the banner's background and the screen's title plate).
void openPlateHalf(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // The extra 40 units push the right corners past the quad's edge, so the plate is cut off
  // straight there. The right side ends at w + 43, so the radius of 0.32 h stays outside up to a
  // height of about 134.
  roundedRectPath(cr, 3, 3, w + 40, h - 6, h * 0.32);
  fillLit(cr, kPlateOrange, w * 0.35, h * 0.25, w * 0.8, kOutline);
  // Set in from the orange shape by 10 units at the left and 8 at the top and bottom, which is the
  // width of the visible rim.
  roundedRectPath(cr, 13, 11, w + 40, h - 22, h * 0.24);
  fillOutlined(cr, kCream, 2);
}

// A frame over the icon's square edges, its window open.
void iconFrame(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // Both rectangles form one path. Under the even-odd rule the inner area is enclosed twice and
  // stays unpainted, which makes the window.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  roundedRectPath(cr, 2, 2, w - 4, h - 4, w * 0.2);
  roundedRectPath(cr, w * 0.12, h * 0.12, w * 0.76, h * 0.76, w * 0.14);
  fillLit(cr, Palette::kGold, w * 0.3, h * 0.3, w * 0.7, kOutline);
  // The fill rule belongs to the context and would otherwise change how later shapes are filled.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void sparkle(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [](cairo_t* c) {
    starPath(c, 0, 0, 46, 12, 4);
    fillOutlined(c, lighter(Palette::kGold, 0.4), 3);
  });
}

void leafFlourish(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [](cairo_t* c) {
    for (int i = 0; i < 3; ++i) {
      // Each leaf is turned from the same upright position, by -0.7, 0 and 0.7 radians; without
      // the restore the turns would add up. The leaves are centred above the origin, so they fan
      // out from a common foot.
      cairo_save(c);
      cairo_rotate(c, (i - 1) * 0.7);
      ellipsePath(c, 0, -18, 12, 26);
      fillLit(c, Palette::kLeaf, -4, -24, 20, 2.5);
      cairo_restore(c);
    }
  });
}

// ---- the screen ---------------------------------------------------------------------------

enum MenuQuad {
  // The values are quad indices of the screen's image. The enum is unscoped so that they compare
  // directly with the quad's integer index.
  kBackdrop = 1, kOrnament = 2, kBar = 3, kTitlePlate = 4, kRowPlate = 5, kIconFrame = 7, kGaugeFill = 8,
  kGaugeBase = 9, kNewBadge = 10, kRewardPlate = 11, kDoneBadge = 14, kCoins = 15, kTeleports = 16, kBalloons = 17,
  kHints = 18, kBombs = 19, kFirstScreenIcon = 21, kLastScreenIcon = 49,
};

void backdrop(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // The layers go from back to front: an opaque sky, rays of faint white, then half-transparent
  // hills that let the sky show through.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.99, 0.86, 0.6);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.93, 0.62, 0.36);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  // The context holds its own reference to the source, so this gives up just the one from creating
  // the pattern.
  cairo_pattern_destroy(sky);
  cairo_pattern_t* rays = cairo_pattern_create_rgba(1, 1, 1, 0.12);
  fillRays(cr, w / 2, h * 0.3, std::max(w, h), 14, 0.09, rays);
  cairo_pattern_destroy(rays);
  hillsPath(cr, w, h, h * 0.9, h * 0.08, 4, 11);
  setColour(cr, withAlpha(darker(kPlateOrange, 0.15), 0.5));
  cairo_fill(cr);
}

// A carved wooden strip across the middle of the quad, the left half of a mirrored pair, with a
// leafy knob at its outer end.
void ornament(cairo_t* cr, const Quad& quad) {
  // The strip's thickness follows the width and not the height, so its proportions stay the same
  // in a taller quad: a width of 400 gives a band of 30.
  const double w = quad.width, h = quad.height, band = w * 0.075, mid = h / 2;
  roundedRectPath(cr, 4, mid - band / 2, w + 20, band, band / 2);
  fillLit(cr, kBark, w * 0.2, mid - band / 4, w * 0.6, kOutline);
  // Starts at 1, giving studs at 0.32, 0.52, 0.72 and 0.92 of the width; a stud at 0.12 would lie
  // under the leafy knob.
  for (int i = 1; i < 5; ++i) {
    circlePath(cr, w * (0.12 + i * 0.2), mid, band * 0.25);
    fillOutlined(cr, Palette::kGold, 2);
  }
  // Drawn last so that it covers the strip's outer end. Both radii are taken from the width, which
  // keeps its shape whatever the height.
  ellipsePath(cr, w * 0.08, mid, w * 0.065, w * 0.075);
  fillLit(cr, Palette::kLeaf, w * 0.06, mid - w * 0.03, w * 0.08, kOutline);
}

void bar(cairo_t* cr, const Quad& quad) {
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  setColour(cr, darker(kBark, 0.2));
  cairo_fill(cr);
}

void rowPlate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, h * 0.25);
  fillLit(cr, kCream, w * 0.3, h * 0.2, w * 0.8, kOutline);
}

void ring(cairo_t* cr, const Quad& quad, Colour colour) {
  centred(cr, quad, [&](cairo_t* c) {
    // Under the default winding rule the inner circle would be filled as well; even-odd leaves a
    // band from radius 40 to 49. Gauge base and gauge fill both use this function, so their bands
    // have the same shape and differ in colour alone.
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    circlePath(c, 0, 0, 49);
    circlePath(c, 0, 0, 40);
    setColour(c, colour);
    cairo_fill(c);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
  });
}

void iconPlate(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [](cairo_t* c) { ball(c, 0, 0, 40, kCream, kOutline); });
}

void newBadge(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, h * 0.45);
  fillLit(cr, Palette::kCandyRed, w * 0.3, h * 0.3, w * 0.6, 2.5);
  // The star is measured by the height alone, so a wider badge does not stretch it.
  starPath(cr, h * 0.5, h * 0.5, h * 0.3, h * 0.13, 5);
  fillOutlined(cr, Palette::kWhite, 1.5);
  // A plain stroke takes the rest of the badge: at 100 by 40 it runs from x = 38 to 82. The width
  // must exceed 1.4 times the height for it to run to the right.
  cairo_move_to(cr, h * 0.95, h * 0.5);
  cairo_line_to(cr, w - h * 0.45, h * 0.5);
  strokeInk(cr, h * 0.18, Palette::kWhite);
}

void rewardPlate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, h * 0.2);
  fillLit(cr, kRewardBlue, w * 0.3, h * 0.25, w * 0.8, kOutline);
  // The light panel covers the height from 0.34 to 0.9, leaving a blue band of about a third above
  // it.
  roundedRectPath(cr, w * 0.08, h * 0.34, w * 0.84, h * 0.56, h * 0.14);
  fillOutlined(cr, lighter(kRewardBlue, 0.75), 2);
}

void doneBadge(cairo_t* cr, const Quad& quad) { centred(cr, quad, checkMark); }

void rewardIcon(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) {
    switch (quad.index) {
      case kCoins: coin(c); break;
      case kTeleports: drawPowerupGlyph(c, PowerupGlyph::kTeleport, 0.9); break;
      case kBalloons: drawPowerupGlyph(c, PowerupGlyph::kBalloons, 0.9); break;
      case kHints: drawPowerupGlyph(c, PowerupGlyph::kHint, 0.9); break;
      // Stands for kBombs, as paintAchievementsArt sends just the five reward quads here. A new
      // reward needs a case in both switches, or it will not get its own picture.
      default: drawPowerupGlyph(c, PowerupGlyph::kBomb, 0.9); break;
    }
  });
}

}  // namespace

void paintAchievementsArt(cairo_t* cr, const Quad& quad) {
  // The image name is tested before any index, because the images number their quads
  // independently: quad 3 is the icon frame in the banner and the bar on the screen.
  if (quad.image == "achievements_bg") return backdrop(cr, quad);  // the screen's backdrop on its own
  // In this image the quad index is itself the icon number, so it needs no table.
  if (quad.image == "menu_popup_achiev_icons") return medal(cr, quad, quad.index, true);
  if (quad.image == "menu_popup_achiev") {
    switch (quad.index) {
      case 0: return openPlateHalf(cr, quad);
      case 1: return leafFlourish(cr, quad);
      case 2: return sparkle(cr, quad);
      case 3: return iconFrame(cr, quad);
      default: return layoutMark(cr, quad);
    }
  }
  // Any image name not handled above ends up here and is read with the screen's numbering. The
  // medals are a range with just its two ends named, so they are picked out before the switch;
  // they keep transparent corners.
  if (quad.index >= kFirstScreenIcon && quad.index <= kLastScreenIcon) {
    return medal(cr, quad, bannerIconOfScreenIcon(quad.index), false);
  }
  switch (quad.index) {
    case kBackdrop: return backdrop(cr, quad);
    case kOrnament: return ornament(cr, quad);
    case kBar: return bar(cr, quad);
    case kTitlePlate: return openPlateHalf(cr, quad);
    case kRowPlate: return rowPlate(cr, quad);
    case kIconFrame: return iconPlate(cr, quad);
    case kGaugeFill: return ring(cr, quad, Palette::kCandyOrange);
    case kGaugeBase: return ring(cr, quad, withAlpha(kBark, 0.35));
    case kNewBadge: return newBadge(cr, quad);
    case kRewardPlate: return rewardPlate(cr, quad);
    case kDoneBadge: return doneBadge(cr, quad);
    case kCoins: case kTeleports: case kBalloons: case kHints: case kBombs: return rewardIcon(cr, quad);
    // Reached by indices that have no art of their own, which are 0, 6, 12, 13, 20 and those above
    // 49.
    default: return layoutMark(cr, quad);
  }
}

}  // namespace Bundle::Art
