// The store's pictures of what it sells, in "store_f2p": the coin packs growing from a pair of
// coins to a chest (100, 103, 29-31), the candy skins (32-36), the hats (37-41), the item sets
// (125-132, a set's hat beside its candy) and the customize tab's hat (104).
#include <algorithm>
#include <initializer_list>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/PopupShapes.h"
#include "tools/bundle/art/Style.h"

namespace Bundle::Art {
namespace {

constexpr int kFirstCandySkin = 32, kFirstHat = 37, kSkinsAndHats = 5;
constexpr int kCustomizeTab = 104, kFirstBlitzHat = 43;

// One coin at (x, y) of radius r, seen from the front.
void coinAt(cairo_t* cr, double x, double y, double r) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, r / 40, r / 40);
  coin(cr);
  cairo_restore(cr);
}

// A coin lying flat, its edge showing: the piles are built of these.
void flatCoin(cairo_t* cr, double x, double y, double r) {
  ellipsePath(cr, x, y + r * 0.18, r, r * 0.42);
  fillOutlined(cr, darker(Palette::kGold, 0.15), 2);
  ellipsePath(cr, x, y, r, r * 0.42);
  fillOutlined(cr, lighter(Palette::kGold, 0.1), 2);
  ellipsePath(cr, x, y, r * 0.62, r * 0.24);
  strokeInk(cr, 2.5, darker(Palette::kGold, 0.2));
}

// Stacks of flat coins standing side by side on the square's floor, `heights` coins each, the
// tallest drawn last so that it stands in front.
void coinStacks(cairo_t* cr, std::initializer_list<int> heights, double r) {
  const double step = r * 1.8, left = -(static_cast<double>(heights.size()) - 1) / 2 * step;
  int column = 0;
  for (const int height : heights) {
    for (int k = 0; k < height; ++k) flatCoin(cr, left + column * step, 34 - k * r * 0.5, r);
    ++column;
  }
}

// An open chest brimming with coins.
void coinChest(cairo_t* cr) {
  roundedRectPath(cr, -40, -6, 80, 44, 6);
  fillLit(cr, hex(0x9A6A3A), 0, 10, 50, kPopupOutline);
  cairo_rectangle(cr, -40, 8, 80, 8);
  setColour(cr, Palette::kGold);
  cairo_fill(cr);
  coinStacks(cr, {2, 3, 2}, 12);
  coinAt(cr, -14, -24, 14);
  coinAt(cr, 16, -18, 12);
  roundedRectPath(cr, -8, 4, 16, 16, 3);
  fillOutlined(cr, Palette::kGold, 2.5);
}

void coinPack(cairo_t* cr, int quad) {
  switch (quad) {
    case 100:
      coinAt(cr, -14, 8, 30);
      coinAt(cr, 16, -8, 30);
      break;
    case 103:
      coinAt(cr, -20, 12, 26);
      coinAt(cr, 20, 12, 26);
      coinAt(cr, 0, -16, 28);
      break;
    case 29: coinStacks(cr, {4, 7, 5}, 17); break;
    case 30:
      coinStacks(cr, {5, 8, 10, 6}, 13);
      coinAt(cr, 26, -22, 20);
      break;
    default: coinChest(cr); break;
  }
}

}  // namespace

bool paintStoreIconQuad(cairo_t* cr, const Quad& quad) {
  const int i = quad.index;
  if (i == 100 || i == 103 || (i >= 29 && i <= 31)) {
    centred(cr, quad, [&](cairo_t* c) { coinPack(c, i); });
  } else if (i >= kFirstCandySkin && i < kFirstCandySkin + kSkinsAndHats) {
    centred(cr, quad, [&](cairo_t* c) { paintWholeCandy(c, i - kFirstCandySkin); });
  } else if (i >= kFirstHat && i < kFirstHat + kSkinsAndHats) {
    centred(cr, quad, [&](cairo_t* c) { drawStoreHat(c, i - kFirstHat + 1); });
  } else if (i == kFirstBlitzHat || i == kFirstBlitzHat + 1) {
    // The Blitz hats: the wide brim and the chef's hat.
    centred(cr, quad, [&](cairo_t* c) { drawStoreHat(c, i == kFirstBlitzHat ? 6 : 7); });
  } else if (i == kCustomizeTab) {
    centred(cr, quad, [](cairo_t* c) { drawStoreHat(c, 3); });
  } else if (i >= 125 && i <= 132) {
    // Icons 46-53 name these quads out of order: 131 is the first set, 125 the fifth.
    static const int kSetOfQuad[] = {5, 7, 8, 4, 3, 2, 1, 6};
    const int set = kSetOfQuad[i - 125];
    centred(cr, quad, [&](cairo_t* c) {
      cairo_save(c);
      cairo_translate(c, -20, -8);
      cairo_scale(c, 0.62, 0.62);
      drawStoreHat(c, std::min(set, 7));
      cairo_restore(c);
      cairo_save(c);
      cairo_translate(c, 22, 18);
      cairo_scale(c, 0.55, 0.55);
      paintWholeCandy(c, (set - 1) % 6);
      cairo_restore(c);
    });
  } else {
    return false;
  }
  return true;
}

}  // namespace Bundle::Art
