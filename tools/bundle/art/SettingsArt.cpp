// The settings pages (their ground "general_bgr" is the menu's): the language flags, the check
// mark and the about page's pictures of "menu_assets", and the settings icons of "button_short"
// (sound, music, leaderboards, achievements). Quads that only mark a place in a layout get a faint tint.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// The flags and icons take their line width from the popup art, so a change to that constant
// changes both.
constexpr double kOutline = kPopupOutline;

// ---- 208 "menu_assets": flags -----------------------------------------------------------------

using FlagDraw = void (*)(cairo_t* cr, double w, double h);

// Each of the n colours gets an equal share, left to right if vertical, else top to bottom. The
// size is taken as a double so that i / n is not cut to a whole number. An empty list draws
// nothing.
void bands(cairo_t* cr, double w, double h, bool vertical, std::initializer_list<uint32_t> colours) {
  const double n = static_cast<double>(colours.size());
  double i = 0;
  for (uint32_t c : colours) {
    if (vertical) {
      // The extra 0.5 runs each band under the next one, so no antialiased seam shows between
      // them: with w = 90 and three colours the bands start at 0, 30 and 60 and are 30.5 wide. The
      // last one overshoots the flag, and the clip in flag() cuts that off.
      cairo_rectangle(cr, w * i / n, 0, w / n + 0.5, h);
    } else {
      cairo_rectangle(cr, 0, h * i / n, w, h / n + 0.5);
    }
    setColour(cr, hex(c));
    cairo_fill(cr);
    ++i;
  }
}

// Lays the ground colour, so it has to come before a flag's other shapes. The flag painters all
// work from (0, 0) to (w, h) because flag() has already moved the origin to the card's corner.
void field(cairo_t* cr, double w, double h, uint32_t colour) {
  cairo_rectangle(cr, 0, 0, w, h);
  setColour(cr, hex(colour));
  cairo_fill(cr);
}

void disc(cairo_t* cr, double x, double y, double r, uint32_t colour) {
  circlePath(cr, x, y, r);
  setColour(cr, hex(colour));
  cairo_fill(cr);
}

void star(cairo_t* cr, double x, double y, double r, uint32_t colour, double turn = 0) {
  starPath(cr, x, y, r, r * 0.42, 5, turn);
  setColour(cr, hex(colour));
  cairo_fill(cr);
}

void english(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0x1F3F8F);
  // Wide white diagonals first, then narrow red ones over them, which leaves a white edge of (0.2
  // - 0.08) / 2 = 0.06 h on both sides of the red.
  for (int pass = 0; pass < 2; ++pass) {
    const double t = pass == 0 ? h * 0.2 : h * 0.08;
    setColour(cr, hex(pass == 0 ? 0xFFFFFF : 0xD22030));
    cairo_set_line_width(cr, t);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    cairo_stroke(cr);
  }
  // The upright cross covers the middle of the diagonals, so it must be painted after them. Its
  // white arms are wider than the red ones that follow, by 0.04 w on each side of the vertical arm
  // and 0.06 h above and below the horizontal one.
  cairo_rectangle(cr, w * 0.42, 0, w * 0.16, h);
  cairo_rectangle(cr, 0, h * 0.36, w, h * 0.28);
  setColour(cr, hex(0xFFFFFF));
  cairo_fill(cr);
  cairo_rectangle(cr, w * 0.46, 0, w * 0.08, h);
  cairo_rectangle(cr, 0, h * 0.42, w, h * 0.16);
  setColour(cr, hex(0xD22030));
  cairo_fill(cr);
}

void japanese(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0xFFFFFF);
  disc(cr, w / 2, h / 2, h * 0.3, 0xC8102E);
}

void korean(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0xFFFFFF);
  // Cairo's y axis points down, so the angles from pi to 2 pi give the upper half of the disc and
  // 0 to pi the lower. Filling closes each arc with a straight chord, and the two halves meet at h
  // / 2.
  cairo_arc(cr, w / 2, h / 2, h * 0.25, M_PI, 2 * M_PI);
  setColour(cr, hex(0xCD2E3A));
  cairo_fill(cr);
  cairo_arc(cr, w / 2, h / 2, h * 0.25, 0, M_PI);
  setColour(cr, hex(0x0047A0));
  cairo_fill(cr);
  // The four corner blocks are gathered in one path and filled together after the loops. x and y
  // are their centres, so the left pair spans 0.10 w to 0.20 w.
  for (double x : {w * 0.15, w * 0.85}) {
    for (double y : {h * 0.22, h * 0.78}) {
      cairo_rectangle(cr, x - w * 0.05, y - h * 0.08, w * 0.1, h * 0.16);
    }
  }
  setColour(cr, hex(0x000000));
  cairo_fill(cr);
}

void german(cairo_t* cr, double w, double h) { bands(cr, w, h, false, {0x000000, 0xDD0000, 0xFFCE00}); }

void chinese(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0xDE2910);
  star(cr, w * 0.2, h * 0.3, h * 0.17, 0xFFDE00);
  // The small stars zigzag between 0.34 w and 0.40 w while stepping down through 0.12, 0.25, 0.38
  // and 0.51 h. Passing i as the turn gives each one a different tilt.
  for (int i = 0; i < 4; ++i) star(cr, w * (0.34 + 0.06 * (i % 2)), h * (0.12 + 0.13 * i), h * 0.05, 0xFFDE00, i);
}

void italian(cairo_t* cr, double w, double h) { bands(cr, w, h, true, {0x009246, 0xFFFFFF, 0xCE2B37}); }

void french(cairo_t* cr, double w, double h) { bands(cr, w, h, true, {0x0055A4, 0xFFFFFF, 0xEF4135}); }

void dutch(cairo_t* cr, double w, double h) { bands(cr, w, h, false, {0xAE1C28, 0xFFFFFF, 0x21468B}); }

// bands() only makes equal stripes, so the middle colour is listed twice to get a quarter, a half
// and a quarter of the height.
void spanish(cairo_t* cr, double w, double h) { bands(cr, w, h, false, {0xAA151B, 0xF1BF00, 0xF1BF00, 0xAA151B}); }

void brazilian(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0x009C3B);
  cairo_move_to(cr, w * 0.5, h * 0.1);
  cairo_line_to(cr, w * 0.92, h * 0.5);
  cairo_line_to(cr, w * 0.5, h * 0.9);
  cairo_line_to(cr, w * 0.08, h * 0.5);
  cairo_close_path(cr);
  setColour(cr, hex(0xFFDF00));
  cairo_fill(cr);
  disc(cr, w / 2, h / 2, h * 0.22, 0x002776);
}

void arabic(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0x006C35);
  cairo_rectangle(cr, w * 0.2, h * 0.62, w * 0.6, h * 0.06);
  setColour(cr, hex(0xFFFFFF));
  cairo_fill(cr);
}

void turkish(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0xE30A17);
  // The crescent is a white disc with a smaller disc of the field's red laid over it, so both reds
  // must stay the same. The cut-out's right edge passes the white one's when 0.05 w + 0.2 h is
  // more than 0.25 h, that is when w is greater than h; only then do the horns open.
  disc(cr, w * 0.38, h / 2, h * 0.25, 0xFFFFFF);
  disc(cr, w * 0.43, h / 2, h * 0.2, 0xE30A17);
  star(cr, w * 0.6, h / 2, h * 0.12, 0xFFFFFF, 0.3);
}

void hebrew(cairo_t* cr, double w, double h) {
  field(cr, w, h, 0xFFFFFF);
  cairo_rectangle(cr, 0, h * 0.1, w, h * 0.14);
  cairo_rectangle(cr, 0, h * 0.76, w, h * 0.14);
  setColour(cr, hex(0x0038B8));
  cairo_fill(cr);
  const double r = h * 0.2;
  // Two triangles with corners 120 degrees apart: turn 0 puts the first corner at the top, turn pi
  // at the bottom. Both are closed in the same path and stroked once after the loop.
  for (double turn : {0.0, M_PI}) {
    for (int i = 0; i < 3; ++i) {
      const double a = turn - M_PI / 2 + i * 2 * M_PI / 3;
      if (i == 0) {
        cairo_move_to(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
      } else {
        cairo_line_to(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
      }
    }
    cairo_close_path(cr);
  }
  setColour(cr, hex(0x0038B8));
  cairo_set_line_width(cr, h * 0.045);
  cairo_stroke(cr);
}

void russian(cairo_t* cr, double w, double h) { bands(cr, w, h, false, {0xFFFFFF, 0x0039A6, 0xD52B1E}); }

// By quad, from 4: "ar", "tr", "he", "ru", "en", "ja", "ko", "de", "zh", "it", "fr", "nl", "es", "br".
constexpr FlagDraw kFlagDraws[] = {arabic, turkish, hebrew, russian, english, japanese, korean,
                                   german, chinese, italian, french,  dutch,  spanish, brazilian};

// A flag on a rounded card with an outline and a soft gloss, filling the quad.
void flag(cairo_t* cr, const Quad& quad, FlagDraw draw) {
  // The card keeps 4 units free on every side, and 3 more below for its shadow. A quad of 100 by
  // 80 gives a card of 92 by 69 from y = 4 to 73, with the shadow reaching 76.
  const double inset = 4, w = quad.width - 2 * inset, h = quad.height - 2 * inset - 3;
  const double corner = h * 0.14;
  roundedRectPath(cr, inset, inset + 3, w, h, corner);
  setColour(cr, withAlpha(Palette::kInk, 0.4));
  cairo_fill(cr);
  // The clip is set in the quad's coordinates, before the origin moves to the card's corner, so
  // the painter can fill a plain rectangle and still get rounded corners. The restore undoes both
  // clip and move.
  cairo_save(cr);
  roundedRectPath(cr, inset, inset, w, h, corner);
  cairo_clip(cr);
  cairo_translate(cr, inset, inset);
  draw(cr, w, h);
  // The gloss covers the top 40% and comes after the flag but before the restore, so it gets the
  // same rounded corners.
  cairo_rectangle(cr, 0, 0, w, h * 0.4);
  setColour(cr, withAlpha(Palette::kWhite, 0.18));
  cairo_fill(cr);
  cairo_restore(cr);
  // cairo_clip used up the earlier path, so it is built again. Stroking after the restore keeps
  // the outer half of the outline, which the clip would have cut away, and hides the clipped edge.
  roundedRectPath(cr, inset, inset, w, h, corner);
  strokeInk(cr, kOutline);
}

void checkBadge(cairo_t* cr) {
  ball(cr, 0, 0, 42, Palette::kHeroGreen, kOutline);
  // The same tick twice: 15 wide in ink, then 9 wide in white, leaving a rim of 3 on each side.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, -20, 0);
    cairo_line_to(cr, -5, 16);
    cairo_line_to(cr, 22, -16);
    strokeInk(cr, pass == 0 ? 15 : 9, pass == 0 ? Palette::kInk : Palette::kWhite);
  }
}

// A wrapped candy: the ball with its twisted wrapper ends.
void wrappedCandy(cairo_t* cr, double x, double y, double r, Colour c) {
  // The two wrapper ends mirror each other through side. Their tips start at 0.8 r, inside the
  // ball, which is drawn afterwards and hides them. They reach 1.8 r, so the whole candy is 3.6 r
  // wide: 86.4 for r = 24.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, x + side * r * 0.8, y);
    cairo_line_to(cr, x + side * r * 1.8, y - r * 0.7);
    cairo_line_to(cr, x + side * r * 1.8, y + r * 0.7);
    cairo_close_path(cr);
    fillOutlined(cr, lighter(c, 0.3), kOutline);
  }
  ball(cr, x, y, r, c, kOutline);
  // Five slanted stripes, 0.5 r apart, run past the ball at top and bottom. The clip, 2 units
  // inside the radius, trims them and keeps them off most of the ball's outline.
  cairo_save(cr);
  circlePath(cr, x, y, r - 2);
  cairo_clip(cr);
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, x + i * r * 0.5 - r, y + r);
    cairo_line_to(cr, x + i * r * 0.5 + r * 0.2, y - r);
  }
  strokeInk(cr, r * 0.18, withAlpha(Palette::kWhite, 0.7));
  cairo_restore(cr);
  gloss(cr, x - r * 0.35, y - r * 0.4, r * 0.22);
}

// Two mirrored curves run from the tip at y + s up to the dip at y - 0.4 s and back to the tip, so
// the outline closes itself.
void heart(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x, y + s);
  cairo_curve_to(cr, x - s * 1.6, y - s * 0.2, x - s * 0.6, y - s * 1.4, x, y - s * 0.4);
  cairo_curve_to(cr, x + s * 0.6, y - s * 1.4, x + s * 1.6, y - s * 0.2, x, y + s);
  fillOutlined(cr, Palette::kCandyRed, 2);
}

// The about page's last picture: a candy between hearts on a little hill.
void closingPicture(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // The hill is centred at 0.95 h, so its lower part falls outside the quad. It goes first because
  // the candy stands in front of it.
  ellipsePath(cr, w / 2, h * 0.95, w * 0.48, h * 0.28);
  fillLit(cr, Palette::kLeaf, w * 0.4, h * 0.7, w * 0.5, kOutline);
  wrappedCandy(cr, w / 2, h * 0.45, h * 0.2, Palette::kCandyRed);
  heart(cr, w * 0.16, h * 0.3, h * 0.08);
  heart(cr, w * 0.84, h * 0.26, h * 0.1);
  starPath(cr, w * 0.3, h * 0.12, h * 0.06, h * 0.025, 5);
  fillOutlined(cr, Palette::kGold, 1.5);
  starPath(cr, w * 0.7, h * 0.1, h * 0.05, h * 0.02, 5);
  fillOutlined(cr, Palette::kGold, 1.5);
}

// The about page's frame: a garland of leaves and candies hanging from the top edge.
void garland(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // The cord is stroked twice along one curve, 0.09 h in ink and 0.05 h in wood, for a rim of 0.02
  // h. The two curves must stay equal, and the height formula in the loop below has to follow any
  // change to them.
  cairo_move_to(cr, 0, h * 0.15);
  cairo_curve_to(cr, w * 0.25, h * 0.75, w * 0.75, h * 0.75, w, h * 0.15);
  strokeInk(cr, h * 0.09);
  cairo_move_to(cr, 0, h * 0.15);
  cairo_curve_to(cr, w * 0.25, h * 0.75, w * 0.75, h * 0.75, w, h * 0.15);
  strokeInk(cr, h * 0.05, Palette::kWood);
  // Runs from 1 to 7 so that nothing hangs at the very ends. Even steps carry the three candies,
  // odd ones the four leaves.
  for (int i = 1; i < 8; ++i) {
    const double t = i / 8.0;
    // On the curve (a cubic with equal inner control heights).
    const double x = w * t;
    // With ends at 0.15 h and both inner controls at 0.75 h, the cubic's height comes down to 0.15
    // h plus 0.6 h times 3t(1 - t). At t = 0.5 that is 0.15 h + 0.45 h = 0.6 h, the lowest point.
    const double y = h * 0.15 + h * 0.6 * 3 * t * (1 - t) * 1.0;
    if (i % 2 == 0) {
      wrappedCandy(cr, x, y + h * 0.12, h * 0.13, cycleColour(i));
    } else {
      ellipsePath(cr, x, y + h * 0.08, h * 0.1, h * 0.16);
      fillLit(cr, Palette::kLeaf, x - 4, y, h * 0.2, 2);
    }
  }
}

// The range test guards the table: 4 maps to entry 0 and 17 to entry 13, the last, so a new flag
// needs both the table and the bounds changed. Numbers without a picture fall through to the
// layout mark.
void paintMenuAssets(cairo_t* cr, const Quad& quad) {
  if (quad.index >= 4 && quad.index <= 17) return flag(cr, quad, kFlagDraws[quad.index - 4]);
  if (quad.index == 18) return centred(cr, quad, checkBadge);
  if (quad.index == 19) return closingPicture(cr, quad);
  if (quad.index == 20) return garland(cr, quad);
  if (quad.index == 21) return centred(cr, quad, [](cairo_t* c) { wrappedCandy(c, 0, 0, 24, Palette::kCandyRed); });
  layoutMark(cr, quad);
}

// ---- 194 "button_short": the settings icons -----------------------------------------------------

void speaker(cairo_t* c) {
  cairo_move_to(c, -30, -12);
  cairo_line_to(c, -14, -12);
  cairo_line_to(c, 4, -30);
  cairo_line_to(c, 4, 30);
  cairo_line_to(c, -14, 12);
  cairo_line_to(c, -30, 12);
  cairo_close_path(c);
  fillOutlined(c, Palette::kWhite, kOutline);
  // Two sound waves, each a quarter circle facing right. The new sub-path keeps cairo from joining
  // an arc to an earlier point by a line. Ink of 9 under white of 5 leaves a rim of 2.
  for (double r : {16.0, 28.0}) {
    cairo_new_sub_path(c);
    cairo_arc(c, 6, 0, r, -M_PI / 4, M_PI / 4);
    strokeInk(c, 9);
    cairo_arc(c, 6, 0, r, -M_PI / 4, M_PI / 4);
    strokeInk(c, 5, Palette::kWhite);
  }
}

void musicNote(cairo_t* c) {
  // The whole note is drawn in ink, grown by 3 all round, and then in white at its true size.
  // Doing heads and stems together in each pass keeps ink lines out of the places where they join.
  for (int pass = 0; pass < 2; ++pass) {
    const Colour colour = pass == 0 ? Palette::kInk : Palette::kWhite;
    const double grow = pass == 0 ? 3 : 0;
    cairo_move_to(c, -12, 20);
    cairo_line_to(c, -12, -26);
    cairo_line_to(c, 22, -34);
    cairo_line_to(c, 22, 12);
    strokeInk(c, 7 + 2 * grow, colour);
    ellipsePath(c, -20, 22, 11 + grow, 8 + grow);
    ellipsePath(c, 14, 14, 11 + grow, 8 + grow);
    setColour(c, colour);
    cairo_fill(c);
  }
}

void podium(cairo_t* c) {
  const double heights[] = {30, 46, 20};
  // The steps share a floor at y = 26, so each starts at 26 minus its height. The middle one, 46
  // high, tops out at -20, just where a star centred at -30 with radius 10 ends.
  for (int i = 0; i < 3; ++i) {
    roundedRectPath(c, -33 + i * 22, 26 - heights[i], 22, heights[i], 3);
    fillOutlined(c, i == 1 ? Palette::kGold : Palette::kWhite, kOutline);
  }
  starPath(c, 0, -30, 10, 4.5, 5);
  fillOutlined(c, Palette::kGold, 2);
}

void trophy(cairo_t* c) {
  // The handles are full rings drawn before the cup, which then hides their inner parts.
  for (int side : {-1, 1}) {
    cairo_new_sub_path(c);
    cairo_arc(c, side * 20, -12, 10, 0, 2 * M_PI);
    strokeInk(c, 9);
    cairo_arc(c, side * 20, -12, 10, 0, 2 * M_PI);
    strokeInk(c, 4, Palette::kGold);
  }
  cairo_move_to(c, -22, -28);
  cairo_line_to(c, 22, -28);
  cairo_curve_to(c, 22, 0, 10, 6, 0, 8);
  cairo_curve_to(c, -10, 6, -22, 0, -22, -28);
  cairo_close_path(c);
  fillOutlined(c, Palette::kGold, kOutline);
  cairo_rectangle(c, -5, 8, 10, 12);
  fillOutlined(c, Palette::kGold, kOutline);
  roundedRectPath(c, -18, 18, 36, 10, 3);
  fillOutlined(c, Palette::kWood, kOutline);
  gloss(c, -10, -18, 5);
}

}  // namespace

// trophy() has internal linkage, so this wrapper is what lets other source files draw the same
// cup.
void trophyIcon(cairo_t* cr) { trophy(cr); }

// Draws nothing for any other image name, and does not tell the caller so.
void paintSettingsArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "menu_assets") paintMenuAssets(cr, quad);
}

// Looks only at the quad's number, not its image, so the caller must have picked the right image.
// Every number outside 2 to 5 gets the trophy, not just 6 and 7.
void paintSettingsIcon(cairo_t* cr, const Quad& quad) {
  // 2 and 3 leaderboards, 4 music, 5 sounds, 6 and 7 achievements (the first of each pair is
  // the other store's look).
  centred(cr, quad, [&](cairo_t* c) {
    switch (quad.index) {
      case 2:
      case 3: podium(c); break;
      case 4: musicNote(c); break;
      case 5: speaker(c); break;
      default: trophy(c); break;
    }
  });
}

}  // namespace Bundle::Art
