/*
 * Turns rows of 8-bit RGBA pixels into the bytes of a PNG file held in a string. The entry point
 * for one packed buffer checks its size, builds a table of row pointers and passes it to the
 * row-based one, which does the work. There libpng gets a write callback that appends each piece
 * it produces to the result. Failures come back as an empty string, never as a partial file.
 */
#include "platform/PngEncoder.h"

#include <png.h>

#include <vector>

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
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // The size must match exactly, since the row pointers are computed from it: a 2 x 3 image needs
  // 2 * 4 * 3 = 24 bytes, and 23 or 25 give an empty result.
  if (rgbaTopFirst.size() != rowBytes * static_cast<std::size_t>(height)) return "";
  std::vector<const uint8_t*> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgbaTopFirst.data() + y * rowBytes;
  return encodePngRows(width, height, rows.data(), keepAlpha, packing);
}

std::string encodePngRows(int32_t width, int32_t height, const uint8_t* const* rgbaRowsTopFirst, bool keepAlpha,
                          PngPacking packing) {
  if (width <= 0 || height <= 0 || !rgbaRowsTopFirst) return "";
  std::string out;
  // Room for the image unpacked, so the file never moves while it grows; pages it does not
  // write are never touched.
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (keepAlpha ? 4 : 3) +
              static_cast<std::size_t>(height) + 1024);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "";
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so a failure in a later call also ends in this
  // branch, which frees both structures. It must be set before those calls.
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
  // libpng reads the rows and never writes them.
  png_set_rows(png, info, const_cast<png_bytepp>(rgbaRowsTopFirst));
  // RGB drops each pixel's alpha as libpng packs the row.
  png_write_png(png, info, keepAlpha ? PNG_TRANSFORM_IDENTITY : PNG_TRANSFORM_STRIP_FILLER_AFTER, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace Platform
