// The cartoons screen (its backdrop "general_bgr" is the menu's): the "player" atlas (the TV-like video frame, the strip panel and its wooden rim, the
// episode cells with their number and "new" badges, the share board) and the episodes' own
// pictures, small scenes of Chompel's cartoons.
#include <cmath>
#include <string>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3;
const Colour kFrameWood = hex(0xB9773E);
const Colour kPaper = hex(0xFFF3D6);

// ---- 205 "player" ----------------------------------------------------------------------------

enum PlayerQuad {
  kPanel = 0, kCellSelected = 1, kCellNormal = 2, kPicture = 3, kNumberBadge = 4, kNumberPlace = 5,
  kNewBadge = 6, kPanelRim = 7, kShareBoard = 8, kVideoFrame = 9, kShareText = 10, kVideo = 11, kTitle = 12
};

// The left half of the strip's panel: paper on wood, open at the right (the mirrored copy
// closes it).
void panelHalf(cairo_t* cr, const Quad& quad, bool rimOnly) {
  const double w = quad.width, h = quad.height, corner = 30;
  roundedRectPath(cr, 3, 3, w + corner * 2, h - 6, corner);
  if (rimOnly) {
    cairo_set_line_width(cr, 10);
    setColour(cr, kFrameWood);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, Palette::kInk);
    return cairo_stroke(cr);
  }
  setColour(cr, withAlpha(darker(kPaper, 0.25), 0.85));
  cairo_fill(cr);
}

void cellBackground(cairo_t* cr, const Quad& quad, bool selected) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 4, 4, w - 8, h - 8, 16);
  fillLit(cr, selected ? Palette::kGold : hex(0xE8DCC0), w * 0.3, h * 0.2, w, kOutline);
  if (!selected) return;
  roundedRectPath(cr, 9, 9, w - 18, h - 18, 12);
  strokeInk(cr, 3, withAlpha(Palette::kWhite, 0.8));
}

void numberBadge(cairo_t* c) {
  ball(c, 0, 0, 46, Palette::kCandyRed, kOutline * 1.5);
  gloss(c, -16, -20, 10);
}

void newBadge(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, 2, 2, quad.width - 4, quad.height - 4, quad.height * 0.45);
  fillLit(cr, Palette::kHeroGreen, quad.width * 0.3, quad.height * 0.2, quad.width, 2);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, quad.height * 0.55);
  cairo_text_extents_t e;
  cairo_text_extents(cr, "NEW", &e);
  cairo_move_to(cr, (quad.width - e.width) / 2 - e.x_bearing, (quad.height - e.height) / 2 - e.y_bearing);
  setColour(cr, Palette::kWhite);
  cairo_show_text(cr, "NEW");
}

// A wooden television: the screen's hole (quad 11 within quad 9) stays dark; the title plate
// (quad 12) is a paper strip under it.
void videoFrame(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, s = w / 600;
  roundedRectPath(cr, 4, 4, w - 8, h - 8, 36 * s);
  fillLit(cr, kFrameWood, w * 0.3, h * 0.1, w, kOutline);
  roundedRectPath(cr, 14 * s, 14 * s, w - 28 * s, h - 28 * s, 28 * s);
  strokeInk(cr, 2, withAlpha(lighter(kFrameWood, 0.4), 0.9));
  roundedRectPath(cr, 16 * s, 16 * s, 568 * s, 323 * s, 10 * s);
  fillOutlined(cr, hex(0x1C1C24), 2.5);
  roundedRectPath(cr, 36 * s, 354 * s, 528 * s, 68 * s, 20 * s);
  fillOutlined(cr, kPaper, 2.5);
  for (int i = 0; i < 2; ++i) ball(cr, (i ? 570 : 30) * s, 388 * s, 10 * s, Palette::kGold, 2);
}

void shareBoard(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, 4, 4, quad.width - 8, quad.height - 8, 18);
  fillLit(cr, Palette::kSky, quad.width * 0.3, quad.height * 0.2, quad.width, kOutline);
}

// Transparent markers: only their places count.
void place(cairo_t*, const Quad&) {}

void paintPlayer(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kPanel: return panelHalf(cr, quad, false);
    case kPanelRim: return panelHalf(cr, quad, true);
    case kCellSelected: return cellBackground(cr, quad, true);
    case kCellNormal: return cellBackground(cr, quad, false);
    case kNumberBadge: return centred(cr, quad, numberBadge);
    case kNewBadge: return newBadge(cr, quad);
    case kVideoFrame: return videoFrame(cr, quad);
    case kShareBoard: return shareBoard(cr, quad);
    default: return place(cr, quad);
  }
}

// ---- the episodes' pictures ------------------------------------------------------------------

void hill(cairo_t* cr, double w, double h, double top, Colour colour) {
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, top);
  cairo_curve_to(cr, w * 0.35, top - h * 0.12, w * 0.65, top + h * 0.1, w, top - h * 0.04);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillOutlined(cr, colour, 2);
}

void littleChompel(cairo_t* cr, double x, double y, double r) {
  ball(cr, x, y, r, Palette::kHeroGreen, 2);
  eye(cr, x - r * 0.35, y - r * 0.2, r * 0.28, 0.2, 0.1, 1.5);
  eye(cr, x + r * 0.35, y - r * 0.2, r * 0.28, -0.2, 0.1, 1.5);
  cairo_arc(cr, x, y + r * 0.25, r * 0.4, 0.2, M_PI - 0.2);
  strokeInk(cr, 2);
}

// Each episode its own scene: candy rain, a balloon flying off, fishing at a pond.
void paintEpisodePicture(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const int episode = std::stoi(quad.image.substr(quad.image.find('_') + 1));
  const Colour skies[] = {hex(0x8FD0F0), hex(0xF6C28B), hex(0xB9E4C9), hex(0xD9B8F0)};
  setColour(cr, skies[(episode - 1) % 4]);
  cairo_paint(cr);
  hill(cr, w, h, h * 0.78, Palette::kLeaf);
  switch (episode % 3) {
    case 1:  // candy rain
      for (int i = 0; i < 9; ++i) ball(cr, w * (0.1 + 0.1 * i), h * (0.12 + 0.2 * ((i * 7) % 3)), h * 0.06, cycleColour(i), 1.5);
      littleChompel(cr, w * 0.5, h * 0.68, h * 0.17);
      break;
    case 2:  // the lost balloon
      cairo_move_to(cr, w * 0.7, h * 0.42);
      cairo_curve_to(cr, w * 0.66, h * 0.55, w * 0.74, h * 0.6, w * 0.7, h * 0.7);
      strokeInk(cr, 1.5);
      ball(cr, w * 0.7, h * 0.28, h * 0.14, Palette::kCandyRed, 2);
      littleChompel(cr, w * 0.3, h * 0.7, h * 0.16);
      break;
    default:  // fishing
      ellipsePath(cr, w * 0.6, h * 0.86, w * 0.3, h * 0.1);
      fillOutlined(cr, Palette::kWater, 2);
      littleChompel(cr, w * 0.22, h * 0.66, h * 0.15);
      cairo_move_to(cr, w * 0.3, h * 0.6);
      cairo_line_to(cr, w * 0.62, h * 0.3);
      cairo_line_to(cr, w * 0.66, h * 0.84);
      strokeInk(cr, 1.5);
      break;
  }
  ball(cr, w * 0.85, h * 0.16, h * 0.08, Palette::kGold, 1.5);
  cairo_rectangle(cr, 1, 1, w - 2, h - 2);
  strokeInk(cr, 2);
}

}  // namespace

void paintCartoonsArt(cairo_t* cr, const Quad& quad) {
  if (quad.image.rfind("episodeimage_", 0) == 0) return paintEpisodePicture(cr, quad);
  paintPlayer(cr, quad);
}

}  // namespace Bundle::Art
