#include "qvframework/gfx/ZlibStream.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

// A table entry: bits 0-7 the bits to consume at this level, 8-11 the extra bits of a length or
// distance (or the index bits of a subtable), 12-15 the kind, 16-31 the value (literal byte,
// length or distance base, precode symbol, or the subtable's first index).
enum Kind : uint32_t { kLiteral = 0, kLength = 1, kEnd = 2, kSubtable = 3, kInvalid = 4, kDistance = 5 };

constexpr uint32_t makeEntry(Kind kind, uint32_t value, uint32_t extra) {
  return (value << 16) | (static_cast<uint32_t>(kind) << 12) | (extra << 8);
}
constexpr uint32_t kInvalidEntry = makeEntry(kInvalid, 0, 0) | 1;

inline uint32_t entryBits(uint32_t e) { return e & 0xFF; }
inline uint32_t entryExtra(uint32_t e) { return (e >> 8) & 0xF; }
inline uint32_t entryKind(uint32_t e) { return (e >> 12) & 0xF; }
inline uint32_t entryValue(uint32_t e) { return e >> 16; }

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kPrecodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolEntries {
  uint32_t litLen[288];
  uint32_t dist[32];
  uint32_t precode[19];

  SymbolEntries() {
    for (uint32_t s = 0; s < 256; ++s) litLen[s] = makeEntry(kLiteral, s, 0);
    litLen[256] = makeEntry(kEnd, 0, 0);
    for (uint32_t s = 257; s < 286; ++s) litLen[s] = makeEntry(kLength, kLengthBase[s - 257], kLengthExtra[s - 257]);
    litLen[286] = litLen[287] = makeEntry(kInvalid, 0, 0);
    for (uint32_t s = 0; s < 30; ++s) dist[s] = makeEntry(kDistance, kDistBase[s], kDistExtra[s]);
    dist[30] = dist[31] = makeEntry(kInvalid, 0, 0);
    for (uint32_t s = 0; s < 19; ++s) precode[s] = makeEntry(kLiteral, s, 0);
  }
};

const SymbolEntries& symbolEntries() {
  static const SymbolEntries entries;
  return entries;
}

uint32_t reverseBits(uint32_t code, int length) {
  uint32_t r = 0;
  for (int i = 0; i < length; ++i) {
    r = (r << 1) | (code & 1);
    code >>= 1;
  }
  return r;
}

// Canonical Huffman decoding table from code lengths (RFC 1951, 3.2.2). Incomplete codes are
// allowed (their missing entries decode as invalid); over-subscribed ones are refused.
bool buildTable(uint32_t* table, int tableSize, int primaryBits, const uint8_t* lengths, int count,
                const uint32_t* entries) {
  int lengthCount[16] = {};
  for (int s = 0; s < count; ++s) ++lengthCount[lengths[s]];
  lengthCount[0] = 0;
  int left = 1;
  int maxLength = 0;
  for (int len = 1; len <= 15; ++len) {
    left = (left << 1) - lengthCount[len];
    if (left < 0) return false;
    if (lengthCount[len]) maxLength = len;
  }
  uint32_t nextCode[16] = {};
  uint32_t code = 0;
  for (int len = 1; len <= 15; ++len) {
    code = (code + static_cast<uint32_t>(lengthCount[len - 1])) << 1;
    nextCode[len] = code;
  }

  const int primarySize = 1 << primaryBits;
  for (int i = 0; i < primarySize; ++i) table[i] = kInvalidEntry;
  const int subBits = maxLength > primaryBits ? maxLength - primaryBits : 0;
  int nextFree = primarySize;
  for (int s = 0; s < count; ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    const uint32_t reversed = reverseBits(nextCode[len]++, len);
    if (len <= primaryBits) {
      for (uint32_t i = reversed; i < static_cast<uint32_t>(primarySize); i += 1u << len) {
        table[i] = entries[s] | static_cast<uint32_t>(len);
      }
      continue;
    }
    const uint32_t prefix = reversed & static_cast<uint32_t>(primarySize - 1);
    if (entryKind(table[prefix]) != kSubtable) {
      if (nextFree + (1 << subBits) > tableSize) return false;
      for (int i = 0; i < (1 << subBits); ++i) table[nextFree + i] = kInvalidEntry;
      table[prefix] = makeEntry(kSubtable, static_cast<uint32_t>(nextFree), static_cast<uint32_t>(subBits)) |
                      static_cast<uint32_t>(primaryBits);
      nextFree += 1 << subBits;
    }
    uint32_t* sub = table + entryValue(table[prefix]);
    const int rest = len - primaryBits;
    for (uint32_t i = reversed >> primaryBits; i < (1u << subBits); i += 1u << rest) {
      sub[i] = entries[s] | static_cast<uint32_t>(rest);
    }
  }
  return true;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

// Room for one whole match copied eight bytes at a time.
constexpr std::ptrdiff_t kFastOutputMargin = 258 + 16;

}  // namespace

// One decoding pass: the bit reader and the output position of a single stream.
class InflateRun {
 public:
  InflateRun(ZlibInflater& state, uint8_t* out, std::size_t outCapacity, const uint8_t* in, std::size_t inLength,
             ZlibInflater::Progress* progress)
      : state_(state),
        outBegin_(out),
        out_(out),
        outEnd_(out + outCapacity),
        inBegin_(in),
        in_(in),
        inEnd_(in + inLength),
        progress_(progress) {
    setNextReport();
  }

  ZlibInflater::Result run() {
    ZlibInflater::Result result;
    result.status = decodeStream();
    result.written = static_cast<std::size_t>(out_ - outBegin_);
    result.consumed = consumedBytes();
    return result;
  }

 private:
  using Status = ZlibInflater::Status;

  // Keeps at least 57 bits in the buffer. Past the end of the input it shifts in zero bytes and
  // counts them, so that decoding never reads beyond the input; truncated() tells when such
  // made-up bits were actually used.
  inline void refill() {
    if (inEnd_ - in_ >= 8) {
      bits_ |= load64(in_) << bitCount_;
      in_ += (63 - bitCount_) >> 3;
      bitCount_ |= 56;
      return;
    }
    while (bitCount_ <= 56) {
      if (in_ < inEnd_) bits_ |= static_cast<uint64_t>(*in_++) << bitCount_;
      else ++overrun_;
      bitCount_ += 8;
    }
  }
  inline bool truncated() const { return overrun_ * 8 > bitCount_; }
  inline uint32_t peek(uint32_t n) const { return static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1)); }
  inline void consume(uint32_t n) {
    bits_ >>= n;
    bitCount_ -= n;
  }
  inline uint32_t take(uint32_t n) {
    const uint32_t v = peek(n);
    consume(n);
    return v;
  }
  inline uint32_t decode(const uint32_t* table, int primaryBits) {
    uint32_t e = table[peek(static_cast<uint32_t>(primaryBits))];
    if (entryKind(e) == kSubtable) {
      consume(entryBits(e));
      e = table[entryValue(e) + peek(entryExtra(e))];
    }
    consume(entryBits(e));
    return e;
  }

  // Byte position just after the last bit consumed.
  std::size_t consumedBytes() const {
    const std::size_t pulled = static_cast<std::size_t>(in_ - inBegin_) + overrun_;
    const std::size_t bits = pulled * 8 - bitCount_;
    const std::size_t bytes = (bits + 7) / 8;
    const std::size_t length = static_cast<std::size_t>(inEnd_ - inBegin_);
    return bytes < length ? bytes : length;
  }
  // Drops the bits up to the byte boundary and hands the rest of the buffer back to the input.
  void alignToByte() {
    consume(bitCount_ & 7);
    const std::size_t buffered = bitCount_ / 8 - overrun_;
    in_ -= buffered;
    bits_ = 0;
    bitCount_ = 0;
    overrun_ = 0;
  }

  Status decodeStream() {
    if (inEnd_ - in_ < 2) return Status::kTruncated;
    in_ += 2;  // CMF and FLG: the engine never used a preset dictionary
    for (;;) {
      refill();
      const uint32_t final = take(1);
      const uint32_t type = take(2);
      if (truncated()) return Status::kTruncated;
      Status status = Status::kOk;
      if (type == 0) status = storedBlock();
      else if (type == 1) status = huffmanBlock(state_.fixedLitLen_, state_.fixedDist_);
      else if (type == 2) status = dynamicBlock();
      // A block type of 3 holds nothing and is passed over.
      if (status != Status::kOk) return status;
      if (final) break;
    }
    alignToByte();
    // The Adler-32 trailer is skipped unchecked; a stream cut inside it has still given all its data.
    in_ = (inEnd_ - in_ >= 4) ? in_ + 4 : inEnd_;
    return Status::kOk;
  }

  // The output up to reportAt_ is written without a look at the progress; reportAt_ is never
  // past the output's end, so one comparison covers both, and out_ never passes it unseen.
  void setNextReport() {
    const std::size_t room = static_cast<std::size_t>(outEnd_ - out_);
    reportAt_ = progress_ && room > ZlibInflater::kProgressStep ? out_ + ZlibInflater::kProgressStep : outEnd_;
  }
  void report() {
    if (progress_) progress_->written(static_cast<std::size_t>(out_ - outBegin_));
    setNextReport();
  }

  Status storedBlock() {
    alignToByte();
    if (inEnd_ - in_ < 4) return Status::kTruncated;
    const std::size_t length = static_cast<std::size_t>(in_[0]) | static_cast<std::size_t>(in_[1]) << 8;
    in_ += 4;  // the length's complement is not checked
    if (static_cast<std::size_t>(inEnd_ - in_) < length) return Status::kTruncated;
    if (static_cast<std::size_t>(outEnd_ - out_) < length) return Status::kOutputFull;
    if (length == 0) return Status::kOk;  // an empty block, possibly into an empty (null) output
    std::memcpy(out_, in_, length);
    out_ += length;
    in_ += length;
    if (out_ >= reportAt_) report();
    return Status::kOk;
  }

  Status dynamicBlock() {
    refill();
    const int litLenCount = static_cast<int>(take(5)) + 257;
    const int distCount = static_cast<int>(take(5)) + 1;
    const int precodeCount = static_cast<int>(take(4)) + 4;
    uint8_t precodeLengths[19] = {};
    for (int i = 0; i < precodeCount; ++i) {
      if (bitCount_ < 3) refill();
      precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(take(3));
    }
    if (truncated()) return Status::kTruncated;
    const SymbolEntries& entries = symbolEntries();
    if (!buildTable(state_.precode_, ZlibInflater::kPrecodeTableSize, ZlibInflater::kPrecodePrimaryBits, precodeLengths, 19,
                    entries.precode)) {
      return Status::kBadData;
    }

    uint8_t lengths[288 + 32] = {};
    const int total = litLenCount + distCount;
    int i = 0;
    while (i < total) {
      refill();
      const uint32_t e = decode(state_.precode_, ZlibInflater::kPrecodePrimaryBits);
      if (entryKind(e) == kInvalid) return Status::kBadData;
      const uint32_t symbol = entryValue(e);
      if (symbol < 16) {
        lengths[i++] = static_cast<uint8_t>(symbol);
        continue;
      }
      uint8_t value = 0;
      int repeat = 0;
      if (symbol == 16) {
        if (i == 0) return Status::kBadData;
        value = lengths[i - 1];
        repeat = 3 + static_cast<int>(take(2));
      } else if (symbol == 17) {
        repeat = 3 + static_cast<int>(take(3));
      } else {
        repeat = 11 + static_cast<int>(take(7));
      }
      if (repeat > total - i) return Status::kBadData;
      std::memset(lengths + i, value, static_cast<std::size_t>(repeat));
      i += repeat;
    }
    if (truncated()) return Status::kTruncated;
    if (!buildTable(state_.litLen_, ZlibInflater::kLitLenTableSize, ZlibInflater::kLitLenPrimaryBits, lengths, litLenCount,
                    entries.litLen) ||
        !buildTable(state_.dist_, ZlibInflater::kDistTableSize, ZlibInflater::kDistPrimaryBits, lengths + litLenCount,
                    distCount, entries.dist)) {
      return Status::kBadData;
    }
    return huffmanBlock(state_.litLen_, state_.dist_);
  }

  Status huffmanBlock(const uint32_t* litLen, const uint32_t* dist) {
    for (;;) {
      refill();
      uint32_t e = decode(litLen, ZlibInflater::kLitLenPrimaryBits);
      const uint32_t kind = entryKind(e);
      if (kind == kLiteral) {
        if (overrun_ && truncated()) return Status::kTruncated;
        if (out_ == reportAt_) {
          if (out_ == outEnd_) return Status::kOutputFull;
          report();
        }
        *out_++ = static_cast<uint8_t>(entryValue(e));
        continue;
      }
      if (kind != kLength) {
        if (kind != kEnd) return Status::kBadData;
        return truncated() ? Status::kTruncated : Status::kOk;
      }
      // 57 buffered bits cover the longest length code with its extra bits (20) and the longest
      // distance code with its extra bits (28).
      const std::size_t length = entryValue(e) + take(entryExtra(e));
      e = decode(dist, ZlibInflater::kDistPrimaryBits);
      if (entryKind(e) != kDistance) return Status::kBadData;
      const std::size_t distance = entryValue(e) + take(entryExtra(e));
      if (overrun_ && truncated()) return Status::kTruncated;
      if (distance > static_cast<std::size_t>(out_ - outBegin_)) return Status::kBadData;
      if (reportAt_ - out_ >= kFastOutputMargin) {
        copyMatchFast(length, distance);
        continue;
      }
      if (length > static_cast<std::size_t>(outEnd_ - out_)) return Status::kOutputFull;
      if (outEnd_ - out_ >= kFastOutputMargin) {
        copyMatchFast(length, distance);
      } else {
        const uint8_t* from = out_ - distance;
        for (std::size_t k = 0; k < length; ++k) out_[k] = from[k];
        out_ += length;
      }
      if (out_ >= reportAt_) report();
    }
  }

  // Copies with eight- or sixteen-byte moves that may write up to 15 bytes past the match; the
  // caller has made sure the output has that room.
  inline void copyMatchFast(std::size_t length, std::size_t distance) {
    uint8_t* dst = out_;
    const uint8_t* src = out_ - distance;
    out_ += length;
    if (distance >= 16) {
      do {
        uint8_t v[16];
        std::memcpy(v, src, 16);
        std::memcpy(dst, v, 16);
        src += 16;
        dst += 16;
      } while (dst < out_);
      return;
    }
    if (distance == 1) {
      // A run of one byte: short ones in two moves, long ones (transparent areas) by the library.
      if (length <= 16) {
        const uint64_t v = *src * uint64_t{0x0101010101010101};
        std::memcpy(dst, &v, 8);
        std::memcpy(dst + 8, &v, 8);
      } else {
        std::memset(dst, *src, length);
      }
      return;
    }
    if (distance < 8) {
      // The match repeats with its period, and so with any multiple of it: once the bytes of the
      // first multiple of eight or more are there, the rest copies eight at a time from that far
      // back.
      const std::size_t period = (8 + distance - 1) / distance * distance;
      const std::size_t head = period - distance < length ? period - distance : length;
      for (std::size_t k = 0; k < head; ++k) dst[k] = src[k];
      dst += head;
      src = dst - period;
    }
    while (dst < out_) {
      uint64_t v;
      std::memcpy(&v, src, 8);
      std::memcpy(dst, &v, 8);
      src += 8;
      dst += 8;
    }
  }

  ZlibInflater& state_;
  uint8_t* const outBegin_;
  uint8_t* out_;
  uint8_t* const outEnd_;
  const uint8_t* const inBegin_;
  const uint8_t* in_;
  const uint8_t* const inEnd_;
  uint64_t bits_ = 0;
  uint32_t bitCount_ = 0;
  std::size_t overrun_ = 0;
  ZlibInflater::Progress* const progress_;
  uint8_t* reportAt_ = nullptr;
};

ZlibInflater::ZlibInflater() {
  uint8_t lengths[288];
  for (int s = 0; s < 144; ++s) lengths[s] = 8;
  for (int s = 144; s < 256; ++s) lengths[s] = 9;
  for (int s = 256; s < 280; ++s) lengths[s] = 7;
  for (int s = 280; s < 288; ++s) lengths[s] = 8;
  const SymbolEntries& entries = symbolEntries();
  buildTable(fixedLitLen_, kLitLenTableSize, kLitLenPrimaryBits, lengths, 288, entries.litLen);
  uint8_t distLengths[32];
  std::memset(distLengths, 5, sizeof distLengths);
  buildTable(fixedDist_, kDistTableSize, kDistPrimaryBits, distLengths, 32, entries.dist);
}

ZlibInflater::Result ZlibInflater::inflate(uint8_t* out, std::size_t outCapacity, const uint8_t* in, std::size_t inLength,
                                           Progress* progress) {
  return InflateRun(*this, out, outCapacity, in, inLength, progress).run();
}

std::size_t inflateZlibStream(ZlibInflater& state, uint8_t* out, std::size_t outCapacity, const uint8_t* in,
                              std::size_t inLength, ZlibInflater::Status* status) {
  const ZlibInflater::Result result = state.inflate(out, outCapacity, in, inLength);
  if (status) *status = result.status;
  return result.written;
}

uint32_t Zlib::adler32(uint32_t adler, const uint8_t* bytes, std::size_t length) {
  constexpr uint32_t kBase = 65521;
  // The most bytes after which the sums, reduced before, still fit 32 bits (zlib's NMAX),
  // rounded down to whole steps.
  constexpr std::size_t kBlock = 5552 / 16 * 16;
  uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  // A step adds each byte to s2 as often as it is counted: the first of sixteen 16 times.
  const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (length >= 16) {
    const std::size_t block = std::min(length, kBlock) / 16 * 16;
    __m128i byteSums = zero;     // sums of the bytes so far in the block, two 64-bit lanes
    __m128i earlierSums = zero;  // byteSums as each step began, added up
    __m128i weighted = zero;     // the bytes times their weights in their step, four 32-bit lanes
    for (std::size_t at = 0; at < block; at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      earlierSums = _mm_add_epi64(earlierSums, byteSums);
      byteSums = _mm_add_epi64(byteSums, _mm_sad_epu8(v, zero));
      weighted = _mm_add_epi32(weighted, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstWeights),
                                                       _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), lastWeights)));
    }
    uint64_t lanes64[2];
    uint32_t lanes32[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes64), byteSums);
    const uint64_t sum = lanes64[0] + lanes64[1];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes64), earlierSums);
    const uint64_t earlier = lanes64[0] + lanes64[1];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes32), weighted);
    const uint64_t weights = uint64_t(lanes32[0]) + lanes32[1] + lanes32[2] + lanes32[3];
    s2 = static_cast<uint32_t>((s2 + uint64_t(s1) * block + 16 * earlier + weights) % kBase);
    s1 = static_cast<uint32_t>((s1 + sum) % kBase);
    bytes += block;
    length -= block;
  }
  for (std::size_t i = 0; i < length; ++i) {
    s1 += bytes[i];
    s2 += s1;
  }
  return (s2 % kBase) << 16 | (s1 % kBase);
}
