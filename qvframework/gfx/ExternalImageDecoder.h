#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Pictures from outside the bundle (friends' pictures, downloads) decode as the platform's own
// decoder would take them: any valid PNG (every colour type and depth, interlaced or not,
// through libpng) or JPEG (through libjpeg). The bundle's PNG files go through PngReader, which
// takes only the kinds the game ships. Damaged data give null, never a crash.
struct ExternalImage {
  std::unique_ptr<uint8_t[]> pixels;  // width × height × 4, bytes B, G, R, A, alpha not premultiplied
  int32_t width = 0;
  int32_t height = 0;
};

std::unique_ptr<ExternalImage> decodeExternalImage(const uint8_t* bytes, std::size_t length);

class Texture2D;
// Straight-alpha R, G, B, A pixels (width × height × 4, premultiplied here in place) as a texture
// that keeps its pixels, so it comes back after a context loss without a file; autoreleased, null
// when the texture cannot be made.
Texture2D* createTextureFromStraightRgba(uint8_t* pixels, int32_t width, int32_t height);
// A decoded picture as a texture (its pixels are reordered and premultiplied in place): the
// decoding may happen on any thread, this part only on the GL thread. Autoreleased; null when the
// texture cannot be made.
Texture2D* createTextureFromDecoded(ExternalImage& image);
// The picture as a texture (premultiplied R, G, B, A, uploaded when first drawn), autoreleased;
// null when the bytes are no picture.
Texture2D* createExternalTexture(const uint8_t* bytes, std::size_t length);
// The same from a file; null when the file is missing, empty or no picture.
Texture2D* createExternalTextureFromFile(const std::string& path);
