#include "platform/PngEncoder.h"

#include <png.h>

#include <cstring>

namespace Platform {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

}  // namespace

std::string encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst, bool keepAlpha,
                      PngPacking packing) {
  if (width <= 0 || height <= 0) return "";
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgbaTopFirst.size() != pixels * 4) return "";

  const std::size_t channels = keepAlpha ? 4 : 3;
  std::vector<uint8_t> packed(pixels * channels);
  for (std::size_t i = 0; i < pixels; ++i) std::memcpy(&packed[i * channels], &rgbaTopFirst[i * 4], channels);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int32_t y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = &packed[static_cast<std::size_t>(y) * width * channels];

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "";
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return "";
  }
  png_set_write_fn(png, &out, appendToString, flushNothing);
  if (packing == PngPacking::kFast) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace Platform
