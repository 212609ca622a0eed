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

// Sub, Average and Paeth for a pixel size known at compile time: the channels of one pixel form
// independent chains that the processor runs side by side. prev is null for the first row.
template <std::size_t kBpp>
void unfilterPixels(uint8_t filter, const uint8_t* in, const uint8_t* prev, uint8_t* out, std::size_t length) {
  uint8_t left[kBpp] = {};
  uint8_t upLeft[kBpp] = {};
  const std::size_t end = length - length % kBpp;
  for (std::size_t i = 0; i < end; i += kBpp) {
    for (std::size_t k = 0; k < kBpp; ++k) {
      const uint8_t up = prev ? prev[i + k] : 0;
      uint8_t predicted;
      if (filter == Png::kSub) predicted = left[k];
      else if (filter == Png::kAverage) predicted = static_cast<uint8_t>((left[k] + up) >> 1);
      else predicted = paethPredictor(left[k], up, upLeft[k]);
      left[k] = static_cast<uint8_t>(in[i + k] + predicted);
      out[i + k] = left[k];
      upLeft[k] = up;
    }
  }
}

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

template <std::size_t kBpp>
void unfilterPixelsSse2(uint8_t filter, const uint8_t* in, const uint8_t* prev, uint8_t* out, std::size_t length) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  const std::size_t end = length - length % kBpp;
  __m128i left = zero;
  if (filter == Png::kSub) {
    for (std::size_t i = 0; i < end; i += kBpp) {
      left = _mm_add_epi8(loadPixel<kBpp>(in + i), left);
      storePixel<kBpp>(out + i, left);
    }
  } else if (filter == Png::kAverage) {
    for (std::size_t i = 0; i < end; i += kBpp) {
      const __m128i up = loadPixel<kBpp>(prev + i);
      // The rounding-up average, less one where the sum is odd: (left + up) >> 1.
      const __m128i average = _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
      left = _mm_add_epi8(loadPixel<kBpp>(in + i), average);
      storePixel<kBpp>(out + i, left);
    }
  } else {
    // In 16-bit lanes: a = left, b = up, c = up-left.
    __m128i a = zero;
    __m128i c = zero;
    for (std::size_t i = 0; i < end; i += kBpp) {
      const __m128i b = _mm_unpacklo_epi8(loadPixel<kBpp>(prev + i), zero);
      const __m128i pa = absolute16(_mm_sub_epi16(b, c));
      const __m128i pb = absolute16(_mm_sub_epi16(a, c));
      const __m128i pc = absolute16(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
      const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
      // Ties go to a, then b, then c.
      const __m128i predicted = select(_mm_cmpeq_epi16(smallest, pa), a, select(_mm_cmpeq_epi16(smallest, pb), b, c));
      const __m128i pixel = _mm_add_epi8(_mm_packus_epi16(predicted, predicted), loadPixel<kBpp>(in + i));
      storePixel<kBpp>(out + i, pixel);
      a = _mm_unpacklo_epi8(pixel, zero);
      c = b;
    }
  }
}
#endif

template <std::size_t kBpp>
void unfilterWith(uint8_t filter, const uint8_t* in, const uint8_t* prev, uint8_t* out, std::size_t length) {
  if (!prev && filter != Png::kSub) {
    // Over a row of zeros Average halves the left byte and Paeth picks it.
    if (filter == Png::kAverage) unfilterPixels<kBpp>(Png::kAverage, in, prev, out, length);
    else unfilterPixels<kBpp>(Png::kSub, in, prev, out, length);
    return;
  }
#if defined(__SSE2__)
  // Three-byte pixels gain only in Paeth: elsewhere the scalar channels run side by side faster.
  if (kBpp == 4 || (kBpp == 3 && filter == Png::kPaeth)) {
    unfilterPixelsSse2<kBpp>(filter, in, prev, out, length);
    return;
  }
#endif
  // One instantiation per filter, so the filter test leaves the inner loop.
  if (filter == Png::kSub) unfilterPixels<kBpp>(Png::kSub, in, prev, out, length);
  else if (filter == Png::kAverage) unfilterPixels<kBpp>(Png::kAverage, in, prev, out, length);
  else unfilterPixels<kBpp>(Png::kPaeth, in, prev, out, length);
}

// Undoes one row's filter: in holds the filtered bytes, prev the previous unfiltered row (null
// for the first row), out receives the row; out is either in itself or lies wholly before it.
bool unfilterRow(uint8_t filter, const uint8_t* in, const uint8_t* prev, uint8_t* out, std::size_t length, std::size_t bpp) {
  switch (filter) {
    case Png::kNone:
      if (out != in) std::memmove(out, in, length);
      return true;
    case Png::kUp:
      if (!prev) {
        if (out != in) std::memmove(out, in, length);
        return true;
      }
      for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(in[i] + prev[i]);
      return true;
    case Png::kSub:
    case Png::kAverage:
    case Png::kPaeth:
      switch (bpp) {
        case 1: unfilterWith<1>(filter, in, prev, out, length); break;
        case 2: unfilterWith<2>(filter, in, prev, out, length); break;
        case 3: unfilterWith<3>(filter, in, prev, out, length); break;
        default: unfilterWith<4>(filter, in, prev, out, length); break;
      }
      return true;
    default:
      return false;
  }
}

// Spreads packed indices (most significant bits first) into one byte per pixel.
void unpackIndices(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t depth) {
  const uint32_t perByte = 8 / depth;
  const uint32_t mask = (1u << depth) - 1;
  for (uint32_t x = 0; x < width; ++x) {
    const uint32_t shift = 8 - depth * (x % perByte + 1);
    out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
  }
}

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
  const std::size_t unpackedRow = depth == 8 ? width * channels : width;
  const std::size_t bpp = depth == 8 ? channels : 1;
  const std::size_t streamLength = static_cast<std::size_t>(height) * (filteredRow + 1);
  if (streamLength > imageDataLength * kMaxDeflateRatio + 1024) return damaged();

  // One work buffer: the stream is inflated into its tail and the rows are unfiltered and
  // unpacked towards its front, never overtaking the bytes still to be read.
  const std::size_t workLength = (static_cast<std::size_t>(height) + 1) * (unpackedRow + 1);
  uint8_t* const work = workBuffer(workLength);
  if (!work) return damaged();
  struct Shrink {
    PngReader* reader;
    ~Shrink() {
      if (reader->workCapacity_ > kKeptWorkBuffer) {
        reader->work_.reset();
        reader->workCapacity_ = 0;
      }
    }
  } shrink{this};
  uint8_t* stream = work + (workLength - streamLength);
  const ZlibInflater::Result inflated = inflater_->inflate(stream, streamLength, imageData, imageDataLength);
  if (inflated.status != ZlibInflater::Status::kOk || inflated.written != streamLength) return damaged();

  const uint8_t* previous = nullptr;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = stream + static_cast<std::size_t>(y) * (filteredRow + 1);
    uint8_t* unpacked = work + static_cast<std::size_t>(y) * unpackedRow;
    if (depth == 8) {
      if (!unfilterRow(row[0], row + 1, previous, unpacked, filteredRow, bpp)) {
        printLine("Unsupported filter");
        return nullptr;
      }
      previous = unpacked;
    } else {
      // Packed rows are unfiltered in place: the next row's filter needs this row packed.
      if (!unfilterRow(row[0], row + 1, previous, row + 1, filteredRow, bpp)) {
        printLine("Unsupported filter");
        return nullptr;
      }
      previous = row + 1;
      unpackIndices(row + 1, unpacked, width, depth);
    }
  }

  std::unique_ptr<Image> image(new Image());
  image->width = width;
  image->height = height;
  const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
  image->pixels.reset(new (std::nothrow) uint8_t[pixelCount * 4]);
  if (!image->pixels) return damaged();
  const uint8_t* src = work;
  uint8_t* dst = image->pixels.get();
  switch (colorType) {
    case Png::kRgba:
      for (std::size_t i = 0; i < pixelCount; ++i, src += 4, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
      }
      break;
    case Png::kRgb:
      for (std::size_t i = 0; i < pixelCount; ++i, src += 3, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 255;
      }
      break;
    case Png::kGreyAlpha:
      for (std::size_t i = 0; i < pixelCount; ++i, src += 2, dst += 4) {
        dst[0] = dst[1] = dst[2] = src[0];
        dst[3] = src[1];
      }
      break;
    default:
      for (std::size_t i = 0; i < pixelCount; ++i, dst += 4) std::memcpy(dst, paletteBgra + src[i] * 4, 4);
      break;
  }
  return image;
}
