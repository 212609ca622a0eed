// The world map: level buttons, locks, medal slots, gates, chests with their treasure and
// sparkle, the television, the friends' picture frame and the missions board of "map_assets"; the packs' grounds (hills under a sky) and their bushes and trees; the
// junkyard's scrap piles; the city's skyline and houses; the ventilation shafts' ducts and fans; the candy shop's
// shelves and sweets; the coming-soon signboard. Quads the map does not draw yet are plain
// round icons.
#include <algorithm>
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"
#include "tools/bundle/art/Themes.h"

namespace Bundle::Art {
namespace {

constexpr double kOutline = 3;
// One tint per pack: meadow, desert, orchard, lagoon, forest, sunset; the leaves of the map's
// trees and bushes take them too.
const Colour kPackGround[] = {hex(0x7CC85A), hex(0xE8C46A), hex(0xA6D45E), hex(0x5EC8B0), hex(0x4FA45E), hex(0xE79A7E)};
const Colour kPackSky[] = {hex(0xBFE8FF), hex(0xFFE9B8), hex(0xD8F2FF), hex(0xB8F0F0), hex(0xCBE8D4), hex(0xFFD2C2)};
// The third pack's levels play in the junkyard: its stretch of the map is a grey scrap yard in
// the junkyard levels' colours, with scrap piles (these quads of "map_all_packs_assets") for
// plants.
constexpr int kJunkyardPack = 2;
constexpr int kFirstJunkPile = 6;
constexpr int kJunkPiles = 3;
// Scrap standing out of the junkyard's ground against its far hills, in the ground's colour.
constexpr int kFirstJunkOutline = 9;
constexpr int kJunkOutlines = 2;

// The fourth pack's levels play in the city at night: its stretch is a street under the night
// sky with a skyline for hills, and houses, a lamp post and a kiosk (these quads of
// "map_all_packs_assets") for plants.
constexpr int kCityPack = 3;
constexpr int kFirstCityHouse = 11;
constexpr int kCityHouses = 3;

// The fifth pack's levels play in the ventilation shafts: its stretch is a riveted metal wall
// with a long duct and its fans where the hills stand, over a grated floor, and duct elbows, a
// fan housing and a vent grille (these quads of "map_all_packs_assets") for plants.
constexpr int kVentilationPack = 4;
constexpr int kFirstVentPiece = 14;
constexpr int kVentPieces = 3;

// The sixth pack's levels play in the candy shop: its stretch is a striped wallpaper with a shelf
// of sweet jars where the hills stand, over a tiled counter, and lollipops and cupcakes (these
// quads of "map_all_packs_assets") for plants.
constexpr int kCandyShopPack = 5;
constexpr int kFirstSweetsPile = 17;
constexpr int kSweetsPiles = 3;

struct GroundLook {
  Colour skyTop, skyBottom, hills, ground;
};

// A colour as an atlas of four bits a channel keeps it.
Colour inFourBits(Colour c) {
  const auto level = [](double v) { return std::round(v * 15) / 15; };
  return {level(c.r), level(c.g), level(c.b), c.a};
}

GroundLook groundLook(int pack) {
  if (pack == kJunkyardPack) {
    const ThemeLook look = lookOf(Theme::kJunkyard);
    // The ground is the levels' far grey as the scrap's 16-bit atlas keeps it, so the scrap
    // standing out of the ground shows no seam where its foot sinks in.
    return {lighter(look.skyTop, 0.2), look.skyBottom, mix(look.far, look.skyBottom, 0.35), inFourBits(look.far)};
  }
  if (pack == kCityPack) {
    const ThemeLook look = lookOf(Theme::kCity);
    return {look.skyTop, look.skyBottom, look.far, inFourBits(lighter(look.near, 0.15))};
  }
  if (pack == kVentilationPack) {
    const ThemeLook look = lookOf(Theme::kVentilation);
    return {look.skyBottom, look.skyTop, look.far, inFourBits(look.near)};
  }
  if (pack == kCandyShopPack) {
    const ThemeLook look = lookOf(Theme::kCandyShop);
    return {look.skyBottom, look.skyTop, look.near, inFourBits(look.fill)};
  }
  return {lighter(kPackSky[pack], 0.3), kPackSky[pack], lighter(kPackGround[pack], 0.25), kPackGround[pack]};
}

void plainIcon(cairo_t* cr, const Quad& quad) {
  centred(cr, quad, [&](cairo_t* c) { ball(c, 0, 0, 40, cycleColour(quad.index), kOutline); });
}

void levelButton(cairo_t* c, Colour base) {
  ball(c, 0, 4, 44, darker(base, 0.4), kOutline);
  ball(c, 0, 0, 42, base, kOutline);
  circlePath(c, 0, 0, 30);
  strokeInk(c, 4, lighter(base, 0.4));
  gloss(c, -16, -20, 10);
}

void padlock(cairo_t* c, Colour body) {
  levelButton(c, Palette::kMetal);
  cairo_new_path(c);
  cairo_arc(c, 0, -8, 14, M_PI, 2 * M_PI);
  strokeInk(c, 11);
  cairo_arc(c, 0, -8, 14, M_PI, 2 * M_PI);
  strokeInk(c, 6, lighter(Palette::kMetal, 0.3));
  roundedRectPath(c, -20, -6, 40, 30, 6);
  fillOutlined(c, body, 2.5);
  circlePath(c, 0, 6, 5);
  setColour(c, Palette::kInk);
  cairo_fill(c);
}

void medalSlot(cairo_t* c) {
  circlePath(c, 0, 0, 44);
  fillOutlined(c, withAlpha(Palette::kInk, 0.35), 4);
}

void medal(cairo_t* c) {
  ball(c, 0, 0, 44, Palette::kGold, kOutline);
  starPath(c, 0, 2, 26, 12, 5);
  fillOutlined(c, lighter(Palette::kGold, 0.5), 2);
}

void gate(cairo_t* cr, const Quad& quad, bool open) {
  const double w = quad.width, h = quad.height;
  for (double x : {6.0, w - 22}) {
    roundedRectPath(cr, x, 10, 16, h - 14, 5);
    fillOutlined(cr, Palette::kWood, kOutline);
  }
  if (open) return;
  for (int bar = 0; bar < 5; ++bar) {
    const double x = 26 + bar * (w - 52) / 4;
    roundedRectPath(cr, x - 5, 24, 10, h - 34, 4);
    fillOutlined(cr, Palette::kMetal, 2);
  }
  roundedRectPath(cr, 18, 30, w - 36, 14, 4);
  fillOutlined(cr, darker(Palette::kWood, 0.2), 2);
  // The plaque that carries the gate's number.
  roundedRectPath(cr, w / 2 - 26, h / 2 - 14, 52, 32, 8);
  fillOutlined(cr, hex(0xFFF1D0), kOutline);
}

void chest(cairo_t* cr, const Quad& quad, bool open) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 8, h * 0.45, w - 16, h * 0.5, 8);
  fillOutlined(cr, Palette::kWood, kOutline);
  if (open) {
    roundedRectPath(cr, 8, h * 0.05, w - 16, h * 0.3, 10);
    fillOutlined(cr, darker(Palette::kWood, 0.15), kOutline);
    glow(cr, w / 2, h * 0.45, w * 0.3, Palette::kGold);
  } else {
    roundedRectPath(cr, 6, h * 0.25, w - 12, h * 0.28, 12);
    fillOutlined(cr, darker(Palette::kWood, 0.15), kOutline);
  }
  roundedRectPath(cr, w / 2 - 9, h * 0.42, 18, 20, 4);
  fillOutlined(cr, Palette::kGold, 2);
}

void television(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 6, 10, w - 12, h - 22, 12);
  fillOutlined(cr, Palette::kPurple, kOutline);
  roundedRectPath(cr, 16, 20, w - 40, h - 42, 8);
  fillOutlined(cr, hex(0x2A3350), 2);
  circlePath(cr, w - 16, h / 2, 4);
  setColour(cr, Palette::kGold);
  cairo_fill(cr);
}

void screenPicture(cairo_t* cr, const Quad& quad) {
  cairo_rectangle(cr, 0, 0, quad.width, quad.height);
  setColour(cr, lighter(cycleColour(quad.index), 0.3));
  cairo_fill(cr);
  starPath(cr, quad.width / 2, quad.height / 2, quad.height * 0.35, quad.height * 0.15, 5);
  fillOutlined(cr, Palette::kWhite, 2);
}

void treasure(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // A heap of coins with a gem on top, as it shows in the open chest's mouth.
  for (int i = 0; i < 5; ++i) {
    const double x = w * (0.2 + 0.15 * i), y = h * (i % 2 == 0 ? 0.68 : 0.58);
    ball(cr, x, y, h * 0.2, Palette::kGold, 2);
  }
  starPath(cr, w / 2, h * 0.38, h * 0.3, h * 0.14, 5);
  fillOutlined(cr, lighter(Palette::kCandyRed, 0.2), 2);
}

void sparkle(cairo_t* c) {
  starPath(c, 0, 0, 44, 10, 4);
  setColour(c, withAlpha(lighter(Palette::kGold, 0.6), 0.95));
  cairo_fill(c);
}

void photoFrame(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // A pin-shaped frame whose point rests on the level button.
  cairo_move_to(cr, w / 2 - 7, h - 12);
  cairo_line_to(cr, w / 2, h - 2);
  cairo_line_to(cr, w / 2 + 7, h - 12);
  cairo_close_path(cr);
  fillOutlined(cr, Palette::kWhite, 2);
  roundedRectPath(cr, 2, 2, w - 4, h - 12, 8);
  fillOutlined(cr, Palette::kWhite, 2);
  roundedRectPath(cr, 6, 6, w - 12, h - 20, 5);
  setColour(cr, withAlpha(Palette::kSky, 0.6));
  cairo_fill(cr);
}

void missionsBoard(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  // A clipboard with ticked rows.
  roundedRectPath(cr, 10, 8, w - 20, h - 16, 10);
  fillOutlined(cr, Palette::kWood, kOutline);
  roundedRectPath(cr, 18, 18, w - 36, h - 34, 6);
  fillOutlined(cr, hex(0xFFF8E6), 2);
  roundedRectPath(cr, w / 2 - 18, 2, 36, 16, 5);
  fillOutlined(cr, Palette::kMetal, 2);
  for (int row = 0; row < 3; ++row) {
    const double y = 34 + row * (h - 60) / 3;
    cairo_move_to(cr, 26, y);
    cairo_line_to(cr, 32, y + 6);
    cairo_line_to(cr, 42, y - 6);
    strokeInk(cr, 4, Palette::kHeroGreen);
    cairo_move_to(cr, 50, y);
    cairo_line_to(cr, w - 28, y);
    strokeInk(cr, 4, withAlpha(Palette::kInk, 0.35));
  }
}

// The application spot's letter: an envelope's body with its inner folds (84) and its flap with
// a candy-red seal (85), which opens and closes over the body.
void letterBody(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, line = std::max(2.0, w * 0.03);
  roundedRectPath(cr, line, line, w - 2 * line, h - 2 * line, h * 0.1);
  fillLit(cr, hex(0xFFF3D6), w * 0.3, h * 0.3, w * 0.9, kOutline);
  cairo_move_to(cr, line * 2, h - line * 2);
  cairo_line_to(cr, w / 2, h * 0.45);
  cairo_line_to(cr, w - line * 2, h - line * 2);
  strokeInk(cr, line, withAlpha(Palette::kInk, 0.35));
}

void letterFlap(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height, line = std::max(2.0, w * 0.03);
  cairo_move_to(cr, line, line);
  cairo_line_to(cr, w - line, line);
  cairo_line_to(cr, w / 2, h - line * 2);
  cairo_close_path(cr);
  fillLit(cr, hex(0xF6E2B8), w * 0.5, h * 0.2, w * 0.7, kOutline);
  ball(cr, w / 2, h * 0.62, h * 0.2, Palette::kCandyRed, line);
  starPath(cr, w / 2, h * 0.62, h * 0.11, h * 0.05, 5);
  fillOutlined(cr, lighter(Palette::kGold, 0.4), 1);
}

void timerArea(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, 2, 2, quad.width - 4, quad.height - 4, (quad.height - 4) / 2);
  fillOutlined(cr, hex(0xFFF1D0), 2);
}

void burst(cairo_t* c) {
  glow(c, 0, 0, 48, Palette::kGold);
  starPath(c, 0, 0, 46, 18, 8);
  setColour(c, withAlpha(lighter(Palette::kGold, 0.5), 0.9));
  cairo_fill(c);
}

void blinkRing(cairo_t* c) {
  circlePath(c, 0, 0, 44);
  strokeInk(c, 8, withAlpha(Palette::kWhite, 0.9));
}

// ---- 180 "map_assets" ----

void paintMapAssets(cairo_t* cr, const Quad& quad) {
  switch (quad.index) {
    case 0: return centred(cr, quad, burst);
    case 1: return centred(cr, quad, blinkRing);
    case 40: return;  // the medal row's frame only places its slots
    case 41: return centred(cr, quad, medalSlot);
    case 42: return centred(cr, quad, medal);
    case 63: return centred(cr, quad, sparkle);
    case 64:
    case 65: return;  // sizes the level element
    case 66: return centred(cr, quad, [](cairo_t* c) { levelButton(c, Palette::kCandyOrange); });
    case 67: return centred(cr, quad, [](cairo_t* c) { padlock(c, Palette::kGold); });
    case 68: return centred(cr, quad, [](cairo_t* c) { padlock(c, Palette::kCandyRed); });
    case 69: return gate(cr, quad, false);
    case 70: return gate(cr, quad, true);
    case 71: return chest(cr, quad, false);
    case 72: return chest(cr, quad, true);
    case 73: return television(cr, quad);
    case 74: return treasure(cr, quad);
    case 83: return photoFrame(cr, quad);
    case 84: return letterBody(cr, quad);
    case 85: return letterFlap(cr, quad);
    case 98: return missionsBoard(cr, quad);
    case 101:
    case 115: return timerArea(cr, quad);  // the board's and the missions rows' countdowns
    default:
      if (paintMissionsListQuad(cr, quad)) return;
      if (paintSoloAdsQuad(cr, quad)) return;
      if (quad.index >= 77 && quad.index <= 82) return screenPicture(cr, quad);
      return plainIcon(cr, quad);
  }
}

// ---- 188 "map_all_pack_background": one pack's sky over rolling hills ----

// The city's piece: a skyline of lit blocks where the hills stand, and the street's flat
// ground; both ends at the same heights, so pieces side by side meet.
void cityStreet(cairo_t* cr, double w, double h, const GroundLook& look) {
  const Colour window = lookOf(Theme::kCity).accent;
  const double ground = h * 0.42, block = w / 10;
  for (int i = 0; i < 10; ++i) {
    const double top = h * (0.2 + 0.07 * ((i * 7) % 4));
    cairo_rectangle(cr, i * block, top, block * 0.92, ground - top + 1);
    setColour(cr, look.hills);
    cairo_fill(cr);
    for (double y = top + block * 0.15; y < ground - block * 0.2; y += block * 0.25) {
      for (int col = 0; col < 3; ++col) {
        if ((i + col + static_cast<int>(y)) % 3 == 0) continue;
        cairo_rectangle(cr, i * block + block * (0.12 + col * 0.28), y, block * 0.14, block * 0.12);
      }
    }
    setColour(cr, withAlpha(window, 0.8));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 0, ground, w, h - ground);
  setColour(cr, look.ground);
  cairo_fill(cr);
  // The kerb along the street.
  cairo_rectangle(cr, 0, ground, w, h * 0.015);
  setColour(cr, lighter(look.ground, 0.3));
  cairo_fill(cr);
}

// A fan of four blades in its round frame, centred on (x, y).
void ductFan(cairo_t* cr, double x, double y, double r, Colour frame, Colour blades) {
  circlePath(cr, x, y, r);
  fillOutlined(cr, frame, kOutline);
  circlePath(cr, x, y, r * 0.78);
  fillOutlined(cr, darker(frame, 0.45), 2);
  for (int blade = 0; blade < 4; ++blade) {
    const double a = blade * M_PI / 2 + 0.4;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    ellipsePath(cr, r * 0.38, 0, r * 0.36, r * 0.16);
    cairo_restore(cr);
    fillOutlined(cr, blades, 2);
  }
  circlePath(cr, x, y, r * 0.14);
  fillOutlined(cr, frame, 2);
}

// The shafts' piece: riveted wall panels, a long duct with a fan every half piece where the hills
// stand, and the grated floor; both ends alike, so pieces side by side meet.
void ventilationShaft(cairo_t* cr, double w, double h, const GroundLook& look) {
  const ThemeLook theme = lookOf(Theme::kVentilation);
  const double ground = h * 0.42, panel = w / 8;
  for (int i = 0; i <= 8; ++i) {
    cairo_move_to(cr, i * panel, 0);
    cairo_line_to(cr, i * panel, ground);
    for (double y = h * 0.04; y < ground; y += h * 0.09) {
      for (double dx : {panel * 0.08, -panel * 0.08}) circlePath(cr, i * panel + dx, y, 1.6);
    }
  }
  strokeInk(cr, 2, withAlpha(look.hills, 0.5));
  const double top = h * 0.22, bottom = ground - h * 0.02;
  cairo_rectangle(cr, -4, top, w + 8, bottom - top);
  fillOutlined(cr, look.hills, kOutline);
  for (int seam = 0; seam < 4; ++seam) {
    cairo_rectangle(cr, (seam + 0.5) * w / 4 - 3, top, 6, bottom - top);
    setColour(cr, darker(look.hills, 0.2));
    cairo_fill(cr);
  }
  for (int fan = 0; fan < 2; ++fan) {
    ductFan(cr, (fan + 0.5) * w / 2, (top + bottom) / 2, (bottom - top) * 0.42, lighter(look.hills, 0.2), theme.accent);
  }
  cairo_rectangle(cr, 0, ground, w, h - ground);
  setColour(cr, look.ground);
  cairo_fill(cr);
  // The floor's grating: slots in rows.
  for (double y = ground + h * 0.04; y < h; y += h * 0.05) {
    for (double x = 4; x < w; x += w / 24) cairo_rectangle(cr, x, y, w / 48, h * 0.012);
  }
  setColour(cr, darker(look.ground, 0.25));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, ground, w, h * 0.015);
  setColour(cr, lighter(look.ground, 0.3));
  cairo_fill(cr);
}

// The candy shop's piece: wallpaper stripes, a shelf of sweet jars where the hills stand and the
// tiled counter; both ends alike (whole stripes, jars and tiles), so pieces side by side meet.
void candyShopCounter(cairo_t* cr, double w, double h, const GroundLook& look) {
  const double ground = h * 0.42, stripe = w / 16;
  for (int i = 0; i < 16; i += 2) cairo_rectangle(cr, i * stripe, 0, stripe, ground);
  setColour(cr, withAlpha(Palette::kWhite, 0.35));
  cairo_fill(cr);
  const double shelf = h * 0.36, jarWidth = w / 10, jarHeight = h * 0.11;
  for (int jar = 0; jar < 5; ++jar) {
    const double x = (jar + 0.5) * w / 5;
    roundedRectPath(cr, x - jarWidth / 2, shelf - jarHeight, jarWidth, jarHeight, jarWidth * 0.2);
    setColour(cr, withAlpha(Palette::kWhite, 0.6));
    cairo_fill_preserve(cr);
    strokeInk(cr, 2.5, look.hills);
    for (int sweet = 0; sweet < 5; ++sweet) {
      circlePath(cr, x + jarWidth * (-0.3 + 0.15 * sweet), shelf - jarHeight * (0.22 + 0.18 * (sweet % 2)), jarWidth * 0.12);
      setColour(cr, cycleColour(jar + sweet));
      cairo_fill(cr);
    }
  }
  cairo_rectangle(cr, -4, shelf, w + 8, h * 0.02);
  fillOutlined(cr, look.hills, 2.5);
  cairo_rectangle(cr, 0, ground, w, h - ground);
  setColour(cr, look.ground);
  cairo_fill(cr);
  // The counter's tiles: a checker of lighter squares.
  const double tile = w / 16;
  for (int row = 0; ground + row * tile < h; ++row) {
    for (int col = row % 2; col < 16; col += 2) cairo_rectangle(cr, col * tile, ground + h * 0.015 + row * tile, tile, tile);
  }
  setColour(cr, lighter(look.ground, 0.25));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, ground, w, h * 0.015);
  setColour(cr, darker(look.ground, 0.2));
  cairo_fill(cr);
}

void paintPackGround(cairo_t* cr, const Quad& quad) {
  const GroundLook look = groundLook(quad.index % 6);
  const double w = quad.width, h = quad.height;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, look.skyTop.r, look.skyTop.g, look.skyTop.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, look.skyBottom.r, look.skyBottom.g, look.skyBottom.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  if (quad.index % 6 == kCityPack) return cityStreet(cr, w, h, look);
  if (quad.index % 6 == kVentilationPack) return ventilationShaft(cr, w, h, look);
  if (quad.index % 6 == kCandyShopPack) return candyShopCounter(cr, w, h, look);
  // Two rows of hills; their ends meet the next piece's at the same height.
  for (int row = 0; row < 2; ++row) {
    const double base = h * (row == 0 ? 0.3 : 0.42), swing = h * 0.04;
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 32; ++i) {
      const double x = w * i / 32;
      cairo_line_to(cr, x, base + swing * std::sin(2 * M_PI * (x / w) * (row + 1) + row));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColour(cr, row == 0 ? look.hills : look.ground);
    cairo_fill(cr);
  }
}

// ---- 187 "map_all_packs_assets": bushes, trees, scrap piles, houses, ducts and sweets standing on the ground ----

// Flat shapes whose foot sinks into the ground of their colour.
void junkOutline(cairo_t* cr, int kind, Colour c) {
  setColour(cr, c);
  if (kind == 0) {  // a tilted crate and a tyre
    cairo_save(cr);
    cairo_translate(cr, -14, 20);
    cairo_rotate(cr, -0.25);
    cairo_rectangle(cr, -22, -22, 44, 44);
    cairo_restore(cr);
    cairo_fill(cr);
    circlePath(cr, 24, 20, 17);
    strokeInk(cr, 11, c);
  } else {  // a heap with a girder and a wheel rim sticking out
    ellipsePath(cr, 0, 50, 48, 30);
    cairo_fill(cr);
    cairo_move_to(cr, -24, 36);
    cairo_line_to(cr, 14, -26);
    strokeInk(cr, 9, c);
    circlePath(cr, 26, 22, 13);
    strokeInk(cr, 7, c);
  }
}

// A house of the city standing on the bottom of the 100-unit square: kind 0 a narrow tall house,
// 1 a lamp post, 2 a kiosk with an awning.
void cityHouse(cairo_t* cr, int kind) {
  const ThemeLook look = lookOf(Theme::kCity);
  if (kind == 1) {
    roundedRectPath(cr, -4, -30, 8, 80, 3);
    fillOutlined(cr, Palette::kMetal, kOutline);
    ball(cr, 0, -36, 14, look.accent, kOutline);
    return;
  }
  const double width = kind == 0 ? 56 : 76, top = kind == 0 ? -46 : -4;
  roundedRectPath(cr, -width / 2, top, width, 50 - top, 4);
  fillOutlined(cr, kind == 0 ? look.fill : lighter(look.far, 0.2), kOutline);
  if (kind == 0) {
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 2; ++col) roundedRectPath(cr, -18 + col * 22, top + 8 + row * 22, 14, 14, 2);
    }
    fillOutlined(cr, look.accent, 2);
    cairo_move_to(cr, -width / 2 - 4, top);
    cairo_line_to(cr, 0, top - 18);
    cairo_line_to(cr, width / 2 + 4, top);
    cairo_close_path(cr);
    fillOutlined(cr, darker(look.fill, 0.35), kOutline);
    return;
  }
  roundedRectPath(cr, -26, 12, 52, 22, 3);
  fillOutlined(cr, look.accent, 2);
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, -width / 2 - 4 + i * (width + 8) / 4, top - 8, (width + 8) / 4, 14);
    setColour(cr, i % 2 ? Palette::kWhite : Palette::kCandyRed);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, -width / 2 - 4, top - 8, width + 8, 14);
  strokeInk(cr, kOutline);
}

// A piece of the shafts standing on the bottom of the 100-unit square: kind 0 a duct coming up
// out of the floor and turning aside, 1 a fan in its square housing, 2 a vent box with a grille.
void ventilationPiece(cairo_t* cr, int kind) {
  const ThemeLook look = lookOf(Theme::kVentilation);
  if (kind == 0) {
    cairo_move_to(cr, -30, 50);
    cairo_line_to(cr, -30, -10);
    cairo_arc(cr, 10, -10, 40, M_PI, 1.5 * M_PI);
    cairo_line_to(cr, 46, -50);
    cairo_line_to(cr, 46, -18);
    cairo_line_to(cr, 10, -18);
    cairo_arc_negative(cr, 10, -10, 8, 1.5 * M_PI, M_PI);
    cairo_line_to(cr, 2, 50);
    cairo_close_path(cr);
    fillOutlined(cr, look.fill, kOutline);
    for (double y : {20.0, 38.0}) {
      cairo_rectangle(cr, -34, y, 40, 6);
      fillOutlined(cr, darker(look.fill, 0.2), 2);
    }
    return;
  }
  if (kind == 1) {
    roundedRectPath(cr, -40, -30, 80, 80, 6);
    fillOutlined(cr, look.fill, kOutline);
    for (double x : {-32.0, 32.0}) {
      for (double y : {-22.0, 42.0}) circlePath(cr, x, y, 2.5);
    }
    setColour(cr, Palette::kInk);
    cairo_fill(cr);
    return ductFan(cr, 0, 10, 32, lighter(look.fill, 0.2), look.accent);
  }
  roundedRectPath(cr, -44, 0, 88, 50, 4);
  fillOutlined(cr, lighter(look.far, 0.15), kOutline);
  roundedRectPath(cr, -34, 8, 68, 32, 3);
  fillOutlined(cr, darker(look.near, 0.2), 2);
  for (int slat = 0; slat < 4; ++slat) {
    cairo_rectangle(cr, -30, 12 + slat * 7, 60, 3.5);
    setColour(cr, look.accent);
    cairo_fill(cr);
  }
}

void paintPackDecor(cairo_t* cr, const Quad& quad) {
  if (quad.index >= kFirstSweetsPile && quad.index < kFirstSweetsPile + kSweetsPiles) {
    return centred(cr, quad, [&](cairo_t* c) { paintSweetsPile(c, quad.index - kFirstSweetsPile); });
  }
  if (quad.index >= kFirstVentPiece && quad.index < kFirstVentPiece + kVentPieces) {
    return centred(cr, quad, [&](cairo_t* c) { ventilationPiece(c, quad.index - kFirstVentPiece); });
  }
  if (quad.index >= kFirstCityHouse && quad.index < kFirstCityHouse + kCityHouses) {
    return centred(cr, quad, [&](cairo_t* c) { cityHouse(c, quad.index - kFirstCityHouse); });
  }
  if (quad.index >= kFirstJunkPile && quad.index < kFirstJunkPile + kJunkPiles) {
    return centred(cr, quad, [&](cairo_t* c) { paintJunkPile(c, quad.index - kFirstJunkPile); });
  }
  if (quad.index >= kFirstJunkOutline && quad.index < kFirstJunkOutline + kJunkOutlines) {
    const Colour ground = groundLook(kJunkyardPack).ground;
    return centred(cr, quad, [&](cairo_t* c) { junkOutline(c, quad.index - kFirstJunkOutline, ground); });
  }
  const Colour leaf = darker(kPackGround[quad.index % 6], 0.15);
  centred(cr, quad, [&](cairo_t* c) {
    if (quad.index % 2 == 0) {  // a tree
      roundedRectPath(c, -7, 5, 14, 44, 4);
      fillOutlined(c, Palette::kWood, 2.5);
      ball(c, 0, -14, 34, leaf, kOutline);
    } else {  // a bush
      ball(c, -18, 24, 20, leaf, kOutline);
      ball(c, 18, 24, 20, leaf, kOutline);
      ball(c, 0, 12, 24, lighter(leaf, 0.1), kOutline);
    }
  });
}

// ---- 182 "coming_soon": a wooden signboard on two posts ----

void paintComingSoon(cairo_t* cr, const Quad& quad) {
  if (quad.index != 0) return plainIcon(cr, quad);
  const double w = quad.width, h = quad.height;
  for (double x : {w * 0.25, w * 0.75}) {
    roundedRectPath(cr, x - 9, h * 0.4, 18, h * 0.58, 5);
    fillOutlined(cr, darker(Palette::kWood, 0.2), kOutline);
  }
  roundedRectPath(cr, 6, 8, w - 12, h * 0.62, 18);
  fillOutlined(cr, Palette::kWood, kOutline);
  roundedRectPath(cr, 20, 22, w - 40, h * 0.62 - 28, 12);
  fillOutlined(cr, hex(0xFFF1D0), 2);
}

}  // namespace

void paintMapArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "map_assets") return paintMapAssets(cr, quad);
  if (quad.image == "map_all_pack_background") return paintPackGround(cr, quad);
  if (quad.image == "map_all_packs_assets") return paintPackDecor(cr, quad);
  return paintComingSoon(cr, quad);
}

}  // namespace Bundle::Art
