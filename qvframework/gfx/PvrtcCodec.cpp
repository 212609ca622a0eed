#include "qvframework/gfx/PvrtcCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "qvframework/gfx/ByteOrder.h"
#include "qvframework/gfx/TextureFileFormats.h"

namespace {

// A block colour widened to 5 bits per colour channel and 4 bits of alpha.
struct Color5554 {
  int c[4] = {0, 0, 0, 0};  // r, g, b, a
};

struct Block {
  Color5554 a;
  Color5554 b;
  uint32_t modulation = 0;
  bool modeFlag = false;
};

struct Geometry {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t blockWidth = 4;
  uint32_t blockHeight = 4;
  uint32_t blocksX = 0;
  uint32_t blocksY = 0;

  Geometry(uint32_t w, uint32_t h, bool twoBits)
      : width(w), height(h), blockWidth(twoBits ? 8 : 4), blocksX(w / (twoBits ? 8 : 4)), blocksY(h / 4) {}
  std::size_t blockCount() const { return static_cast<std::size_t>(blocksX) * blocksY; }
};

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Morton index of a block: y in the lower bit of each pair while both dimensions have bits left,
// then the remaining bits of the larger dimension.
uint32_t twiddle(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
  const uint32_t smaller = blocksX < blocksY ? blocksX : blocksY;
  uint32_t result = 0;
  uint32_t shift = 0;
  for (uint32_t s = 1; s < smaller; s <<= 1, ++shift) {
    if (y & s) result |= 1u << (2 * shift);
    if (x & s) result |= 1u << (2 * shift + 1);
  }
  const uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
  return result | rest << (2 * shift);
}

int expand4to5(int v) { return (v << 1) | (v >> 3); }
int expand3to5(int v) { return (v << 2) | (v >> 1); }

Color5554 decodeColorA(uint32_t word) {
  Color5554 color;
  if (word & 0x8000) {
    color.c[0] = static_cast<int>((word >> 10) & 0x1F);
    color.c[1] = static_cast<int>((word >> 5) & 0x1F);
    color.c[2] = expand4to5(static_cast<int>((word >> 1) & 0xF));
    color.c[3] = 15;
  } else {
    color.c[0] = expand4to5(static_cast<int>((word >> 8) & 0xF));
    color.c[1] = expand4to5(static_cast<int>((word >> 4) & 0xF));
    color.c[2] = expand3to5(static_cast<int>((word >> 1) & 0x7));
    color.c[3] = static_cast<int>((word >> 12) & 0x7) << 1;
  }
  return color;
}

Color5554 decodeColorB(uint32_t word) {
  Color5554 color;
  if (word & 0x80000000u) {
    color.c[0] = static_cast<int>((word >> 26) & 0x1F);
    color.c[1] = static_cast<int>((word >> 21) & 0x1F);
    color.c[2] = static_cast<int>((word >> 16) & 0x1F);
    color.c[3] = 15;
  } else {
    color.c[0] = expand4to5(static_cast<int>((word >> 24) & 0xF));
    color.c[1] = expand4to5(static_cast<int>((word >> 20) & 0xF));
    color.c[2] = expand4to5(static_cast<int>((word >> 16) & 0xF));
    color.c[3] = static_cast<int>((word >> 28) & 0x7) << 1;
  }
  return color;
}

// Colours A and B at a pixel, bilinearly upscaled between the centres of the four nearest
// blocks (wrapping at the edges), in 8 bits per channel. Every size is a power of two, so the
// wrapping and the block arithmetic are masks and shifts.
void upscaledColors(const Geometry& g, const Block* blocks, uint32_t x, uint32_t y, int a8[4], int b8[4]) {
  const uint32_t px = x + g.width - g.blockWidth / 2;
  const uint32_t py = y + g.height - g.blockHeight / 2;
  const uint32_t xShift = g.blockWidth == 8 ? 3 : 2;
  const uint32_t bx0 = (px >> xShift) & (g.blocksX - 1);
  const uint32_t by0 = (py >> 2) & (g.blocksY - 1);
  const uint32_t bx1 = (bx0 + 1) & (g.blocksX - 1);
  const uint32_t by1 = (by0 + 1) & (g.blocksY - 1);
  const int fx = static_cast<int>(px & (g.blockWidth - 1));
  const int fy = static_cast<int>(py & 3);
  const int w = static_cast<int>(g.blockWidth);
  const int h = 4;
  const Block& p = blocks[by0 * g.blocksX + bx0];
  const Block& q = blocks[by0 * g.blocksX + bx1];
  const Block& r = blocks[by1 * g.blocksX + bx0];
  const Block& s = blocks[by1 * g.blocksX + bx1];
  const int wp = (w - fx) * (h - fy), wq = fx * (h - fy), wr = (w - fx) * fy, ws = fx * fy;
  const bool twoBits = g.blockWidth == 8;
  for (int c = 0; c < 4; ++c) {
    const int va = p.a.c[c] * wp + q.a.c[c] * wq + r.a.c[c] * wr + s.a.c[c] * ws;
    const int vb = p.b.c[c] * wp + q.b.c[c] * wq + r.b.c[c] * wr + s.b.c[c] * ws;
    if (c < 3) {
      a8[c] = twoBits ? (va >> 7) + (va >> 2) : (va >> 6) + (va >> 1);
      b8[c] = twoBits ? (vb >> 7) + (vb >> 2) : (vb >> 6) + (vb >> 1);
    } else {
      a8[c] = twoBits ? (va >> 5) + (va >> 1) : (va >> 4) + va;
      b8[c] = twoBits ? (vb >> 5) + (vb >> 1) : (vb >> 4) + vb;
    }
  }
}

constexpr int kWeights4[4] = {0, 3, 5, 8};
constexpr int kPunchThrough = 16;  // flag added to a weight: the pixel's alpha is 0
// 4-bit blocks with the mode flag: values 0 and 3 are A and B, 1 and 2 their halfway mix, 2 clear.
constexpr int kPunchThroughWeights[4] = {0, 4, 4 + kPunchThrough, 8};

// Modulation weight (0-8, plus kPunchThrough) of every pixel. Every pixel is written (the
// checkerboard's others in the second pass), so the buffer starts unfilled.
std::unique_ptr<uint8_t[]> modulationWeights(const Geometry& g, const std::vector<Block>& blocks) {
  std::unique_ptr<uint8_t[]> weights(new uint8_t[static_cast<std::size_t>(g.width) * g.height]);
  auto at = [&](uint32_t x, uint32_t y) -> uint8_t& { return weights[static_cast<std::size_t>(y) * g.width + x]; };
  const bool twoBits = g.blockWidth == 8;
  for (uint32_t by = 0; by < g.blocksY; ++by) {
    for (uint32_t bx = 0; bx < g.blocksX; ++bx) {
      const Block& block = blocks[by * g.blocksX + bx];
      uint32_t bits = block.modulation;
      if (!twoBits) {
        for (uint32_t i = 0; i < 16; ++i, bits >>= 2) {
          const uint32_t v = bits & 3;
          int weight = kWeights4[v];
          if (block.modeFlag) weight = v == 0 ? 0 : v == 3 ? 8 : v == 1 ? 4 : 4 + kPunchThrough;
          at(bx * 4 + i % 4, by * 4 + i / 4) = static_cast<uint8_t>(weight);
        }
        continue;
      }
      if (!block.modeFlag) {
        for (uint32_t i = 0; i < 32; ++i, bits >>= 1) at(bx * 8 + i % 8, by * 4 + i / 8) = (bits & 1) ? 8 : 0;
        continue;
      }
      // Interpolated mode: values stored on the checkerboard; the first bit pair's low bit and
      // bits 20-21 also choose how the other pixels are filled in.
      if (bits & 1) bits = (bits & 0x200000) ? (bits | 0x100000) : (bits & ~0x100000u);
      bits = (bits & 2) ? (bits | 1) : (bits & ~1u);
      for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
          if (((x ^ y) & 1) != 0) continue;
          at(bx * 8 + x, by * 4 + y) = kWeights4[bits & 3];
          bits >>= 2;
        }
      }
    }
  }
  if (!twoBits) return weights;
  for (uint32_t by = 0; by < g.blocksY; ++by) {
    for (uint32_t bx = 0; bx < g.blocksX; ++bx) {
      const Block& block = blocks[by * g.blocksX + bx];
      if (!block.modeFlag) continue;
      // 1: from the four neighbours; 2: left and right only; 3: above and below only.
      int mode = 1;
      if (block.modulation & 1) mode = (block.modulation & 0x100000) ? 3 : 2;
      for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
          if (((x ^ y) & 1) == 0) continue;
          const uint32_t gx = bx * 8 + x, gy = by * 4 + y;
          const int left = at((gx + g.width - 1) % g.width, gy);
          const int right = at((gx + 1) % g.width, gy);
          const int up = at(gx, (gy + g.height - 1) % g.height);
          const int down = at(gx, (gy + 1) % g.height);
          at(gx, gy) = static_cast<uint8_t>(mode == 1   ? (left + right + up + down + 2) / 4
                                            : mode == 2 ? (left + right + 1) / 2
                                                        : (up + down + 1) / 2);
        }
      }
    }
  }
  return weights;
}

// Decoded value of a constant 5-bit colour channel or 4-bit alpha.
int channel8(int v5) { return (v5 >> 2) + 8 * v5; }
int alpha8(int a4) { return 17 * a4; }

// The raw field value of `bits` bits whose widened value lies closest to the 8-bit target.
int quantize(int target, int bits, bool alpha, int* widened) {
  int best = 0;
  int bestError = 1 << 30;
  for (int f = 0; f < (1 << bits); ++f) {
    int v = f;
    if (alpha) v = bits == 3 ? f << 1 : f;
    else if (bits == 4) v = expand4to5(f);
    else if (bits == 3) v = expand3to5(f);
    const int decoded = alpha ? alpha8(v) : channel8(v);
    const int error = decoded > target ? decoded - target : target - decoded;
    if (error < bestError) {
      bestError = error;
      best = f;
      *widened = v;
    }
  }
  return best;
}

// Packs colour A (bits 0-15, mode flag 0) or B (bits 16-31) and returns its widened value.
uint32_t packColor(const int rgba[4], bool isB, bool opaque, Color5554* widened) {
  int* w = widened->c;
  if (opaque) {
    w[3] = 15;
    const uint32_t r = static_cast<uint32_t>(quantize(rgba[0], 5, false, &w[0]));
    const uint32_t g = static_cast<uint32_t>(quantize(rgba[1], 5, false, &w[1]));
    if (isB) {
      const uint32_t b = static_cast<uint32_t>(quantize(rgba[2], 5, false, &w[2]));
      return 0x80000000u | r << 26 | g << 21 | b << 16;
    }
    const uint32_t b = static_cast<uint32_t>(quantize(rgba[2], 4, false, &w[2]));
    return 0x8000u | r << 10 | g << 5 | b << 1;
  }
  const uint32_t a = static_cast<uint32_t>(quantize(rgba[3], 3, true, &w[3]));
  const uint32_t r = static_cast<uint32_t>(quantize(rgba[0], 4, false, &w[0]));
  const uint32_t g = static_cast<uint32_t>(quantize(rgba[1], 4, false, &w[1]));
  if (isB) {
    const uint32_t b = static_cast<uint32_t>(quantize(rgba[2], 4, false, &w[2]));
    return a << 28 | r << 24 | g << 20 | b << 16;
  }
  const uint32_t b = static_cast<uint32_t>(quantize(rgba[2], 3, false, &w[2]));
  return a << 12 | r << 8 | g << 4 | b << 1;
}

// The ends of a set of colours along their principal axis (mean plus the smallest and largest
// projection), clamped to bytes.
void endpoints(const std::vector<const uint8_t*>& pixels, int low[4], int high[4]) {
  double mean[4] = {0, 0, 0, 0};
  for (const uint8_t* p : pixels) {
    for (int c = 0; c < 4; ++c) mean[c] += p[c];
  }
  for (double& m : mean) m /= static_cast<double>(pixels.size());
  double cov[4][4] = {};
  for (const uint8_t* p : pixels) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) cov[i][j] += (p[i] - mean[i]) * (p[j] - mean[j]);
    }
  }
  double axis[4] = {1, 1, 1, 1};
  for (int iteration = 0; iteration < 12; ++iteration) {
    double next[4] = {0, 0, 0, 0};
    double length = 0;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) next[i] += cov[i][j] * axis[j];
      length += next[i] * next[i];
    }
    if (length < 1e-12) break;  // one colour: both ends are the mean
    length = std::sqrt(length);
    for (int i = 0; i < 4; ++i) axis[i] = next[i] / length;
  }
  double lowest = 0, highest = 0;
  for (const uint8_t* p : pixels) {
    double t = 0;
    for (int c = 0; c < 4; ++c) t += (p[c] - mean[c]) * axis[c];
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
  }
  for (int c = 0; c < 4; ++c) {
    low[c] = static_cast<int>(std::lround(std::clamp(mean[c] + lowest * axis[c], 0.0, 255.0)));
    high[c] = static_cast<int>(std::lround(std::clamp(mean[c] + highest * axis[c], 0.0, 255.0)));
  }
}


// ---- The decoder: row by row, with the per-block work done once per block row ----
//
// The bilinear upscale is separable: a pixel's value is the vertical mix of two block rows that
// were first mixed horizontally, in the same integers as upscaledColors, so the result is the
// same to the bit. A block row's horizontal mix serves the eight pixel rows that lie between its
// centre and its neighbours' centres.

// Colours A and B of a block or a pixel side by side: A's r, g, b, a, then B's; one SSE
// register.
typedef int16_t Lanes __attribute__((vector_size(16)));

Lanes swapHalves(Lanes v) {
#if defined(__clang__)
  return __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
#else
  return __builtin_shuffle(v, Lanes{4, 5, 6, 7, 0, 1, 2, 3});
#endif
}

Lanes blockLanes(uint32_t colors) {
  const Color5554 a = decodeColorA(colors);
  const Color5554 b = decodeColorB(colors);
  return Lanes{static_cast<int16_t>(a.c[0]), static_cast<int16_t>(a.c[1]), static_cast<int16_t>(a.c[2]),
               static_cast<int16_t>(a.c[3]), static_cast<int16_t>(b.c[0]), static_cast<int16_t>(b.c[1]),
               static_cast<int16_t>(b.c[2]), static_cast<int16_t>(b.c[3])};
}

// The data's 64-bit words by block coordinates. The Morton index splits into a part of x and a
// part of y (their bits never overlap), so two small tables replace twiddle per block.
class BlockWords {
 public:
  BlockWords(const uint8_t* data, const Geometry& g) : data_(data), ofX_(g.blocksX), ofY_(g.blocksY) {
    for (uint32_t x = 0; x < g.blocksX; ++x) ofX_[x] = twiddle(x, 0, g.blocksX, g.blocksY);
    for (uint32_t y = 0; y < g.blocksY; ++y) ofY_[y] = twiddle(0, y, g.blocksX, g.blocksY);
  }
  uint32_t modulation(uint32_t bx, uint32_t by) const { return readLittleEndian32(at(bx, by)); }
  uint32_t colors(uint32_t bx, uint32_t by) const { return readLittleEndian32(at(bx, by) + 4); }

 private:
  const uint8_t* at(uint32_t bx, uint32_t by) const {
    return data_ + static_cast<std::size_t>(ofX_[bx] | ofY_[by]) * 8;
  }
  const uint8_t* data_;
  std::vector<uint32_t> ofX_;
  std::vector<uint32_t> ofY_;
};

// Multipliers of a pixel's A and B by its weight (0-8, or 4 + kPunchThrough, whose alpha is 0).
struct MixTable {
  Lanes byWeight[kPunchThrough + 5] = {};
  MixTable() {
    for (int16_t m = 0; m <= 8; ++m) byWeight[m] = Lanes{int16_t(8 - m), int16_t(8 - m), int16_t(8 - m), int16_t(8 - m), m, m, m, m};
    byWeight[4 + kPunchThrough] = Lanes{4, 4, 4, 0, 4, 4, 4, 0};
  }
};
const MixTable kMix;

template <bool TwoBits>
class RowDecoder {
 public:
  static constexpr uint32_t kBlockWidth = TwoBits ? 8 : 4;

  RowDecoder(const BlockWords& words, const Geometry& g)
      : words_(words), g_(g), blockColors_(g.blocksX), upper_(g.width), lower_(g.width) {
    for (std::vector<uint8_t>& row : modulationRows_) row.resize(g.width);
  }

  void decode(uint32_t firstRow, uint32_t endRow, uint8_t* rgba) {
    for (uint32_t y = firstRow; y < endRow; ++y) {
      // The pixel row lies between the centres of block rows by0 and by1, fy rows below by0's.
      const uint32_t py = y + g_.height - 2;
      const uint32_t by0 = (py >> 2) & (g_.blocksY - 1);
      const uint32_t by1 = (by0 + 1) & (g_.blocksY - 1);
      const int16_t fy = static_cast<int16_t>(py & 3);
      if (upperRow_ != by0) {
        if (lowerRow_ == by0) {
          upper_.swap(lower_);
          upperRow_ = by0;
          lowerRow_ = kNone;
        } else {
          upscaleBlockRow(by0, upper_.data());
          upperRow_ = by0;
        }
      }
      if (lowerRow_ != by1) {
        upscaleBlockRow(by1, lower_.data());
        lowerRow_ = by1;
      }
      const uint8_t* weights = weightsRow(y);
      uint8_t* out = rgba + static_cast<std::size_t>(y) * g_.width * 4;
      const Lanes* upper = upper_.data();
      const Lanes* lower = lower_.data();
      const int16_t fyUp = static_cast<int16_t>(4 - fy);
      for (uint32_t x = 0; x < g_.width; ++x, out += 4) {
        const Lanes v = upper[x] * fyUp + lower[x] * fy;
        // To 8 bits: colour channels carry 5 bits, alpha 4, each times the weights' sum.
        const Lanes color = TwoBits ? (v >> 7) + (v >> 2) : (v >> 6) + (v >> 1);
        const Lanes alpha = TwoBits ? (v >> 5) + (v >> 1) : (v >> 4) + v;
        const Lanes ab = (color & kColorLanes) | (alpha & ~kColorLanes);
        const Lanes mixed = ab * kMix.byWeight[weights[x]];
        const Lanes sum = (mixed + swapHalves(mixed)) >> 3;
        out[0] = static_cast<uint8_t>(sum[0]);
        out[1] = static_cast<uint8_t>(sum[1]);
        out[2] = static_cast<uint8_t>(sum[2]);
        out[3] = static_cast<uint8_t>(sum[3]);
      }
    }
  }

 private:
  static constexpr uint32_t kNone = ~0u;
  static constexpr Lanes kColorLanes = {-1, -1, -1, 0, -1, -1, -1, 0};

  // Block row by mixed horizontally at every pixel column: pixel x lies between the centres of
  // block columns k and k + 1 (wrapping), fx pixels right of k's, and gets
  // k × (width - fx) + (k + 1) × fx, stepped by the difference.
  void upscaleBlockRow(uint32_t by, Lanes* out) {
    for (uint32_t bx = 0; bx < g_.blocksX; ++bx) blockColors_[bx] = blockLanes(words_.colors(bx, by));
    const uint32_t wrap = g_.width - 1;
    for (uint32_t k = 0; k < g_.blocksX; ++k) {
      const Lanes left = blockColors_[k];
      const Lanes step = blockColors_[(k + 1) & (g_.blocksX - 1)] - left;
      Lanes v = left * static_cast<int16_t>(kBlockWidth);
      const uint32_t first = k * kBlockWidth + kBlockWidth / 2;
      for (uint32_t fx = 0; fx < kBlockWidth; ++fx, v += step) out[(first + fx) & wrap] = v;
    }
  }

  // The weights of pixel row y as modulationWeights gives them.
  const uint8_t* weightsRow(uint32_t y) {
    if (!TwoBits) {
      storedWeights(y, modulationRows_[1].data());
      return modulationRows_[1].data();
    }
    // Rows y - 1, y and y + 1 of the stored values (wrapping); the rows kept from the last call
    // move up when y follows it.
    const uint32_t above = (y + g_.height - 1) & (g_.height - 1), below = (y + 1) & (g_.height - 1);
    if (storedRow_[1] == above && storedRow_[2] == y) {
      std::rotate(modulationRows_, modulationRows_ + 1, modulationRows_ + 3);
      std::rotate(storedRow_, storedRow_ + 1, storedRow_ + 3);
    } else {
      storedWeights(above, modulationRows_[0].data());
      storedWeights(y, modulationRows_[1].data());
      storedRow_[0] = above;
      storedRow_[1] = y;
    }
    storedWeights(below, modulationRows_[2].data());
    storedRow_[2] = below;
    fillInterpolatedWeights(y);
    return modulationRows_[1].data();
  }

  // The weights written by modulationWeights's first pass in row y; in 2-bit interpolated blocks
  // that is the checkerboard, and the other pixels are left 0.
  void storedWeights(uint32_t y, uint8_t* out) const {
    const uint32_t by = y >> 2, ly = y & 3;
    for (uint32_t bx = 0; bx < g_.blocksX; ++bx, out += kBlockWidth) {
      const uint32_t modulation = words_.modulation(bx, by);
      const bool modeFlag = (words_.colors(bx, by) & 1) != 0;
      uint32_t bits = modulation >> (ly * 8);
      if (!TwoBits) {
        for (uint32_t i = 0; i < 4; ++i, bits >>= 2) {
          out[i] = static_cast<uint8_t>(modeFlag ? kPunchThroughWeights[bits & 3] : kWeights4[bits & 3]);
        }
      } else if (!modeFlag) {
        for (uint32_t i = 0; i < 8; ++i, bits >>= 1) out[i] = (bits & 1) ? 8 : 0;
      } else {
        uint32_t fixed = modulation;
        if (fixed & 1) fixed = (fixed & 0x200000) ? (fixed | 0x100000) : (fixed & ~0x100000u);
        fixed = (fixed & 2) ? (fixed | 1) : (fixed & ~1u);
        bits = fixed >> (ly * 8);
        std::memset(out, 0, 8);
        for (uint32_t x = ly & 1; x < 8; x += 2, bits >>= 2) out[x] = static_cast<uint8_t>(kWeights4[bits & 3]);
      }
    }
  }

  // The 2-bit interpolated blocks' other pixels in the middle row, from their stored neighbours.
  void fillInterpolatedWeights(uint32_t y) {
    const uint8_t* up = modulationRows_[0].data();
    uint8_t* row = modulationRows_[1].data();
    const uint8_t* down = modulationRows_[2].data();
    const uint32_t by = y >> 2, ly = y & 3, wrap = g_.width - 1;
    for (uint32_t bx = 0; bx < g_.blocksX; ++bx) {
      if ((words_.colors(bx, by) & 1) == 0) continue;
      const uint32_t modulation = words_.modulation(bx, by);
      // 1: from the four neighbours; 2: left and right only; 3: above and below only.
      int mode = 1;
      if (modulation & 1) mode = (modulation & 0x100000) ? 3 : 2;
      for (uint32_t x = 1 - (ly & 1); x < 8; x += 2) {
        const uint32_t gx = bx * 8 + x;
        const int left = row[(gx - 1) & wrap], right = row[(gx + 1) & wrap];
        row[gx] = static_cast<uint8_t>(mode == 1   ? (left + right + up[gx] + down[gx] + 2) / 4
                                       : mode == 2 ? (left + right + 1) / 2
                                                   : (up[gx] + down[gx] + 1) / 2);
      }
    }
  }

  const BlockWords& words_;
  const Geometry& g_;
  std::vector<Lanes> blockColors_;
  std::vector<Lanes> upper_, lower_;  // block rows by0 and by1 upscaled horizontally
  uint32_t upperRow_ = kNone, lowerRow_ = kNone;
  std::vector<uint8_t> modulationRows_[3];  // weights of rows y - 1, y, y + 1
  uint32_t storedRow_[3] = {kNone, kNone, kNone};
};

}  // namespace

bool Pvrtc::isValidSize(uint32_t width, uint32_t height, bool twoBitsPerPixel) {
  return isPowerOfTwo(width) && isPowerOfTwo(height) && width >= (twoBitsPerPixel ? 16u : 8u) && height >= 8 &&
         width <= 16384 && height <= 16384;
}

std::size_t Pvrtc::dataSize(uint32_t width, uint32_t height, bool twoBitsPerPixel) {
  return static_cast<std::size_t>(width) * height / (twoBitsPerPixel ? 4 : 2);
}

bool Pvrtc::decode(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height, bool twoBitsPerPixel,
                   uint8_t* rgba) {
  if (!data || !isValidSize(width, height, twoBitsPerPixel) || length < dataSize(width, height, twoBitsPerPixel)) {
    return false;
  }
  const Geometry g(width, height, twoBitsPerPixel);
  const BlockWords words(data, g);
  // Each row depends only on the data, so bands of rows decode in parallel with the same result
  // as one after the other.
  auto decodeRows = [&](uint32_t firstRow, uint32_t endRow) {
    if (twoBitsPerPixel) RowDecoder<true>(words, g).decode(firstRow, endRow, rgba);
    else RowDecoder<false>(words, g).decode(firstRow, endRow, rgba);
  };
  constexpr std::size_t kPixelsPerThread = 128 * 1024;
  constexpr uint32_t kMaxThreads = 8;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  const uint32_t threads = static_cast<uint32_t>(std::min<std::size_t>(
      {std::max(1u, std::thread::hardware_concurrency()), kMaxThreads, std::max<std::size_t>(1, pixels / kPixelsPerThread)}));
  std::vector<std::thread> helpers;
  const uint32_t rowsPerThread = (height + threads - 1) / threads;
  for (uint32_t t = 1; t < threads; ++t) {
    const uint32_t first = t * rowsPerThread;
    if (first < height) helpers.emplace_back(decodeRows, first, std::min(height, first + rowsPerThread));
  }
  decodeRows(0, std::min(height, rowsPerThread));
  for (std::thread& helper : helpers) helper.join();
  return true;
}

bool Pvrtc::decodeReference(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height,
                            bool twoBitsPerPixel, uint8_t* rgba) {
  if (!data || !isValidSize(width, height, twoBitsPerPixel) || length < dataSize(width, height, twoBitsPerPixel)) {
    return false;
  }
  const Geometry g(width, height, twoBitsPerPixel);
  std::vector<Block> blocks(g.blockCount());
  for (uint32_t by = 0; by < g.blocksY; ++by) {
    for (uint32_t bx = 0; bx < g.blocksX; ++bx) {
      const uint8_t* word = data + static_cast<std::size_t>(twiddle(bx, by, g.blocksX, g.blocksY)) * 8;
      Block& block = blocks[by * g.blocksX + bx];
      block.modulation = readLittleEndian32(word);
      const uint32_t colors = readLittleEndian32(word + 4);
      block.a = decodeColorA(colors);
      block.b = decodeColorB(colors);
      block.modeFlag = (colors & 1) != 0;
    }
  }
  const std::unique_ptr<uint8_t[]> weights = modulationWeights(g, blocks);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      int a8[4], b8[4];
      upscaledColors(g, blocks.data(), x, y, a8, b8);
      const int weight = weights[static_cast<std::size_t>(y) * width + x];
      const int m = weight & 15;
      uint8_t* out = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
      for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((a8[c] * (8 - m) + b8[c] * m) / 8);
      if (weight & kPunchThrough) out[3] = 0;
    }
  }
  return true;
}

std::vector<uint8_t> Pvrtc::encode(const uint8_t* rgba, uint32_t width, uint32_t height, bool twoBitsPerPixel) {
  if (!rgba || !isValidSize(width, height, twoBitsPerPixel)) return {};
  const Geometry g(width, height, twoBitsPerPixel);
  std::vector<Block> blocks(g.blockCount());
  std::vector<uint32_t> colorWords(g.blockCount());

  // Colours: the two ends of the block's colours along their main axis. Every pixel sees A and
  // B mixed from the four blocks around it, so each block looks at its (wrapped) neighbours' pixels
  // too; the mixed colours then still reach every pixel's colour.
  for (uint32_t by = 0; by < g.blocksY; ++by) {
    for (uint32_t bx = 0; bx < g.blocksX; ++bx) {
      std::vector<const uint8_t*> window;
      for (uint32_t dy = 0; dy < 3; ++dy) {
        for (uint32_t dx = 0; dx < 3; ++dx) {
          const uint32_t nx = (bx + g.blocksX + dx - 1) % g.blocksX, ny = (by + g.blocksY + dy - 1) % g.blocksY;
          for (uint32_t y = 0; y < g.blockHeight; ++y) {
            for (uint32_t x = 0; x < g.blockWidth; ++x) {
              window.push_back(rgba + ((static_cast<std::size_t>(ny) * 4 + y) * width + nx * g.blockWidth + x) * 4);
            }
          }
        }
      }
      int low[4], high[4];
      endpoints(window, low, high);
      bool opaque = true;
      for (const uint8_t* p : window) opaque = opaque && p[3] == 255;
      Block& block = blocks[by * g.blocksX + bx];
      colorWords[by * g.blocksX + bx] = packColor(low, false, opaque, &block.a) | packColor(high, true, opaque, &block.b);
    }
  }

  // Modulation: per pixel the weight whose mix of the upscaled colours is closest.
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      int a8[4], b8[4];
      upscaledColors(g, blocks.data(), x, y, a8, b8);
      const uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
      const int choices = twoBitsPerPixel ? 2 : 4;
      int best = 0;
      long bestError = -1;
      for (int i = 0; i < choices; ++i) {
        const int m = twoBitsPerPixel ? i * 8 : kWeights4[i];
        long error = 0;
        for (int c = 0; c < 4; ++c) {
          const long d = (a8[c] * (8 - m) + b8[c] * m) / 8 - p[c];
          error += d * d;
        }
        if (bestError < 0 || error < bestError) {
          bestError = error;
          best = i;
        }
      }
      Block& block = blocks[(y / 4) * g.blocksX + x / g.blockWidth];
      const uint32_t lx = x % g.blockWidth, ly = y % 4;
      if (twoBitsPerPixel) block.modulation |= static_cast<uint32_t>(best) << (ly * 8 + lx);
      else block.modulation |= static_cast<uint32_t>(best) << ((ly * 4 + lx) * 2);
    }
  }

  std::vector<uint8_t> data(dataSize(width, height, twoBitsPerPixel));
  for (uint32_t by = 0; by < g.blocksY; ++by) {
    for (uint32_t bx = 0; bx < g.blocksX; ++bx) {
      uint8_t* word = data.data() + static_cast<std::size_t>(twiddle(bx, by, g.blocksX, g.blocksY)) * 8;
      writeLittleEndian32(word, blocks[by * g.blocksX + bx].modulation);
      writeLittleEndian32(word + 4, colorWords[by * g.blocksX + bx]);
    }
  }
  return data;
}

std::vector<uint8_t> encodePvrFile(const uint8_t* rgba, uint32_t width, uint32_t height, bool twoBitsPerPixel) {
  std::vector<uint8_t> body = Pvrtc::encode(rgba, width, height, twoBitsPerPixel);
  if (body.empty()) return {};
  Pvr::Header header;
  header.width = width;
  header.height = height;
  header.flags = (twoBitsPerPixel ? Pvr::kTypePvrtc2 : Pvr::kTypePvrtc4) | Pvr::kFlagAlpha;
  header.dataLength = static_cast<uint32_t>(body.size());
  header.bitsPerPixel = twoBitsPerPixel ? 2 : 4;
  header.alphaMask = 1;
  std::vector<uint8_t> file(Pvr::kHeaderSize + body.size());
  Pvr::writeHeader(header, file.data());
  std::memcpy(file.data() + Pvr::kHeaderSize, body.data(), body.size());
  return file;
}
