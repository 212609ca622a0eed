// The in-level head-up display: round icon buttons (pause, restart, hint, the power-ups),
// stars of the level's score, digits, the swipe trace, the tutorial finger and the vignette.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// Outline width for the larger shapes; smaller glyph details pass 2 or 2.5. The tray and board
// functions use it too, though they draw in the quad's own size.
constexpr double kOutline = 3.5;

// The order matters: paintHud turns a quad index into an icon with index % kIconCount, so moving
// an entry changes which picture a quad gets. kIconCount has to stay last, as it is the divisor
// (11).
enum Icon { kPause, kRestart, kHint, kStarEmpty, kStarFull, kCandyRain, kBalloons, kTeleport, kBomb, kSound, kArrow,
            kIconCount };

// A disc of radius 44 with a pale highlight in its upper half. It leaves the origin at the disc's
// centre, so a glyph can be drawn straight on top; the base has to come first or it would cover
// the glyph.
void buttonBase(cairo_t* cr, Colour c) {
  ball(cr, 0, 0, 44, c, kOutline);
  ellipsePath(cr, 0, -22, 30, 14);
  setColour(cr, withAlpha(Palette::kWhite, 0.25));
  cairo_fill(cr);
}

// Draws the bare icon around the current origin, with no button and no fitting of its own. The
// caller must have set the transform, either by fitSquare or, as drawPowerupGlyph does, by a plain
// scale.
void glyph(cairo_t* cr, Icon icon) {
  const Colour white = Palette::kWhite;
  switch (icon) {
    case kPause:
      roundedRectPath(cr, -16, -20, 11, 40, 3);
      roundedRectPath(cr, 5, -20, 11, 40, 3);
      fillOutlined(cr, white, 2.5);
      break;
    case kRestart:
      // The arc covers 1.8 pi, leaving a gap at the upper right for the arrowhead. It is built
      // twice: ink 12 wide, then white 7 wide over it, which leaves a rim of (12 - 7) / 2 = 2.5 on
      // each side, equal to the arrowhead's outline.
      cairo_arc(cr, 0, 0, 20, -M_PI * 0.3, M_PI * 1.5);
      strokeInk(cr, 12);
      cairo_arc(cr, 0, 0, 20, -M_PI * 0.3, M_PI * 1.5);
      strokeInk(cr, 7, white);
      cairo_move_to(cr, 6, -32);
      cairo_line_to(cr, 24, -20);
      cairo_line_to(cr, 4, -10);
      cairo_close_path(cr);
      fillOutlined(cr, white, 2.5);
      break;
    case kHint:  // a light bulb
      glow(cr, 0, -6, 30, hex(0xFFF3A0, 0.8));
      circlePath(cr, 0, -8, 18);
      fillLit(cr, Palette::kGold, 0, -8, 18, 2.5);
      roundedRectPath(cr, -9, 10, 18, 12, 3);
      fillOutlined(cr, Palette::kMetal, 2.5);
      break;
    case kStarEmpty:
      starPath(cr, 0, 2, 30, 14, 5);
      fillOutlined(cr, withAlpha(Palette::kInk, 0.45), kOutline);
      break;
    case kStarFull:
      glow(cr, 0, 0, 40, hex(0xFFE066, 0.7));
      starPath(cr, 0, 2, 30, 14, 5);
      fillLit(cr, Palette::kGold, 0, 2, 30, kOutline);
      break;
    case kCandyRain:
      // The centres fall at (-16, -12), (0, 8) and (16, -12): the middle candy hangs 20 lower.
      for (int i = 0; i < 3; ++i) {
        ball(cr, -16 + i * 16, -12 + (i % 2) * 20, 9, cycleColour(i), 2.5);
      }
      break;
    case kBalloons:
      // The second balloon overlaps the first by 4 units. Each string starts at its balloon's
      // lowest point (-8 + 14 = 6), and both end at (0, 26).
      for (int i = 0; i < 2; ++i) {
        ellipsePath(cr, -9 + i * 18, -8, 11, 14);
        fillLit(cr, i ? Palette::kPink : Palette::kSky, -9 + i * 18, -8, 14, 2.5);
        cairo_move_to(cr, -9 + i * 18, 6);
        cairo_line_to(cr, 0, 26);
        strokeInk(cr, 2);
      }
      break;
    case kTeleport:
      circlePath(cr, 0, 0, 22);
      strokeInk(cr, 10);
      circlePath(cr, 0, 0, 22);
      strokeInk(cr, 6, Palette::kPurple);
      circlePath(cr, 0, 0, 10);
      setColour(cr, hex(0xE6D5FF));
      cairo_fill(cr);
      break;
    case kBomb:
      ball(cr, -2, 4, 18, hex(0x3A3A4A), 2.5);
      cairo_move_to(cr, 8, -12);
      cairo_curve_to(cr, 12, -20, 18, -18, 20, -24);
      strokeInk(cr, 3, Palette::kWood);
      glow(cr, 20, -24, 8, hex(0xFFD23F));
      break;
    case kSound:
      cairo_move_to(cr, -20, -8);
      cairo_line_to(cr, -10, -8);
      cairo_line_to(cr, 4, -20);
      cairo_line_to(cr, 4, 20);
      cairo_line_to(cr, -10, 8);
      cairo_line_to(cr, -20, 8);
      cairo_close_path(cr);
      fillOutlined(cr, white, 2.5);
      cairo_arc(cr, 6, 0, 16, -M_PI / 4, M_PI / 4);
      strokeInk(cr, 4, white);
      break;
    // kArrow has no case of its own and is drawn here, pointing right. A new icon without a case
    // would also come out as this arrow.
    default:
      cairo_move_to(cr, -16, -20);
      cairo_line_to(cr, 20, 0);
      cairo_line_to(cr, -16, 20);
      cairo_close_path(cr);
      fillOutlined(cr, white, 2.5);
      break;
  }
}

// Collects two bars, turned 45 and 135 degrees, into one path and paints them together. Cairo
// transforms points as they are added and cairo_restore leaves the path alone, so each bar keeps
// its angle after the restore.
void cross(cairo_t* cr) {
  for (int i = 0; i < 2; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
    roundedRectPath(cr, -22, -6, 44, 12, 4);
    cairo_restore(cr);
  }
  fillOutlined(cr, Palette::kWhite, 2.5);
}

// Draws the basket and wheels only: paintPowerList puts a button base under it, while
// paintPauseIcon uses it bare.
void cart(cairo_t* cr) {
  cairo_move_to(cr, -24, -16);
  cairo_line_to(cr, 22, -16);
  cairo_line_to(cr, 16, 8);
  cairo_line_to(cr, -18, 8);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kWhite, 2.5);
  ball(cr, -12, 18, 6, Palette::kWhite, 2.5);
  ball(cr, 10, 18, 6, Palette::kWhite, 2.5);
}

// The wooden shelf the list's buttons stand on, as wide as its quad.
void tray(cairo_t* cr, const Quad& quad) {
  const double h = quad.height;
  // Works in the quad's own units, so fitSquare must not run first. The pill is longer than the
  // quad by its height, which puts its right rounded end past the edge: in a 200 by 50 quad it
  // runs from 2 to 252 and starts to curve at 233, so the shelf looks cut off straight at 200.
  roundedRectPath(cr, 2, h * 0.12, quad.width + h, h * 0.76, h * 0.38);
  fillOutlined(cr, withAlpha(Palette::kWood, 0.85), kOutline);
  roundedRectPath(cr, h * 0.2, h * 0.2, quad.width, h * 0.16, h * 0.08);
  setColour(cr, withAlpha(Palette::kWhite, 0.25));
  cairo_fill(cr);
}

// The merchandise tooltip: a speech bubble with a gift star.
void tooltip(cairo_t* cr) {
  roundedRectPath(cr, -46, -30, 92, 50, 16);
  // The bubble's bottom is at y 20; the tail starts at 18, inside it, so that no gap shows between
  // them.
  cairo_move_to(cr, -8, 18);
  cairo_line_to(cr, 0, 34);
  cairo_line_to(cr, 10, 18);
  fillOutlined(cr, Palette::kWhite, kOutline);
  starPath(cr, 0, -5, 18, 8, 5);
  fillLit(cr, Palette::kGold, 0, -5, 18, 2.5);
}

// The power-up list's own quads; false for the other quads of the atlas.
bool paintPowerList(cairo_t* cr, const Quad& quad) {
  // A new list quad needs an entry both here and in the switch below. If it is only here, it gets
  // the empty slot ring; if it is only in the switch, the function returns false before reaching
  // it.
  const bool listQuad = quad.index == 15 || (quad.index >= 22 && quad.index <= 24) ||
                        (quad.index >= 34 && quad.index <= 44) || quad.index == 48;
  if (quad.image != "hud" || !listQuad) return false;
  // The tray is handled before fitSquare because it needs the quad's real width and height.
  if (quad.index == 15) {
    tray(cr, quad);
    return true;
  }
  fitSquare(cr, quad);
  switch (quad.index) {
    case 34: glyph(cr, kBalloons); break;
    case 35: glyph(cr, kHint); break;
    case 36: glyph(cr, kBomb); break;
    case 37: glyph(cr, kTeleport); break;
    case 38: buttonBase(cr, hex(0xF29A3A)); break;
    case 22: buttonBase(cr, hex(0x6CC04A)); cart(cr); break;
    case 23:
      buttonBase(cr, hex(0x3CB4C8));
      // The flip stays in force after the arrow, so anything added after it in this case would be
      // mirrored too.
      cairo_scale(cr, -1, 1);  // points the way the list opens
      glyph(cr, kArrow);
      break;
    case 24: buttonBase(cr, hex(0xE0524A)); cross(cr); break;
    case 48: tooltip(cr); break;
    // Reached by quads 39 to 44.
    default:  // the slots the buttons are placed by
      circlePath(cr, 0, 0, 42);
      strokeInk(cr, 3, withAlpha(Palette::kWhite, 0.3));
      break;
  }
  return true;
}

// The HUD's own quads (stars, pause, the places of the buttons); false for the others.
bool paintHudCorner(cairo_t* cr, const Quad& quad) {
  // Returns false with the transform untouched, so paintHud can still fit the quad itself. That is
  // why each case calls fitSquare on its own; the layout mark takes the quad unfitted.
  if (quad.image != "hud") return false;
  switch (quad.index) {
    case 2:
    case 3:
      fitSquare(cr, quad);
      glyph(cr, kStarEmpty);
      return true;
    case 4:
      fitSquare(cr, quad);
      glyph(cr, kStarFull);
      return true;
    case 5:  // the clover beside the star slots
      fitSquare(cr, quad);
      for (int leaf = 0; leaf < 4; ++leaf) {
        // The leaves sit on the diagonals, 14 from the centre and 14 in radius, so all four rims
        // pass through the origin. The small disc drawn last covers that meeting point.
        const double a = leaf * M_PI / 2 + M_PI / 4;
        circlePath(cr, 14 * std::cos(a), 14 * std::sin(a), 14);
        fillOutlined(cr, Palette::kLeaf, 2.5);
      }
      circlePath(cr, 0, 0, 5);
      fillOutlined(cr, darker(Palette::kLeaf, 0.3), 2);
      return true;
    case 9:
      fitSquare(cr, quad);
      buttonBase(cr, hex(0x3CB4C8));
      glyph(cr, kPause);
      return true;
    case 11:
      layoutMark(cr, quad);
      return true;
    default:
      return false;
  }
}

// A dark glass plate with a light rim, filling the quad.
void plate(cairo_t* cr, double w, double h) {
  // The inset of 3 leaves room for the outer half of the 3-wide rim (1.5), and a corner radius of
  // half the height makes the ends round. The sizes are the quad's own, so callers must not fit
  // the square first.
  roundedRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
  setColour(cr, hex(0x2A1B3D, 0.55));
  cairo_fill_preserve(cr);
  strokeInk(cr, 3, withAlpha(Palette::kWhite, 0.7));
}

void clock(cairo_t* cr) {
  circlePath(cr, 0, 4, 34);
  fillLit(cr, Palette::kWhite, -8, -6, 34, kOutline);
  roundedRectPath(cr, -8, -40, 16, 10, 3);
  fillOutlined(cr, Palette::kCandyRed, 2.5);
  // Both hands start at the face's centre, (0, 4), and share one stroke; they read about four
  // o'clock.
  cairo_move_to(cr, 0, 4);
  cairo_line_to(cr, 0, -20);
  cairo_move_to(cr, 0, 4);
  cairo_line_to(cr, 14, 12);
  strokeInk(cr, 5);
}

void fruit(cairo_t* cr) {
  circlePath(cr, 0, 6, 32);
  fillLit(cr, Palette::kCandyOrange, -10, -4, 34, kOutline);
  ellipsePath(cr, 14, -28, 14, 7);
  fillOutlined(cr, Palette::kLeaf, 2.5);
}

// The corner of a paper board, mirrored into the whole board: rounded at the top left,
// running out at the right and bottom edges.
void boardQuadrant(cairo_t* cr, const Quad& quad, Colour paper, double corner) {
  const double w = quad.width, h = quad.height;
  cairo_save(cr);
  // The clip has to be set before the board's path is built, since cairo_clip consumes the current
  // path. It cuts off the part of the board that lies beyond the quad.
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  // Oversized by two corners each way, so the other three rounded corners and the right and bottom
  // outlines fall outside the clip. With a 100 by 100 quad and a corner of 40, the shape runs from
  // 3 to 183 and its far curves begin at 143.
  roundedRectPath(cr, 3, 3, w + corner * 2, h + corner * 2, corner);
  fillOutlined(cr, paper, kOutline);
  cairo_restore(cr);
}

}  // namespace

void paintCounter(cairo_t* cr, const Quad& quad) {
  // The plate and the layout marks take the quad's real size, so they return before fitSquare;
  // only the clock and the fruit use the square.
  if (quad.index == 1) return plate(cr, quad.width, quad.height);
  if (quad.index != 4 && quad.index != 10) return layoutMark(cr, quad);
  fitSquare(cr, quad);
  if (quad.index == 4) {
    clock(cr);
  } else {
    fruit(cr);
  }
}

void paintMissionPause(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    // The corner radius follows the quad's height: at 100 high, the wooden board gets 40 and the
    // paper one 30.
    case 0: return boardQuadrant(cr, quad, Palette::kWood, quad.height * 0.4);
    case 1: return boardQuadrant(cr, quad, hex(0xFFF1D0), quad.height * 0.3);
    case 2:
      fitSquare(cr, quad);
      ball(cr, 0, 0, 30, Palette::kCandyRed, kOutline);
      gloss(cr, -10, -10, 8);
      return;
    default:
      fitSquare(cr, quad);
      starPath(cr, 0, 2, 40, 18, 5);
      fillLit(cr, Palette::kGold, 0, 2, 40, kOutline);
      return;
  }
}

// A house: the way back to the map.
static void homeGlyph(cairo_t* cr) {
  cairo_move_to(cr, 0, -26);
  cairo_line_to(cr, 26, -2);
  cairo_line_to(cr, 18, -2);
  cairo_line_to(cr, 18, 22);
  cairo_line_to(cr, -18, 22);
  cairo_line_to(cr, -18, -2);
  cairo_line_to(cr, -26, -2);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kWhite, 2.5);
  roundedRectPath(cr, -6, 6, 12, 16, 2);
  fillOutlined(cr, Palette::kPurple, 2);
}

// The pause column's round button icons (button_round 3, 5-8, 16); false for the others.
bool paintPauseIcon(cairo_t* cr, const Quad& quad) {
  // Left unset here, so each case must either assign it or return. The default returns before any
  // fitting, leaving the transform as the caller had it.
  Icon icon;
  switch (quad.index) {
    case 3: icon = kSound; break;
    case 5: icon = kArrow; break;  // resume: play
    case 6: {                      // leave for the map: the hub's back, the pause's leave
      fitSquare(cr, quad);
      homeGlyph(cr);
      return true;
    }
    case 7: icon = kRestart; break;
    case 8: icon = kArrow; break;  // next level
    case 16: {
      fitSquare(cr, quad);
      cart(cr);
      return true;
    }
    default: return false;
  }
  fitSquare(cr, quad);
  // Next level is a double arrow: one at x -8, then the shared glyph call below draws a second at
  // -8 + 18 = 10, partly over the first.
  if (quad.index == 8) {
    cairo_translate(cr, -8, 0);
    glyph(cr, icon);
    cairo_translate(cr, 18, 0);
  }
  glyph(cr, icon);
  return true;
}

void drawPowerupGlyph(cairo_t* cr, PowerupGlyph which, double scale) {
  // Indexed by the value of PowerupGlyph, so the order here must follow that enum and its values
  // must stay within 0 to 3. The scale is undone afterwards, so the caller can go on drawing in
  // its own units.
  static const Icon icons[] = {kBalloons, kHint, kTeleport, kBomb};
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  glyph(cr, icons[static_cast<int>(which)]);
  cairo_restore(cr);
}

// The arrow alone, without the round base paintHud gives it.
void paintRestartIcon(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  glyph(cr, kRestart);
}

void paintHud(cairo_t* cr, const Quad& quad) {
  // The order counts: the two helpers claim their own "hud" quads first, and the general rule at
  // the end would otherwise draw those as icons by index. The second helper runs only if the first
  // returns false.
  if (paintPowerList(cr, quad) || paintHudCorner(cr, quad)) return;
  if (quad.image == "hud" && quad.index == 45) return plate(cr, quad.width, quad.height);  // the Blitz counter
  if (quad.image == "hud" && quad.index == 46) return layoutMark(cr, quad);                // its text's place
  if (quad.image == "hud" && quad.index == 47) {  // the pause screen's merchandise tooltip
    fitSquare(cr, quad);
    tooltip(cr);
    return;
  }
  fitSquare(cr, quad);
  Icon icon;
  if (quad.image == "power_up") {
    // This atlas has its own order, repeating every five quads: quad 7 gives 7 % 5 = 2, the hint.
    static const Icon powers[] = {kCandyRain, kBalloons, kHint, kTeleport, kBomb};
    icon = powers[quad.index % 5];
  } else {
    // Other quads wrap round the Icon list: quad 16 gives 16 % 11 = 5, kCandyRain.
    icon = static_cast<Icon>(quad.index % kIconCount);
  }
  // Stars stand alone, so they leave before the button base is drawn.
  if (icon == kStarEmpty || icon == kStarFull) {
    glyph(cr, icon);
    return;
  }
  // Control buttons are blue-green, the same colour as the pause button in paintHudCorner; the
  // hint and the power-ups are orange.
  buttonBase(cr, icon == kPause || icon == kRestart || icon == kSound || icon == kArrow ? hex(0x3CB4C8)
                                                                                       : hex(0xF29A3A));
  glyph(cr, icon);
}

void paintDigits(cairo_t* cr, const Quad& quad) {
  // 0 to 9, then the slash of "3/5" scores; chunky white digits with an outline.
  const char* const text[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "/"};
  // Index 10 is the slash, and 11 starts again at 0.
  const char* digit = text[quad.index % 11];
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, quad.height * 0.95);
  cairo_text_extents_t extents;
  // Measured after the font and size are set, since the extents depend on both.
  cairo_text_extents(cr, digit, &extents);
  // Centres the visible ink, taking off the bearing between the pen position and the ink's edge.
  // In a 100-high quad, ink 70 high with a y bearing of -69 gives y = 15 + 69 = 84, so it spans 15
  // to 85. Each character is centred by itself, not set on a shared baseline.
  const double x = (quad.width - extents.width) / 2 - extents.x_bearing;
  const double y = (quad.height - extents.height) / 2 - extents.y_bearing;
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, digit);
  // The stroke goes down first and the white fill then hides its inner half: at a height of 100 it
  // is 12 wide and 6 of it shows. The minimum of 1 keeps an outline on very small quads.
  cairo_set_line_width(cr, std::max(1.0, quad.height * 0.12));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, Palette::kInk);
  cairo_stroke_preserve(cr);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

namespace {

// A zigzag bolt down the quad (the trace stretches its top towards the finger): a pale blue
// halo round a white core; heads fork at their top.
void boltPath(cairo_t* cr, int index, bool head) {
  const int kinks = 6;
  cairo_move_to(cr, 0, 50);
  for (int k = 1; k < kinks; ++k) {
    // The swing is the noise less a half, times 56, so 0.75 gives 14 to the right. paintBolt
    // builds this path once per stroke, and its layers line up only because the same index and k
    // are passed each time.
    const double swing = (unitNoise(static_cast<uint32_t>(index), static_cast<uint32_t>(k)) - 0.5) * 56;
    cairo_line_to(cr, swing, 50 - k * 100.0 / kinks);
  }
  // The bolt starts and ends at x 0 whatever the index, so its ends stay centred from frame to
  // frame.
  cairo_line_to(cr, 0, -50);
  if (head) {
    cairo_move_to(cr, 0, -30);
    cairo_line_to(cr, -22, -48);
    cairo_move_to(cr, 0, -30);
    cairo_line_to(cr, 20, -46);
  }
}

void paintBolt(cairo_t* cr, int index, bool head) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const struct {
    double width;
    Colour colour;
  } strokes[] = {{22, hex(0x9FD8FF, 0.25)}, {12, hex(0xC8ECFF, 0.6)}, {5, hex(0xFFFFFF)}};
  // Widest and faintest first, so that the narrow opaque core ends up on top of its halo.
  for (const auto& stroke : strokes) {
    boltPath(cr, index, head);
    strokeInk(cr, stroke.width, stroke.colour);
  }
  if (head) glow(cr, 0, -30, 26, hex(0xFFFFFF, 0.8));
}

void snowflake(cairo_t* cr, int index) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_rotate(cr, index * 0.4);
  // All six arms, each with two pairs of side twigs, gather in one path that is stroked once after
  // the loop. The index turns the whole flake by 0.4 radians a frame, and that turn is not undone
  // here.
  for (int arm = 0; arm < 6; ++arm) {
    cairo_save(cr);
    cairo_rotate(cr, arm * M_PI / 3);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -38);
    for (double at : {-16.0, -28.0}) {
      cairo_move_to(cr, 0, at);
      cairo_line_to(cr, -9, at - 9);
      cairo_move_to(cr, 0, at);
      cairo_line_to(cr, 9, at - 9);
    }
    cairo_restore(cr);
  }
  strokeInk(cr, 6, hex(0xE8FAFF));
}

// A spark stretched along its flight (the particles turn their quad's y along the velocity).
void streak(cairo_t* cr, Colour core) {
  // Painted from the outside in: a soft halo, the coloured body, then a white centre. The long
  // axis must stay on y for the streak to follow its flight.
  glow(cr, 0, 0, 30, withAlpha(core, 0.5));
  ellipsePath(cr, 0, 0, 7, 40);
  setColour(cr, core);
  cairo_fill(cr);
  ellipsePath(cr, 0, 0, 3, 26);
  setColour(cr, hex(0xFFFFFF));
  cairo_fill(cr);
}

void paintTraceGlow(cairo_t* cr, int index) {
  // 0 the star trace's warm glow, 1 the winter trace's icy one.
  const Colour tint = index == 1 ? hex(0xA8F0FF) : hex(0xFFE08A);
  // Index 1 alone is icy; any other index gets the warm tint.
  glow(cr, 0, 0, 50, withAlpha(tint, 0.9));
  starPath(cr, 0, 0, 30, 6, 4, 0);
  setColour(cr, hex(0xFFFFFF, 0.9));
  cairo_fill(cr);
}

}  // namespace

// The finger traces' parts by quad: star sparkles 0-4, bubbles 5-8, snowflakes 9-13, bolt frames
// 14-19, bolt heads 20-23, lightning sparks 24-26, red sparks 27-29; "traces_glow" holds the
// glows of the star and winter traces' heads.
void paintTraces(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const int i = quad.index;
  // Tested first, because this atlas's low indices would otherwise count as star sparkles. The
  // ranges after it rise, so each test needs just its upper bound; indices above 29 get a plain
  // white glow.
  if (quad.image == "traces_glow") {
    paintTraceGlow(cr, i);
  } else if (i <= 4) {
    glow(cr, 0, 0, 34, hex(0xFFF3C0, 0.6));
    // Odd quads have four points and a thinner waist, even ones five. Quad 3 is a four-pointed
    // star with inner radius 9, turned by 1.05 radians.
    starPath(cr, 0, 0, 40, i % 2 ? 9 : 14, i % 2 ? 4 : 5, i * 0.35);
    setColour(cr, mix(hex(0xFFFFFF), hex(0xFFE27A), i / 5.0));
    cairo_fill(cr);
  } else if (i <= 8) {
    // Bubbles shrink from radius 40 at quad 5 to 28 at quad 8; the shine is placed and sized by r,
    // so it keeps its proportions.
    const double r = 40 - (i - 5) * 4;
    circlePath(cr, 0, 0, r);
    setColour(cr, hex(0xCDEFFF, 0.25));
    cairo_fill_preserve(cr);
    strokeInk(cr, 4, hex(0xE6F8FF, 0.9));
    ellipsePath(cr, -r * 0.4, -r * 0.45, r * 0.22, r * 0.13);
    setColour(cr, hex(0xFFFFFF, 0.9));
    cairo_fill(cr);
  } else if (i <= 13) {
    snowflake(cr, i);
  } else if (i <= 23) {
    paintBolt(cr, i, i >= 20);
  } else if (i <= 26) {
    streak(cr, hex(0xE4F4FF));
  } else if (i <= 29) {
    streak(cr, hex(0xFFD0A0));
  } else {
    glow(cr, 0, 0, 30, hex(0xFFFFFF, 0.7));
  }
}

void paintTutorFinger(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  // Every third quad is the ring. Nothing below uses the index, so the other quads all show the
  // same hand.
  if (quad.index % 3 == 2) {
    // The ring where the finger taps.
    circlePath(cr, 0, 0, 36);
    strokeInk(cr, 6, hex(0xFFFFFF, 0.85));
    return;
  }
  const Colour skin = hex(0xFFD3B0);
  cairo_save(cr);
  cairo_rotate(cr, -0.4);
  // The index finger, at the fist's thumb side.
  roundedRectPath(cr, -24, -44, 16, 50, 8);
  fillLit(cr, skin, -16, -20, 30, kOutline);
  // The fist is drawn after the finger and covers its lower end: the finger reaches y 6 and the
  // fist begins at -6.
  roundedRectPath(cr, -24, -6, 48, 44, 16);
  fillLit(cr, skin, 0, 16, 30, kOutline);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -14 + i * 12, 0);
    cairo_line_to(cr, -14 + i * 12, 10);
  }
  strokeInk(cr, 2.5);
  cairo_restore(cr);
}

void paintVignette(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Makes the quad span -1 to 1 both ways, so the round gradient stretches into an ellipse on a
  // quad that isn't square.
  cairo_scale(cr, w / 2, h / 2);
  // Up to 0.55 from the centre the black stays at 0.02. The middle of an edge, at distance 1, is
  // halfway along the ramp and gets about 0.39; a corner, at about 1.41, gets about 0.72, just
  // short of the full 0.75.
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0.55, 0, 0, 1.45);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.02);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.75);
  cairo_set_source(cr, p);
  // cairo_paint has no shape of its own and fills the current clip, so the extent of the darkening
  // is set by the caller's clip.
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

}  // namespace Bundle::Art
