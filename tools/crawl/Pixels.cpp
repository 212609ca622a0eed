/*
 * Answers two questions about PNG screenshots by reading them through cairo and comparing raw
 * pixel words. Both go through the same loader and row accessor, and an empty answer means an
 * image could not be read, so callers must tell it apart from false.
 */
#include "tools/crawl/Pixels.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace Crawl {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface load(const std::string& path) {
  // Cairo reports a failed read through the status of the surface it returns, not through a null
  // pointer, so the status decides whether the surface is kept.
  Surface surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) surface.reset();
  if (surface) cairo_surface_flush(surface.get());
  return surface;
}

// A row's pixels as 32-bit words (every format cairo reads a PNG into is 32 bits a pixel).
const uint32_t* row(cairo_surface_t* surface, int y) {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                           static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

}  // namespace

std::optional<bool> samePixels(const std::string& a, const std::string& b) {
  const Surface first = load(a), second = load(b);
  if (!first || !second) return std::nullopt;
  const int width = cairo_image_surface_get_width(first.get()), height = cairo_image_surface_get_height(first.get());
  // A different size is a real answer, false, not a failure to read.
  if (width != cairo_image_surface_get_width(second.get()) || height != cairo_image_surface_get_height(second.get())) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // Compared row by row because the stride may be wider than the pixels; padding bytes stay out
    // of it.
    if (std::memcmp(row(first.get(), y), row(second.get(), y), static_cast<std::size_t>(width) * 4) != 0) return false;
  }
  return true;
}

std::optional<bool> singleColour(const std::string& path) {
  const Surface image = load(path);
  if (!image) return std::nullopt;
  const int width = cairo_image_surface_get_width(image.get()), height = cairo_image_surface_get_height(image.get());
  const uint32_t first = row(image.get(), 0)[0];
  for (int y = 0; y < height; ++y) {
    const uint32_t* pixels = row(image.get(), y);
    for (int x = 0; x < width; ++x) {
      if (pixels[x] != first) return false;
    }
  }
  return true;
}

}  // namespace Crawl
