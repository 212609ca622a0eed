// 141 "character_intro": the portraits the character intro popup and the loading cards show,
// each creature as the level draws it, on a lit round plate. The remaining quads are the
// plate's light and star sparkles.
#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

const Colour kPlate = hex(0xFFE7A8);

// The quad of a portrait, by the character it shows.
enum PortraitQuad { kFireball = 3, kGremlin = 5, kHelicopter = 6, kFrog = 7, kBooka = 8, kThrower = 9,
                    kChompel = 10, kSnail = 11 };

void plate(cairo_t* cr, const Quad& quad) {
  cairo_save(cr);
  fitSquare(cr, quad);
  glow(cr, 0, 0, 50, withAlpha(kPlate, 0.8));
  ball(cr, 0, 0, 44, kPlate, 3);
  cairo_restore(cr);
}

// Draws the creature of another family's sheet into this quad: one frame of that sheet.
void creature(cairo_t* cr, const Quad& quad, QuadPainter painter, int index, int count, const char* image) {
  Quad frame = quad;
  frame.index = index;
  frame.count = count;
  frame.image = image;
  cairo_save(cr);
  cairo_translate(cr, quad.width * 0.1, quad.height * 0.1);
  cairo_scale(cr, 0.8, 0.8);
  painter(cr, frame);
  cairo_restore(cr);
}

void sparkle(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  glow(cr, 0, 0, 48, withAlpha(kPlate, 0.7));
  starPath(cr, 0, 0, 40, 12, 4, quad.index * 0.3);
  fillOutlined(cr, lighter(kPlate, 0.5), 2);
}

}  // namespace

void paintCharacterIntro(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case kFireball: plate(cr, quad); return creature(cr, quad, paintFireball, 0, 1, "fireball");
    // The shared sheets: gremlin, frog and booka in thirds; helicopter and thrower in halves.
    case kGremlin: plate(cr, quad); return creature(cr, quad, paintCreatures, 0, 3, "gremlin_frog_booka");
    case kFrog: plate(cr, quad); return creature(cr, quad, paintCreatures, 1, 3, "gremlin_frog_booka");
    case kBooka: plate(cr, quad); return creature(cr, quad, paintCreatures, 2, 3, "gremlin_frog_booka");
    case kHelicopter: plate(cr, quad); return creature(cr, quad, paintFlyers, 0, 2, "helicopter_thrower");
    case kThrower: plate(cr, quad); return creature(cr, quad, paintFlyers, 1, 2, "helicopter_thrower");
    case kChompel: plate(cr, quad); return creature(cr, quad, paintHero, 1, 2, "chompel_menu");
    case kSnail: plate(cr, quad); return creature(cr, quad, paintSnail, 0, 1, "snail");
    default: return sparkle(cr, quad);
  }
}

}  // namespace Bundle::Art
