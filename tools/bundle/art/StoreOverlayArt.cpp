// The paid store overlay: its layout atlas (inapp_store) with the panel, titles, tabs, pack
// cards, item icons and set pictures, and its chrome (inapp_store_tabs) with the pickers that
// switch between the packs, the customizations and the merchandise.
#include <cmath>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

const Colour kPanel = hex(0xFFF1D2);
const Colour kPanelRim = hex(0xB8733A);
const Colour kBlue = hex(0x3C9BE0);
const Colour kGreen = hex(0x6CC644);
const Colour kRibbon = hex(0xE2452F);
const Colour kWinterBox = hex(0x9FD3F5);
const Colour kWinterRibbon = hex(0xD8343A);

// Power-up kinds of the head-up display's power_up image.
enum Power { kCandyRainPower = 0, kBalloonsPower = 1, kHintsPower = 2 };

void powerIcon(cairo_t* cr, const Quad& quad, int power) {
  Quad icon = quad;
  icon.index = power;
  icon.image = "power_up";
  paintHud(cr, icon);
}

// The panel's pieces: the rounded top, the middle that stretches, the rounded bottom.
void panelPiece(cairo_t* cr, const Quad& quad, int piece) {
  const double w = quad.width, h = quad.height, r = 34, rim = 6;
  const double top = piece == 0 ? rim : -r * 2, bottom = piece == 2 ? h - rim : h + r * 2;
  roundedRectPath(cr, rim, top, w - 2 * rim, bottom - top, r);
  setColour(cr, kPanelRim);
  cairo_fill(cr);
  roundedRectPath(cr, rim + 8, top + 8, w - 2 * rim - 16, bottom - top - 16, r - 8);
  setVerticalGradient(cr, kPanel, darker(kPanel, 0.04), 0, h);
  cairo_fill(cr);
  if (piece == 0) {
    ellipsePath(cr, w / 2, rim + 16, w * 0.4, 6);
    setColour(cr, withAlpha(Palette::kWhite, 0.5));
    cairo_fill(cr);
  }
}

// A title banner: a ribbon of the layout's colour with folded ends and its emblem in the middle.
enum Emblem { kStarEmblem, kHatEmblem, kNoEmblem };

void titleBanner(cairo_t* cr, const Quad& quad, Colour colour, Emblem emblem) {
  const double w = quad.width, h = quad.height;
  for (int side = 0; side < 2; ++side) {
    const double x = side ? w - 4 : 4, dx = side ? -1 : 1;
    cairo_move_to(cr, x, h * 0.3);
    cairo_line_to(cr, x + dx * 50, h * 0.3);
    cairo_line_to(cr, x + dx * 50, h * 0.9);
    cairo_line_to(cr, x, h * 0.9);
    cairo_line_to(cr, x + dx * 18, h * 0.6);
    cairo_close_path(cr);
    fillOutlined(cr, darker(colour, 0.3), kPopupOutline);
  }
  roundedRectPath(cr, 34, 6, w - 68, h * 0.72, 14);
  fillLit(cr, colour, w * 0.4, 0, w * 0.6, kPopupOutline);
  if (emblem == kNoEmblem) return;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.42);
  cairo_scale(cr, 0.5, 0.5);
  if (emblem == kHatEmblem) {
    drawStoreHat(cr, 3);
  } else {
    starPath(cr, 0, 0, 40, 18, 5);
    fillLit(cr, Palette::kGold, 0, 0, 40, kPopupOutline);
  }
  cairo_restore(cr);
}

// A row tab's frame: a lit tile of the layout's colour, the pressed one sunk with a gold rim.
void tabFrame(cairo_t* cr, const Quad& quad, Colour colour, bool pressed) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 4, 4, w - 8, h - 8, 18);
  fillLit(cr, pressed ? darker(colour, 0.15) : lighter(colour, 0.25), w * 0.3, h * 0.2, w * 0.8, kPopupOutline);
  if (pressed) {
    roundedRectPath(cr, 9, 9, w - 18, h - 18, 14);
    strokeInk(cr, 4, Palette::kGold);
  }
}

void amountPlate(cairo_t* cr, const Quad& quad, bool pressed) {
  roundedRectPath(cr, 2, 2, quad.width - 4, quad.height - 4, (quad.height - 4) / 2);
  fillOutlined(cr, pressed ? hex(0x5A3A1E) : hex(0x3A2A1A), 2.5);
}

// A pack card: cream with a rim of the row's colour (gold for the bundles).
void packFrame(cairo_t* cr, const Quad& quad, Colour rim) {
  offerTile(cr, quad);
  roundedRectPath(cr, 5, 5, quad.width - 10, quad.height - 10, 18);
  strokeInk(cr, 5, rim);
}

void ribbon(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  cairo_move_to(cr, 2, 4);
  cairo_line_to(cr, w - 2, 4);
  cairo_line_to(cr, w - 14, h / 2);
  cairo_line_to(cr, w - 2, h - 4);
  cairo_line_to(cr, 2, h - 4);
  cairo_line_to(cr, 14, h / 2);
  cairo_close_path(cr);
  fillLit(cr, kRibbon, w * 0.4, 0, w * 0.6, 2.5);
}

void infinity(cairo_t* cr) {
  for (int side = -1; side <= 1; side += 2) {
    ellipsePath(cr, side * 18, 0, 18, 13);
  }
  strokeInk(cr, 12);
  for (int side = -1; side <= 1; side += 2) {
    ellipsePath(cr, side * 18, 0, 18, 13);
  }
  strokeInk(cr, 6, Palette::kGold);
}

// A bundle of the three power-ups, the bigger packs with more of them.
void bundle(cairo_t* cr, int size) {
  giftBox(cr, kBlue, Palette::kGold, 0.9 + 0.1 * size, size == 3);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, -30 + i * 30, -38 - (i == 1 ? 6 : 0));
    cairo_scale(cr, 0.35, 0.35);
    Quad icon{i, 5, 100, 100, "power_up"};
    cairo_translate(cr, -50, -50);
    paintHud(cr, icon);
    cairo_restore(cr);
  }
}

// Item set 0..5 (the classic one bare-headed, the red one last): its hat above its candy and trace,
// in the 100-unit square.
void itemSet(cairo_t* cr, int set) {
  cairo_save(cr);
  cairo_translate(cr, 18, 16);
  cairo_scale(cr, 0.5, 0.5);
  drawTraceIcon(cr, set);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, -14, -12);
  cairo_scale(cr, 0.7, 0.7);
  drawStoreHat(cr, set == 5 ? kStoreRedHat : set + 1);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, -22, 26);
  cairo_scale(cr, 0.45, 0.45);
  paintWholeCandy(cr, set);
  cairo_restore(cr);
}

void pedestal(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, w * 0.12, h * 0.35, w * 0.76, h * 0.55, 10);
  fillLit(cr, Palette::kWood, w * 0.3, h * 0.3, w * 0.6, kPopupOutline);
  ellipsePath(cr, w / 2, h * 0.35, w * 0.44, h * 0.28);
  fillLit(cr, lighter(Palette::kWood, 0.35), w * 0.4, h * 0.2, w * 0.5, kPopupOutline);
}

void shine(cairo_t* cr, const Quad& quad) {
  quadRays(cr, quad, 12, hex(0xFFE98A, 0.9));
  quadGlow(cr, quad, hex(0xFFFFFF, 0.8));
}

// Hats by the grid's quads: 83 and 90 the bare head, 84..88 hats 2..6, 89 the red column's hat.
int hatOfQuad(int index) {
  if (index == 83 || index == 90) return 1;
  if (index == 89) return kStoreRedHat;
  return index - 82;
}

// The merchandise list's strip, left half (the right half is its mirror): a sunk cream lane with
// its rim on the left, its end piece rounded at the top.
void listStrip(cairo_t* cr, const Quad& quad, bool end) {
  const double w = quad.width, h = quad.height;
  if (end) {
    roundedRectPath(cr, 2, 4, (w - 2) * 2, h * 4, 14);
  } else {
    cairo_rectangle(cr, 2, -4, (w - 2) * 2, h + 8);
  }
  setColour(cr, darker(kPanel, 0.1));
  cairo_fill_preserve(cr);
  strokeInk(cr, 3, darker(kPanelRim, 0.05));
}

void edgeShade(cairo_t* cr, const Quad& quad) {
  cairo_rectangle(cr, 4, 0, quad.width - 8, quad.height);
  setVerticalGradient(cr, withAlpha(darker(kPanel, 0.1), 0.95), withAlpha(darker(kPanel, 0.1), 0), 0, quad.height);
  cairo_fill(cr);
}

// A merchandise card's picture frame: white, rimmed in wood.
void pictureFrame(cairo_t* cr, const Quad& quad) {
  roundedRectPath(cr, 4, 4, quad.width - 8, quad.height - 8, 16);
  fillOutlined(cr, Palette::kWhite, 4);
  roundedRectPath(cr, 9, 9, quad.width - 18, quad.height - 18, 12);
  strokeInk(cr, 3, lighter(Palette::kWood, 0.3));
}

// The price bar under a card's title, in the lower part of its quad.
void priceBar(cairo_t* cr, const Quad& quad) {
  const double top = quad.height * 0.3;
  roundedRectPath(cr, 3, top, quad.width - 6, quad.height - top - 3, (quad.height - top) / 2 - 2);
  fillLit(cr, hex(0xFFE3A8), quad.width * 0.3, top, quad.width * 0.6, 3);
}

// The card's open button: a round plate with an arrow.
void openButton(cairo_t* cr, const Quad& quad) {
  const double r = quad.width / 2 - 3;
  cairo_arc(cr, quad.width / 2, quad.height / 2, r, 0, 2 * M_PI);
  fillLit(cr, Palette::kPurple, quad.width * 0.4, quad.height * 0.3, r, 3);
  cairo_move_to(cr, quad.width * 0.42, quad.height * 0.3);
  cairo_line_to(cr, quad.width * 0.62, quad.height * 0.5);
  cairo_line_to(cr, quad.width * 0.42, quad.height * 0.7);
  strokeInk(cr, 6, Palette::kWhite);
}

// Snow lying on the winter lid's top edge.
void snowyLid(cairo_t* cr, const Quad& quad) {
  giftBoxLid(cr, quad, kWinterBox, kWinterRibbon);
  const double w = quad.width, h = quad.height;
  for (int blob = 0; blob < 5; ++blob) {
    const double x = w * (0.12 + 0.19 * blob);
    ellipsePath(cr, x, h * 0.48, w * 0.09, h * 0.1);
    fillOutlined(cr, Palette::kWhite, 2);
  }
}

// The candy preview's plate: a round pedestal top seen from the side.
void candyPlate(cairo_t* cr, const Quad& quad) {
  const double w = quad.width, h = quad.height;
  ellipsePath(cr, w / 2, h * 0.6, w * 0.46, h * 0.34);
  fillLit(cr, darker(kBlue, 0.2), w * 0.4, h * 0.5, w * 0.5, kPopupOutline);
  ellipsePath(cr, w / 2, h * 0.45, w * 0.44, h * 0.3);
  fillLit(cr, lighter(kBlue, 0.35), w * 0.4, h * 0.3, w * 0.5, kPopupOutline);
}

// The winter set's text panel: icy, its top and bottom rounded, its middle stretching.
void winterPanel(cairo_t* cr, const Quad& quad, int piece) {
  const double w = quad.width, h = quad.height, r = 18;
  const double top = piece == 0 ? 3 : -r * 2, bottom = piece == 2 ? h - 3 : h + r * 2;
  roundedRectPath(cr, 3, top, w - 6, bottom - top, r);
  setColour(cr, hex(0xE4F3FF));
  cairo_fill_preserve(cr);
  strokeInk(cr, 4, hex(0x6FA8D6));
}

void paintLayoutAtlas(cairo_t* cr, const Quad& quad) {
  const int i = quad.index;
  if (i == 38) return giftBoxBody(cr, quad, kBlue, Palette::kGold);
  if (i == 39) return giftBoxLid(cr, quad, kBlue, Palette::kGold);
  if (i == 40) return giftBoxBody(cr, quad, kWinterBox, kWinterRibbon);
  if (i == 41) return snowyLid(cr, quad);
  if (i == 42) return candyPlate(cr, quad);
  if (i >= 43 && i <= 45) return winterPanel(cr, quad, i - 43);
  if (i <= 2) return panelPiece(cr, quad, i);
  if (i == 148) return panelPiece(cr, quad, 2);
  if (i == 149) return listStrip(cr, quad, true);
  if (i == 150) return edgeShade(cr, quad);
  if (i == 151) return pictureFrame(cr, quad);
  if (i == 153) return priceBar(cr, quad);
  if (i == 154) return openButton(cr, quad);
  if (i == 155) return titleBanner(cr, quad, Palette::kPurple, kNoEmblem);
  if (i == 3 || i == 11) return titleBanner(cr, quad, i == 3 ? kBlue : kGreen, i == 11 ? kHatEmblem : kStarEmblem);
  if (i == 4 || i == 6) return tabFrame(cr, quad, kBlue, i == 6);
  if (i == 70 || i == 71) return tabFrame(cr, quad, kGreen, i == 70);
  if (i == 5 || i == 7) return amountPlate(cr, quad, i == 7);
  if (i == 12 || i == 15) return packFrame(cr, quad, i == 12 ? kBlue : Palette::kGold);
  if (i == 13) return ribbon(cr, quad);
  if (i == 22) return centred(cr, quad, infinity);
  if (i == 25) return centred(cr, quad, [](cairo_t* c) { drawStoreHat(c, 1); });
  // Row pictures and tab icons: candy rain, balloons, hints; the bundles' gift.
  if (i == 26 || i == 32) return powerIcon(cr, quad, kCandyRainPower);
  if (i == 29 || i == 31) return powerIcon(cr, quad, kBalloonsPower);
  if (i == 28 || i == 37) return powerIcon(cr, quad, kHintsPower);
  if (i == 27 || i == 34) return centred(cr, quad, [](cairo_t* c) { bundle(c, 3); });
  if (i == 30 || i == 33 || i == 35 || i == 36) {
    const int size = i == 30 ? 0 : i == 33 ? 1 : i - 33;
    return centred(cr, quad, [size](cairo_t* c) { bundle(c, size); });
  }
  if (i == 50) return offerTile(cr, quad);
  if (i == 62) return buttonFace(cr, quad, kGreen, quad.height / 2 - 3);
  if (i == 65) return pedestal(cr, quad);
  if (i >= 77 && i <= 82) return centred(cr, quad, [i](cairo_t* c) { paintWholeCandy(c, i - 77); });
  if (i >= 83 && i <= 90) return centred(cr, quad, [i](cairo_t* c) { drawStoreHat(c, hatOfQuad(i)); });
  if (i >= 91 && i <= 96) return centred(cr, quad, [i](cairo_t* c) { drawTraceIcon(c, i - 91); });
  if (i >= 97 && i <= 102) {
    quadGlow(cr, quad, hex(0xFFF3B0, 0.9));
    return centred(cr, quad, [i](cairo_t* c) { itemSet(c, i - 97); });
  }
  if (i >= 105 && i <= 110) return centred(cr, quad, [i](cairo_t* c) { itemSet(c, i - 105); });
  if (i == 116) return shine(cr, quad);
  // The places layouts read (tab pitch, text, price and picture places) draw nothing a player sees.
  if (i == 8 || i == 9 || i == 10 || i == 14 || i == 16 || i == 68 || i == 69 || i == 72 || i == 73 || i == 75 ||
      i == 76 || i == 152) {
    return layoutMark(cr, quad);
  }
  plainIcon(cr, quad);
}

// A picker of the overlay's chrome: a tab of its colour carrying its emblem.
void picker(cairo_t* cr, const Quad& quad, Colour colour, int emblem) {
  const double w = quad.width, h = quad.height;
  roundedRectPath(cr, 4, 4, w - 8, h + 20, 20);
  fillLit(cr, colour, w * 0.3, 0, w * 0.8, kPopupOutline);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2 + 2);
  cairo_scale(cr, 0.42, 0.42);
  if (emblem == 0) {
    drawStoreHat(cr, 3);
  } else if (emblem == 1) {
    Quad icon{kBalloonsPower, 5, 100, 100, "power_up"};
    cairo_translate(cr, -50, -50);
    paintHud(cr, icon);
  } else {
    giftBox(cr, Palette::kPurple, Palette::kGold, 1, true);
  }
  cairo_restore(cr);
}

// A merchandise card's backing (and its rounded cap): cream, rimmed on its sides.
void cardBacking(cairo_t* cr, const Quad& quad, bool cap) {
  const double w = quad.width, h = quad.height;
  if (cap) {
    roundedRectPath(cr, 3, 3, w - 6, h * 3, 14);
  } else {
    cairo_rectangle(cr, 3, -4, w - 6, h + 8);
  }
  setColour(cr, kPanel);
  cairo_fill_preserve(cr);
  strokeInk(cr, 3, kPanelRim);
}

void paintChrome(cairo_t* cr, const Quad& quad) {
  const int i = quad.index;
  if (i <= 1) return panelPiece(cr, quad, i == 1 ? 0 : 1);
  if (i == 2) return picker(cr, quad, Palette::kPurple, 2);
  if (i == 3 || i == 4) return cardBacking(cr, quad, i == 4);
  if (i == 6) return listStrip(cr, quad, false);
  if (i == 7 || i == 8 || i == 17) return picker(cr, quad, kGreen, 0);
  if (i == 9 || i == 10 || i == 12) return picker(cr, quad, kBlue, 1);
  plainIcon(cr, quad);
}

}  // namespace

void paintStoreOverlayArt(cairo_t* cr, const Quad& quad) {
  if (quad.image == "inapp_store_tabs") return paintChrome(cr, quad);
  paintLayoutAtlas(cr, quad);
}

}  // namespace Bundle::Art
