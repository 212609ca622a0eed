// The paid edition's pack pages (pack_select) and level grid (level_select): the six pack
// boxes with their lock and unlock box, the pages' sky halves, arrows, bullets and corner leaves,
// and the grid's cells, stars plates, medal, chain lock and cartoon bubble.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

// The packs' colours in order: forest, sand, junkyard, park, underground, market.
const Colour kPackColours[] = {hex(0x5FB043), hex(0xE8C066), hex(0x9A8F86), hex(0x6CC6E8), hex(0x8C6BC8), hex(0xE2703A)};
// The box flaps and body are drawn in this colour, so the packs differ only in band and emblem.
const Colour kCardboard = hex(0xC98B4B);
const Colour kPlate = hex(0xFFF1D2);

// Borrows a picture from the "hud" atlas. The copy keeps the caller's width and height, so
// paintHud draws its own quad at this quad's size; only the index and the image name change, and
// count stays that of the calling atlas.
void hudIcon(cairo_t* cr, const Quad& quad, int index) {
  Quad icon = quad;
  icon.index = index;
  icon.image = "hud";
  paintHud(cr, icon);
}

// A cardboard box seen from the front with its lid flaps open and the pack's emblem.
void packBox(cairo_t* cr, const Quad& quad, int pack) {
  const double w = quad.width, h = quad.height;
  // The remainder wraps a larger pack number back into the six colours, while the emblem switch
  // below does not wrap and gives 5 and above the red star.
  const Colour c = kPackColours[pack % 6];
  // Flaps.
  for (int side = 0; side < 2; ++side) {
    // Side 0 is the left flap and 1 the right; dx points outwards. With w = 100 the left flap
    // starts at x = 16, goes out to 2, comes back over to 44 and ends at the middle, 50; the right
    // one mirrors it through 84, 98 and 56.
    const double x = side ? w * 0.84 : w * 0.16, dx = side ? 1 : -1;
    cairo_move_to(cr, x, h * 0.3);
    cairo_line_to(cr, x + dx * w * 0.14, h * 0.1);
    cairo_line_to(cr, x + dx * w * 0.02 - dx * w * 0.3, h * 0.06);
    cairo_line_to(cr, w / 2, h * 0.3);
    cairo_close_path(cr);
    fillOutlined(cr, darker(kCardboard, 0.12), 4);
  }
  // Drawn after the flaps and starting at 0.28 h, a little above their lower edge at 0.3 h, so the
  // front hides the line where they join.
  roundedRectPath(cr, w * 0.12, h * 0.28, w * 0.76, h * 0.66, 12);
  fillLit(cr, kCardboard, w * 0.35, h * 0.4, w * 0.6, 4);
  // The pack's band and emblem.
  cairo_rectangle(cr, w * 0.12, h * 0.5, w * 0.76, h * 0.16);
  setColour(cr, c);
  cairo_fill(cr);
  // The disc's centre is the middle of the band: 0.5 h plus half of 0.16 h is 0.58 h. Its radius
  // of 0.17 h lets it stand out above and below the band.
  circlePath(cr, w / 2, h * 0.58, h * 0.17);
  fillLit(cr, lighter(c, 0.2), w * 0.45, h * 0.5, h * 0.2, 4);
  cairo_save(cr);
  // Moves the origin to the disc's centre, so that each emblem is drawn around (0, 0); the restore
  // after the switch puts the quad's own corner back for later drawing.
  cairo_translate(cr, w / 2, h * 0.58);
  switch (pack) {
    case 0: flower(cr, 0, 0, h * 0.08, Palette::kLeaf); break;
    case 1: starPath(cr, 0, 0, h * 0.1, h * 0.05, 8); fillOutlined(cr, Palette::kGold, 2); break;
    case 2: circlePath(cr, 0, 0, h * 0.08); fillOutlined(cr, Palette::kMetal, 2); break;
    case 3: flower(cr, 0, 0, h * 0.08, Palette::kPink); break;
    case 4: ellipsePath(cr, 0, 0, h * 0.1, h * 0.06); fillOutlined(cr, Palette::kPurple, 2); break;
    default: starPath(cr, 0, 0, h * 0.1, h * 0.04, 5); fillOutlined(cr, Palette::kCandyRed, 2); break;
  }
  cairo_restore(cr);
}

// Half of a page's sky: light at the top, warmer near the ground, with soft hills.
void skyHalf(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_rectangle(cr, 0, 0, w, h);
  setVerticalGradient(cr, hex(0xBFE8FF), hex(0xFFF4D6), 0, h);
  cairo_fill(cr);
  // The hills stand at 0.8 h and rise up to 0.08 h above that, and the path runs down to the
  // bottom, so the fill covers the gradient's lower end. The seed is a constant, as every quad
  // drawn here should get the same hills.
  hillsPath(cr, w, h, h * 0.8, h * 0.08, 2, 199);
  setColour(cr, lighter(Palette::kLeaf, 0.2));
  cairo_fill(cr);
}

// Points to the right: a shaft between 0.3 h and 0.7 h, then a head between 0.1 h and 0.9 h with
// its tip at 0.92 w. All points are shares of the quad, so the arrow stretches with it.
void arrow(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, w * 0.15, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.3);
  cairo_line_to(cr, w * 0.5, h * 0.1);
  cairo_line_to(cr, w * 0.92, h * 0.5);
  cairo_line_to(cr, w * 0.5, h * 0.9);
  cairo_line_to(cr, w * 0.5, h * 0.7);
  cairo_line_to(cr, w * 0.15, h * 0.7);
  cairo_close_path(cr);
  fillLit(cr, Palette::kCandyOrange, w * 0.4, h * 0.3, w * 0.7, 4);
}

void plate(cairo_t* cr, const Quad& quad, Colour c) {
  // The corner radius follows the shorter side, so a long plate keeps moderate corners: a 300 by
  // 100 quad gets a radius of 30. The inset of 5 leaves room for the outline, which would
  // otherwise be clipped at the quad's edge.
  roundedRectPath(cr, 5, 5, quad.width - 10, quad.height - 10, std::min(quad.height, quad.width) * 0.3);
  fillLit(cr, c, quad.width * 0.4, quad.height * 0.2, quad.width * 0.6, 4);
}

// Fills the given width and height from the current origin, so callers place it by translating
// first and passing a copy of the quad with the lock's size. The path must be empty on entry,
// because cairo_arc draws a line from any current point to its start.
void padlock(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_set_line_width(cr, w * 0.12);
  // From M_PI to 0 cairo goes on through the upper half of the circle, as y grows downwards, which
  // makes the arch of the shackle.
  cairo_arc(cr, w / 2, h * 0.38, w * 0.24, M_PI, 0);
  setColour(cr, Palette::kInk);
  // Keeps the arc for a second, thinner stroke. Ink at 0.12 w under metal at 0.07 w leaves a dark
  // rim of 0.025 w on each side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, w * 0.07);
  setColour(cr, Palette::kMetal);
  cairo_stroke(cr);
  // Comes after the shackle, as the body has to cover its open feet at 0.38 h.
  roundedRectPath(cr, w * 0.12, h * 0.38, w * 0.76, h * 0.56, 14);
  fillLit(cr, Palette::kGold, w * 0.35, h * 0.45, w * 0.5, 4);
}

// Sized by the quad, unlike the giftBox of MissionsListArt.cpp, which works around the origin with
// a size factor; the parameters tell the two overloads apart.
void giftBox(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, w * 0.15, h * 0.35, w * 0.7, h * 0.58, 10);
  fillLit(cr, Palette::kCandyRed, w * 0.35, h * 0.45, w * 0.6, 4);
  roundedRectPath(cr, w * 0.1, h * 0.25, w * 0.8, h * 0.16, 8);
  fillLit(cr, lighter(Palette::kCandyRed, 0.15), w * 0.4, h * 0.28, w * 0.6, 4);
  // Runs from the lid's top at 0.25 h to the box's foot at 0.93 h, so it must follow both to lie
  // across them.
  cairo_rectangle(cr, w * 0.45, h * 0.25, w * 0.1, h * 0.68);
  fillOutlined(cr, Palette::kGold, 2);
  // Both loops go into one path and are filled together. Their lowest point, 0.17 h + 0.08 h, just
  // touches the top of the lid.
  ellipsePath(cr, w * 0.38, h * 0.17, w * 0.1, h * 0.08);
  ellipsePath(cr, w * 0.62, h * 0.17, w * 0.1, h * 0.08);
  fillOutlined(cr, Palette::kGold, 3);
}

// Drawn in the 100-unit square, so it stays round in a quad of any shape; radius 44 plus half the
// outline reaches 46 of the 50 units available.
void buyButton(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [](cairo_t* c) {
    circlePath(c, 0, 0, 44);
    fillLit(c, hex(0x6CC644), -15, -15, 50, 4);
    // A coin-free "buy" mark: a cart-like arrow down into a tray.
    cairo_move_to(c, -8, -24);
    cairo_line_to(c, 8, -24);
    cairo_line_to(c, 8, -2);
    cairo_line_to(c, 20, -2);
    cairo_line_to(c, 0, 20);
    cairo_line_to(c, -20, -2);
    cairo_line_to(c, -8, -2);
    cairo_close_path(c);
    fillOutlined(c, Palette::kWhite, 3);
  });
}

// Leafy vines for the corners, hanging from the edge the quad is pinned to.
void leaves(cairo_t* cr, const Quad& quad, uint32_t seed) {
  const double w = quad.width, h = quad.height;
  const int count = 14;
  for (int i = 0; i < count; ++i) {
    // Three neighbouring seeds give the place across, the place down and the size, so a leaf's
    // values come from separate series and one seed fixes the whole picture. Leaves near the
    // border run over it and are cut by the quad's clip.
    const double x = unitNoise(seed, i) * w, y = unitNoise(seed + 1, i) * h;
    const double r = 12 + unitNoise(seed + 2, i) * std::min(w, h) * 0.18;
    ellipsePath(cr, x, y, r, r * 0.6);
    // Each third leaf, from the first on, is darker: 0, 3, 6, 9 and 12, five of the fourteen.
    fillLit(cr, i % 3 ? Palette::kLeaf : darker(Palette::kLeaf, 0.2), x - r * 0.3, y - r * 0.3, r, 3);
  }
}

// Here 0 is the bubble, 1 the heart and any other number the television; only 2 gets the orange
// disc, the rest the blue one.
void icon(cairo_t* cr, const Quad& quad, int which) {
  centred(cr, quad, [which](cairo_t* c) {
    circlePath(c, 0, 0, 44);
    fillLit(c, which == 2 ? Palette::kCandyOrange : hex(0x3C9BE0), -15, -15, 50, 4);
    if (which == 0) {  // a speech bubble
      ellipsePath(c, 0, -4, 26, 18);
      cairo_move_to(c, -10, 10);
      cairo_line_to(c, -20, 26);
      cairo_line_to(c, 4, 12);
      fillOutlined(c, Palette::kWhite, 2);
    } else if (which == 1) {  // a heart
      // Starts at the lower tip, climbs the left side to the notch at (0, -12) and returns down
      // the right side with mirrored control points.
      cairo_move_to(c, 0, 22);
      cairo_curve_to(c, -36, -2, -16, -34, 0, -12);
      cairo_curve_to(c, 16, -34, 36, -2, 0, 22);
      fillOutlined(c, Palette::kWhite, 2);
    } else {  // a television
      roundedRectPath(c, -26, -18, 52, 38, 8);
      fillOutlined(c, Palette::kWhite, 2);
      cairo_move_to(c, -8, 0 - 8);
      cairo_line_to(c, 10, 1);
      cairo_line_to(c, -8, 10);
      cairo_close_path(c);
      fillOutlined(c, Palette::kCandyOrange, 2);
    }
  });
}

// Indices up to 5 are the pack numbers themselves; the others are told apart one by one, and an
// index without a case gets a half-clear brown fill, so it still shows.
void paintPackPage(cairo_t* cr, const Quad& quad) {
  const int i = quad.index;
  if (i <= 5) return packBox(cr, quad, i);
  switch (i) {
    case 6: return skyHalf(cr, quad);
    case 7: return arrow(cr, quad);
    case 8:
      cairo_rectangle(cr, quad.width * 0.35, 0, quad.width * 0.3, quad.height);
      setColour(cr, withAlpha(Palette::kWood, 0.6));
      cairo_fill(cr);
      return;
    case 9: return plate(cr, quad, kPlate);
    case 10:
    case 11:
      circlePath(cr, quad.width / 2, quad.height / 2, quad.width * 0.4);
      fillOutlined(cr, i == 10 ? Palette::kCandyOrange : withAlpha(Palette::kWhite, 0.8), 2);
      return;
    case 12:  // the final page: a box still taped shut, with a question mark
      packBox(cr, quad, 3);
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, quad.height * 0.3);
      // Sets the left end of the text's baseline, not its top, so the mark stands on 0.45 h and
      // rises from there. It comes after packBox to lie over the box.
      cairo_move_to(cr, quad.width * 0.42, quad.height * 0.45);
      cairo_show_text(cr, "?");
      return;
    case 13: return plate(cr, quad, Palette::kGold);
    case 14: return;  // the hero's spot: a place only
    case 15: return padlock(cr, quad);
    case 16: return giftBox(cr, quad);
    case 17: return buyButton(cr, quad);
    // Each corner gets its own seed, 198 to 201, so that the four do not repeat one arrangement.
    case 18: case 19: case 20: case 21: return leaves(cr, quad, 180 + i);
    case 22: case 23: case 24: return icon(cr, quad, i - 22);
    default:
      cairo_rectangle(cr, 0, 0, quad.width, quad.height);
      setColour(cr, withAlpha(Palette::kWood, 0.5));
      cairo_fill(cr);
      return;
  }
}

// A closed cell is grey and carries a padlock.
void cell(cairo_t* cr, const Quad& quad, bool open) {
  roundedRectPath(cr, 6, 6, quad.width - 12, quad.height - 12, 18);
  fillLit(cr, open ? hex(0x7BC8F0) : hex(0xA7A29C), quad.width * 0.35, quad.height * 0.3, quad.width * 0.6, 4);
  if (!open) {
    Quad lock = quad;
    cairo_save(cr);
    // padlock draws from the origin, so the origin moves to the lock's corner first. The lock
    // takes 0.3 to 0.7 of the width, which centres it, and 0.26 to 0.72 of the height.
    cairo_translate(cr, quad.width * 0.3, quad.height * 0.26);
    lock.width = quad.width * 0.4;
    lock.height = quad.height * 0.46;
    padlock(cr, lock);
    cairo_restore(cr);
  }
}

// Three stars centred at 0.2, 0.5 and 0.8 of the width, gold from the left: with 2 stars the first
// two are gold and the third is pale. Their radii follow the height only.
void starsPlate(cairo_t* cr, const Quad& quad, int stars) {
  const double w = quad.width, h = quad.height;
  for (int s = 0; s < 3; ++s) {
    starPath(cr, w * (0.2 + 0.3 * s), h * 0.52, h * 0.45, h * 0.2, 5);
    fillOutlined(cr, s < stars ? Palette::kGold : withAlpha(Palette::kWhite, 0.6), 2);
  }
}

// The indices are not in order of meaning: plates for 0 and 1 stars are quads 2 and 3, those for 2
// and 3 stars are 17 and 18. An index without a case draws nothing here, unlike in paintPackPage.
void paintLevelGrid(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 0: return cell(cr, quad, true);
    case 1: return cell(cr, quad, false);
    case 2: return starsPlate(cr, quad, 0);
    case 3: return starsPlate(cr, quad, 1);
    case 17: return starsPlate(cr, quad, 2);
    case 18: return starsPlate(cr, quad, 3);
    case 4: return hudIcon(cr, quad, 4);
    case 5: return hudIcon(cr, quad, 5);
    case 6:
      centred(cr, quad, [](cairo_t* c) {
        starPath(c, 0, 0, 44, 22, 6);
        fillLit(c, Palette::kPurple, -10, -10, 40, 4);
      });
      return;
    case 9:
      centred(cr, quad, [](cairo_t* c) {
        circlePath(c, 0, 6, 34);
        fillLit(c, Palette::kGold, -10, -6, 40, 4);
        starPath(c, 0, 6, 18, 8, 5);
        fillOutlined(c, lighter(Palette::kGold, 0.4), 2);
      });
      return;
    case 13: {  // the chain across the special levels, its padlock in the middle
      const double w = quad.width, h = quad.height;
      // Links are 36 long but only 34 apart, so neighbours overlap by 2. In a quad 200 wide x runs
      // 10, 44, 78, 112, 146, 180, and the last link goes past the right edge, where the clip ends
      // it.
      for (double x = 10; x < w - 10; x += 34) {
        ellipsePath(cr, x + 14, h / 2, 18, 10);
        cairo_set_line_width(cr, 7);
        setColour(cr, Palette::kInk);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColour(cr, Palette::kMetal);
        cairo_stroke(cr);
      }
      Quad lock = quad;
      // The lock's width comes from the height, not from the long quad's width, to keep its
      // proportions; in a 200 by 50 quad it is 40 wide and starts at 80.
      lock.width = h * 0.8;
      lock.height = h;
      cairo_save(cr);
      cairo_translate(cr, (w - lock.width) / 2, 0);
      padlock(cr, lock);
      cairo_restore(cr);
      return;
    }
    case 14: {  // the cartoon bubble
      const double w = quad.width, h = quad.height;
      roundedRectPath(cr, 6, 6, w - 12, h * 0.72, 24);
      cairo_move_to(cr, w * 0.55, h * 0.7);
      cairo_line_to(cr, w * 0.72, h * 0.96);
      cairo_line_to(cr, w * 0.75, h * 0.7);
      fillOutlined(cr, kPlate, 4);
      return;
    }
    case 16: {
      Quad tv = quad;
      tv.index = 24;
      return icon(cr, tv, 2);
    }
    default: return;  // places only
  }
}

}  // namespace

// The same index means different things in the two atlases (6 is a star in the grid and the sky on
// the pages), so the image name has to choose first. Any name other than "level_select" takes the
// pack pages.
void paintPackPagesArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "level_select") {
    paintLevelGrid(cr, quad);
  } else {
    paintPackPage(cr, quad);
  }
}

}  // namespace Bundle::Art
