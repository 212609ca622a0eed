// The more-games list's pieces of "more_games": the caps above and below the list, the entry's
// card (top, middle and bottom slices tiled to the text's height), its inner panel, the three
// frames the pictures take in turn and the sparkle over them. The list's own area (15), the
// entry's text place (7) and picture place (9) are places only; the rest belongs to other pages.
#include <algorithm>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum MoreGamesQuad { kCapShade = 0, kCapLedge = 1, kCardTop = 4, kCardMiddle = 5, kCardBottom = 6, kInnerPanel = 8,
                     kFirstFrame = 10, kLastFrame = 12, kSparkle = 13 };

const Colour kCard = hex(0xFFF6DC);
constexpr double kCorner = 20;
// How far a slice's card reaches past the quad, so that the round corners and outline close
// only where the card ends.
constexpr double kReach = 60;

// One slice of the card: its top (round corners at the top), its middle (sides only) or its
// bottom; the slices tile without seams because the card is flat, lit only along its top.
void cardSlice(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const double top = quad.index == kCardTop ? 3 : -kReach;
  const double bottom = quad.index == kCardBottom ? h - 3 : h + kReach;
  roundedRectPath(cr, 3, top, w - 6, bottom - top, quad.index == kCardMiddle ? 0 : kCorner);
  fillOutlined(cr, kCard, kPopupOutline);
  if (quad.index != kCardTop) return;
  cairo_move_to(cr, kCorner, 8);
  cairo_line_to(cr, w - kCorner, 8);
  strokeInk(cr, 3, Palette::kWhite);
}

// A lighter panel inside the card, its edge stitched.
void innerPanel(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, 14);
  setColour(cr, hex(0xFFFDF4));
  cairo_fill(cr);
  const double dash[] = {8, 6};
  cairo_set_dash(cr, dash, 2, 0);
  roundedRectPath(cr, 7, 7, w - 14, h - 14, 10);
  strokeInk(cr, 2, hex(0xE2C89A));
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The shade over the list's bottom edge (mirrored for the top): clear where the list shows,
// darker towards the edge.
void capShade(cairo_t* cr, const Quad& quad) {
  setVerticalGradient(cr, withAlpha(Palette::kInk, 0), withAlpha(Palette::kInk, 0.35), 0, quad.height);
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  cairo_fill(cr);
}

// The wooden ledge along the list's edge, lit from above.
void capLedge(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
  fillLit(cr, Palette::kWood, w * 0.5, 0, w * 0.6, kPopupOutline);
  cairo_move_to(cr, h / 2, h * 0.35);
  cairo_line_to(cr, w - h / 2, h * 0.35);
  strokeInk(cr, 2, withAlpha(Palette::kWhite, 0.45));
}

void sparkle(cairo_t* cr) {
  glow(cr, 0, 0, 50, hex(0xFFF8D0, 0.85));
  starPath(cr, 0, 0, 44, 8, 4);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
  starPath(cr, 0, 0, 22, 5, 4, 0.785);
  setColour(cr, lighter(Palette::kGold, 0.5));
  cairo_fill(cr);
}

}  // namespace

void paintMoreGamesArt(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kCapShade: return capShade(cr, quad);
    case kCapLedge: return capLedge(cr, quad);
    case kCardTop:
    case kCardMiddle:
    case kCardBottom: return cardSlice(cr, quad);
    case kInnerPanel: return innerPanel(cr, quad);
    case kSparkle: return centred(cr, quad, sparkle);
    default: break;
  }
  if (quad.index >= kFirstFrame && quad.index <= kLastFrame) {
    const Colour frames[] = {Palette::kCandyOrange, Palette::kHeroGreen, Palette::kSky};
    hollowFrame(cr, quad, frames[quad.index - kFirstFrame], std::min(quad.width, quad.height) * 0.07);
    return;
  }
  // The text and picture places and the quads the list does not use: the faint mark of a place.
  layoutMark(cr, quad);
}

}  // namespace Bundle::Art
