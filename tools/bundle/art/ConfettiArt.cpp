// The result screen's confetti: paper pieces in five colours, three cuts (a square of paper, a
// curled streamer, a round dot), each across most of its quad's width; the particles scale them
// down to pieces of a fingertip's size.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr int kColours = 5;
const Colour kPaper[kColours] = {hex(0xFF6FA8), hex(0xFFD23F), hex(0x4FB3FF), hex(0x6BD66B), hex(0xFF8C3A)};

void paperPiece(cairo_t* cr, Colour c) {
  cairo_save(cr);
  cairo_rotate(cr, 0.2);
  roundedRectPath(cr, -22, -14, 44, 28, 3);
  fillLit(cr, c, -8, -6, 30, 2);
  cairo_restore(cr);
}

void streamer(cairo_t* cr, Colour c) {
  cairo_move_to(cr, -26, 8);
  cairo_curve_to(cr, -14, -16, -2, 22, 10, -4);
  cairo_curve_to(cr, 16, -14, 22, -8, 26, -12);
  strokeInk(cr, 12);
  cairo_move_to(cr, -26, 8);
  cairo_curve_to(cr, -14, -16, -2, 22, 10, -4);
  cairo_curve_to(cr, 16, -14, 22, -8, 26, -12);
  strokeInk(cr, 8, c);
}

void dot(cairo_t* cr, Colour c) { ball(cr, 0, 0, 14, c, 2); }

}  // namespace

void paintConfetti(cairo_t* cr, const Quad& quad) {
  const int cut = quad.index / kColours;
  const Colour colour = kPaper[quad.index % kColours];
  // A 60-unit box across the quad's width.
  const double side = quad.width;
  cairo_save(cr);
  cairo_translate(cr, quad.width / 2, quad.height / 2);
  cairo_scale(cr, side / 60, side / 60);
  if (cut == 0) {
    paperPiece(cr, colour);
  } else if (cut == 1) {
    streamer(cr, colour);
  } else {
    dot(cr, colour);
  }
  cairo_restore(cr);
}

}  // namespace Bundle::Art
