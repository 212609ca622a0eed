// The intro's balloon scene. "balloon_scene_bgr": the sky (0), six clouds (1-6), the far hills
// (7) and the near meadow in two halves (8, 9) that tile into an endless strip. "balloon_scene":
// the striped envelope (0), its ropes (1), a sandbag (2), its mouth (3), the burner's flame (4),
// the spider's thread (5) and two poses (6, 7), the basket's inside (18), rim (19) and front
// (20), and the title banner (21). Other quads are unused and stay empty.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3.5;
const Colour kSkyTop = hex(0x4FA8EC);
const Colour kSkyBottom = hex(0xFFE9C4);
const Colour kFarHill = hex(0x8CC7A0);
const Colour kMeadow = hex(0x6CBF4E);
const Colour kWicker = hex(0xC98A45);

void skyGradient(cairo_t* cr, const Quad& quad) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, quad.height);
  cairo_pattern_add_color_stop_rgb(p, 0, kSkyTop.r, kSkyTop.g, kSkyTop.b);
  cairo_pattern_add_color_stop_rgb(p, 0.75, 0.72, 0.88, 0.98);
  cairo_pattern_add_color_stop_rgb(p, 1, kSkyBottom.r, kSkyBottom.g, kSkyBottom.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Strokes the current path in ink, leaving out what lies on the quad's sides and bottom: only
// the skyline is outlined, so tiles join without a seam. The path is consumed.
void outlineTop(cairo_t* cr, double w, double h, double width) {
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_rectangle(cr, width, -width, w - 2 * width, h - width);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  strokeInk(cr, width);
  cairo_restore(cr);
  cairo_path_destroy(path);
}

void roundTree(cairo_t* cr, double x, double base, double r, Colour leaves) {
  roundedRectPath(cr, x - r * 0.14, base - r * 1.2, r * 0.28, r * 1.2, r * 0.1);
  fillOutlined(cr, Palette::kWood, 2);
  circlePath(cr, x, base - r * 1.6, r);
  fillLit(cr, leaves, x - r * 0.3, base - r * 1.9, r * 1.2, 2);
}

void farHills(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // Valleys at both ends, so that tiles join; only the skyline is outlined.
  hillsPath(cr, w, h, h * 0.75, h * 0.55, 3, 11);
  setColour(cr, kFarHill);
  cairo_fill_preserve(cr);
  outlineTop(cr, w, h, 2);
  for (int i = 0; i < 5; ++i) {
    const double x = w * (0.12 + 0.19 * i);
    roundTree(cr, x, h * (0.72 - 0.25 * unitNoise(12, i)), h * 0.1, mix(kFarHill, kMeadow, 0.5));
  }
}

// One half of the meadow: a gentle rise with trees and flowers, flat where the halves meet.
void meadow(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const uint32_t seed = static_cast<uint32_t>(quad.index) * 7;
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, h * 0.5);
  // Flat where the halves meet, one rise in between.
  const double crest = h * (0.5 - 0.12 - 0.18 * unitNoise(seed, 1)), middle = w * (0.4 + 0.2 * unitNoise(seed, 2));
  cairo_curve_to(cr, w * 0.15, h * 0.5, middle - w * 0.2, crest, middle, crest);
  cairo_curve_to(cr, middle + w * 0.2, crest, w * 0.85, h * 0.5, w, h * 0.5);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_path_t* outline = cairo_copy_path(cr);
  // Lit from above only: a sideways light would show where the tiles meet.
  setVerticalGradient(cr, lighter(kMeadow, 0.25), darker(kMeadow, 0.1), h * 0.2, h);
  cairo_fill(cr);
  cairo_append_path(cr, outline);
  cairo_path_destroy(outline);
  outlineTop(cr, w, h, kOutline);
  roundTree(cr, w * (0.3 + 0.4 * unitNoise(seed, 3)), h * 0.45, h * 0.16, hex(0x4E9E3A));
  for (int i = 0; i < 10; ++i) {
    flower(cr, w * (0.05 + 0.09 * i), h * (0.62 + 0.3 * unitNoise(seed, 10 + i)), 5, cycleColour(i + quad.index));
  }
}

// The envelope: a round-topped balloon in candy stripes.
void envelope(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, cx = w / 2;
  auto outline = [&] {
    cairo_move_to(cr, cx, h - 6);
    cairo_curve_to(cr, cx - w * 0.1, h * 0.9, 6, h * 0.62, 6, h * 0.42);
    cairo_curve_to(cr, 6, h * 0.16, w * 0.26, 6, cx, 6);
    cairo_curve_to(cr, w * 0.74, 6, w - 6, h * 0.16, w - 6, h * 0.42);
    cairo_curve_to(cr, w - 6, h * 0.62, cx + w * 0.1, h * 0.9, cx, h - 6);
    cairo_close_path(cr);
  };
  outline();
  fillLit(cr, Palette::kCandyRed, w * 0.35, h * 0.25, w * 0.7, 0);
  cairo_save(cr);
  outline();
  cairo_clip(cr);
  for (int i = -2; i <= 2; i += 2) {
    // A stripe bulging with the envelope.
    const double half = w * 0.09, bend = i * w * 0.14;
    cairo_move_to(cr, cx + i * 4 - half * 0.3, h);
    cairo_curve_to(cr, cx + bend * 1.6 - half, h * 0.45, cx + bend * 1.2 - half, h * 0.1, cx + bend * 0.5 - half * 0.5, 0);
    cairo_line_to(cr, cx + bend * 0.5 + half * 0.5, 0);
    cairo_curve_to(cr, cx + bend * 1.2 + half, h * 0.1, cx + bend * 1.6 + half, h * 0.45, cx + i * 4 + half * 0.3, h);
    cairo_close_path(cr);
    setColour(cr, withAlpha(hex(0xFFF4E0), 0.92));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  outline();
  strokeInk(cr, kOutline);
  gloss(cr, w * 0.3, h * 0.22, w * 0.08);
}

void suspensionRopes(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  for (int i = 0; i < 4; ++i) {
    const double top = w * (0.32 + 0.12 * i), bottom = w * (0.08 + 0.28 * i);
    cairo_move_to(cr, top, 0);
    cairo_line_to(cr, bottom, h);
    strokeInk(cr, 3, darker(Palette::kWood, 0.3));
  }
}

void sandbag(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, w * 0.5, 0);
  cairo_line_to(cr, w * 0.5, h * 0.3);
  strokeInk(cr, 2, darker(Palette::kWood, 0.3));
  ellipsePath(cr, w * 0.5, h * 0.64, w * 0.4, h * 0.32);
  fillLit(cr, hex(0xD9B98A), w * 0.4, h * 0.5, w * 0.5, 2.5);
}

void mouth(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, w - 4, 4);
  cairo_line_to(cr, w * 0.72, h - 4);
  cairo_line_to(cr, w * 0.28, h - 4);
  cairo_close_path(cr);
  fillLit(cr, Palette::kGold, w * 0.4, 0, w * 0.6, kOutline);
}

void flame(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  glow(cr, w / 2, h * 0.55, w * 0.5, hex(0xFFD860, 0.8));
  cairo_move_to(cr, w / 2, h * 0.08);
  cairo_curve_to(cr, w * 0.95, h * 0.5, w * 0.8, h * 0.95, w / 2, h * 0.95);
  cairo_curve_to(cr, w * 0.2, h * 0.95, w * 0.05, h * 0.5, w / 2, h * 0.08);
  fillOutlined(cr, Palette::kCandyOrange, 2);
}

void thread(cairo_t* cr, const Quad& quad) {
  cairo_move_to(cr, quad.width / 2, 0);
  cairo_line_to(cr, quad.width / 2, quad.height);
  strokeInk(cr, 1.5, hex(0xF4F4F4, 0.9));
}

// A small, friendly spider with its legs up (6) or down (7).
void spider(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) {
    const double lift = quad.index == 6 ? -8 : 8;
    for (int side : {-1, 1}) {
      for (int i = 0; i < 4; ++i) {
        const double y = -8 + i * 6;
        cairo_move_to(c, side * 10, y);
        cairo_line_to(c, side * 30, y + lift - 6 + i * 3);
        cairo_line_to(c, side * 42, y + 12 + i * 5);
        strokeInk(c, 3.5);
      }
    }
    ball(c, 0, 4, 22, Palette::kPurple, 3);
    eye(c, -8, -2, 7, 0.3, 0.4, 2);
    eye(c, 8, -2, 7, 0.3, 0.4, 2);
    cairo_arc(c, 0, 10, 7, 0.2, M_PI - 0.2);
    strokeInk(c, 2.5);
  });
}

void basketInside(cairo_t* cr, const Quad& quad) {
  ellipsePath(cr, quad.width / 2, quad.height / 2, quad.width / 2 - 2, quad.height / 2 - 2);
  fillOutlined(cr, darker(kWicker, 0.55), 2.5);
}

void basketRim(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, 3, 3, quad.width - 6, quad.height - 6, quad.height / 2 - 3);
  fillLit(cr, darker(kWicker, 0.15), quad.width * 0.4, 0, quad.width * 0.6, kOutline);
}

void basketFront(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, w - 4, 4);
  cairo_line_to(cr, w - 12, h - 10);
  cairo_curve_to(cr, w - 14, h - 4, 14, h - 4, 12, h - 10);
  cairo_close_path(cr);
  fillLit(cr, kWicker, w * 0.35, 0, w * 0.7, 0);
  // The weave.
  for (int row = 1; row < 4; ++row) {
    cairo_move_to(cr, 8, h * row / 4.0);
    cairo_line_to(cr, w - 8, h * row / 4.0);
    strokeInk(cr, 2, darker(kWicker, 0.35));
  }
  for (int col = 1; col < 7; ++col) {
    cairo_move_to(cr, w * col / 7.0, 8);
    cairo_line_to(cr, w * col / 7.0 + (col - 3.5) * 1.2, h - 8);
    strokeInk(cr, 1.5, darker(kWicker, 0.25));
  }
  cairo_move_to(cr, 4, 4);
  cairo_line_to(cr, w - 4, 4);
  cairo_line_to(cr, w - 12, h - 10);
  cairo_curve_to(cr, w - 14, h - 4, 14, h - 4, 12, h - 10);
  cairo_close_path(cr);
  strokeInk(cr, kOutline);
}

// The title: the game's name over a ribbon that the tagline is written on.
void titleBanner(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  const double top = h * 0.58, bottom = h * 0.94;
  for (int side : {0, 1}) {
    const double x = side ? w - 4 : 4, inner = side ? w - 60 : 60;
    cairo_move_to(cr, x, top + 12);
    cairo_line_to(cr, inner, top + 12);
    cairo_line_to(cr, inner, bottom + 4);
    cairo_line_to(cr, x, bottom + 4);
    cairo_line_to(cr, x + (side ? 18 : -18) * -1, (top + bottom) / 2 + 8);
    cairo_close_path(cr);
    fillOutlined(cr, darker(Palette::kCandyRed, 0.3), 3);
  }
  roundedRectPath(cr, 40, top, w - 80, bottom - top, 10);
  fillLit(cr, Palette::kCandyRed, w * 0.4, top, w * 0.6, kOutline);
  // The name's letters are a third of their quad's height: a taller quad centred on the top part.
  Quad name = quad;
  name.height = h * 1.3;
  cairo_save(cr);
  cairo_translate(cr, 0, h * 0.3 - name.height / 2);
  paintGameName(cr, name);
  cairo_restore(cr);
}

void scenery(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 0: return skyGradient(cr, quad);
    case 7: return farHills(cr, quad);
    case 8: case 9: return meadow(cr, quad);
    default: return paintCloud(cr, quad);
  }
}

}  // namespace

void paintIntroArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "balloon_scene_bgr") return scenery(cr, quad);
  switch (quad.index) {
    case 0: return envelope(cr, quad);
    case 1: return suspensionRopes(cr, quad);
    case 2: return sandbag(cr, quad);
    case 3: return mouth(cr, quad);
    case 4: return flame(cr, quad);
    case 5: return thread(cr, quad);
    case 6: case 7: return spider(cr, quad);
    case 18: return basketInside(cr, quad);
    case 19: return basketRim(cr, quad);
    case 20: return basketFront(cr, quad);
    case 21: return titleBanner(cr, quad);
    default: return;
  }
}

}  // namespace Bundle::Art
