// The fill textures of the themes: square, power-of-two pictures that level polygons repeat, so
// every detail is drawn again one tile width away wherever it crosses an edge.
#include <cmath>
#include <functional>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Themes.h"

namespace Bundle::Art {
namespace {

// Draws motif at (x, y) and at the copies that show across the tile's edges.
void wrapped(cairo_t* cr, double side, double x, double y, const std::function<void()>& motif) {
  // Nine copies cover the neighbours on all sides. With a side of 64, a motif at x = 62 also lands
  // at -2, where the part cut off at the right edge shows at the left. The motif runs nine times,
  // so it must draw the same thing each time and be smaller than the tile.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      cairo_save(cr);
      cairo_translate(cr, x + dx * side, y + dy * side);
      motif();
      cairo_restore(cr);
    }
  }
}

// n scattered positions in the tile.
template <typename F>
void scatter(cairo_t* cr, double side, uint32_t seed, int n, F motif) {
  // The position is worked out once and then shared by all nine copies. Seed drives x and seed + 1
  // drives y.
  for (int i = 0; i < n; ++i) {
    wrapped(cr, side, unitNoise(seed, i) * side, unitNoise(seed + 1, i) * side, [&] { motif(i); });
  }
}

void earth(cairo_t* cr, double s, const ThemeLook& look) {
  // Details are sized in 64ths of the tile, so the pattern looks the same at any resolution.
  const double u = s / 64;
  scatter(cr, s, 100, 40, [&](int i) {
    ellipsePath(cr, 0, 0, u * (1.5 + 2 * unitNoise(102, i)), u * (1 + 1.5 * unitNoise(103, i)));
    // Every third pebble is lighter and the others darker: 14 light and 26 dark out of 40.
    setColour(cr, i % 3 ? darker(look.fill, 0.25) : lighter(look.fill, 0.25));
    cairo_fill(cr);
  });
  scatter(cr, s, 104, 10, [&](int i) {
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, u * 3, u * 2, u * 5, u * 5 * unitNoise(105, i), u * 8, u * 6);
    strokeInk(cr, u * 0.6, darker(look.fill, 0.4));
  });
}

void sandstone(cairo_t* cr, double s, const ThemeLook& look) {
  // Wavy strata; each band reaches under the next, and the bands just outside the tile are
  // drawn too, so that the edges meet.
  const int layers = 8;
  for (int i = -1; i <= layers; ++i) {
    // Maps the extra bands onto the ones they continue: -1 becomes 7 and 8 becomes 0, so colour
    // and wave agree across the top and bottom edges.
    const int band = (i + layers) % layers;
    const double y0 = s * i / layers;
    cairo_move_to(cr, 0, y0);
    for (int k = 0; k <= 32; ++k) {
      const double x = s * k / 32;
      // A whole number of waves, 1 to 3, fits across the tile, so each edge starts and ends at y0
      // and the sides join. A fractional count would show a step there.
      cairo_line_to(cr, x, y0 + s * 0.015 * std::sin(2 * M_PI * (x / s) * (1 + band % 3)));
    }
    // The overlap of 0.03s is twice the wave's height of 0.015s, so the next band, painted later,
    // leaves no gap where its edge dips.
    cairo_line_to(cr, s, y0 + s / layers + s * 0.03);
    cairo_line_to(cr, 0, y0 + s / layers + s * 0.03);
    cairo_close_path(cr);
    setColour(cr, band % 2 ? darker(look.fill, 0.12) : lighter(look.fill, 0.08));
    cairo_fill(cr);
  }
}

void riveted(cairo_t* cr, double s, const ThemeLook& look, bool rust) {
  const double cell = s / 4;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The inset leaves a seam of the base fill between plates. Four plates a side is an even
      // number, so the light and dark squares still alternate where tiles meet.
      cairo_rectangle(cr, x * cell + 1, y * cell + 1, cell - 2, cell - 2);
      setColour(cr, (x + y) % 2 ? look.fill : lighter(look.fill, 0.08));
      cairo_fill(cr);
      circlePath(cr, x * cell + cell * 0.15, y * cell + cell * 0.15, cell * 0.05);
      circlePath(cr, x * cell + cell * 0.85, y * cell + cell * 0.85, cell * 0.05);
      setColour(cr, darker(look.fill, 0.35));
      cairo_fill(cr);
    }
  }
  if (rust) {
    scatter(cr, s, 110, 12, [&](int i) {
      circlePath(cr, 0, 0, cell * (0.1 + 0.15 * unitNoise(111, i)));
      setColour(cr, hex(0xA0522D, 0.45));
      cairo_fill(cr);
    });
  }
}

void bricks(cairo_t* cr, double s, const ThemeLook& look) {
  const int rows = 8, columns = 4;
  const double bh = s / rows, bw = s / columns;
  // Mortar is laid over the whole tile first, and the bricks are then inset by 0.08 of a row to
  // let it show.
  setColour(cr, lighter(look.fill, 0.5));
  cairo_paint(cr);
  for (int r = 0; r < rows; ++r) {
    // Odd rows shift by half a brick, so the extra column at -1 fills the gap at their left edge,
    // while column 3 runs off the right.
    for (int c = -1; c < columns; ++c) {
      const double x = c * bw + (r % 2) * bw / 2;
      cairo_rectangle(cr, x + bh * 0.08, r * bh + bh * 0.08, bw - bh * 0.16, bh - bh * 0.16);
      // Column -1 takes the shade of column 3, because they are two halves of one brick split by
      // the tile's edge.
      setColour(cr, mix(look.fill, darker(look.fill, 0.3), unitNoise(120, static_cast<uint32_t>(r * 8 + (c + columns) % columns))));
      cairo_fill(cr);
    }
  }
}

void diamondPlate(cairo_t* cr, double s, const ThemeLook& look) {
  const int n = 8;
  const double cell = s / n;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      cairo_save(cr);
      cairo_translate(cr, (x + 0.5) * cell, (y + 0.5) * cell);
      cairo_rotate(cr, (x + y) % 2 ? M_PI / 4 : -M_PI / 4);
      // With a half-length of 0.35 of a cell, marks stay inside their cells and need no wrapped
      // copies.
      ellipsePath(cr, 0, 0, cell * 0.35, cell * 0.1);
      cairo_restore(cr);
    }
  }
  setColour(cr, lighter(look.fill, 0.3));
  cairo_fill(cr);
}

void sprinkles(cairo_t* cr, double s) {
  const double u = s / 64;
  scatter(cr, s, 130, 48, [&](int i) {
    // Turns about the sprinkle's own centre; wrapped() restores the state afterwards, so the
    // rotation does not add up. Half a turn covers every direction of a symmetric pill.
    cairo_rotate(cr, unitNoise(131, i) * M_PI);
    roundedRectPath(cr, -u * 2, -u * 0.6, u * 4, u * 1.2, u * 0.6);
    setColour(cr, cycleColour(i));
    cairo_fill(cr);
  });
}

void biscuit(cairo_t* cr, double s, const ThemeLook& look) {
  const int n = 4;
  const double cell = s / n;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      circlePath(cr, (x + 0.5) * cell, (y + 0.5) * cell, cell * 0.06);
    }
  }
  setColour(cr, darker(look.fill, 0.3));
  cairo_fill(cr);
  scatter(cr, s, 140, 30, [&](int i) {
    circlePath(cr, 0, 0, s / 64 * (0.8 + unitNoise(141, i)));
    setColour(cr, lighter(look.fill, 0.3));
    cairo_fill(cr);
  });
}

void hexGrid(cairo_t* cr, double s, const ThemeLook& look) {
  const int n = 4;
  const double r = s / n / 2;
  // Both loops run one step past the tile, so shapes centred on the right and bottom edges
  // complete those on the left and top. Row 2n is even like row 0, which keeps the half-step shift
  // in phase.
  for (int y = 0; y <= 2 * n; ++y) {
    for (int x = 0; x <= n; ++x) {
      const double cx = x * 2 * r + (y % 2) * r, cy = y * r;
      // Without a new sub-path, the first corner would be joined by a line to the previous shape.
      cairo_new_sub_path(cr);
      for (int k = 0; k < 6; ++k) {
        const double a = M_PI / 6 + k * M_PI / 3;
        cairo_line_to(cr, cx + r * 0.9 * std::cos(a), cy + r * 0.9 * std::sin(a) * 0.5);
      }
      cairo_close_path(cr);
    }
  }
  strokeInk(cr, s / 128, withAlpha(look.accent, 0.5));
}

}  // namespace

void paintFillTexture(cairo_t* cr, const Quad& quad) {
  const Theme theme = themeOf(quad.image);
  const ThemeLook look = lookOf(theme);
  const double s = quad.width;
  setColour(cr, look.fill);
  // The base coat comes before the theme's pattern, as several patterns leave it showing between
  // their details.
  cairo_paint(cr);
  switch (theme) {
    case Theme::kForest: earth(cr, s, look); break;
    case Theme::kCanyon: sandstone(cr, s, look); break;
    case Theme::kJunkyard: riveted(cr, s, look, true); break;
    case Theme::kCity: bricks(cr, s, look); break;
    case Theme::kVentilation: diamondPlate(cr, s, look); break;
    case Theme::kCandyShop: sprinkles(cr, s); break;
    case Theme::kBakery: biscuit(cr, s, look); break;
    case Theme::kBlitz: hexGrid(cr, s, look); break;
  }
}

}  // namespace Bundle::Art
