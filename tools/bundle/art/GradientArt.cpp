// Soft lights and shades that screens stretch over other art: "gradients" (the level's shade
// and light bands, glow, warm band and vignette) and "character_intro_grad" (the character
// intro's light behind the portrait, the band under the name and the shadow under the plate).
// Nothing here has an outline: these pictures only tint what lies under them.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

const Colour kShade = hex(0x1E1030);
const Colour kWarm = hex(0xFFD36B);
const Colour kPlate = hex(0xFFE7A8);

// Fills the quad with a linear ramp from (x0, y0) to (x1, y1) through the given stops.
void ramp(cairo_t* cr, const Quad& quad, double x0, double y0, double x1, double y1,
          std::initializer_list<std::pair<double, Colour>> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a);
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Dark towards the quad's edges, clear in its middle.
void vignette(cairo_t* cr, const Quad& quad) {
  const double cx = quad.width / 2, cy = quad.height / 2, r = std::hypot(cx, cy);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.35, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, kShade.r, kShade.g, kShade.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, kShade.r, kShade.g, kShade.b, 0.7);
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void paintGradients(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  switch (quad.index) {
    case 0: return ramp(cr, quad, 0, 0, 0, h, {{0, withAlpha(kShade, 0)}, {1, withAlpha(kShade, 0.75)}});
    case 1: return ramp(cr, quad, 0, 0, 0, h, {{0, withAlpha(Palette::kWhite, 0.85)}, {1, withAlpha(Palette::kWhite, 0)}});
    case 2: return quadGlow(cr, quad, Palette::kWhite);
    case 3:
      return ramp(cr, quad, 0, 0, w, 0,
                  {{0, withAlpha(kWarm, 0)}, {0.5, withAlpha(kWarm, 0.9)}, {1, withAlpha(kWarm, 0)}});
    default: return vignette(cr, quad);
  }
}

// The plate's shadow: a flat dark ellipse across the quad, soft at its rim.
void floorShadow(cairo_t* cr, const Quad& quad) {
  cairo_save(cr);
  cairo_translate(cr, quad.width / 2, quad.height / 2);
  cairo_scale(cr, quad.width / 2, std::min(quad.height, quad.width * 0.3) / 2);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, kShade.r, kShade.g, kShade.b, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, kShade.r, kShade.g, kShade.b, 0);
  circlePath(cr, 0, 0, 1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void paintCharacterIntroGrad(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 0:
      quadGlow(cr, quad, withAlpha(kPlate, 0.9));
      return quadRays(cr, quad, 14, Palette::kWhite);
    case 1:
      return ramp(cr, quad, 0, 0, 0, quad.height,
                  {{0, withAlpha(kPlate, 0)}, {0.45, withAlpha(kPlate, 0.95)}, {1, withAlpha(kPlate, 0)}});
    default: return floorShadow(cr, quad);
  }
}

}  // namespace

void paintGradientArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "character_intro_grad") return paintCharacterIntroGrad(cr, quad);
  paintGradients(cr, quad);
}

}  // namespace Bundle::Art
