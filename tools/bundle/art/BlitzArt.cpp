// The Blitz lists: the rows' caps, bands and bodies in the three row colours, the buttons and
// plates of the lists (blitz_tiles), the players' hat pictures and the tutorial's bot
// (blitz_avatars), and the flags, frames and icons of blitz_common that the rows name.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// These colours aren't for the rows alone: the big buttons, a pennant, the avatar frames, the mark
// balls and the pedestal use some of them too, so a change here shows there as well.
const Colour kRowBlue = hex(0x59B7EE);
const Colour kRowOrange = hex(0xFFA64D);
const Colour kRowGreen = hex(0x6CCB5F);
const Colour kCream = hex(0xFFF6DC);

// Meant for the quads 1 to 9, which paintTile checks before calling: 1 to 3 are blue, 4 to 6
// orange and 7 to 9 green.
Colour rowColour(int index) {
  if (index <= 3) return kRowBlue;
  return index <= 6 ? kRowOrange : kRowGreen;
}

// A row's end: a rounded upright bar, the same at both ends of the row.
void rowCap(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height;
  // Half the bar's width as the corner radius turns both ends into half circles; the inset of 1.5
  // leaves room for the outline.
  roundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, (w - 3) / 2);
  fillLit(cr, c, w * 0.4, h * 0.3, h * 0.6, kPopupOutline);
}

// A row's body: flat along x so that the caps meet it, lit from the top.
void rowBody(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height;
  cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, h);
  const Colour top = lighter(c, 0.3), bottom = darker(c, 0.15);
  cairo_pattern_add_color_stop_rgba(light, 0, top.r, top.g, top.b, 1);
  cairo_pattern_add_color_stop_rgba(light, 1, bottom.r, bottom.g, bottom.b, 1);
  cairo_rectangle(cr, 0, 3, w, h - 6);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  for (double y : {1.5, h - 1.5}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  strokeInk(cr, 3);
}

// The band the name sits on: a pale inset of the row's colour.
void nameBand(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, (h - 4) * 0.3);
  setColour(cr, lighter(c, 0.78));
  cairo_fill_preserve(cr);
  strokeInk(cr, 2, darker(c, 0.25));
}

// A lit plate standing on its darker edge, depth units deep.
void raisedPlate(cairo_t* cr, const Quad& quad, Colour c, double radius, double depth) {
  const double w = quad.width, h = quad.height;
  // Both plates have the same size and the darker one lies depth lower, so a strip of it shows
  // below the face. With h = 100 and depth 6 the edge spans 8 to 98 and the face 2 to 92. The edge
  // has to be painted first.
  roundedRectPath(cr, 2, 2 + depth, w - 4, h - 4 - depth, radius);
  setColour(cr, darker(c, 0.4));
  cairo_fill(cr);
  roundedRectPath(cr, 2, 2, w - 4, h - 4 - depth, radius);
  fillLit(cr, c, w * 0.3, h * 0.2, w * 0.9, kPopupOutline);
}

// The pale strip is laid over the finished plate, from 12 to 34 percent of the height, so it reads
// as light on the upper part of the face.
void bigButton(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height;
  raisedPlate(cr, quad, c, h * 0.3, 6);
  roundedRectPath(cr, w * 0.06, h * 0.12, w * 0.88, h * 0.22, h * 0.1);
  setColour(cr, withAlpha(Palette::kWhite, 0.35));
  cairo_fill(cr);
}

// Like the other shapes that take just a context, it is laid out around (0, 0), as centred is what
// places it; this one reaches 44 units up and down.
void bolt(cairo_t* c) {
  cairo_move_to(c, 8, -44);
  cairo_line_to(c, -24, 6);
  cairo_line_to(c, -2, 6);
  cairo_line_to(c, -10, 44);
  cairo_line_to(c, 26, -8);
  cairo_line_to(c, 4, -8);
  cairo_close_path(c);
  fillLit(c, Palette::kGold, -6, -20, 40, kPopupOutline);
}

// Two friends side by side.
void friendsMark(cairo_t* c) {
  // The right friend is painted second and so stands in front: the shoulders span -38 to 6 and -6
  // to 38 and overlap in the middle.
  for (const double x : {-16.0, 16.0}) {
    const Colour shirt = x < 0 ? Palette::kWhite : lighter(Palette::kSky, 0.5);
    circlePath(c, x, -14, 14);
    fillOutlined(c, shirt, 2.5);
    // cairo_arc draws a line from the current point, if there is one, to the arc's start; a new
    // sub-path rules that out.
    cairo_new_sub_path(c);
    cairo_arc(c, x, 30, 22, M_PI, 2 * M_PI);
    cairo_close_path(c);
    fillOutlined(c, shirt, 2.5);
  }
}

void softShadow(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Scaling the unit circle to the quad makes the fade an ellipse that ends exactly at the quad's
  // edges. A width or height of zero would put the cairo context into an error state, so the quad
  // mustn't be empty.
  cairo_scale(cr, w / 2, h / 2);
  cairo_pattern_t* fade = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 0.8);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
  cairo_restore(cr);
}

void glowSpot(cairo_t* cr, const Quad& quad) {
  glow(cr, quad.width / 2, quad.height / 2, std::min(quad.width, quad.height) / 2, hex(0xFFF3A0));
}

void titlePlate(cairo_t* cr, const Quad& quad) { raisedPlate(cr, quad, kCream, quad.height * 0.35, 4); }

void pennant(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, w * 0.15, h * 0.05);
  cairo_line_to(cr, w * 0.85, h * 0.05);
  cairo_line_to(cr, w * 0.85, h * 0.95);
  // This point lies above the two lower corners, at 75 against 95 percent of the height, and cuts
  // the notch between the pennant's tails.
  cairo_line_to(cr, w * 0.5, h * 0.75);
  cairo_line_to(cr, w * 0.15, h * 0.95);
  cairo_close_path(cr);
  fillLit(cr, c, w * 0.4, h * 0.3, h * 0.6, kPopupOutline);
  starPath(cr, w / 2, h * 0.38, w * 0.2, w * 0.09, 5);
  fillOutlined(cr, Palette::kGold, 1.5);
}

void sparkle(cairo_t* c) {
  starPath(c, 0, 0, 44, 12, 4);
  fillOutlined(c, Palette::kGold, 2);
}

// The name plate's end: a half disc whose flat side meets the middle.
void plateCap(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // The centre lies on the right edge, so only the left half of the circle falls inside the quad.
  // The smaller of the two limits is the radius: a quad of 20 by 60 gets 18.5 and not 28.5, which
  // would be cut off at the left.
  cairo_arc(cr, w, h / 2, std::min(h / 2 - 1.5, w - 1.5), M_PI / 2, 3 * M_PI / 2);
  cairo_close_path(cr);
  fillOutlined(cr, kCream, 3);
  // Closing the half disc also outlined its flat side; this strip covers that line so that the cap
  // runs into plateMiddle without a seam. It keeps to the same 3 units from top and bottom as the
  // middle's fill.
  cairo_rectangle(cr, w - 2, 3, 2, h - 6);
  setColour(cr, kCream);
  cairo_fill(cr);
}

void plateMiddle(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_rectangle(cr, 0, 3, w, h - 6);
  setColour(cr, kCream);
  cairo_fill(cr);
  // The lines fill the 3 units left free at the top and bottom and run to both sides, so pieces
  // set side by side look like one plate.
  for (double y : {1.5, h - 1.5}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  strokeInk(cr, 3);
}

// A light sky tile with a scatter of soft dots, the same at every edge so that it repeats.
void backgroundTile(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_rectangle(cr, 0, 0, w, h);
  setColour(cr, hex(0x8FD3F5));
  cairo_fill(cr);
  // Each corner spot shows only a quarter inside the tile, and four tiles meeting at a corner make
  // the whole dot. The four corners therefore have to stay together, in the same size and colour.
  const double spots[][2] = {{0.25, 0.25}, {0.75, 0.75}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}};
  for (const auto& s : spots) {
    circlePath(cr, s[0] * w, s[1] * h, std::min(w, h) * 0.12);
    setColour(cr, withAlpha(Palette::kWhite, 0.25));
    cairo_fill(cr);
  }
}

// Quads 1 to 9 are three rows of cap, band and body. Quad 5, for example, is orange, and (5 - 1) %
// 3 = 1 makes it the name band. An index without a picture of its own, such as 19 to 22, gets the
// sparkle.
void paintTile(cairo_t* cr, const Quad& quad) {
  const int i = quad.index;
  if (i >= 1 && i <= 9) {
    const Colour c = rowColour(i);
    switch ((i - 1) % 3) {
      case 0: return rowCap(cr, quad, c);
      case 1: return nameBand(cr, quad, c);
      default: return rowBody(cr, quad, c);
    }
  }
  switch (i) {
    case 0: return backgroundTile(cr, quad);
    case 10: return bigButton(cr, quad, kRowOrange);
    case 11: return bigButton(cr, quad, kRowBlue);
    case 12: return centred(cr, quad, bolt);
    case 13: return centred(cr, quad, friendsMark);
    case 14: return softShadow(cr, quad);
    case 15: return glowSpot(cr, quad);
    case 16: return titlePlate(cr, quad);
    case 17: return pennant(cr, quad, Palette::kCandyRed);
    case 18: return pennant(cr, quad, kRowBlue);
    case 23: return plateCap(cr, quad);
    case 24: return centred(cr, quad, [](cairo_t* c) { ball(c, 0, 0, 40, Palette::kCandyRed, kPopupOutline); });
    case 25: return plateMiddle(cr, quad);
    default: return centred(cr, quad, sparkle);
  }
}

// ---- The hat pictures -----------------------------------------------------------------------

void heroFace(cairo_t* c) {
  // The head's centre is 14 below the middle, which leaves the upper part of the picture free for
  // a hat.
  ball(c, 0, 14, 34, Palette::kHeroGreen, kPopupOutline);
  eye(c, -12, 8, 9, 1, 1, 2);
  eye(c, 12, 8, 9, 1, 1, 2);
  // With y pointing down these angles run along the lower part of the circle, which makes the
  // mouth a smile.
  cairo_arc(c, 0, 24, 10, 0.15 * M_PI, 0.85 * M_PI);
  strokeInk(c, 3);
}

// Hats 5 to 10 on the hero's head.
void hat(cairo_t* c, int hatId) {
  // Only the party cone and the cap take this colour; the crown, the top hat and the wizard's hat
  // have fixed ones, and each flower takes its own.
  const Colour colour = cycleColour(hatId);
  switch (hatId) {
    case 5:  // party cone
      cairo_move_to(c, -18, -14);
      cairo_line_to(c, 0, -48);
      cairo_line_to(c, 18, -14);
      cairo_close_path(c);
      fillLit(c, colour, -4, -30, 30, 2.5);
      ball(c, 0, -48, 6, Palette::kGold, 2);
      return;
    case 6:  // crown
      cairo_move_to(c, -22, -14);
      cairo_line_to(c, -24, -40);
      cairo_line_to(c, -10, -26);
      cairo_line_to(c, 0, -44);
      cairo_line_to(c, 10, -26);
      cairo_line_to(c, 24, -40);
      cairo_line_to(c, 22, -14);
      cairo_close_path(c);
      fillLit(c, Palette::kGold, -6, -30, 30, 2.5);
      return;
    case 7:  // top hat
      roundedRectPath(c, -16, -46, 32, 30, 3);
      fillLit(c, hex(0x3A3550), -6, -40, 30, 2.5);
      // The brim comes after the tall part to cover its lower edge.
      ellipsePath(c, 0, -16, 26, 6);
      fillOutlined(c, hex(0x3A3550), 2.5);
      return;
    case 8:  // cap
      cairo_arc(c, 0, -14, 22, M_PI, 2 * M_PI);
      cairo_close_path(c);
      fillLit(c, colour, -6, -26, 24, 2.5);
      ellipsePath(c, 18, -14, 14, 4);
      fillOutlined(c, darker(colour, 0.2), 2);
      return;
    case 9:  // wizard's hat
      cairo_move_to(c, -26, -12);
      cairo_curve_to(c, -10, -20, -6, -40, 8, -50);
      cairo_curve_to(c, 6, -36, 12, -22, 26, -12);
      cairo_close_path(c);
      fillLit(c, Palette::kPurple, -4, -30, 30, 2.5);
      starPath(c, 0, -24, 6, 2.5, 5);
      fillOutlined(c, Palette::kGold, 1);
      return;
    default:  // 10: a ring of flowers
      // The sine lifts the middle of the row so that it follows the head: the first and last
      // flowers sit at y = -16 and the third at -20.
      for (int k = 0; k < 5; ++k) flower(c, -24 + k * 12, -16 - 4 * std::sin(k * M_PI / 4), 7, cycleColour(k + 2));
      return;
  }
}

void bot(cairo_t* c) {
  cairo_move_to(c, 0, -22);
  cairo_line_to(c, 0, -40);
  strokeInk(c, 3);
  ball(c, 0, -42, 6, Palette::kCandyRed, 2);
  roundedRectPath(c, -32, -22, 64, 60, 12);
  fillLit(c, Palette::kMetal, -10, -10, 50, kPopupOutline);
  for (const double x : {-13.0, 13.0}) {
    circlePath(c, x, 2, 9);
    fillOutlined(c, hex(0x7CF0FF), 2);
  }
  roundedRectPath(c, -14, 20, 28, 7, 3);
  fillOutlined(c, darker(Palette::kMetal, 0.4), 1.5);
}

void avatarBackdrop(cairo_t* c, Colour tint) {
  roundedRectPath(c, -48, -48, 96, 96, 18);
  fillLit(c, lighter(tint, 0.55), -20, -30, 80, kPopupOutline);
}

void paintAvatar(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index == 8) {
      avatarBackdrop(c, Palette::kMetal);
      return bot(c);
    }
    // The hats run against the index: quad 1 wears hat 10 and quad 6 hat 5. Quad 7 gives 4, which
    // means a bare head, as does an index outside 1 to 8; the backdrop's colour still follows the
    // id.
    const int hatId = quad.index >= 1 && quad.index <= 7 ? 11 - quad.index : 4;
    avatarBackdrop(c, cycleColour(hatId));
    heroFace(c);
    if (hatId > 4) hat(c, hatId);
  });
}

// ---- blitz_common's pieces of the lists ---------------------------------------------------

void avatarFrame(cairo_t* cr, const Quad& quad, Colour c) {
  const double w = quad.width, h = quad.height, t = std::min(w, h) * 0.1;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, w * 0.18);
  roundedRectPath(cr, t, t, w - 2 * t, h - 2 * t, w * 0.12);
  // Under the even-odd rule the inner rectangle becomes a hole, which the winding rule would fill
  // when both run the same way round. For a quad of 100 by 100 the band goes from 2 to 10. The
  // rule stays set on the context, hence the reset after the fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillLit(cr, c, w * 0.3, h * 0.2, w * 0.7, 2.5);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void invitePicture(cairo_t* c) {
  circlePath(c, -6, -14, 18);
  fillOutlined(c, Palette::kWhite, 2.5);
  cairo_arc(c, -6, 40, 30, M_PI, 2 * M_PI);
  cairo_close_path(c);
  fillOutlined(c, Palette::kWhite, 2.5);
  ball(c, 26, 14, 16, Palette::kHeroGreen, 2.5);
  // Two separate strokes of 20 units cross at the ball's centre (26, 14) and make a plus, drawn
  // with one call.
  cairo_move_to(c, 26, 4);
  cairo_line_to(c, 26, 24);
  cairo_move_to(c, 16, 14);
  cairo_line_to(c, 36, 14);
  strokeInk(c, 4, Palette::kWhite);
}

// Only the first character of mark counts, so it must not be null; a sign that isn't listed leaves
// the ball bare.
void markBall(cairo_t* c, Colour base, const char* mark) {
  ball(c, 0, 0, 40, base, kPopupOutline);
  if (mark[0] == '*') {
    starPath(c, 0, 0, 24, 10, 5);
    fillOutlined(c, Palette::kGold, 2);
  } else if (mark[0] == '>') {
    cairo_move_to(c, -12, -20);
    cairo_line_to(c, 20, 0);
    cairo_line_to(c, -12, 20);
    cairo_close_path(c);
    fillOutlined(c, Palette::kWhite, 2);
  } else if (mark[0] == 'v') {
    cairo_move_to(c, -18, -8);
    cairo_line_to(c, 0, 14);
    cairo_line_to(c, 18, -8);
    strokeInk(c, 7, Palette::kWhite);
  } else if (mark[0] == '=') {
    for (const double y : {-8.0, 8.0}) {
      cairo_move_to(c, -16, y);
      cairo_line_to(c, 16, y);
    }
    strokeInk(c, 7, Palette::kWhite);
  } else if (mark[0] == '!') {
    cairo_move_to(c, 0, -22);
    cairo_line_to(c, 0, 6);
    strokeInk(c, 8, Palette::kWhite);
    circlePath(c, 0, 18, 5);
    setColour(c, Palette::kWhite);
    cairo_fill(c);
  } else if (mark[0] == '$') {
    // The scale is not undone here, so nothing else may be drawn on this context after the coin
    // without allowing for it.
    cairo_scale(c, 0.6, 0.6);
    coin(c);
  }
}

void rematchButton(cairo_t* cr, const Quad& quad, bool pressed) {
  const double w = quad.width, h = quad.height;
  const Colour base = pressed ? darker(Palette::kHeroGreen, 0.2) : Palette::kHeroGreen;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, h * 0.3);
  fillLit(cr, base, w * 0.3, h * 0.2, w * 0.6, kPopupOutline);
  const double r = std::min(w, h) * 0.24;
  // The arc runs from 36 to 324 degrees and leaves a gap of 72 degrees at the right.
  cairo_arc(cr, w / 2, h / 2, r, 0.2 * M_PI, 1.8 * M_PI);
  strokeInk(cr, std::max(2.0, r * 0.35), Palette::kWhite);
  // The arrowhead is built around the arc's end point, worked out from the same angle of 1.8 pi;
  // if the arc's end moves, both lines here have to follow.
  const double ax = w / 2 + r * std::cos(1.8 * M_PI), ay = h / 2 + r * std::sin(1.8 * M_PI);
  cairo_move_to(cr, ax + r * 0.45, ay);
  cairo_line_to(cr, ax - r * 0.1, ay - r * 0.5);
  cairo_line_to(cr, ax - r * 0.2, ay + r * 0.3);
  cairo_close_path(cr);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

void die(cairo_t* c) {
  roundedRectPath(c, -36, -36, 72, 72, 14);
  fillLit(c, Palette::kWhite, -10, -20, 60, kPopupOutline);
  const double pips[][2] = {{-18, -18}, {18, 18}, {0, 0}, {18, -18}, {-18, 18}};
  for (const auto& p : pips) {
    circlePath(c, p[0], p[1], 7);
    setColour(c, Palette::kInk);
    cairo_fill(c);
  }
}

void listBorder(cairo_t* cr, const Quad& quad) {
  // Borrowing the row's body gives the border open left and right ends too, so that pieces can be
  // joined along x.
  rowBody(cr, quad, hex(0x3F8FD0));
}

void listBackground(cairo_t* cr, const Quad& quad) {
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  setColour(cr, withAlpha(hex(0xE8F6FF), 0.85));
  cairo_fill(cr);
}

// The history button's picture: a clock face whose hand runs back along an arrow.
void historyClock(cairo_t* c) {
  circlePath(c, 0, 0, 30);
  fillOutlined(c, Palette::kWhite, 3);
  cairo_move_to(c, 0, 0);
  cairo_line_to(c, 0, -18);
  cairo_move_to(c, 0, 0);
  cairo_line_to(c, 12, 6);
  strokeInk(c, 4);
  // Drawn against the clock from the upper right over the top and the left side to the bottom, 234
  // degrees in all. Its radius of 38 keeps it clear of the face, which ends at 30, and the
  // triangle below is its head, near where the arc starts.
  cairo_arc_negative(c, 0, 0, 38, -0.3 * M_PI, -1.6 * M_PI);
  strokeInk(c, 5, Palette::kWhite);
  cairo_move_to(c, 28, -34);
  cairo_line_to(c, 40, -12);
  cairo_line_to(c, 18, -14);
  cairo_close_path(c);
  setColour(c, Palette::kWhite);
  cairo_fill(c);
}

// The stand a hero of the invitation popup stands on: a lit drum seen from above.
void pedestal(cairo_t* cr, const Quad& quad) {
  // top is both the drum's upper edge and the centre line of its lid, so the lid, painted second,
  // hides that edge. At a height of 100 the drum spans 32 to 94 and the lid 4 to 60. The height
  // has to be above 12.5, or the lid's radius top - 4 is no longer positive.
  const double w = quad.width, h = quad.height, top = h * 0.32;
  roundedRectPath(cr, 6, top, w - 12, h - top - 6, 10);
  fillLit(cr, darker(kRowBlue, 0.25), w * 0.3, h * 0.6, w * 0.8, kPopupOutline);
  ellipsePath(cr, w / 2, top, w / 2 - 6, top - 4);
  fillLit(cr, lighter(kRowBlue, 0.35), w * 0.35, top * 0.6, w * 0.6, kPopupOutline);
  ellipsePath(cr, w / 2, top, w * 0.3, top * 0.5);
  strokeInk(cr, 2, lighter(kRowBlue, 0.6));
}

// The badge behind "VS": a gold burst with a cream middle.
void versusBadge(cairo_t* c) {
  // The cream disc has a radius of 30 and stays within the burst's 36, so a ring of gold is left
  // around it.
  starPath(c, 0, 0, 46, 36, 14);
  fillOutlined(c, Palette::kGold, 3);
  circlePath(c, 0, 0, 30);
  fillOutlined(c, kCream, 2.5);
}

}  // namespace

// A name other than "blitz_avatars" is drawn as a tile, without a check.
void paintBlitzTiles(cairo_t* cr, const Quad& quad) {
  if (quad.image == "blitz_avatars") return paintAvatar(cr, quad);
  paintTile(cr, quad);
}

// Returns true once it has drawn the quad and false, with nothing drawn, for an index it doesn't
// know, so the caller can tell that the quad is still to be painted. The indices have nothing to
// do with those in paintTile.
bool paintBlitzListQuad(cairo_t* cr, const Quad& quad) {
  auto mark = [&](Colour base, const char* sign) {
    // The inner lambda holds base and sign by reference, so it has to run before mark returns and
    // must not be stored.
    centred(cr, quad, [&](cairo_t* c) { markBall(c, base, sign); });
    return true;
  };
  switch (quad.index) {
    // The painters return nothing, so the comma runs the drawing first and then hands back true.
    case 6: return listBackground(cr, quad), true;
    case 7: return listBorder(cr, quad), true;
    case 10: return avatarFrame(cr, quad, kRowBlue), true;
    case 11: return avatarFrame(cr, quad, kRowGreen), true;
    case 12: return avatarFrame(cr, quad, kRowOrange), true;
    case 13: return centred(cr, quad, invitePicture), true;
    case 23: return mark(Palette::kGold, "*");
    case 24: return mark(kRowOrange, ">");
    case 26: return mark(hex(0x8FA6C4), "v");
    case 27: return mark(kRowGreen, "$");
    case 28: return mark(Palette::kGold, "$");
    case 29: return mark(Palette::kCandyRed, "!");
    case 31: return mark(hex(0x8FA6C4), "v");
    case 32: return mark(Palette::kGold, "*");
    case 33: return mark(kRowBlue, "=");
    case 35: return rematchButton(cr, quad, true), true;
    case 36: return rematchButton(cr, quad, false), true;
    case 38: return centred(cr, quad, historyClock), true;
    case 47: return pedestal(cr, quad), true;
    case 46: return avatarFrame(cr, quad, kCream), true;
    case 63: return centred(cr, quad, [](cairo_t* c) { cairo_scale(c, 1.1, 1.1); trophyIcon(c); }), true;
    case 64: return centred(cr, quad, versusBadge), true;
    case 65: return centred(cr, quad, die), true;
    default: return false;
  }
}

}  // namespace Bundle::Art
