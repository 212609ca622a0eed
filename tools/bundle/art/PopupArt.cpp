// The popups and the buttons under them: the popup frame (top, tiled middle, bottom) and its
// close button, the long, short, square and round button faces, the busy overlay's spinner and
// the map's coin, medal and energy icons. Quads that only mark a place in the layout (text boxes,
// frames, margins) get only a faint tint: the layouts read their sizes and offsets, nobody
// draws them. Quads no screen names yet are plain round icons.
#include <cmath>
#include <set>
#include <string>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {

void fillRays(cairo_t* cr, double cx, double cy, double radius, int count, double halfAngle, cairo_pattern_t* source) {
  for (int i = 0; i < count; ++i) {
    const double a = i * 2 * M_PI / count;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + radius * std::cos(a - halfAngle), cy + radius * std::sin(a - halfAngle));
    cairo_line_to(cr, cx + radius * std::cos(a + halfAngle), cy + radius * std::sin(a + halfAngle));
    cairo_close_path(cr);
  }
  cairo_set_source(cr, source);
  cairo_fill(cr);
}

void coin(cairo_t* cr) {
  ball(cr, 0, 0, 40, Palette::kGold, kPopupOutline);
  circlePath(cr, 0, 0, 27);
  strokeInk(cr, 4, darker(Palette::kGold, 0.25));
  starPath(cr, 0, 1, 16, 7, 5);
  fillOutlined(cr, lighter(Palette::kGold, 0.45), 2);
  gloss(cr, -16, -18, 8);
}

// A place in a layout, never drawn by the game: a barely visible tint.
void layoutMark(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, 0, 0, quad.width, quad.height, std::min(quad.width, quad.height) * 0.2);
  setColour(cr, withAlpha(Palette::kWhite, 0.08));
  cairo_fill(cr);
}

void plainIcon(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) {
    ball(c, 0, 0, 40, cycleColour(quad.index), kPopupOutline);
    starPath(c, 0, 2, 20, 9, 5);
    fillOutlined(c, Palette::kWhite, 2);
  });
}

void checkMark(cairo_t* cr) {
  ball(cr, 0, 0, 40, Palette::kHeroGreen, kPopupOutline);
  cairo_move_to(cr, -20, 0);
  cairo_line_to(cr, -5, 16);
  cairo_line_to(cr, 22, -16);
  strokeInk(cr, 14);
  cairo_move_to(cr, -20, 0);
  cairo_line_to(cr, -5, 16);
  cairo_line_to(cr, 22, -16);
  strokeInk(cr, 8, Palette::kWhite);
}

// A pill-shaped button face filling the quad, lit from above, with a soft gloss band.
void buttonFace(cairo_t* cr, const Quad& quad, Colour base, double corner) {
  const double w = quad.width, h = quad.height, inset = 3;
  roundedRectPath(cr, inset, inset + 3, w - 2 * inset, h - 2 * inset - 3, corner);
  setColour(cr, darker(base, 0.45));
  cairo_fill(cr);
  roundedRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset - 5, corner);
  fillLit(cr, base, w * 0.35, h * 0.2, std::max(w, h) * 0.7, kPopupOutline);
  roundedRectPath(cr, inset + corner * 0.5, inset + 5, w - 2 * inset - corner, (h - 2 * inset) * 0.3, corner * 0.6);
  setColour(cr, withAlpha(Palette::kWhite, 0.3));
  cairo_fill(cr);
}

void closeCross(cairo_t* cr, double r, Colour c) {
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, -r, -r);
    cairo_line_to(cr, r, r);
    cairo_move_to(cr, r, -r);
    cairo_line_to(cr, -r, r);
    strokeInk(cr, pass == 0 ? 15 : 9, pass == 0 ? Palette::kInk : c);
  }
}

void closeButton(cairo_t* cr) {
  ball(cr, 0, 0, 44, Palette::kCandyRed, kPopupOutline);
  closeCross(cr, 16, Palette::kWhite);
}

namespace {

constexpr double kOutline = kPopupOutline;
const Colour kPaper = hex(0xFFF1D0);
const Colour kFrameWood = hex(0x9A6236);

// ---- Shared shapes ------------------------------------------------------------------------

void medal(cairo_t* cr, Colour c) {
  cairo_move_to(cr, -18, -44);
  cairo_line_to(cr, -4, -8);
  cairo_line_to(cr, 4, -8);
  cairo_line_to(cr, 18, -44);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kCandyRed, 2.5);
  ball(cr, 0, 12, 32, c, kOutline);
  starPath(cr, 0, 13, 17, 8, 5);
  fillOutlined(cr, lighter(c, 0.5), 2);
}

void lightningOn(cairo_t* cr, Colour disc, Colour bolt) {
  ball(cr, 0, 0, 40, disc, kOutline);
  cairo_move_to(cr, 6, -32);
  cairo_line_to(cr, -16, 4);
  cairo_line_to(cr, -1, 4);
  cairo_line_to(cr, -8, 32);
  cairo_line_to(cr, 16, -6);
  cairo_line_to(cr, 1, -6);
  cairo_close_path(cr);
  fillOutlined(cr, bolt, 2.5);
}

void lightning(cairo_t* cr) { lightningOn(cr, Palette::kSky, Palette::kGold); }


// The back buttons' arrow, pointing left.
void backArrow(cairo_t* cr) {
  cairo_move_to(cr, -38, 0);
  cairo_line_to(cr, -4, -32);
  cairo_line_to(cr, -4, -14);
  cairo_line_to(cr, 36, -14);
  cairo_line_to(cr, 36, 14);
  cairo_line_to(cr, -4, 14);
  cairo_line_to(cr, -4, 32);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kWhite, 5);
}

// ---- 215 "popup" ----------------------------------------------------------------------------

enum PopupQuad { kFrameBottom = 0, kFrameMiddle = 1, kFrameTop = 2, kCloseButton = 3 };

// One band of the frame: the paper with the wooden rim on both sides; the top and bottom bands
// round off their outer corners.
void frameBand(cairo_t* cr, const Quad& quad, int piece) {
  const double w = quad.width, h = quad.height, rim = 8, corner = 28;
  const double top = piece == kFrameTop ? 2 : -corner, bottom = piece == kFrameBottom ? h - 2 : h + corner;
  roundedRectPath(cr, 2, top, w - 4, bottom - top, corner);
  setColour(cr, kFrameWood);
  cairo_fill_preserve(cr);
  setColour(cr, Palette::kInk);
  cairo_set_line_width(cr, kOutline);
  cairo_stroke(cr);
  roundedRectPath(cr, 2 + rim, top + rim, w - 4 - 2 * rim, bottom - top - 2 * rim, corner - rim);
  setColour(cr, kPaper);
  cairo_fill_preserve(cr);
  setColour(cr, darker(kFrameWood, 0.3));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void paintPopupFrame(cairo_t* cr, const Quad& quad) {
  if (quad.index <= kFrameTop) {
    frameBand(cr, quad, quad.index);
  } else if (quad.index == kCloseButton) {
    centred(cr, quad, closeButton);
  } else if ((quad.index >= 9 && quad.index <= 13) || quad.index == 17) {
    layoutMark(cr, quad);
  } else {
    plainIcon(cr, quad);
  }
}

// ---- 192, 194, 195, 193: the button faces ---------------------------------------------------

void paintLongButton(cairo_t* cr, const Quad& quad) {
  if (quad.index == 0) buttonFace(cr, quad, Palette::kHeroGreen, quad.height * 0.45);
  if (quad.index >= 1 && quad.index <= 3) layoutMark(cr, quad);
  if (quad.index == 4) centred(cr, quad, coin);
  if (quad.index > 4) plainIcon(cr, quad);
}

void paintShortButton(cairo_t* cr, const Quad& quad) {
  if (quad.index == 0) buttonFace(cr, quad, Palette::kCandyOrange, quad.height * 0.4);
  if (quad.index == 1 || quad.index == 9) layoutMark(cr, quad);
  if (quad.index == 8) centred(cr, quad, checkMark);
  if (quad.index == 10) centred(cr, quad, lightning);
  if (quad.index >= 2 && quad.index <= 7) paintSettingsIcon(cr, quad);
}

// 0 the face the square button's file draws, 3 the retry button's face and 5 its arrow, 4 the
// pay button's face.
void paintSquareButton(cairo_t* cr, const Quad& quad) {
  if (quad.index == 0) buttonFace(cr, quad, Palette::kSky, quad.height * 0.25);
  if (quad.index == 3) buttonFace(cr, quad, Palette::kHeroGreen, quad.height * 0.25);
  if (quad.index == 4) buttonFace(cr, quad, Palette::kCandyOrange, quad.height * 0.25);
  if (quad.index == 5) paintRestartIcon(cr, quad);
  if (quad.index < 0 || quad.index > 5 || quad.index == 1 || quad.index == 2) plainIcon(cr, quad);
}

// Besides the pause column's icons: 0 the face, 1 and 22 layout marks (the frame; the badge
// text's height), 9 the back arrow, 13 the check mark, 18 the coin, 19 the count badge, 23 and 24
// the achievements button up and pressed.
// The Blitz entry's glyph: a lightning bolt with speed lines trailing behind it.
void blitzBolt(cairo_t* c) {
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(c, -34, -10 + i * 12);
    cairo_line_to(c, -22 + i * 3, -10 + i * 12);
    strokeInk(c, 4, Palette::kWhite);
  }
  cairo_move_to(c, 6, -28);
  cairo_line_to(c, -12, 4);
  cairo_line_to(c, 2, 4);
  cairo_line_to(c, -6, 28);
  cairo_line_to(c, 20, -6);
  cairo_line_to(c, 6, -6);
  cairo_line_to(c, 16, -28);
  cairo_close_path(c);
  fillOutlined(c, Palette::kWhite, 2.5);
}

void paintRoundButton(cairo_t* cr, const Quad& quad) {
  if (quad.index == 1 || quad.index == 22) return layoutMark(cr, quad);  // the frame; the badge's text height
  if (paintPauseIcon(cr, quad)) return;
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index == 19) {
      // The count badge (the store button's): a red disc the count is written on.
      ball(c, 0, 0, 40, Palette::kCandyRed, kOutline);
      gloss(c, -14, -18, 8);
    } else if (quad.index == 23 || quad.index == 24) {
      ball(c, 0, 0, 46, quad.index == 23 ? Palette::kPurple : darker(Palette::kPurple, 0.3), kOutline);
      cairo_scale(c, 0.9, 0.9);
      trophyIcon(c);
    } else if (quad.index == 9) {
      backArrow(c);
    } else if (quad.index == 0) {
      ball(c, 0, 0, 46, Palette::kPurple, kOutline);
      gloss(c, -18, -22, 10);
    } else if (quad.index == 13) {
      checkMark(c);
    } else if (quad.index == 18) {
      coin(c);
    } else if (quad.index == 17) {
      blitzBolt(c);
    }
  });
  static const std::set<int> kDrawn = {0, 9, 13, 17, 18, 19, 23, 24};
  if (!kDrawn.count(quad.index)) plainIcon(cr, quad);
}

// ---- 218 "processing_assets": a wheel of eight dots and its hub -----------------------------

void paintProcessing(cairo_t* cr, const Quad& quad) {
  if (quad.index == 0) return layoutMark(cr, quad);  // where the waiting text sits
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index == 1) {
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        ball(c, 36 * std::cos(a), 36 * std::sin(a), 6 + i * 0.9, withAlpha(Palette::kWhite, 0.35 + i * 0.08), 2);
      }
    } else {
      ball(c, 0, 0, 30, Palette::kHeroGreen, kOutline);
      gloss(c, -10, -12, 8);
    }
  });
}

// ---- 183 "map_common": coins, medals, energy ------------------------------------------------

void paintMapCommon(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index <= 3) {
      coin(c);
    } else if (quad.index == 6) {  // the plus on the coins button
      ball(c, 0, 0, 30, Palette::kHeroGreen, kOutline);
      cairo_rotate(c, M_PI / 4);
      closeCross(c, 14, Palette::kWhite);
    } else if (quad.index <= 9) {
      const Colour medals[] = {Palette::kGold, hex(0xC9CED6), hex(0xCD7F32)};
      medal(c, medals[(quad.index - 4) % 3]);
    } else if (quad.index == 10) {  // the energy gauge's empty base
      lightningOn(c, hex(0x6F7C8A), hex(0xA9B2BC));
    } else if (quad.index == 11) {  // the full gauge's glow
      glow(c, 0, 0, 50, hex(0xFFE066, 0.9));
      lightning(c);
    } else {
      lightning(c);
    }
  });
}

}  // namespace

void paintPopupArt(cairo_t* cr, const Quad& quad) {
  const std::string& image = quad.image;
  if (image == "popup") paintPopupFrame(cr, quad);
  if (image == "button_long") paintLongButton(cr, quad);
  if (image == "button_short") paintShortButton(cr, quad);
  if (image == "button_square") paintSquareButton(cr, quad);
  if (image == "button_round") paintRoundButton(cr, quad);
  if (image == "processing_assets") paintProcessing(cr, quad);
  if (image == "map_common") paintMapCommon(cr, quad);
}

}  // namespace Bundle::Art
