/*
 * Encodes an RGBA image as an RGB PNG in memory and, through writePng, stores it in a file.
 * encodePng signals failure with an empty string, which writePng turns into an error message.
 * libpng delivers its output through appendToString, which adds it to the result string.
 */
#include "qvframework/core/linux/PngWriter.h"

#include <png.h>

#include <cstring>

#include "platform/FileSystem.h"

namespace QvF {
namespace Linux {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Passing null instead would make libpng fall back to its own stdio flush, but the io pointer here
// is a std::string.
void flushNothing(png_structp) {}

}  // namespace

std::string encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst) {
  if (width <= 0 || height <= 0) return "";
  // The copy below reads four bytes per pixel, so the buffer must match the dimensions exactly.
  if (rgbaTopFirst.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return "";

  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Copies three of four bytes, dropping alpha without blending: a 2x1 image shrinks from 8 bytes
  // to 6.
  for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) std::memcpy(&rgb[i * 3], &rgbaTopFirst[i * 4], 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  // The rows point into rgb, so both vectors must stay alive and unresized until png_write_png
  // returns.
  for (int32_t y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = &rgb[static_cast<std::size_t>(y) * width * 3];

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "";
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here with a nonzero value, so a failure in the calls
  // below ends in this cleanup. It must be set before they run.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return "";
  }
  png_set_write_fn(png, &out, appendToString, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst,
              std::string& error) {
  const std::string bytes = encodePng(width, height, rgbaTopFirst);
  if (bytes.empty()) {
    error = "could not encode a " + std::to_string(width) + "x" + std::to_string(height) + " image";
    return false;
  }
  if (!Platform::writeFileAtomically(path, bytes)) {
    error = "could not write " + path;
    return false;
  }
  return true;
}

}  // namespace Linux
}  // namespace QvF
