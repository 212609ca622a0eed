#include "tools/server/AvatarPicture.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "tools/bundle/art/Painter.h"
#include "tools/bundle/art/Style.h"

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// FNV-1a: the same look for the same id on every machine.
uint32_t lookOf(const std::string& id) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : id) hash = (hash ^ c) * 16777619u;
  return hash;
}

}  // namespace

std::string drawAvatarPng(const std::string& accountId, int width, int height) {
  using namespace Bundle::Art;
  const uint32_t look = lookOf(accountId);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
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
  hero.index = kPoses[(look / 8) % (sizeof kPoses / sizeof kPoses[0])];
  cairo_save(cr);
  paintHero(cr, hero);
  cairo_restore(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}
