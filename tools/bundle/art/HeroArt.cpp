// The hero: a round, friendly green monster with two big eyes and a wide mouth, in the poses
// its frames stand for (looking around, blinking, opening its mouth, eating a candy, sad,
// happy), and the seven hats it can wear.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

enum Mood { kCalm, kBlink, kOpen, kEating, kSad, kHappy, kSurprised };

struct Pose {
  Mood mood = kCalm;
  double look = 0;   // pupils, -1 left .. 1 right
  double open = 0;   // mouth, 0 shut .. 1 wide
  double squash = 0; // body, -1 tall .. 1 flat
};

constexpr double kOutline = 3.5;
const Colour kMouth = hex(0x7A1B2E);
const Colour kTongue = hex(0xF27A8A);

// The hero's frames in blocks of poses, a phase moving through each block.
Pose poseOf(int index) {
  struct Block {
    int first;
    Mood mood;
  };
  static const Block blocks[] = {{0, kCalm},   {8, kBlink},  {11, kOpen},      {21, kEating}, {34, kSad},
                                 {46, kHappy}, {54, kOpen},  {62, kSurprised}, {66, kEating}, {72, kCalm}};
  const int n = static_cast<int>(sizeof blocks / sizeof blocks[0]);
  int b = 0;
  while (b + 1 < n && index >= blocks[b + 1].first) ++b;
  const int end = b + 1 < n ? blocks[b + 1].first : blocks[b].first + 4;
  const double phase = static_cast<double>(index - blocks[b].first) / std::max(1, end - blocks[b].first - 1);
  Pose pose;
  pose.mood = blocks[b].mood;
  pose.look = std::sin(phase * 2 * M_PI) * 0.8;
  switch (pose.mood) {
    case kOpen: pose.open = 0.3 + 0.7 * phase; break;
    case kEating: pose.open = 0.6 + 0.4 * std::fabs(std::sin(phase * 3 * M_PI)); pose.squash = 0.1; break;
    case kSad: pose.squash = 0.15; pose.look = 0; break;
    case kHappy: pose.squash = -0.1; break;
    case kSurprised: pose.open = 0.5; pose.squash = -0.15; pose.look = 0; break;
    default: break;
  }
  return pose;
}

void body(cairo_t* cr, const Pose& pose) {
  const double rx = 40 * (1 + 0.12 * pose.squash), ry = 36 * (1 - 0.12 * pose.squash);
  const Colour green = Palette::kHeroGreen;
  // Feet, then the round body with two little horns.
  for (int side = -1; side <= 1; side += 2) {
    ellipsePath(cr, side * 18, 10 + ry, 10, 6);
    fillLit(cr, darker(green, 0.1), side * 18, 10 + ry, 10, kOutline);
    cairo_move_to(cr, side * 14, 10 - ry + 6);
    cairo_curve_to(cr, side * 16, 10 - ry - 10, side * 26, 10 - ry - 12, side * 28, 10 - ry - 8);
    cairo_curve_to(cr, side * 26, 10 - ry - 2, side * 26, 10 - ry + 4, side * 26, 10 - ry + 10);
    cairo_close_path(cr);
    fillLit(cr, lighter(green, 0.2), side * 22, 10 - ry, 8, kOutline);
  }
  ellipsePath(cr, 0, 10, rx, ry);
  fillLit(cr, green, 0, 10, std::max(rx, ry), kOutline);
  // A lighter belly.
  ellipsePath(cr, 0, 24, rx * 0.55, ry * 0.45);
  setColour(cr, withAlpha(lighter(green, 0.45), 0.7));
  cairo_fill(cr);
}

void eyes(cairo_t* cr, const Pose& pose) {
  for (int side = -1; side <= 1; side += 2) {
    const double x = side * 15, y = -6;
    if (pose.mood == kBlink || pose.mood == kHappy) {
      // Shut: a curve, smiling upward when happy.
      cairo_arc(cr, x, y + (pose.mood == kHappy ? 3 : 0), 10, pose.mood == kHappy ? M_PI * 1.15 : M_PI * 0.15,
                pose.mood == kHappy ? M_PI * 1.85 : M_PI * 0.85);
      strokeInk(cr, 3.5);
      continue;
    }
    const double r = pose.mood == kSurprised ? 15 : 13;
    eye(cr, x, y, r, pose.look, pose.mood == kSad ? 0.6 : 0.1, kOutline);
    if (pose.mood == kSad) {
      // Brows slanting up to the middle.
      cairo_move_to(cr, x - side * 10, y - 14);
      cairo_line_to(cr, x + side * 8, y - 20);
      strokeInk(cr, 3.5);
    }
  }
  if (pose.mood == kSad) {
    // A tear under one eye.
    cairo_move_to(cr, 24, 6);
    cairo_curve_to(cr, 30, 14, 28, 20, 24, 20);
    cairo_curve_to(cr, 20, 20, 18, 14, 24, 6);
    fillOutlined(cr, hex(0x8FD3FF), 1.5);
  }
}

void mouth(cairo_t* cr, const Pose& pose) {
  if (pose.mood == kSad) {
    cairo_arc(cr, 0, 32, 12, M_PI * 1.2, M_PI * 1.8);
    strokeInk(cr, 3.5);
    return;
  }
  if (pose.open <= 0) {
    // A wide smile with a hint of a tongue.
    cairo_arc(cr, 0, 10, 16, M_PI * 0.15, M_PI * 0.85);
    strokeInk(cr, 3.5);
    return;
  }
  const double w = 14 + 10 * pose.open, h = 4 + 16 * pose.open;
  ellipsePath(cr, 0, 18 + h * 0.3, w, h);
  setColour(cr, kMouth);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  ellipsePath(cr, 0, 18 + h * 0.95, w * 0.6, h * 0.4);
  setColour(cr, kTongue);
  cairo_fill(cr);
  // Two small teeth at the top.
  for (int side = -1; side <= 1; side += 2) {
    cairo_rectangle(cr, side * 6 - 3, 18 + h * 0.3 - h, 6, 5);
  }
  setColour(cr, Palette::kWhite);
  cairo_fill(cr);
  cairo_restore(cr);
  strokeInk(cr, kOutline);
  if (pose.mood == kEating) {
    // The candy going in.
    circlePath(cr, 0, 18 + h * 0.3, std::min(w, h) * 0.55);
    fillLit(cr, Palette::kCandyOrange, 0, 18, 8, 2);
  }
}

// The seven hats: the pieces of "chompel_hats" and the hat quads 54-71 of the level hero's sheet
// ("chompel"), each the front of a hat or the far side of its brim.
enum HatDesign { kPartyCone, kTopHat, kCrown, kCap, kWinter, kWideBrim, kChef };
struct HatPiece {
  HatDesign design;
  bool back;
};

HatPiece hatPieceOf(const Quad& quad) {
  // hat2 party cone, hat3 top hat, hat4 crown, hat5 cap, hatred winter hat, hat6 wide brim,
  // hat7 chef's hat.
  static const HatPiece kMenuHats[] = {
      {kPartyCone, true}, {kPartyCone, false}, {kTopHat, true},   {kTopHat, false}, {kCap, true},
      {kCap, false},      {kCrown, false},     {kCrown, false},   {kWideBrim, false}, {kWideBrim, false},
      {kChef, false},     {kWinter, true},     {kWinter, false}};
  static const HatPiece kLevelHats[] = {
      {kPartyCone, false}, {kPartyCone, true}, {kPartyCone, false}, {kPartyCone, true}, {kCap, false},
      {kCap, false},       {kCrown, false},    {kCrown, false},     {kTopHat, false},   {kTopHat, false},
      {kTopHat, true},     {kTopHat, true},    {kWideBrim, false},  {kWideBrim, false}, {kChef, false},
      {kChef, false},      {kWinter, true},    {kWinter, false}};
  if (quad.image == "chompel") return kLevelHats[std::clamp(quad.index - 54, 0, 17)];
  return kMenuHats[std::clamp(quad.index, 0, 12)];
}

Colour hatColour(HatDesign design) {
  switch (design) {
    case kPartyCone: return Palette::kPurple;
    case kTopHat: return hex(0x333344);
    case kCrown: return Palette::kGold;
    case kCap: return hex(0x3D8FD6);
    case kWinter: return Palette::kCandyRed;
    case kWideBrim: return hex(0x9A6A3A);
    case kChef: return Palette::kWhite;
  }
  return Palette::kWhite;
}

}  // namespace

void paintHats(cairo_t* cr, const Quad& quad);

void paintHero(cairo_t* cr, const Quad& quad) {
  if (quad.image == "chompel" && quad.index >= 54 && quad.index <= 71) {
    paintHats(cr, quad);
    return;
  }
  fitSquare(cr, quad);
  if (quad.image == "chompel" && quad.index == 0) {
    // The small quad of the sheet: one eye, used on its own for blinks.
    eye(cr, 0, 0, 40, 0, 0, 8);
    return;
  }
  cairo_scale(cr, 0.95, 0.95);
  // The menu hero's sheet is smaller: calm 0-3, blinking 4-5, mouth open 6-9, eating 10-13,
  // happy 14-17, surprised 18-19, sad 20-21, calm again after.
  static const int kMenuPoses[] = {0,  2,  4,  6,  8,  9,  11, 14, 17, 20, 21, 24, 27, 30,
                                   46, 48, 50, 52, 62, 64, 36, 40, 1,  3,  5,  7,  0,  2,  4};
  // The result hero's sheet: calm 0, blinking 1, happy 2, happy with the mouth open 3, sad 4-5,
  // surprised 6, mouth open 7, calm after.
  static const int kResultPoses[] = {0, 9, 46, 55, 34, 40, 62, 58};
  int index = quad.index;
  if (quad.image == "chompel_menu" && quad.index < static_cast<int>(std::size(kMenuPoses))) index = kMenuPoses[quad.index];
  if (quad.image == "chompel_result") index = quad.index < static_cast<int>(std::size(kResultPoses)) ? kResultPoses[quad.index] : 0;
  // The map hero's two frames at the end of the level hero's sheet: standing, then blinking.
  if (quad.image == "chompel" && quad.index >= 72) index = quad.index == 72 ? 0 : 9;
  const Pose pose = poseOf(index);
  body(cr, pose);
  eyes(cr, pose);
  mouth(cr, pose);
}

namespace {

// The front of a hat in the 100-unit square around the origin.
void drawHatFront(cairo_t* cr, HatDesign design) {
  const Colour c = hatColour(design);
  switch (design) {
    case kPartyCone:
      cairo_move_to(cr, -28, 36);
      cairo_line_to(cr, 0, -40);
      cairo_line_to(cr, 28, 36);
      cairo_close_path(cr);
      fillLit(cr, c, 0, 0, 40, kOutline);
      ball(cr, 0, -40, 8, Palette::kGold, 2.5);
      break;
    case kCrown:
      cairo_move_to(cr, -36, 30);
      cairo_line_to(cr, -40, -20);
      cairo_line_to(cr, -18, 0);
      cairo_line_to(cr, 0, -30);
      cairo_line_to(cr, 18, 0);
      cairo_line_to(cr, 40, -20);
      cairo_line_to(cr, 36, 30);
      cairo_close_path(cr);
      fillLit(cr, c, 0, 0, 40, kOutline);
      ball(cr, 0, 14, 7, Palette::kCandyRed, 2);
      break;
    case kTopHat:
    case kWideBrim: {
      const bool top = design == kTopHat;
      roundedRectPath(cr, -24, top ? -36 : -12, 48, top ? 60 : 36, top ? 4 : 12);
      fillLit(cr, c, 0, -10, 40, kOutline);
      roundedRectPath(cr, top ? -42 : -48, 20, top ? 84 : 96, 12, 6);
      fillLit(cr, c, 0, 26, 40, kOutline);
      cairo_rectangle(cr, -24, 8, 48, 10);
      setColour(cr, top ? Palette::kCandyRed : Palette::kGold);
      cairo_fill(cr);
      break;
    }
    case kCap:
      cairo_arc(cr, 0, 20, 34, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      fillLit(cr, c, 0, 0, 34, kOutline);
      roundedRectPath(cr, 10, 14, 38, 10, 5);
      fillLit(cr, darker(c, 0.2), 28, 18, 20, kOutline);
      break;
    case kChef:
      for (int i = -1; i <= 1; ++i) ball(cr, i * 18, -18 - (i == 0 ? 8 : 0), 18, Palette::kWhite, kOutline);
      roundedRectPath(cr, -26, -10, 52, 40, 6);
      fillLit(cr, Palette::kWhite, 0, 0, 30, kOutline);
      break;
    case kWinter:
      cairo_move_to(cr, -32, 26);
      cairo_curve_to(cr, -30, -30, 20, -40, 34, -20);
      cairo_line_to(cr, 32, 26);
      cairo_close_path(cr);
      fillLit(cr, c, 0, 0, 40, kOutline);
      roundedRectPath(cr, -38, 20, 76, 16, 8);
      fillOutlined(cr, Palette::kWhite, kOutline);
      ball(cr, 36, -22, 10, Palette::kWhite, 2.5);
      break;
  }
}

}  // namespace

void paintHats(cairo_t* cr, const Quad& quad) {
  fitSquare(cr, quad);
  const HatPiece piece = hatPieceOf(quad);
  if (piece.back) {
    // The far side of the brim, seen behind the head.
    ellipsePath(cr, 0, 30, 40, 9);
    fillLit(cr, darker(hatColour(piece.design), 0.35), 0, 30, 40, kOutline);
    return;
  }
  drawHatFront(cr, piece.design);
}

void drawStoreHat(cairo_t* cr, int number) {
  static const HatDesign kByNumber[] = {kPartyCone, kTopHat, kCrown, kCap, kWideBrim, kChef};
  if (number >= 2 && number <= 7) {
    drawHatFront(cr, kByNumber[number - 2]);
    return;
  }
  if (number == kStoreRedHat) {
    drawHatFront(cr, kWinter);
    return;
  }
  // The first "hat" is none: the hero as it comes.
  cairo_scale(cr, 0.8, 0.8);
  const Pose pose = poseOf(0);
  body(cr, pose);
  eyes(cr, pose);
  mouth(cr, pose);
}

}  // namespace Bundle::Art
