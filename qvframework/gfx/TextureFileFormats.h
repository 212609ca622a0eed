#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QvData;
class QvString;

// The texture file kinds and the two container layouts the engine reads: its own packed raw
// files (a zlib-compressed pixel dump that may continue over numbered files) and version 2 PVR
// files of PVRTC data. Writers (the asset tools, the image cache) use the same constants.

enum ImageKind : int32_t { kImageJpeg = 0, kImagePng = 1, kImagePackedRaw = 2, kImagePvr = 3 };

// Recognises the kind from the leading bytes; anything unrecognised counts as packed raw.
int32_t sniffImageData(const uint8_t* bytes, std::size_t length);

// Texture pixel formats, as stored in textures and in packed raw files.
enum PixelFormat : int32_t {
  kPixelRGBA8888 = 0,
  kPixelRGB565 = 1,
  kPixelRGBA4444 = 2,
  kPixelRGBA5551 = 3,
  kPixelA8 = 4,  // one byte per pixel, kept in memory, never uploaded
  kPixelPVRTC2 = 5,
  kPixelPVRTC4 = 6,
  kPixelL8 = 7,
  kPixelLA88 = 8,
};
// Bits per pixel of a format; unknown formats count 32.
int32_t bitsPerPixel(int32_t pixelFormat);

namespace PackedRaw {
constexpr uint16_t kMagic = 0x07BD;
constexpr std::size_t kHeaderSize = 15;

// All fields little-endian, no padding: magic, width, height (16 bits), format byte, unpacked
// size, packed size (32 bits), then the zlib stream (RFC 1950) of rows of width pixels.
struct Header {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t format = 0;  // 0-4, the pixel formats of the same numbers
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
};

// False when there are fewer than kHeaderSize bytes or the magic differs.
bool readHeader(const uint8_t* bytes, std::size_t length, Header* header);
// readHeader, and false too when the header announces what no image holds: an unpacked size
// other than the format's pixels, a side above PngReader::kMaxSide, an impossible ratio.
bool readCheckedHeader(const uint8_t* bytes, std::size_t length, Header* header);
void writeHeader(const Header& header, uint8_t* out);
// Bytes per pixel of a format byte, 0 for bytes the format has no row for.
int32_t bytesPerPixel(uint8_t format);

struct Image {
  std::unique_ptr<uint8_t[]> pixels;  // width × height × bytes per pixel, rows top first
  int32_t width = 0;
  int32_t height = 0;
  int32_t pixelFormat = 0;
};

// Reads a packed raw file held in bytes. When its stream is longer than the bytes after the
// header, it continues in path + "1", path + "2", ... (path may be null when there is none).
// Null when the header, the stream or a continuation file does not hold what it announces, or
// a side is above PngReader::kMaxSide.
std::unique_ptr<Image> read(const QvString* path, const uint8_t* bytes, std::size_t length);
}  // namespace PackedRaw

namespace PackedRaw {
// A complete single-file packed raw image of pixels already in the given format (rows of width
// pixels, bytesPerPixel(format) bytes each); empty when the pixels cannot be compressed.
std::vector<uint8_t> encode(const uint8_t* pixels, int32_t width, int32_t height, uint8_t format);
}  // namespace PackedRaw

// The same for RGBA 8888 pixels (format byte 0), autoreleased; null on failure.
QvData* encodePackedRawRGBA(const uint8_t* pixels, int32_t width, int32_t height);

namespace Pvr {
constexpr std::size_t kHeaderSize = 52;
constexpr uint8_t kTag[4] = {'P', 'V', 'R', '!'};
constexpr std::size_t kTagOffset = 44;
// Pixel types in the low byte of the flags, and the alpha flag.
constexpr uint32_t kTypePvrtc2 = 0x18;
constexpr uint32_t kTypePvrtc4 = 0x19;
constexpr uint32_t kFlagAlpha = 0x8000;

// Version 2 header, 13 little-endian 32-bit fields. The engine reads the header length (where
// the data start, at least the header itself), height, width, the pixel type of the flags and
// bits per pixel (2 with PVRTC 2 bits, 4 with PVRTC 4 bits).
struct Header {
  uint32_t headerLength = kHeaderSize;
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t mipmapCount = 0;
  uint32_t flags = 0;
  uint32_t dataLength = 0;
  uint32_t bitsPerPixel = 4;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  uint32_t tag = 0x21525650;  // "PVR!"
  uint32_t surfaceCount = 1;
};

bool readHeader(const uint8_t* bytes, std::size_t length, Header* header);
void writeHeader(const Header& header, uint8_t* out);

struct Image {
  const uint8_t* data = nullptr;  // inside the file's bytes
  std::size_t dataSize = 0;       // bytes of the first level
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pixelFormat = kPixelPVRTC4;
};
// The first level of the first surface; false when the header lies about where the data are or
// the file is too short for them, or the size is not one PVRTC can have.
bool read(const uint8_t* bytes, std::size_t length, Image* image);
}  // namespace Pvr

// Whether the platform's image decoder (here: libpng and libjpeg, see ExternalImageDecoder.h)
// makes an image of the bytes or of the file. Nothing is kept.
bool isValidImageData(const QvData* data);
bool isValidImageFile(const QvString* path);
