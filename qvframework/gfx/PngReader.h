#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "qvframework/gfx/ZlibStream.h"

// The engine's own PNG decoder. It takes colour types 2 (RGB), 3 (palette), 4 (grey with alpha)
// and 6 (RGBA) without interlace, at 8 bits per sample (palette images also at 1, 2 and 4 bits),
// and refuses the rest with a short message on standard output. Chunk CRCs and the Adler-32
// checksum are not verified; anything else that does not hold what it announces gives null.
class PngReader {
 public:
  // Pixels in the byte order B, G, R, A, alpha not premultiplied, rows top to bottom.
  struct Image {
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
  };

  // Larger images are refused: no texture of the game comes near it, and it keeps a lying
  // header from asking for gigabytes.
  static constexpr uint32_t kMaxSide = 16384;

  PngReader();

  // bytes hold the whole file; later IDAT chunks are moved down inside it so that the image data
  // become contiguous, so the buffer is modified.
  std::unique_ptr<Image> decode(uint8_t* bytes, std::size_t length);
  // The sides the header announces, without decoding; false when the file does not start as a
  // PNG does (the signature, then IHDR) or a side is 0 or above kMaxSide.
  static bool readSizes(const uint8_t* bytes, std::size_t length, uint32_t* width, uint32_t* height);

  ZlibInflater& inflater() { return *inflater_; }

 private:
  uint8_t* workBuffer(std::size_t length);

  std::unique_ptr<ZlibInflater> inflater_;
  // The work buffer outlives one image, so a thread decoding many images does not fault in
  // fresh memory for each; buffers above kKeptWorkBuffer are given back after their image.
  static constexpr std::size_t kKeptWorkBuffer = 20u << 20;
  std::unique_ptr<uint8_t[]> work_;
  std::size_t workCapacity_ = 0;
};

// PNG constants shared by the reader and by whatever writes PNG files for it.
namespace Png {
constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
enum ColorType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };
enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };
}  // namespace Png
