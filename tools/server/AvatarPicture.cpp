/*
 * Draws an account's badge and hero from a number derived from its id, so nothing needs to be
 * stored and the same id gives the same picture.
 */
#include "tools/server/AvatarPicture.h"

#include <cmath>
#include <cstdint>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"
#include "tools/server/DrawnPng.h"

std::string drawAvatarPng(const std::string& accountId, int width, int height) {
  using namespace Bundle::Art;
  const uint32_t look = lookOf(accountId);
  return drawnPng(width, height, [&](cairo_t* cr) {
    Quad square;
    square.width = width;
    square.height = height;
    cairo_save(cr);
    fitSquare(cr, square);
    setColour(cr, lighter(cycleColour(static_cast<int>(look % 8)), 0.35));
    cairo_paint(cr);
    cairo_restore(cr);
    // A calm, happy or surprised pose of the level hero's sheet.
    static const int kPoses[] = {0, 46, 48, 62, 2, 50};
    Quad hero = square;
    hero.image = "chompel";
    // Dividing by 8 leaves out the part that chose the colour: a look of 29 takes colour 5 and
    // entry 3, pose 62.
    hero.index = kPoses[(look / 8) % (sizeof kPoses / sizeof kPoses[0])];
    cairo_save(cr);
    paintHero(cr, hero);
    cairo_restore(cr);
  });
}
