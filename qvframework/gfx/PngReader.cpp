#include "qvframework/gfx/PngReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "qvframework/gfx/ByteOrder.h"

namespace {

// A zlib stream cannot expand by more than this: a 258-byte match coded in two bits.
constexpr std::size_t kMaxDeflateRatio = 1032;

bool isChunk(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

void printLine(const char* text) { std::printf("%s\n", text); }

// Anything that does not hold what it announces (chunks past the end, no IEND, a short or
// overlong stream, a palette image without its palette).
std::unique_ptr<PngReader::Image> damaged() {
  printLine("PNG data are damaged");
  return nullptr;
}

inline uint8_t paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  return static_cast<uint8_t>((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

// Sub, Average and Paeth in place for a pixel size and a filter known at compile time: the
// channels of one pixel form independent chains that the processor runs side by side.
template <std::size_t kBpp, uint8_t kFilter>
void unfilterPixels(uint8_t* row, const uint8_t* prev, std::size_t length) {
  uint8_t left[kBpp] = {};
  uint8_t upLeft[kBpp] = {};
  const std::size_t end = length - length % kBpp;
  for (std::size_t i = 0; i < end; i += kBpp) {
    for (std::size_t k = 0; k < kBpp; ++k) {
      const uint8_t up = prev[i + k];
      uint8_t predicted;
      if (kFilter == Png::kSub) predicted = left[k];
      else if (kFilter == Png::kAverage) predicted = static_cast<uint8_t>((left[k] + up) >> 1);
      else predicted = paethPredictor(left[k], up, upLeft[k]);
      left[k] = static_cast<uint8_t>(row[i + k] + predicted);
      row[i + k] = left[k];
      upLeft[k] = up;
    }
  }
}

// What the first row's filters see above it.
const uint8_t kZeroRow[PngReader::kMaxSide * 4] = {};

#if defined(__SSE2__)
// Sub, Average and Paeth on whole pixels of 3 or 4 bytes in vector registers: each pixel still
// waits for the one on its left, but all its channels are computed at once and Paeth's choice
// is made without branches (libpng and stb_image decode photographs this way too).
template <std::size_t kBpp>
__m128i loadPixel(const uint8_t* p) {
  int32_t v = 0;
  std::memcpy(&v, p, kBpp);
  return _mm_cvtsi32_si128(v);
}

template <std::size_t kBpp>
void storePixel(uint8_t* p, __m128i pixel) {
  const int32_t v = _mm_cvtsi128_si32(pixel);
  std::memcpy(p, &v, kBpp);
}

inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

inline __m128i absolute16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

// One Paeth step in 16-bit lanes: a = left, b = up, c = up-left, all unfiltered, and the filtered
// bytes; gives the unfiltered bytes. Each pixel waits for its left one, so the work on a is
// kept short: what needs only b and c is done beside it, and the sum stays in 16 bits.
inline __m128i paeth16(__m128i a, __m128i b, __m128i c, __m128i filtered) {
  const __m128i bc = _mm_sub_epi16(b, c);
  const __m128i pa = absolute16(bc);
  const __m128i ac = _mm_sub_epi16(a, c);
  const __m128i pb = absolute16(ac);
  const __m128i pc = absolute16(_mm_add_epi16(bc, ac));
  // Ties go to a, then b, then c.
  const __m128i bOrC = select(_mm_cmpgt_epi16(pb, pc), c, b);
  const __m128i notA = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
  const __m128i predicted = select(notA, bOrC, a);
  return _mm_and_si128(_mm_add_epi16(predicted, filtered), _mm_set1_epi16(0xFF));
}

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

template <std::size_t kBpp>
void unfilterPixelsSse2(uint8_t filter, uint8_t* row, const uint8_t* prev, std::size_t length) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  const std::size_t end = length - length % kBpp;
  __m128i left = zero;
  std::size_t i = 0;
  if (filter == Png::kSub) {
    if (kBpp == 4) {
      // Four pixels at a time: a running sum across the vector, plus the last pixel before it.
      for (; i + 16 <= end; i += 16) {
        __m128i sum = load16(row + i);
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
        sum = _mm_add_epi8(sum, left);
        store16(row + i, sum);
        left = _mm_shuffle_epi32(sum, 0xFF);
      }
    }
    for (; i < end; i += kBpp) {
      left = _mm_add_epi8(loadPixel<kBpp>(row + i), left);
      storePixel<kBpp>(row + i, left);
    }
  } else if (filter == Png::kAverage) {
    for (; i < end; i += kBpp) {
      const __m128i up = loadPixel<kBpp>(prev + i);
      // The rounding-up average, less one where the sum is odd: (left + up) >> 1.
      const __m128i average = _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
      left = _mm_add_epi8(loadPixel<kBpp>(row + i), average);
      storePixel<kBpp>(row + i, left);
    }
  } else {
    __m128i a = zero;
    __m128i c = zero;
    for (; i < end; i += kBpp) {
      const __m128i b = _mm_unpacklo_epi8(loadPixel<kBpp>(prev + i), zero);
      a = paeth16(a, b, c, _mm_unpacklo_epi8(loadPixel<kBpp>(row + i), zero));
      storePixel<kBpp>(row + i, _mm_packus_epi16(a, a));
      c = b;
    }
  }
}

// Paeth on two rows of four-byte pixels at once, both after prev: the second row runs one pixel
// behind the first, whose pixels are its up and up-left, so the two chains of left pixels share
// every instruction (the first row's pixel in the low half, the second's in the high half).
void unfilterPaethPairSse2(uint8_t* first, uint8_t* second, const uint8_t* prev, std::size_t pixels) {
  const __m128i zero = _mm_setzero_si128();
  const auto pair = [&](const uint8_t* low, const uint8_t* high) {
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(loadPixel<4>(low), loadPixel<4>(high)), zero);
  };
  // The first row's first pixel; the second row's left neighbour of its first pixel is zero.
  __m128i c = _mm_unpacklo_epi8(loadPixel<4>(prev), zero);
  __m128i a = _mm_move_epi64(paeth16(zero, c, zero, _mm_unpacklo_epi8(loadPixel<4>(first), zero)));
  storePixel<4>(first, _mm_packus_epi16(a, a));
  for (std::size_t x = 1; x < pixels; ++x) {
    // Up: prev above the first row, the first row's pixel just decoded above the second.
    const __m128i b = _mm_unpacklo_epi64(_mm_unpacklo_epi8(loadPixel<4>(prev + x * 4), zero), a);
    a = paeth16(a, b, c, pair(first + x * 4, second + (x - 1) * 4));
    const __m128i bytes = _mm_packus_epi16(a, a);
    storePixel<4>(first + x * 4, bytes);
    storePixel<4>(second + (x - 1) * 4, _mm_srli_si128(bytes, 4));
    c = b;
  }
  // The second row's last pixel.
  const __m128i b = _mm_unpacklo_epi64(zero, a);
  a = paeth16(a, b, c, _mm_unpacklo_epi64(zero, _mm_unpacklo_epi8(loadPixel<4>(second + (pixels - 1) * 4), zero)));
  storePixel<4>(second + (pixels - 1) * 4, _mm_srli_si128(_mm_packus_epi16(a, a), 4));
}
#endif

// Paeth on the two rows after prev, as two rows in turn would.
void unfilterPaethPair(uint8_t* first, uint8_t* second, const uint8_t* prev, std::size_t pixels) {
#if defined(__SSE2__)
  unfilterPaethPairSse2(first, second, prev, pixels);
#else
  unfilterPixels<4, Png::kPaeth>(first, prev, pixels * 4);
  unfilterPixels<4, Png::kPaeth>(second, first, pixels * 4);
#endif
}

template <std::size_t kBpp>
void unfilterWith(uint8_t filter, uint8_t* row, const uint8_t* prev, std::size_t length) {
#if defined(__SSE2__)
  // Three-byte pixels gain only in Paeth: elsewhere the scalar channels run side by side faster.
  if (kBpp == 4 || (kBpp == 3 && filter == Png::kPaeth)) {
    unfilterPixelsSse2<kBpp>(filter, row, prev, length);
    return;
  }
#endif
  if (filter == Png::kSub) unfilterPixels<kBpp, Png::kSub>(row, prev, length);
  else if (filter == Png::kAverage) unfilterPixels<kBpp, Png::kAverage>(row, prev, length);
  else unfilterPixels<kBpp, Png::kPaeth>(row, prev, length);
}

// row += prev, byte by byte.
void addRow(uint8_t* row, const uint8_t* prev, std::size_t length) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= length; i += 16) store16(row + i, _mm_add_epi8(load16(row + i), load16(prev + i)));
#endif
  for (; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
}

// Undoes one row's filter in place: prev is the previous unfiltered row, null for the first row.
// A filter above Paeth has been refused before.
void unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prev, std::size_t length, std::size_t bpp) {
  if (filter == Png::kNone || (filter == Png::kUp && !prev)) return;
  if (filter == Png::kUp) {
    addRow(row, prev, length);
    return;
  }
  if (!prev) prev = kZeroRow;
  switch (bpp) {
    case 1: unfilterWith<1>(filter, row, prev, length); break;
    case 2: unfilterWith<2>(filter, row, prev, length); break;
    case 3: unfilterWith<3>(filter, row, prev, length); break;
    default: unfilterWith<4>(filter, row, prev, length); break;
  }
}

// R, G, B, A pixels to B, G, R, A.
void swapRedAndBlue(const uint8_t* in, uint8_t* out, std::size_t pixels) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  for (; i + 4 <= pixels; i += 4) {
    const __m128i v = load16(in + i * 4);
    const __m128i redBlue = _mm_andnot_si128(greenAlpha, v);
    const __m128i swapped = _mm_or_si128(_mm_slli_epi32(redBlue, 16), _mm_srli_epi32(redBlue, 16));
    store16(out + i * 4, _mm_or_si128(_mm_and_si128(greenAlpha, v), swapped));
  }
#endif
  for (; i < pixels; ++i) {
    out[i * 4 + 0] = in[i * 4 + 2];
    out[i * 4 + 1] = in[i * 4 + 1];
    out[i * 4 + 2] = in[i * 4 + 0];
    out[i * 4 + 3] = in[i * 4 + 3];
  }
}

// One unfiltered row of an RGB, grey-with-alpha or palette image into B, G, R, A pixels; packed
// indices come most significant bits first.
void convertRow(uint32_t colorType, uint32_t depth, const uint8_t* in, uint8_t* out, uint32_t width, const uint8_t* paletteBgra) {
  switch (colorType) {
    case Png::kRgb:
      for (uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
      }
      break;
    case Png::kGreyAlpha:
      for (uint32_t x = 0; x < width; ++x, in += 2, out += 4) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = in[1];
      }
      break;
    default:
      if (depth == 8) {
        for (uint32_t x = 0; x < width; ++x) std::memcpy(out + x * 4, paletteBgra + in[x] * 4, 4);
      } else {
        const uint32_t perByte = 8 / depth;
        const uint32_t mask = (1u << depth) - 1;
        for (uint32_t x = 0; x < width; ++x) {
          const uint32_t shift = 8 - depth * (x % perByte + 1);
          std::memcpy(out + x * 4, paletteBgra + ((in[x / perByte] >> shift) & mask) * 4, 4);
        }
      }
      break;
  }
}

// Unfilters and converts the rows as the inflater finishes them, while they are still in the
// cache. The inflated rows stay as they are (later matches copy from them): RGBA rows go
// straight into the image, red and blue swapped first (the filters treat every byte of a pixel
// alike, so they undo in that order too, against the image's previous row); other rows are
// unfiltered in two alternating row buffers, then converted.
class RowDecoder final : public ZlibInflater::Progress {
 public:
  RowDecoder(const uint8_t* stream, std::size_t filteredRow, std::size_t bpp, uint32_t colorType, uint32_t depth,
             const uint8_t* paletteBgra, uint8_t* rowBuffers, PngReader::Image& image)
      : stream_(stream),
        filteredRow_(filteredRow),
        bpp_(bpp),
        colorType_(colorType),
        depth_(depth),
        paletteBgra_(paletteBgra),
        rowBuffers_(rowBuffers),
        image_(image) {}

  // Decodes every row whole within the first bytes of the stream.
  void written(std::size_t bytes) override {
    const std::size_t rows = bytes / (filteredRow_ + 1);
    while (next_ < rows && !badFilter_) {
      if (next_ + 1 < rows && decodePaethPair(next_)) {
        next_ += 2;
      } else {
        decodeRow(next_++);
      }
    }
  }

  // A row named a filter above Paeth; the rows from it on are not decoded.
  bool badFilter() const { return badFilter_; }

 private:
  void decodeRow(std::size_t y) {
    const uint8_t* row = stream_ + y * (filteredRow_ + 1);
    const uint8_t filter = row[0];
    if (filter > Png::kPaeth) {
      badFilter_ = true;
      return;
    }
    uint8_t* pixels = image_.pixels.get() + y * image_.width * 4;
    if (colorType_ == Png::kRgba) {
      swapRedAndBlue(row + 1, pixels, image_.width);
      unfilterRow(filter, pixels, previous_, filteredRow_, bpp_);
      previous_ = pixels;
    } else {
      uint8_t* unfiltered = rowBuffers_ + (y % 2) * filteredRow_;
      std::memcpy(unfiltered, row + 1, filteredRow_);
      unfilterRow(filter, unfiltered, previous_, filteredRow_, bpp_);
      convertRow(colorType_, depth_, unfiltered, pixels, image_.width, paletteBgra_);
      previous_ = unfiltered;
    }
  }

  // Two RGBA rows in a row that both use Paeth (and have a row above), decoded side by side.
  bool decodePaethPair(std::size_t y) {
    const uint8_t* first = stream_ + y * (filteredRow_ + 1);
    const uint8_t* second = first + filteredRow_ + 1;
    if (colorType_ != Png::kRgba || !previous_ || first[0] != Png::kPaeth || second[0] != Png::kPaeth) return false;
    uint8_t* firstPixels = image_.pixels.get() + y * image_.width * 4;
    uint8_t* secondPixels = firstPixels + image_.width * 4;
    swapRedAndBlue(first + 1, firstPixels, image_.width);
    swapRedAndBlue(second + 1, secondPixels, image_.width);
    unfilterPaethPair(firstPixels, secondPixels, previous_, image_.width);
    previous_ = secondPixels;
    return true;
  }

  const uint8_t* const stream_;
  const std::size_t filteredRow_;
  const std::size_t bpp_;
  const uint32_t colorType_;
  const uint32_t depth_;
  const uint8_t* const paletteBgra_;
  uint8_t* const rowBuffers_;
  PngReader::Image& image_;
  const uint8_t* previous_ = nullptr;  // the previous row, unfiltered; none before the first
  std::size_t next_ = 0;
  bool badFilter_ = false;
};

}  // namespace

PngReader::PngReader() : inflater_(new ZlibInflater()) {}

uint8_t* PngReader::workBuffer(std::size_t length) {
  if (length > workCapacity_) {
    work_.reset();
    workCapacity_ = 0;
    work_.reset(new (std::nothrow) uint8_t[length]);
    if (work_) workCapacity_ = length;
  }
  return work_.get();
}

bool PngReader::readSizes(const uint8_t* bytes, std::size_t length, uint32_t* width, uint32_t* height) {
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13;  // the signature, IHDR's length and type, its data
  if (!bytes || length < kHeaderEnd || std::memcmp(bytes, Png::kSignature, 8) != 0) return false;
  if (readBigEndian32(bytes + 8) < 13 || !isChunk(bytes + 12, "IHDR")) return false;
  *width = readBigEndian32(bytes + 16);
  *height = readBigEndian32(bytes + 20);
  return *width > 0 && *height > 0 && *width <= kMaxSide && *height <= kMaxSide;
}

std::unique_ptr<PngReader::Image> PngReader::decode(uint8_t* bytes, std::size_t length) {
  if (!bytes || length < 8 || std::memcmp(bytes, Png::kSignature, 8) != 0) {
    printLine("PNG signature is not valid");
    return nullptr;
  }

  // Chunks: remember IHDR, PLTE and tRNS, gather every IDAT's data right after the first one's.
  const uint8_t* header = nullptr;
  std::size_t headerLength = 0;
  const uint8_t* palette = nullptr;
  std::size_t paletteLength = 0;
  const uint8_t* transparency = nullptr;
  std::size_t transparencyLength = 0;
  uint8_t* imageData = nullptr;
  std::size_t imageDataLength = 0;
  bool sawEnd = false;
  std::size_t pos = 8;
  while (length - pos >= 12) {
    const std::size_t chunkLength = readBigEndian32(bytes + pos);
    const uint8_t* type = bytes + pos + 4;
    uint8_t* data = bytes + pos + 8;
    if (chunkLength > length - pos - 12) return damaged();
    if (isChunk(type, "IHDR")) {
      header = data;
      headerLength = chunkLength;
    } else if (isChunk(type, "PLTE")) {
      palette = data;
      paletteLength = chunkLength;
    } else if (isChunk(type, "tRNS")) {
      transparency = data;
      transparencyLength = chunkLength;
    } else if (isChunk(type, "IDAT")) {
      if (!imageData) {
        imageData = data;
      } else {
        // Moving down only ever overwrites chunks already walked.
        std::memmove(imageData + imageDataLength, data, chunkLength);
      }
      imageDataLength += chunkLength;
    } else if (isChunk(type, "IEND")) {
      sawEnd = true;
      break;
    }
    pos += chunkLength + 12;
  }
  if (!header || !imageData) {
    printLine("Missing required chunks");
    return nullptr;
  }
  if (!sawEnd || headerLength < 13) return damaged();

  const uint32_t width = readBigEndian32(header);
  const uint32_t height = readBigEndian32(header + 4);
  const uint32_t depth = header[8];
  const uint32_t colorType = header[9];
  const uint32_t compression = header[10];
  const uint32_t filterMethod = header[11];
  const uint32_t interlace = header[12];
  const bool paletted = colorType == Png::kPalette;
  const bool typeAccepted = colorType == Png::kRgb || paletted || colorType == Png::kGreyAlpha || colorType == Png::kRgba;
  // Below 8 bits only palette images are valid PNG; other types would be read as one byte per pixel.
  const bool depthAccepted = depth == 8 || (paletted && (depth == 1 || depth == 2 || depth == 4));
  if (!typeAccepted || !depthAccepted || compression != 0 || filterMethod != 0 || interlace != 0) {
    std::printf("Wrong png type:\n colortype = %i\n compressMeth = %i\n bitDepth = %i\n filterMeth = %i\n interMeth = %i\n",
                static_cast<int>(colorType), static_cast<int>(compression), static_cast<int>(depth),
                static_cast<int>(filterMethod), static_cast<int>(interlace));
    return nullptr;
  }
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return damaged();
  if (paletted && paletteLength < 3) return damaged();

  // Palette with alpha. Indices past the palette's end read opaque black.
  uint8_t paletteBgra[256 * 4] = {};
  if (paletted) {
    const std::size_t entries = paletteLength / 3 < 256 ? paletteLength / 3 : 256;
    for (std::size_t i = 0; i < 256; ++i) paletteBgra[i * 4 + 3] = 255;
    for (std::size_t i = 0; i < entries; ++i) {
      paletteBgra[i * 4 + 0] = palette[i * 3 + 2];
      paletteBgra[i * 4 + 1] = palette[i * 3 + 1];
      paletteBgra[i * 4 + 2] = palette[i * 3 + 0];
    }
    if (transparency && transparencyLength > 0) {
      const std::size_t n = transparencyLength < 256 ? transparencyLength : 256;
      // Either all opaque but one fully transparent entry, or an alpha per entry; both read the
      // same through the table.
      for (std::size_t i = 0; i < n; ++i) paletteBgra[i * 4 + 3] = transparency[i];
    }
  }

  const std::size_t channels = colorType == Png::kRgba ? 4 : colorType == Png::kRgb ? 3 : colorType == Png::kGreyAlpha ? 2 : 1;
  const std::size_t filteredRow = depth == 8 ? width * channels : (static_cast<std::size_t>(width) * depth + 7) / 8;
  const std::size_t bpp = depth == 8 ? channels : 1;
  const std::size_t streamLength = static_cast<std::size_t>(height) * (filteredRow + 1);
  if (streamLength > imageDataLength * kMaxDeflateRatio + 1024) return damaged();

  std::unique_ptr<Image> image(new Image());
  image->width = width;
  image->height = height;
  const std::size_t outputRow = static_cast<std::size_t>(width) * 4;
  image->pixels.reset(new (std::nothrow) uint8_t[outputRow * height]);
  if (!image->pixels) return damaged();

  // The work buffer holds the inflated rows, then the two row buffers.
  uint8_t* const stream = workBuffer(streamLength + 2 * filteredRow);
  if (!stream) return damaged();
  struct Shrink {
    PngReader* reader;
    ~Shrink() {
      if (reader->workCapacity_ > kKeptWorkBuffer) {
        reader->work_.reset();
        reader->workCapacity_ = 0;
      }
    }
  } shrink{this};
  RowDecoder rows(stream, filteredRow, bpp, colorType, depth, paletteBgra, stream + streamLength, *image);
  const ZlibInflater::Result inflated = inflater_->inflate(stream, streamLength, imageData, imageDataLength, &rows);
  if (inflated.status != ZlibInflater::Status::kOk || inflated.written != streamLength) return damaged();
  rows.written(streamLength);
  if (rows.badFilter()) {
    printLine("Unsupported filter");
    return nullptr;
  }
  return image;
}
