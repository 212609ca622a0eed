#pragma once

#include <cstdint>
#include <string>
#include <vector>

// PNG encoding of 8-bit RGBA pixels given top row first, for screenshots and for the glyph
// bitmaps the system's text drawing hands to the engine.
namespace Platform {

// How hard the encoder works: small files (libpng's adaptive filters and zlib's default level),
// or fast (no filter, zlib's fastest level: a 640 x 960 frame in a quarter of the time, a quarter
// larger), for screenshots that tools write at every run.
enum class PngPacking { kSmall, kFast };

// keepAlpha false writes RGB (a screenshot shows what the screen shows). Pixels are straight
// (not premultiplied). The bytes of the file; empty on failure.
std::string encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst, bool keepAlpha,
                      PngPacking packing = PngPacking::kSmall);
// The same from one pointer per row of width RGBA pixels, top row first: rows can be taken where
// they lie (a GL read-back runs bottom to top) without copying the image.
std::string encodePngRows(int32_t width, int32_t height, const uint8_t* const* rgbaRowsTopFirst, bool keepAlpha,
                          PngPacking packing = PngPacking::kSmall);

}  // namespace Platform
