#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// PVRTC (version 1) compressed textures, 4 and 2 bits per pixel. The engine decodes them in
// software when the GL has no PVRTC support, so PVR files still show; the asset tools encode
// them. Pixels are RGBA 8888 and the engine draws premultiplied colour, so encode premultiplied
// pixels.
//
// Layout: 64-bit words, one per block of 4 × 4 (4 bits) or 8 × 4 (2 bits) pixels, in Morton
// order of the block coordinates (y in the lower bit of each pair, the larger dimension's extra
// bits on top). Each word holds 32 bits of modulation, then colour A (bits 0-15, bit 0 the
// modulation mode) and colour B (bits 16-31), opaque (bit 15 / 31 set: RGB 554 / 555) or
// translucent (ARGB 3443 / 3444). Both colours are bilinearly upscaled between block centres and
// mixed per pixel by the modulation weight.
namespace Pvrtc {

// Powers of two, at least 8 × 8 (4 bits) or 16 × 8 (2 bits).
bool isValidSize(uint32_t width, uint32_t height, bool twoBitsPerPixel);
// Bytes of one level: width × height × bits / 8.
std::size_t dataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel);

// Decodes one level into rgba (width × height × 4 bytes). False when the size is not valid or
// length is below dataSize.
bool decode(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height, bool twoBitsPerPixel,
            uint8_t* rgba);
// The same decode in its plain form, one pixel at a time from the four blocks around it: what
// decode must give to the bit (tests and benchmarks compare them).
bool decodeReference(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height, bool twoBitsPerPixel,
                     uint8_t* rgba);

// Encodes RGBA 8888 pixels of a valid size; empty when the size is not valid.
std::vector<uint8_t> encode(const uint8_t* rgba, uint32_t width, uint32_t height, bool twoBitsPerPixel);

}  // namespace Pvrtc

// A complete version 2 PVR file (header and one level) of the encoded pixels; empty when the size
// is not valid.
std::vector<uint8_t> encodePvrFile(const uint8_t* rgba, uint32_t width, uint32_t height, bool twoBitsPerPixel);
