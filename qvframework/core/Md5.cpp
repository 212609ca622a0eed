/*
 * Hashes a byte stream in 64-byte blocks and renders digests as hexadecimal text. A context must
 * pass through md5Init, then md5Update any number of times, then md5Final; how the input is split
 * between updates does not change the digest. The context carries the chaining state, the byte
 * count and the tail of an unfinished block, whose fill level is the count modulo 64. The one-shot
 * helpers at the end run that sequence on a local context, so they share nothing between calls.
 */
#include "qvframework/core/Md5.h"

#include <cstring>

#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"

namespace {

// n must lie in 1 to 31, as shifting by 32 is undefined; the steps use 4 to 23.
uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Built from single bytes, so neither the host's byte order nor the block's alignment matters: 78
// 56 34 12 loads as 0x12345678.
uint32_t loadLittleEndian(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One step of each round. The 64 steps are written out with their constants (the integer part
// of 2^32 * |sin(i + 1)|) and message words, so everything stays in registers.
inline void stepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  // Picks the bits of c where b is 1 and those of d where b is 0, without needing a complement.
  a = b + rotateLeft(a + m + k + (d ^ (b & (c ^ d))), s);
}
inline void stepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  // The two halves never overlap, so they may be added apart: b is needed last.
  a = b + rotateLeft(a + m + k + (~d & c) + (d & b), s);
}
inline void stepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  a = b + rotateLeft(a + m + k + (b ^ c ^ d), s);
}
inline void stepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t m, uint32_t k, int s) {
  a = b + rotateLeft(a + m + k + (c ^ (b | ~d)), s);
}

// Instead of moving values between registers, each call rotates the argument order: a step
// overwrites its first argument, and the next step reads that result as its b. The calls therefore
// cannot be reordered.
void md5Transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = loadLittleEndian(block + i * 4);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  stepF(a, b, c, d, m[0], 0xd76aa478, 7);
  stepF(d, a, b, c, m[1], 0xe8c7b756, 12);
  stepF(c, d, a, b, m[2], 0x242070db, 17);
  stepF(b, c, d, a, m[3], 0xc1bdceee, 22);
  stepF(a, b, c, d, m[4], 0xf57c0faf, 7);
  stepF(d, a, b, c, m[5], 0x4787c62a, 12);
  stepF(c, d, a, b, m[6], 0xa8304613, 17);
  stepF(b, c, d, a, m[7], 0xfd469501, 22);
  stepF(a, b, c, d, m[8], 0x698098d8, 7);
  stepF(d, a, b, c, m[9], 0x8b44f7af, 12);
  stepF(c, d, a, b, m[10], 0xffff5bb1, 17);
  stepF(b, c, d, a, m[11], 0x895cd7be, 22);
  stepF(a, b, c, d, m[12], 0x6b901122, 7);
  stepF(d, a, b, c, m[13], 0xfd987193, 12);
  stepF(c, d, a, b, m[14], 0xa679438e, 17);
  stepF(b, c, d, a, m[15], 0x49b40821, 22);

  // The message words now go in steps of 5 modulo 16, starting at 1: 1, 6, 11, 0.
  stepG(a, b, c, d, m[1], 0xf61e2562, 5);
  stepG(d, a, b, c, m[6], 0xc040b340, 9);
  stepG(c, d, a, b, m[11], 0x265e5a51, 14);
  stepG(b, c, d, a, m[0], 0xe9b6c7aa, 20);
  stepG(a, b, c, d, m[5], 0xd62f105d, 5);
  stepG(d, a, b, c, m[10], 0x02441453, 9);
  stepG(c, d, a, b, m[15], 0xd8a1e681, 14);
  stepG(b, c, d, a, m[4], 0xe7d3fbc8, 20);
  stepG(a, b, c, d, m[9], 0x21e1cde6, 5);
  stepG(d, a, b, c, m[14], 0xc33707d6, 9);
  stepG(c, d, a, b, m[3], 0xf4d50d87, 14);
  stepG(b, c, d, a, m[8], 0x455a14ed, 20);
  stepG(a, b, c, d, m[13], 0xa9e3e905, 5);
  stepG(d, a, b, c, m[2], 0xfcefa3f8, 9);
  stepG(c, d, a, b, m[7], 0x676f02d9, 14);
  stepG(b, c, d, a, m[12], 0x8d2a4c8a, 20);

  // Here the words advance by 3 from 5: 5, 8, 11, 14, 1.
  stepH(a, b, c, d, m[5], 0xfffa3942, 4);
  stepH(d, a, b, c, m[8], 0x8771f681, 11);
  stepH(c, d, a, b, m[11], 0x6d9d6122, 16);
  stepH(b, c, d, a, m[14], 0xfde5380c, 23);
  stepH(a, b, c, d, m[1], 0xa4beea44, 4);
  stepH(d, a, b, c, m[4], 0x4bdecfa9, 11);
  stepH(c, d, a, b, m[7], 0xf6bb4b60, 16);
  stepH(b, c, d, a, m[10], 0xbebfbc70, 23);
  stepH(a, b, c, d, m[13], 0x289b7ec6, 4);
  stepH(d, a, b, c, m[0], 0xeaa127fa, 11);
  stepH(c, d, a, b, m[3], 0xd4ef3085, 16);
  stepH(b, c, d, a, m[6], 0x04881d05, 23);
  stepH(a, b, c, d, m[9], 0xd9d4d039, 4);
  stepH(d, a, b, c, m[12], 0xe6db99e5, 11);
  stepH(c, d, a, b, m[15], 0x1fa27cf8, 16);
  stepH(b, c, d, a, m[2], 0xc4ac5665, 23);

  // The last round advances by 7 from 0: 0, 7, 14, 5.
  stepI(a, b, c, d, m[0], 0xf4292244, 6);
  stepI(d, a, b, c, m[7], 0x432aff97, 10);
  stepI(c, d, a, b, m[14], 0xab9423a7, 15);
  stepI(b, c, d, a, m[5], 0xfc93a039, 21);
  stepI(a, b, c, d, m[12], 0x655b59c3, 6);
  stepI(d, a, b, c, m[3], 0x8f0ccc92, 10);
  stepI(c, d, a, b, m[10], 0xffeff47d, 15);
  stepI(b, c, d, a, m[1], 0x85845dd1, 21);
  stepI(a, b, c, d, m[8], 0x6fa87e4f, 6);
  stepI(d, a, b, c, m[15], 0xfe2ce6e0, 10);
  stepI(c, d, a, b, m[6], 0xa3014314, 15);
  stepI(b, c, d, a, m[13], 0x4e0811a1, 21);
  stepI(a, b, c, d, m[4], 0xf7537e82, 6);
  stepI(d, a, b, c, m[11], 0xbd3af235, 10);
  stepI(c, d, a, b, m[2], 0x2ad7d2bb, 15);
  stepI(b, c, d, a, m[9], 0xeb86d391, 21);
  // The block's result is added to the state it started from, modulo 2^32, which chains it to all
  // earlier blocks.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

// Needed before every message: md5Final leaves the state and count changed, so a used context
// cannot simply be continued with new input.
void md5Init(Md5Context* context) {
  *context = Md5Context();
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
}

void md5Update(Md5Context* context, const void* bytes, std::size_t length) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  // Read before the count grows, since it must describe what the buffer holds now.
  std::size_t used = context->countLow % 64;
  const uint32_t before = context->countLow;
  context->countLow += static_cast<uint32_t>(length);
  // An unsigned sum smaller than its old value has wrapped: 0xFFFFFFF0 plus 0x20 gives 0x10, and
  // the carry goes to the high word.
  if (context->countLow < before) ++context->countHigh;
  // Adds the part of the length above 32 bits. Widening it first keeps the shift defined where
  // size_t has 32 bits.
  context->countHigh += static_cast<uint32_t>(static_cast<uint64_t>(length) >> 32);
  // Whole blocks are hashed straight from the input; only a partial block is buffered.
  if (used == 0) {
    for (; length >= 64; in += 64, length -= 64) md5Transform(context->state, in);
  }
  // With 50 bytes buffered and 100 new ones, 14 complete the buffered block, 64 are hashed
  // straight from the input and the last 22 are buffered. With length 0 the input pointer is never
  // read.
  while (length > 0) {
    const std::size_t take = std::min<std::size_t>(64 - used, length);
    std::memcpy(context->buffer + used, in, take);
    used += take;
    in += take;
    length -= take;
    if (used == 64) {
      md5Transform(context->state, context->buffer);
      used = 0;
      for (; length >= 64; in += 64, length -= 64) md5Transform(context->state, in);
    }
  }
}

void md5Final(Md5Context* context, uint8_t digest[16]) {
  // Taken before padding, because md5Update counts the padding bytes as well.
  const uint64_t bits = ((uint64_t{context->countHigh} << 32) | context->countLow) << 3;
  static const uint8_t padding[64] = {0x80};
  const std::size_t used = context->countLow % 64;
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. At least one byte is always
  // added: with 3 bytes used it is 53, with 60 it is 60, and with 56 it is 64, the whole array.
  md5Update(context, padding, used < 56 ? 56 - used : 120 - used);
  uint8_t lengthBytes[8];
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  // These 8 bytes fill the last block exactly, so it is hashed here and nothing stays buffered.
  md5Update(context, lengthBytes, 8);
  for (int i = 0; i < 4; ++i) {
    // Each state word is written low byte first, matching the way the blocks are loaded.
    for (int j = 0; j < 4; ++j) digest[i * 4 + j] = static_cast<uint8_t>(context->state[i] >> (8 * j));
  }
}

std::string lowerHex(const uint8_t* bytes, std::size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string hex(length * 2, '0');
  for (std::size_t i = 0; i < length; ++i) {
    // The byte 0x3F gives '3' and then 'f'.
    hex[i * 2] = digits[bytes[i] >> 4];
    hex[i * 2 + 1] = digits[bytes[i] & 15];
  }
  return hex;
}

std::string md5Hex(const void* bytes, std::size_t length) {
  Md5Context context;
  md5Init(&context);
  md5Update(&context, bytes, length);
  uint8_t digest[16];
  md5Final(&context, digest);
  return lowerHex(digest, sizeof digest);
}

QvString* md5HexOfData(const QvData* data) {
  const std::string hex = md5Hex(data->bytes(), static_cast<std::size_t>(data->length()));
  return QvString::createWithCString(hex.c_str(), 32);
}

QvString* md5HexOfString(const QvString* text) {
  // Held in a local so that the pointer handed to md5Hex stays valid during the call.
  const std::string utf8 = text->toStdString();
  const std::string hex = md5Hex(utf8.data(), utf8.size());
  return QvString::createWithCString(hex.c_str(), 32);
}
