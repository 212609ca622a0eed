// The level start hub and the result screen ("result_screen_ftp_2"): a wooden panel with a
// parchment paper, the medal slots and the three medals (classic gold star, fruit red, mission
// blue), planks, stars and the check mark; and the status bar's ribbons ("store_f2p_ribbons").
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3;
const Colour kParchment = hex(0xFFF1CF);
const Colour kRibbonBlue = hex(0x2F7FB8);
// The palette's colours live in another file: read them when drawing, not at start-up.
Colour medalColour(int kind) {
  const Colour colours[] = {Palette::kGold, Palette::kCandyRed, hex(0x3D8FD6)};
  return colours[kind];
}

// A rounded board filling the quad, lit from the top, with an inner bevel line.
void board(cairo_t* cr, const Quad& quad, Colour base, double radius, double inset) {
  roundedRectPath(cr, inset, inset, quad.width - 2 * inset, quad.height - 2 * inset, radius);
  fillLit(cr, base, quad.width * 0.3, quad.height * 0.2, std::max(quad.width, quad.height), kOutline);
  roundedRectPath(cr, inset + 8, inset + 8, quad.width - 2 * inset - 16, quad.height - 2 * inset - 16, radius * 0.7);
  strokeInk(cr, 2.5, withAlpha(lighter(base, 0.45), 0.8));
}

// Wood grain strokes across a plank.
void grain(cairo_t* cr, const Quad& quad, Colour base) {
  for (int i = 1; i < 5; ++i) {
    const double y = quad.height * i / 5.0;
    cairo_move_to(cr, 18, y);
    cairo_curve_to(cr, quad.width * 0.35, y - 4, quad.width * 0.65, y + 4, quad.width - 18, y);
    strokeInk(cr, 1.5, withAlpha(darker(base, 0.25), 0.5));
  }
}

// The sign of a medal's mission: the classic star, the fruit bowl, the challenge flag. A ghost
// sign is one flat pale colour, engraved in an empty slot.
void medalSign(cairo_t* c, Colour colour, int kind, bool ghost) {
  const Colour pale = withAlpha(Palette::kWhite, 0.4);
  const double outline = ghost ? 0 : 2;
  if (kind == 0) {
    starPath(c, 0, 1, 22, 10, 5);
    fillOutlined(c, ghost ? pale : lighter(colour, 0.6), outline);
  } else if (kind == 1) {
    const double fruits[3][3] = {{-7, 5, 12}, {8, 3, 11}, {0, -9, 10}};
    const Colour colours[3] = {Palette::kCandyOrange, Palette::kLeaf, Palette::kPurple};
    for (int i = 0; i < 3; ++i) {
      if (ghost) {
        circlePath(c, fruits[i][0], fruits[i][1], fruits[i][2]);
        fillOutlined(c, pale, 0);
      } else {
        ball(c, fruits[i][0], fruits[i][1], fruits[i][2], colours[i], outline);
      }
    }
  } else {
    cairo_move_to(c, -10, 22);
    cairo_line_to(c, -10, -22);
    strokeInk(c, 4, ghost ? pale : Palette::kInk);
    cairo_move_to(c, -10, -22);
    cairo_line_to(c, 18, -12);
    cairo_line_to(c, -10, -2);
    cairo_close_path(c);
    fillOutlined(c, ghost ? pale : Palette::kWhite, outline);
  }
}

void medalDisc(cairo_t* c, Colour colour, int kind) {
  ball(c, 0, 0, 42, colour, kOutline);
  circlePath(c, 0, 0, 32);
  strokeInk(c, 3, lighter(colour, 0.45));
  medalSign(c, colour, kind, false);
  gloss(c, -16, -20, 8);
}

// The place of a medal not won yet: a sunken navy socket with its mission's sign engraved, opaque
// so that it hides the lock of the ribbon under it.
void medalSlot(cairo_t* c, int kind) {
  const Colour socket = darker(kRibbonBlue, 0.45);
  circlePath(c, 0, 0, 40);
  fillOutlined(c, socket, kOutline);
  circlePath(c, 0, 0, 31);
  cairo_set_dash(c, std::array<double, 2>{6, 5}.data(), 2, 0);
  strokeInk(c, 2.5, withAlpha(Palette::kWhite, 0.45));
  cairo_set_dash(c, nullptr, 0, 0);
  medalSign(c, medalColour(kind), kind, true);
}

// A small padlock on a tab whose medal is still to come.
void tabLock(cairo_t* c) {
  cairo_scale(c, 1.5, 1.5);
  cairo_new_path(c);
  cairo_arc(c, 0, -6, 9, M_PI, 2 * M_PI);
  strokeInk(c, 7);
  cairo_arc(c, 0, -6, 9, M_PI, 2 * M_PI);
  strokeInk(c, 3.5, Palette::kMetal);
  roundedRectPath(c, -13, -6, 26, 20, 4);
  fillOutlined(c, Palette::kGold, 2.5);
  circlePath(c, 0, 3, 3);
  setColour(c, Palette::kInk);
  cairo_fill(c);
}

void star(cairo_t* c, bool filled) {
  starPath(c, 0, 3, 44, 20, 5);
  if (filled) {
    fillLit(c, Palette::kGold, -10, -10, 50, kOutline);
  } else {
    fillOutlined(c, withAlpha(hex(0x8A6A44), 0.45), 2.5);
  }
}

void paintHubQuad(cairo_t* cr, const Quad& quad) {
  const Colour wood = Palette::kWood;
  switch (quad.index) {
    case 0:  // the panel: a wooden board
      board(cr, quad, wood, 36, 4);
      grain(cr, quad, wood);
      break;
    case 1:  // the title plank
    case 9:  // the button plank
      board(cr, quad, lighter(wood, 0.15), 22, 3);
      grain(cr, quad, wood);
      break;
    case 2:  // the paper
      board(cr, quad, kParchment, 18, 4);
      break;
    case 3:  // the paper's turn corner, a folded dog-ear
      cairo_move_to(cr, quad.width - 4, 4);
      cairo_line_to(cr, quad.width - 4, quad.height - 4);
      cairo_line_to(cr, 4, quad.height - 4);
      cairo_close_path(cr);
      fillLit(cr, darker(kParchment, 0.12), quad.width, quad.height, quad.width, kOutline);
      break;
    case 4:  // the empty slots of the classic, fruit and challenge medals
    case 23:
    case 24:
      centred(cr, quad, [&](cairo_t* c) { medalSlot(c, quad.index == 4 ? 0 : quad.index - 22); });
      break;
    case 5:
    case 6:
    case 7:
      centred(cr, quad, [&](cairo_t* c) { medalDisc(c, medalColour(quad.index - 5), quad.index - 5); });
      break;
    case 8:  // the light behind a medal (drawn additively)
      centred(cr, quad, [](cairo_t* c) { glow(c, 0, 0, 50, hex(0xFFF2A8, 0.9)); });
      break;
    case 10:
      centred(cr, quad, checkMark);
      break;
    case 61:  // the left half of the Blitz mode's text frame; its mirror is the right half
      roundedRectPath(cr, 4, 4, quad.width + quad.height, quad.height - 8, quad.height * 0.35);
      fillLit(cr, hex(0xF4FAFF), quad.width * 0.3, quad.height * 0.3, quad.width * 1.5, kOutline);
      roundedRectPath(cr, 11, 11, quad.width + quad.height, quad.height - 22, quad.height * 0.28);
      strokeInk(cr, 2, hex(0x9CC7E8));
      break;
    case 11:  // the medal board
    case 19:  // the score board
      board(cr, quad, kParchment, 20, 4);
      break;
    case 12:  // a score line's plank
      board(cr, quad, lighter(kRibbonBlue, 0.55), quad.height * 0.45, 2);
      break;
    case 13:
    case 14:
      centred(cr, quad, [&](cairo_t* c) { star(c, quad.index == 13); });
      break;
    case 15:  // the ribbon under a medal tab; 25 with the lock of a medal still to come
    case 25:
      board(cr, quad, kRibbonBlue, quad.height * 0.4, 3);
      if (quad.index == 25) centred(cr, quad, tabLock);
      break;
    case 26:  // the shade over a tab not chosen, the ribbon's shape
      roundedRectPath(cr, 3, 3, quad.width - 6, quad.height - 6, quad.height * 0.4);
      setColour(cr, withAlpha(Palette::kInk, 0.4));
      cairo_fill(cr);
      break;
    case 16:  // the badge of a mission done before: a small check
      centred(cr, quad, [](cairo_t* c) {
        cairo_scale(c, 0.7, 0.7);
        checkMark(c);
      });
      break;
    case 17:
      centred(cr, quad, [](cairo_t* c) { medalDisc(c, medalColour(2), 2); });
      break;
    case 18:
      centred(cr, quad, [](cairo_t* c) { medalDisc(c, hex(0x9AA0A8), 2); });
      break;
    case 20:  // the result screen's backdrop: plain white, tinted by its scene
      cairo_rectangle(cr, 0, 0, quad.width, quad.height);
      setColour(cr, Palette::kWhite);
      cairo_fill(cr);
      break;
    case 21:
      board(cr, quad, Palette::kCandyRed, quad.height * 0.4, 3);
      break;
    case 22:  // the hint button: a green round button with a light bulb
      centred(cr, quad, [](cairo_t* c) {
        ball(c, 0, 0, 44, Palette::kHeroGreen, kOutline);
        circlePath(c, 0, -6, 17);
        fillLit(c, hex(0xFFE45C), -6, -12, 20, 2.5);
        roundedRectPath(c, -9, 10, 18, 12, 3);
        fillOutlined(c, hex(0xB8C4CC), 2.5);
        gloss(c, -16, -20, 8);
      });
      break;
    case 64:  // the hint offer's bubble; its right end tucks under the hint button
      roundedRectPath(cr, 3, 3, quad.width - 6, quad.height - 6, quad.height * 0.3);
      fillLit(cr, Palette::kWhite, quad.width * 0.3, quad.height * 0.2, quad.width, kOutline);
      break;
    case 57:
      layoutMark(cr, quad);
      break;
    default:
      plainIcon(cr, quad);
  }
}

// The status bar's ribbons: a dark blue band; 4 its middle slice, 5 its rounded end.
void paintRibbonQuad(cairo_t* cr, const Quad& quad) {
  const double top = quad.height * 0.18, h = quad.height * 0.64;
  if (quad.index == 5) {
    roundedRectPath(cr, -quad.width, top, quad.width * 2 - 3, h, h / 2);
  } else {
    cairo_rectangle(cr, -4, top, quad.width + 8, h);
  }
  setColour(cr, withAlpha(hex(0x17344F), 0.85));
  cairo_fill_preserve(cr);
  strokeInk(cr, kOutline);
}

// The friends' level leaderboard: 0 the strip's end, a blue board rising at the screen's
// corner; 1 the strip between the ends, a lower band of the same board; 2 a tile's shadow; 3 the
// tile, pale so that the player's own can be tinted and symmetric so that a row may mirror it,
// with the avatar's window and the score's plate; 4 the first rank's crown; 5 the rank's badge.
void paintLeaderboardQuad(cairo_t* cr, const Quad& quad) {
  const double u = quad.height / 104;  // of the end piece, scaled with the atlas
  switch (quad.index) {
    case 0:
      roundedRectPath(cr, -40 * u, 3, quad.width + 34 * u, quad.height + 40 * u, 30 * u);
      fillLit(cr, kRibbonBlue, quad.width * 0.6, 0, quad.width, kOutline);
      // Rivets a fixed step apart about the middle, as many as the piece's width holds.
      for (int i = 0, rivets = std::max(1, static_cast<int>(quad.width / (50 * u))); i < rivets; ++i) {
        circlePath(cr, quad.width * 0.52 + (i - (rivets - 1) / 2.0) * 37.4 * u, quad.height * 0.5, 7 * u);
        setColour(cr, withAlpha(lighter(kRibbonBlue, 0.5), 0.5));
        cairo_fill(cr);
      }
      break;
    case 1:
      cairo_rectangle(cr, -2, 3, quad.width + 4, quad.height);
      fillLit(cr, kRibbonBlue, quad.width * 0.5, 0, quad.height * 1.5, 0);
      cairo_move_to(cr, -2, 3);
      cairo_line_to(cr, quad.width + 2, 3);
      strokeInk(cr, kOutline);
      cairo_move_to(cr, -2, 10 * quad.height / 76);
      cairo_line_to(cr, quad.width + 2, 10 * quad.height / 76);
      strokeInk(cr, 2, withAlpha(lighter(kRibbonBlue, 0.45), 0.8));
      break;
    case 2:
      roundedRectPath(cr, 4, 4, quad.width - 8, quad.height - 8, quad.width * 0.16);
      setColour(cr, withAlpha(Palette::kInk, 0.55));
      cairo_fill(cr);
      break;
    case 3: {
      // Symmetric: a row mirrors some tiles.
      const double w = quad.width, h = quad.height, t = w / 108;
      roundedRectPath(cr, 3 * t, 3 * t, w - 6 * t, h - 6 * t, 16 * t);
      fillLit(cr, hex(0xF4F8FF), w * 0.5, h * 0.1, h, kOutline);
      // The avatar's window.
      roundedRectPath(cr, w / 2 - 31 * t, h / 2 - 43 * t, 62 * t, 62 * t, 10 * t);
      fillOutlined(cr, hex(0xC9D8EA), 2.5 * t);
      // The score's plate.
      roundedRectPath(cr, w / 2 - 44 * t, h - 30 * t, 88 * t, 24 * t, 12 * t);
      fillOutlined(cr, hex(0xDCE7F4), 2 * t);
      break;
    }
    case 4:
      centred(cr, quad, [](cairo_t* c) {
        cairo_move_to(c, -40, 30);
        cairo_line_to(c, -46, -22);
        cairo_line_to(c, -22, 4);
        cairo_line_to(c, 0, -34);
        cairo_line_to(c, 22, 4);
        cairo_line_to(c, 46, -22);
        cairo_line_to(c, 40, 30);
        cairo_close_path(c);
        fillLit(c, Palette::kGold, -10, -20, 70, 3);
        for (int i = -1; i <= 1; ++i) ball(c, i * 22, 18, 6, i == 0 ? Palette::kCandyRed : hex(0x3D8FD6), 1.5);
      });
      break;
    case 5:
      circlePath(cr, quad.width / 2, quad.height / 2, quad.width / 2 - 2);
      fillLit(cr, Palette::kWhite, quad.width * 0.35, quad.height * 0.3, quad.width * 0.8, 2.5 * quad.width / 36);
      break;
    default:
      plainIcon(cr, quad);
  }
}

}  // namespace

void paintResultScreenArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "result_screen_ftp_2") paintHubQuad(cr, quad);
  if (quad.image == "store_f2p_ribbons") paintRibbonQuad(cr, quad);
  if (quad.image == "fb_leaderboard") paintLeaderboardQuad(cr, quad);
}

}  // namespace Bundle::Art
