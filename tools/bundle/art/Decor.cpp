// The decorations of each theme: small pieces a level scatters over its background.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Themes.h"

namespace Bundle::Art {
namespace {

// The outline width handed to the fill helpers, in the piece's own units. A piece drawn through
// placed() is scaled as a whole, so a tyre at scale 0.5 has its outline scaled with it.
constexpr double kOutline = 3;

void mushroom(cairo_t* cr, Colour cap) {
  roundedRectPath(cr, -10, -4, 20, 40, 8);
  fillLit(cr, hex(0xF5E6C8), 0, 16, 20, kOutline);
  // Angles from pi to 2 pi give the upper half disc, since y grows downwards. Its flat edge at y =
  // -2 lies just below the stem's top at y = -4, so the cap must be painted after the stem to hide
  // the join.
  cairo_arc(cr, 0, -2, 34, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  fillLit(cr, cap, 0, -10, 34, kOutline);
  // The three spots gather in one path and share a single fill: centres at x = -16, 0 and 16, with
  // the middle one 6 units lower.
  for (int i = 0; i < 3; ++i) circlePath(cr, -16 + i * 16, -16 + (i % 2) * 6, 5);
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
}

void flower(cairo_t* cr, Colour petals) {
  // The stem goes first because the petals and the gold centre then cover its upper end.
  cairo_move_to(cr, 0, 10);
  cairo_line_to(cr, 0, 48);
  strokeInk(cr, 5, Palette::kLeaf);
  for (int i = 0; i < 6; ++i) {
    cairo_save(cr);
    // Cairo transforms points as they are added to the path, and the path is not part of the state
    // that cairo_restore brings back. Thus six petals, 60 degrees apart, stay in one path for the
    // single fill after the loop. Each reaches 18 + 16 = 34 units out, the radius passed to that
    // fill.
    cairo_rotate(cr, i * M_PI / 3);
    ellipsePath(cr, 0, -18, 10, 16);
    cairo_restore(cr);
  }
  fillLitUnion(cr, petals, 0, 0, 34, kOutline);
  ball(cr, 0, 0, 10, Palette::kGold, kOutline);
}

void leafBush(cairo_t* cr, Colour c) {
  // Centres are 15 apart and radii are 20, so neighbouring circles overlap into one clump; odd
  // ones sit 14 higher, at y = -4 instead of 10.
  for (int i = 0; i < 5; ++i) circlePath(cr, -30 + i * 15, 10 - (i % 2) * 14, 20);
  fillLitUnion(cr, c, 0, 0, 44, kOutline);
}

void rock(cairo_t* cr, Colour c) {
  cairo_move_to(cr, -40, 30);
  cairo_line_to(cr, -30, -10);
  cairo_line_to(cr, -6, -26);
  cairo_line_to(cr, 24, -18);
  cairo_line_to(cr, 42, 30);
  cairo_close_path(cr);
  fillLit(cr, c, 0, 0, 40, kOutline);
}

void cactus(cairo_t* cr) {
  const Colour green = hex(0x4F9D58);
  roundedRectPath(cr, -10, -44, 20, 88, 10);
  fillLit(cr, green, 0, 0, 40, kOutline);
  // The step of 2 visits -1 and 1, one arm for each side. The same sign shifts the height, so the
  // arms are uneven: the left one runs from y = -6 up to -26, the right one from 6 up to -14.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, side * 10, 6 * side);
    cairo_line_to(cr, side * 26, 6 * side);
    cairo_line_to(cr, side * 26, -20 + 6 * side);
    // An arm is two strokes over the same line: 16 wide for the outline, then 10 wide in green,
    // which leaves a rim of 3 on either side to match kOutline. The line is laid again for the
    // second stroke, and swapping the strokes would bury the green.
    strokeInk(cr, 16);
    cairo_move_to(cr, side * 10, 6 * side);
    cairo_line_to(cr, side * 26, 6 * side);
    cairo_line_to(cr, side * 26, -20 + 6 * side);
    strokeInk(cr, 10, green);
  }
}

void gear(cairo_t* cr, Colour c) {
  starPath(cr, 0, 0, 42, 32, 10);
  fillLit(cr, c, 0, 0, 42, kOutline);
  circlePath(cr, 0, 0, 12);
  fillOutlined(cr, darker(c, 0.4), kOutline);
}

// The junk along the scenery's edges: rusted and holed, so that it is never taken for a grab's
// grey gear.
void rustyCog(cairo_t* cr) {
  const Colour rust = hex(0xB0643A);
  starPath(cr, 0, 0, 42, 34, 7, 0.2);
  fillLit(cr, rust, 0, 0, 42, kOutline);
  // Three holes, 120 degrees apart, lie between 12 and 26 units from the centre, clear of the hub
  // of radius 5 and of the tooth roots at 34. They are dark discs painted over the rust, so the
  // background does not show through them.
  for (int k = 0; k < 3; ++k) {
    const double angle = k * 2 * M_PI / 3;
    circlePath(cr, 19 * std::cos(angle), 19 * std::sin(angle), 7);
  }
  circlePath(cr, 0, 0, 5);
  fillOutlined(cr, darker(rust, 0.5), 3);
}

void tire(cairo_t* cr) {
  circlePath(cr, 0, 0, 40);
  fillLit(cr, hex(0x2E2E36), 0, 0, 40, kOutline);
  circlePath(cr, 0, 0, 18);
  fillOutlined(cr, Palette::kMetal, kOutline);
}

void canOfTin(cairo_t* cr, Colour c) {
  roundedRectPath(cr, -20, -34, 40, 68, 6);
  fillLit(cr, c, 0, 0, 34, kOutline);
  cairo_rectangle(cr, -20, -10, 40, 20);
  fillOutlined(cr, Palette::kWhite, 2);
}

void lamp(cairo_t* cr, Colour light) {
  cairo_move_to(cr, 0, 48);
  cairo_line_to(cr, 0, -20);
  strokeInk(cr, 8);
  // Glow before bulb, or the light would wash over the bulb's outline. The bulb spans y = -42 to
  // -18 and so covers the top of the post at -20.
  glow(cr, 0, -30, 26, withAlpha(light, 0.8));
  ball(cr, 0, -30, 12, light, kOutline);
}

void cloud(cairo_t* cr) {
  for (int i = 0; i < 4; ++i) circlePath(cr, -24 + i * 16, (i % 2) * 6, 18 - (i % 2) * 4);
  fillLitUnion(cr, Palette::kWhite, 0, 0, 40, kOutline);
}

void fan(cairo_t* cr, Colour c) {
  circlePath(cr, 0, 0, 44);
  fillLit(cr, c, 0, 0, 44, kOutline);
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * M_PI / 2);
    // An ellipse centred 18 out with a half-length of 18 runs from the hub to 36, inside the rim
    // of 44. The four blades meet at the centre and are filled together after the loop.
    ellipsePath(cr, 18, 0, 18, 8);
    cairo_restore(cr);
  }
  fillOutlined(cr, darker(c, 0.3), 2);
}

void grille(cairo_t* cr, Colour c) {
  roundedRectPath(cr, -40, -30, 80, 60, 6);
  fillLit(cr, c, 0, 0, 40, kOutline);
  for (int i = 0; i < 5; ++i) {
    cairo_move_to(cr, -30, -20 + i * 10);
    cairo_line_to(cr, 30, -20 + i * 10);
  }
  strokeInk(cr, 4);
}

void lollipop(cairo_t* cr, Colour c) {
  cairo_move_to(cr, 0, 10);
  cairo_line_to(cr, 0, 48);
  strokeInk(cr, 6, Palette::kWhite);
  ball(cr, 0, -10, 30, c, kOutline);
  cairo_move_to(cr, 0, -10);
  // A spiral of 40 points whose radius grows by 0.7 and angle by 0.4 radians a step. The last
  // point, i = 39, is 27.3 units out after about two and a half turns, which keeps the line inside
  // the ball of radius 30; more steps or a larger factor would run over its edge.
  for (int i = 0; i < 40; ++i) cairo_line_to(cr, i * 0.7 * std::cos(i * 0.4), -10 + i * 0.7 * std::sin(i * 0.4));
  strokeInk(cr, 4, Palette::kWhite);
}

void cupcake(cairo_t* cr, Colour frosting) {
  cairo_move_to(cr, -28, 0);
  cairo_line_to(cr, 28, 0);
  cairo_line_to(cr, 20, 40);
  cairo_line_to(cr, -20, 40);
  cairo_close_path(cr);
  fillLit(cr, hex(0xE2A45C), 0, 20, 28, kOutline);
  // The middle puff is 8 units higher than its neighbours, so its top is at -14 - 16 = -30,
  // exactly where the cherry is centred. Move the two together.
  for (int i = 0; i < 3; ++i) circlePath(cr, -16 + i * 16, -6 - (i % 2) * 8, 16);
  fillLitUnion(cr, frosting, 0, -10, 28, kOutline);
  ball(cr, 0, -30, 7, Palette::kCandyRed, 2);
}

void bread(cairo_t* cr) {
  ellipsePath(cr, 0, 0, 44, 24);
  fillLit(cr, hex(0xD99A4E), 0, 0, 44, kOutline);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -20 + i * 16, -14);
    cairo_line_to(cr, -12 + i * 16, 10);
  }
  strokeInk(cr, 3, hex(0xF5D29A));
}

void cookie(cairo_t* cr) {
  ball(cr, 0, 0, 38, hex(0xD9A066), kOutline);
  // Maps noise from 0..1 to offsets of -26..26. The seeds are constants and the loop index is the
  // other input, so the chips do not vary with the quad or the theme.
  for (int i = 0; i < 6; ++i) circlePath(cr, 26 * (unitNoise(70, i) - 0.5) * 2, 26 * (unitNoise(71, i) - 0.5) * 2, 5);
  setColour(cr, Palette::kChocolate);
  cairo_fill(cr);
}

void bolt(cairo_t* cr, Colour c) {
  cairo_move_to(cr, 8, -46);
  cairo_line_to(cr, -24, 6);
  cairo_line_to(cr, -2, 6);
  cairo_line_to(cr, -10, 46);
  cairo_line_to(cr, 24, -8);
  cairo_line_to(cr, 2, -8);
  cairo_close_path(cr);
  fillLit(cr, c, 0, 0, 46, kOutline);
}

// A piece drawn at (x, y), scaled from its 100-unit square.
template <typename Draw>
void placed(cairo_t* cr, double x, double y, double scale, Draw draw) {
  // Translating before scaling keeps x and y in the caller's units; the other way round, the
  // offset would shrink with the piece. The saved state keeps one piece's transform from leaking
  // into the next.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  draw();
  cairo_restore(cr);
}

void crate(cairo_t* cr, Colour c) {
  roundedRectPath(cr, -26, -20, 52, 40, 4);
  fillLit(cr, c, 0, 0, 30, kOutline);
  for (double y : {-7.0, 7.0}) {
    cairo_move_to(cr, -24, y);
    cairo_line_to(cr, 24, y);
  }
  strokeInk(cr, 2, darker(c, 0.35));
}

}  // namespace

void paintJunkPile(cairo_t* cr, int kind) {
  const ThemeLook look = lookOf(Theme::kJunkyard);
  // Kinds wrap, so 3 gives the crate again. Within a pile, later pieces are painted over earlier
  // ones, and offsets account for scale: the crate ends at 28 + 20 = 48 and the tyre at 28 + 0.5 *
  // 40 = 48, so both stand on one line.
  switch (kind % 3) {
    case 0:  // a crate with a tyre leaning on it and a gear on top
      placed(cr, -12, 28, 1, [&] { crate(cr, look.fill); });
      placed(cr, 26, 28, 0.5, [&] { tire(cr); });
      placed(cr, -10, -16, 0.62, [&] { gear(cr, Palette::kMetal); });
      break;
    case 1:  // a heap of tyres
      placed(cr, -20, 28, 0.5, [&] { tire(cr); });
      placed(cr, 20, 28, 0.5, [&] { tire(cr); });
      placed(cr, 0, -2, 0.55, [&] { tire(cr); });
      break;
    default:  // two tins and a gear lying beside them
      // Painted first so that the nearer tin overlaps its left teeth.
      placed(cr, 24, 36, 0.3, [&] { gear(cr, Palette::kMetal); });
      placed(cr, -18, 20, 0.7, [&] { canOfTin(cr, look.accent); });
      placed(cr, 8, 26, 0.55, [&] { canOfTin(cr, darker(look.accent, 0.3)); });
      break;
  }
}

void paintSweetsPile(cairo_t* cr, int kind) {
  switch (kind % 3) {
    case 0:  // a tall lollipop with a cupcake at its foot
      placed(cr, -14, -2, 1, [&] { lollipop(cr, Palette::kPink); });
      placed(cr, 22, 26, 0.6, [&] { cupcake(cr, Palette::kWhite); });
      break;
    // A smaller piece needs a larger y to stand on the same ground: the cupcake's base is at 40,
    // so 22 + 0.7 * 40 and 26 + 0.6 * 40 both give 50. Recompute y whenever a scale changes.
    case 1:  // two cupcakes
      placed(cr, -20, 22, 0.7, [&] { cupcake(cr, Palette::kPink); });
      placed(cr, 22, 26, 0.6, [&] { cupcake(cr, hex(0xB98CE0)); });
      break;
    default:  // two lollipops of different heights
      placed(cr, -16, 7, 0.9, [&] { lollipop(cr, hex(0x7FD6F0)); });
      placed(cr, 18, 16, 0.7, [&] { lollipop(cr, Palette::kCandyRed); });
      break;
  }
}

// Fits the 100-unit drawing space to the quad, takes the theme from the image name, and lets the
// quad's index choose the piece. Indices past a theme's set repeat it by remainder, so adding a
// piece changes what the existing indices show.
void paintDecor(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const Theme theme = themeOf(quad.image);
  const ThemeLook look = lookOf(theme);
  const int i = quad.index;
  // Varies with the index, so repeats of the same flower, lollipop or star can differ in colour.
  const Colour tint = cycleColour(i);
  switch (theme) {
    case Theme::kForest: {
      const int k = i % 3;
      if (k == 0) mushroom(cr, Palette::kCandyRed);
      if (k == 1) flower(cr, tint);
      if (k == 2) leafBush(cr, look.near);
      break;
    }
    case Theme::kCanyon:
      // Index 0 is the cactus, 1 a rock in the far colour, 2 a rock in the near colour, and 3 the
      // cactus again.
      if (i % 3 == 0) cactus(cr);
      else rock(cr, i % 3 == 1 ? look.far : look.near);
      break;
    case Theme::kJunkyard: {
      const int k = i % 3;
      // Quads 0-2 dress the grabs; the rest lie along the scenery's edges and must not look
      // like one.
      if (k == 0 && i < 3) gear(cr, Palette::kMetal);
      // Of the indices divisible by three, 0 alone gets the clean gear; 3, 6 and so on get the
      // rusty one.
      if (k == 0 && i >= 3) rustyCog(cr);
      if (k == 1) tire(cr);
      if (k == 2) canOfTin(cr, look.accent);
      break;
    }
    case Theme::kCity:
      if (i % 2 == 0) lamp(cr, look.accent);
      else cloud(cr);
      break;
    case Theme::kVentilation:
      if (i % 2 == 0) fan(cr, look.far);
      else grille(cr, look.far);
      break;
    case Theme::kCandyShop:
      if (i % 2 == 0) lollipop(cr, tint);
      else cupcake(cr, Palette::kPink);
      break;
    case Theme::kBakery:
      if (i % 3 == 0) bread(cr);
      else if (i % 3 == 1) cookie(cr);
      else cupcake(cr, Palette::kWhite);
      break;
    case Theme::kBlitz:
      if (i % 2 == 0) bolt(cr, look.accent);
      else {
        starPath(cr, 0, 0, 44, 20, 5);
        fillLit(cr, tint, 0, 0, 44, kOutline);
      }
      break;
  }
}

}  // namespace Bundle::Art
