#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bundle/Canvas.h"

// The four image file kinds of the bundle, written from a canvas: the engine's packed raw format
// (premultiplied pixels in the descriptor's format), PNG (8-bit RGBA, straight alpha), baseline
// JFIF JPEG (opaque) and PVR files of PVRTC 4-bit data (premultiplied, padded to powers of two).
namespace Bundle {

// pixelFormat: 0 RGBA 8888, 1 RGB 565, 2 RGBA 4444 (the texture pixel formats).
std::vector<uint8_t> encodePackedRaw(const Canvas& canvas, int pixelFormat);
std::vector<uint8_t> encodePng(const Canvas& canvas);
std::vector<uint8_t> encodeJpeg(const Canvas& canvas, int quality);
std::vector<uint8_t> encodePvr(const Canvas& canvas);

// The PVRTC texture size that holds a picture: each side the next power of two, at least 8.
int pvrSide(int pixels);

// By file extension (".raw", ".png", ".jpeg", ".pvrtc"); empty for an unknown extension.
std::vector<uint8_t> encodeImageFile(const Canvas& canvas, const std::string& extension, int pixelFormat);

}  // namespace Bundle
