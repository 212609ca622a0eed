// The cartoon player screen's atlas "ftp_player", in the cartoons screen's look: paper, wood and
// ink. Its two backdrops are small soft pictures the screen's animation stretches over the whole
// screen; the rest are the list's shade and rails, the episode tile's frame, title plate, cards and
// badges, and the tab switch.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3;
const Colour kFrameWood = hex(0xB9773E);
const Colour kPaper = hex(0xFFF3D6);
const Colour kScreenDark = hex(0x1C1C24);

enum PlayerQuad {
  kPlaylistBackdrop = 1, kBackdrop = 2, kShade = 3, kEdge = 4, kCard = 7, kFrameQuarter = 9, kPlateHalf = 12,
  kCountBadge = 14, kBadgeGloss = 15, kTrackHalf = 18, kKnob = 21, kUnwatched = 40
};

// Places and the screen's frame: only their geometry counts. They share the sheet with the parts
// they hold, so a faint dot at the centre, where those parts are opaque, gives each place ink
// without showing through the parts' transparent corners.
void placeDot(cairo_t* cr, const Quad& quad) {
  cairo_rectangle(cr, quad.width / 2 - 2, quad.height / 2 - 2, 4, 4);
  setColour(cr, withAlpha(Palette::kWhite, 0.1));
  cairo_fill(cr);
}

// A soft sky with a few blurred lights: stretched five times, it stays smooth.
void backdrop(cairo_t* cr, const Quad& quad, Colour top, Colour bottom, Colour light) {
  const double w = quad.width, h = quad.height;
  setVerticalGradient(cr, top, bottom, 0, h);
  cairo_paint(cr);
  const double lights[][3] = {{0.2, 0.18, 0.22}, {0.82, 0.34, 0.18}, {0.35, 0.7, 0.26}, {0.85, 0.86, 0.2}};
  for (const auto& l : lights) glow(cr, w * l[0], h * l[1], w * l[2], withAlpha(light, 0.35));
}

// Darkens the list towards its edge (drawn at the bottom, mirrored at the top).
void shade(cairo_t* cr, const Quad& quad) {
  setVerticalGradient(cr, withAlpha(kScreenDark, 0), withAlpha(kScreenDark, 0.45), 0, quad.height);
  cairo_paint(cr);
}

// The wooden rail along the list's edge, its lit side up.
void edge(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_rectangle(cr, -4, 3, w + 8, h - 6);
  fillLit(cr, kFrameWood, w * 0.5, 0, w, kOutline);
  cairo_move_to(cr, 0, h * 0.38);
  cairo_line_to(cr, w, h * 0.38);
  strokeInk(cr, 2, withAlpha(lighter(kFrameWood, 0.45), 0.9));
}

// The edge of a paper card behind a collection's tile, slightly turned.
void card(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_save(cr);
  cairo_translate(cr, w * 0.5, h * 0.5);
  cairo_rotate(cr, -0.06);
  roundedRectPath(cr, -w * 0.4, -h * 0.44, w * 1.2, h * 0.88, 12);
  fillLit(cr, darker(kPaper, 0.08), -w * 0.2, -h * 0.3, h, kOutline);
  cairo_restore(cr);
}

// The top-left quarter of the tile's frame: paper on wood around the dark screen that holds the
// picture (its place is quad 10, the same distance from every side).
void frameQuarter(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, s = w / 260;
  roundedRectPath(cr, 3, 3, w * 2, h * 2, 30 * s);
  fillLit(cr, kFrameWood, w * 0.4, h * 0.2, w * 2, kOutline);
  roundedRectPath(cr, 10 * s, 10 * s, w * 2, h * 2, 24 * s);
  fillOutlined(cr, kPaper, 2);
  roundedRectPath(cr, 18 * s, 33 * s, w * 2, h * 2, 8 * s);
  fillOutlined(cr, kScreenDark, 2.5);
  glow(cr, 90 * s, 80 * s, 80 * s, withAlpha(hex(0x3A3A52), 0.8));
}

// The left half of the title's plate, open at the right (the mirrored copy closes it).
void plateHalf(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 2, 2, w * 2, h - 4, (h - 4) / 2);
  fillLit(cr, lighter(Palette::kGold, 0.35), w * 0.4, h * 0.1, w * 1.5, kOutline);
  roundedRectPath(cr, 8, 8, w * 2, h - 16, (h - 16) / 2);
  strokeInk(cr, 1.5, withAlpha(Palette::kWhite, 0.7));
}

void countBadge(cairo_t* c) { ball(c, 0, 0, 46, Palette::kCandyRed, kOutline * 1.5); }

void badgeGloss(cairo_t* cr, const Quad& quad) {
  ellipsePath(cr, quad.width / 2, quad.height / 2, quad.width / 2 - 1, quad.height / 2 - 1);
  setColour(cr, withAlpha(Palette::kWhite, 0.55));
  cairo_fill(cr);
}

// The left half of the switch's groove.
void trackHalf(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w * 2, h - 6, (h - 6) / 2);
  fillOutlined(cr, darker(kFrameWood, 0.35), kOutline);
  roundedRectPath(cr, 8, 8, w * 2, h - 16, (h - 16) / 2);
  setVerticalGradient(cr, withAlpha(kScreenDark, 0.5), withAlpha(kScreenDark, 0.1), 8, h - 8);
  cairo_fill(cr);
}

// The switch's knob: a round wooden slider.
void knob(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
  fillLit(cr, Palette::kCandyOrange, w * 0.3, h * 0.15, w, kOutline);
  roundedRectPath(cr, 14, 9, w - 28, h * 0.3, h * 0.15);
  setColour(cr, withAlpha(Palette::kWhite, 0.35));
  cairo_fill(cr);
}

// "Not watched yet": a red burst with a white play mark.
void unwatched(cairo_t* c) {
  starPath(c, 0, 0, 48, 38, 14);
  fillOutlined(c, Palette::kCandyRed, kOutline * 1.2);
  cairo_move_to(c, -12, -18);
  cairo_line_to(c, 20, 0);
  cairo_line_to(c, -12, 18);
  cairo_close_path(c);
  fillOutlined(c, Palette::kWhite, 2);
}

}  // namespace

void paintCartoonPlayerArt(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kPlaylistBackdrop: return backdrop(cr, quad, hex(0xF6C28B), hex(0xF9E3B8), Palette::kWhite);
    case kBackdrop: return backdrop(cr, quad, hex(0x5DB5E6), hex(0xBFE6F5), Palette::kWhite);
    case kShade: return shade(cr, quad);
    case kEdge: return edge(cr, quad);
    case kCard: return card(cr, quad);
    case kFrameQuarter: return frameQuarter(cr, quad);
    case kPlateHalf: return plateHalf(cr, quad);
    case kCountBadge: return centred(cr, quad, countBadge);
    case kBadgeGloss: return badgeGloss(cr, quad);
    case kTrackHalf: return trackHalf(cr, quad);
    case kKnob: return knob(cr, quad);
    case kUnwatched: return centred(cr, quad, unwatched);
    default: return placeDot(cr, quad);
  }
}

}  // namespace Bundle::Art
