#pragma once

#include <cairo.h>

#include <cstdint>

// The one look of the generated art: a warm, friendly palette, soft top-lit gradients and a dark
// rounded outline around every shape. Every family of drawings uses these helpers so that the
// level reads as one picture.
namespace Bundle::Art {

struct Colour {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;
};

// 0xRRGGBB.
Colour hex(uint32_t rgb, double alpha = 1);
Colour mix(Colour a, Colour b, double t);
Colour lighter(Colour c, double t);
Colour darker(Colour c, double t);
Colour withAlpha(Colour c, double alpha);

namespace Palette {
extern const Colour kInk;       // outlines
extern const Colour kWhite;
extern const Colour kHeroGreen;
extern const Colour kCandyRed;
extern const Colour kCandyOrange;
extern const Colour kGold;
extern const Colour kSky;
extern const Colour kWood;
extern const Colour kMetal;
extern const Colour kWater;
extern const Colour kLeaf;
extern const Colour kPink;
extern const Colour kPurple;
extern const Colour kChocolate;
}  // namespace Palette

// A few friendly colours to cycle through where a drawing comes in variants.
Colour cycleColour(int i);

void setColour(cairo_t* cr, Colour c);

// Paths (they only add to the current path).
void circlePath(cairo_t* cr, double x, double y, double r);
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double turn = 0);

// Fills the current path with base lit from the upper left, around the disc (x, y, r), then
// outlines it with the ink colour; the path is consumed.
void fillLit(cairo_t* cr, Colour base, double x, double y, double r, double outline);
// As fillLit, for a path of overlapping pieces: the outline goes round the whole silhouette
// only, not round each piece inside it.
void fillLitUnion(cairo_t* cr, Colour base, double x, double y, double r, double outline);
// Flat fill then outline; the path is consumed.
void fillOutlined(cairo_t* cr, Colour fill, double outline);
// A stroke of the current path in ink (or another colour), round caps; the path is consumed.
void strokeInk(cairo_t* cr, double width, Colour c = Palette::kInk);

// An outlined, lit ball.
void ball(cairo_t* cr, double x, double y, double r, Colour base, double outline);
// Makes the source a gradient from top at y0 down to bottom at y1.
void setVerticalGradient(cairo_t* cr, Colour top, Colour bottom, double y0, double y1);
// The white gloss spot of a shiny surface.
void gloss(cairo_t* cr, double x, double y, double r);
// A soft radial glow that fades out at r.
void glow(cairo_t* cr, double x, double y, double r, Colour c);
// A cartoon eye: white, pupil looking along (dx, dy) (each -1 .. 1), with a catch light.
void eye(cairo_t* cr, double x, double y, double r, double dx, double dy, double outline);

// A five-petal flower with a golden heart, petals at distance r.
void flower(cairo_t* cr, double x, double y, double r, Colour c);

// Deterministic noise for scattered details.
uint32_t mixHash(uint32_t a, uint32_t b);
double unitNoise(uint32_t seed, uint32_t n);  // [0, 1)

}  // namespace Bundle::Art
