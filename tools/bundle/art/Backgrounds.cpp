// The level backgrounds of the themes (one picture covering the frame) and their effect layers.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Themes.h"

namespace Bundle::Art {
namespace {

// Paints everything inside the current clip, not just a w by h rectangle, so the caller has to
// clip to the quad first. The colours' alpha is ignored.
void verticalGradient(cairo_t* cr, double h, Colour top, Colour bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// A band of rolling hills whose top lies around y.
void hills(cairo_t* cr, double w, double h, double y, double height, int bumps, uint32_t seed, Colour c) {
  hillsPath(cr, w, h, y, height, bumps, seed);
  setColour(cr, c);
  cairo_fill(cr);
}

// Painted back to front: far hills, trees, near hills, then dots on the near slope. The near hills
// have to follow the trees, as they cover the ground in front of them.
void forest(cairo_t* cr, double w, double h, const ThemeLook& look) {
  const double u = w / 100;
  hills(cr, w, h, h * 0.55, h * 0.12, 4, 1, look.far);
  for (int i = 0; i < 7; ++i) {
    // Trees stand about w / 6 apart. The seventh starts from x = w, so the quad's clip cuts it and
    // the row runs on to the right edge.
    const double x = w * (i + 0.3 * unitNoise(2, i)) / 6, base = h * (0.62 + 0.05 * unitNoise(3, i));
    const double r = u * (9 + 5 * unitNoise(4, i));
    cairo_rectangle(cr, x - u * 1.6, base - r * 1.2, u * 3.2, r * 2.2);
    setColour(cr, hex(0x7A5230));
    cairo_fill(cr);
    circlePath(cr, x, base - r * 1.6, r);
    circlePath(cr, x - r * 0.6, base - r * 1.1, r * 0.7);
    circlePath(cr, x + r * 0.6, base - r * 1.1, r * 0.7);
    setColour(cr, mix(look.far, look.near, 0.5));
    cairo_fill(cr);
  }
  hills(cr, w, h, h * 0.8, h * 0.08, 3, 5, look.near);
  for (int i = 0; i < 30; ++i) {
    circlePath(cr, w * unitNoise(6, i), h * (0.82 + 0.16 * unitNoise(7, i)), u * 0.9);
    setColour(cr, i % 2 ? look.accent : hex(0xFFFFFF));
    cairo_fill(cr);
  }
}

// Three ridges, each painted over the one behind: their base lines lie at 0.45, 0.59 and 0.73 of
// the height, and the mix between the far and near colours goes 0, 0.5, 1.
void canyon(cairo_t* cr, double w, double h, const ThemeLook& look) {
  glow(cr, w * 0.75, h * 0.18, w * 0.25, hex(0xFFF3C0, 0.9));
  for (int layer = 0; layer < 3; ++layer) {
    const double top = h * (0.45 + layer * 0.14);
    const Colour c = mix(look.far, look.near, layer / 2.0);
    cairo_move_to(cr, 0, h);
    double x = 0;
    int i = 0;
    cairo_line_to(cr, 0, top);
    // Each mesa starts where the last one ended, at the height of top, so the outline has no
    // breaks. The last may end past w; the line back to (w, h) then runs outside the picture.
    while (x < w) {
      // Flat-topped mesas with steep sides.
      const double width = w * (0.15 + 0.2 * unitNoise(10 + layer, i));
      const double rise = h * 0.08 * unitNoise(20 + layer, i);
      cairo_line_to(cr, x + width * 0.15, top - rise);
      cairo_line_to(cr, x + width * 0.85, top - rise);
      cairo_line_to(cr, x + width, top);
      x += width;
      ++i;
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
  }
}

// Scrap between two bands of hills. Pieces 0, 3 and 6 are thick rings and the others tilted boxes;
// the near hills come last and cover whatever reaches down into them.
void junkyard(cairo_t* cr, double w, double h, const ThemeLook& look) {
  const double u = w / 100;
  hills(cr, w, h, h * 0.6, h * 0.15, 5, 30, look.far);
  for (int i = 0; i < 9; ++i) {
    const double x = w * unitNoise(31, i), y = h * (0.55 + 0.15 * unitNoise(32, i));
    if (i % 3 == 0) {
      circlePath(cr, x, y, u * 6);
      strokeInk(cr, u * 3, look.near);
    } else {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, unitNoise(33, i) - 0.5);
      cairo_rectangle(cr, -u * 7, -u * 5, u * 14, u * 10);
      // The path keeps the tilt it was built with, so restoring here undoes only the
      // transformation before the fill.
      cairo_restore(cr);
      setColour(cr, i % 2 ? look.near : darker(look.accent, 0.3));
      cairo_fill(cr);
    }
  }
  hills(cr, w, h, h * 0.82, h * 0.05, 3, 34, look.near);
}

// Two rows of houses, the nearer one painted second and standing lower and taller. Each house runs
// down to the bottom edge, so no sky shows beneath it, and is drawn one u narrower than its step
// to leave a gap.
void city(cairo_t* cr, double w, double h, const ThemeLook& look) {
  const double u = w / 100;
  for (int i = 0; i < 40; ++i) {
    circlePath(cr, w * unitNoise(40, i), h * 0.4 * unitNoise(41, i), u * 0.4);
    setColour(cr, hex(0xFFFFFF, 0.8));
    cairo_fill(cr);
  }
  circlePath(cr, w * 0.2, h * 0.15, u * 7);
  setColour(cr, hex(0xFFF6D5));
  cairo_fill(cr);
  for (int layer = 0; layer < 2; ++layer) {
    // Starting at -2u puts the first window column at wx = 0, which keeps the number cast to
    // unsigned in the window test from being negative.
    double x = -u * 2;
    int i = 0;
    while (x < w) {
      const double bw = u * (10 + 8 * unitNoise(42 + layer, i));
      const double bh = h * (0.2 + 0.25 * unitNoise(44 + layer, i)) + layer * h * 0.05;
      const double top = h * (0.75 + layer * 0.08) - bh;
      cairo_rectangle(cr, x, top, bw - u, h - top);
      setColour(cr, layer ? look.near : look.far);
      cairo_fill(cr);
      for (double wy = top + u * 3; wy < h * 0.95; wy += u * 4) {
        for (double wx = x + u * 2; wx < x + bw - u * 3; wx += u * 3.5) {
          // Whether a window is lit depends on its position in pixels, so another quad size gives
          // another pattern of lights.
          if (unitNoise(46 + layer, static_cast<uint32_t>(wx * 7 + wy * 13)) < 0.45) {
            cairo_rectangle(cr, wx, wy, u * 1.6, u * 2);
          }
        }
      }
      // The lit windows of one house are gathered into a single path and filled here, after the
      // wall, in one go.
      setColour(cr, withAlpha(look.accent, layer ? 0.9 : 0.5));
      cairo_fill(cr);
      x += bw;
      ++i;
    }
  }
}

void ventilation(cairo_t* cr, double w, double h, const ThemeLook& look) {
  const double u = w / 100;
  // Riveted wall panels with a big fan and pipes.
  for (double y = 0; y < h; y += u * 25) {
    for (double x = 0; x < w; x += u * 25) {
      roundedRectPath(cr, x + u, y + u, u * 23, u * 23, u * 2);
      strokeInk(cr, u * 0.6, look.far);
      // The bits of c choose the corner: c % 2 takes the left or right rivet and c / 2 the upper
      // or lower, so c = 2 is the lower left one.
      for (int c = 0; c < 4; ++c) circlePath(cr, x + u * (c % 2 ? 22 : 3), y + u * (c / 2 ? 22 : 3), u * 0.8);
      setColour(cr, look.near);
      cairo_fill(cr);
    }
  }
  const double fx = w * 0.6, fy = h * 0.35, fr = u * 22;
  circlePath(cr, fx, fy, fr);
  setColour(cr, look.near);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_translate(cr, fx, fy);
    // Five blades, 72 degrees apart, each an ellipse lying along the turned x axis. They share one
    // fill after the loop.
    cairo_rotate(cr, i * 2 * M_PI / 5);
    ellipsePath(cr, fr * 0.5, 0, fr * 0.42, fr * 0.18);
    cairo_restore(cr);
  }
  setColour(cr, look.far);
  cairo_fill(cr);
  // The guard over the blades.
  cairo_save(cr);
  // The clip cuts the eleven straight bars to the fan's disc; bar 6 runs through its centre. The
  // rim is stroked after the restore, as the clip would cut off its outer half.
  circlePath(cr, fx, fy, fr);
  cairo_clip(cr);
  for (int i = 1; i < 12; ++i) {
    cairo_move_to(cr, fx - fr, fy - fr + i * fr / 6);
    cairo_line_to(cr, fx + fr, fy - fr + i * fr / 6);
  }
  strokeInk(cr, u * 0.5, withAlpha(look.near, 0.6));
  cairo_restore(cr);
  circlePath(cr, fx, fy, fr);
  strokeInk(cr, u * 1.5, look.far);
  cairo_rectangle(cr, 0, h * 0.7, w, u * 8);
  cairo_rectangle(cr, w * 0.15, h * 0.7, u * 8, h * 0.3);
  setColour(cr, look.far);
  cairo_fill(cr);
}

void candyShop(cairo_t* cr, double w, double h, const ThemeLook& look) {
  const double u = w / 100;
  for (int i = 0; i < 14; ++i) {
    cairo_rectangle(cr, i * u * 14, 0, u * 7, h);
  }
  setColour(cr, withAlpha(Palette::kWhite, 0.35));
  cairo_fill(cr);
  // On each shelf the jars stand with their bottom at y, the top of the board. The sweets zigzag
  // between 4u and 7u above it, and adding j and shelf to the colour index starts neighbouring
  // jars on different colours.
  for (int shelf = 0; shelf < 2; ++shelf) {
    const double y = h * (0.4 + shelf * 0.3);
    cairo_rectangle(cr, 0, y, w, u * 3);
    setColour(cr, look.near);
    cairo_fill(cr);
    for (int j = 0; j < 5; ++j) {
      const double x = w * (0.1 + j * 0.2);
      roundedRectPath(cr, x - u * 7, y - u * 18, u * 14, u * 18, u * 3);
      setColour(cr, hex(0xFFFFFF, 0.55));
      cairo_fill_preserve(cr);
      strokeInk(cr, u * 0.6, look.near);
      for (int k = 0; k < 5; ++k) {
        circlePath(cr, x + u * (-4 + 2 * k), y - u * (4 + 3 * (k % 2)), u * 2.2);
        setColour(cr, cycleColour(j + k + shelf));
        cairo_fill(cr);
      }
    }
  }
}

void bakery(cairo_t* cr, double w, double h, const ThemeLook& look) {
  const double u = w / 100;
  // Tiles, a brick oven with its glow and a counter.
  for (double y = h * 0.5; y < h; y += u * 10) {
    // Odd rows start half a tile to the left, which staggers the joints without a hole at the
    // edge. With h = 150u the first row has y = 75u, 75 / 10 truncates to 7, so it starts at -5u;
    // the next gives 8 and starts at 0.
    for (double x = ((static_cast<int>(y / (u * 10)) % 2) ? -u * 5 : 0); x < w; x += u * 10) {
      roundedRectPath(cr, x + u * 0.5, y + u * 0.5, u * 9, u * 9, u);
    }
  }
  setColour(cr, withAlpha(lighter(look.far, 0.4), 0.8));
  cairo_fill(cr);
  const double ox = w * 0.5, oy = h * 0.45;
  // With y pointing down, the arc from pi to 2 pi is the upper half of the circle, here the oven's
  // dome; the two lines add its straight walls. The mouth and its glow must follow, or the oven
  // would cover them.
  cairo_arc(cr, ox, oy, u * 30, M_PI, 2 * M_PI);
  cairo_line_to(cr, ox + u * 30, oy + u * 20);
  cairo_line_to(cr, ox - u * 30, oy + u * 20);
  cairo_close_path(cr);
  setColour(cr, look.near);
  cairo_fill(cr);
  cairo_arc(cr, ox, oy + u * 8, u * 15, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  setColour(cr, hex(0xFF8A2A));
  cairo_fill(cr);
  glow(cr, ox, oy + u * 4, u * 20, hex(0xFFD27A, 0.8));
  cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
  setColour(cr, look.far);
  cairo_fill(cr);
}

void blitz(cairo_t* cr, double w, double h, const ThemeLook& look) {
  // Rays from the centre and lightning bolts.
  for (int i = 0; i < 16; ++i) {
    // Rays come every 0.39 radians and are 0.18 wide, so the sky shows between them. They reach h
    // from the centre, which covers the corners up to a width of about 1.7 times the height.
    const double a = i * 2 * M_PI / 16;
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + std::cos(a) * h, h / 2 + std::sin(a) * h);
    cairo_line_to(cr, w / 2 + std::cos(a + 0.18) * h, h / 2 + std::sin(a + 0.18) * h);
    cairo_close_path(cr);
  }
  setColour(cr, withAlpha(look.far, 0.7));
  cairo_fill(cr);
  const double u = w / 100;
  for (int i = 0; i < 5; ++i) {
    const double x = w * unitNoise(60, i), y = h * unitNoise(61, i);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - u * 4, y + u * 10);
    cairo_line_to(cr, x + u, y + u * 9);
    cairo_line_to(cr, x - u * 3, y + u * 20);
    cairo_line_to(cr, x + u * 6, y + u * 6);
    cairo_line_to(cr, x + u, y + u * 7);
    cairo_close_path(cr);
    setColour(cr, withAlpha(look.accent, 0.8));
    cairo_fill(cr);
  }
}

}  // namespace

// Adds a closed outline to the current path and leaves the filling to the caller. The hills meet
// at y, and since both control points lie at top, a crest rises only three quarters of the way
// there: with top 100 above y it is 75 high. With no bumps the outline becomes a plain slope from
// (0, y) to (w, h).
void hillsPath(cairo_t* cr, double w, double h, double y, double height, int bumps, uint32_t seed) {
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, y);
  for (int i = 0; i < bumps; ++i) {
    const double x0 = w * i / bumps, x1 = w * (i + 1) / bumps;
    const double top = y - height * (0.4 + 0.6 * unitNoise(seed, i));
    cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, top, x0 + (x1 - x0) * 0.7, top, x1, y);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
}

// The image's name alone picks the theme, and the theme both the colours and the scene. The sky
// goes first because it covers the whole clip; a theme without a case would show just that sky.
void paintBackground(cairo_t* cr, const Quad& quad) {
  const Theme theme = themeOf(quad.image);
  const ThemeLook look = lookOf(theme);
  const double w = quad.width, h = quad.height;
  verticalGradient(cr, h, look.skyTop, look.skyBottom);
  switch (theme) {
    case Theme::kForest: forest(cr, w, h, look); break;
    case Theme::kCanyon: canyon(cr, w, h, look); break;
    case Theme::kJunkyard: junkyard(cr, w, h, look); break;
    case Theme::kCity: city(cr, w, h, look); break;
    case Theme::kVentilation: ventilation(cr, w, h, look); break;
    case Theme::kCandyShop: candyShop(cr, w, h, look); break;
    case Theme::kBakery: bakery(cr, w, h, look); break;
    case Theme::kBlitz: blitz(cr, w, h, look); break;
  }
}

// The index picks one of three shapes in turn, so indices 0, 3 and 6 are all clouds. The cloud's
// circles share one path, so its transparency isn't doubled where they overlap.
void paintBackgroundEffects(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const ThemeLook look = lookOf(themeOf(quad.image));
  switch (quad.index % 3) {
    case 0:  // a soft cloud of light, dust or steam
      for (int i = 0; i < 4; ++i) circlePath(cr, -24 + i * 16, (i % 2) * 8, 18 - (i % 2) * 4);
      setColour(cr, withAlpha(lighter(look.skyBottom, 0.6), 0.75));
      cairo_fill(cr);
      break;
    case 1:  // a beam of light
      glow(cr, 0, 0, 50, withAlpha(lighter(look.accent, 0.5), 0.7));
      break;
    default:  // a floating leaf or spark: see-through and soft-edged, as it drifts over the level's
              // objects and must not hide a star
      cairo_save(cr);
      // The turn comes before the squeeze so that the glow is first flattened to 30 by 14 and then
      // rotated whole; index 2 turns it by 1.4 radians, index 5 by 3.5.
      cairo_rotate(cr, quad.index * 0.7);
      cairo_scale(cr, 1, 14.0 / 30.0);
      glow(cr, 0, 0, 30, withAlpha(lighter(look.accent, 0.3), 0.45));
      cairo_restore(cr);
      break;
  }
}

}  // namespace Bundle::Art
