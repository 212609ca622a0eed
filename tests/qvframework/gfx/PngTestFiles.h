#pragma once

// Builds PNG files for decoder tests with full control over what the header says, how the rows
// are filtered and how the data are cut into chunks.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace PngTest {

struct Spec {
  uint32_t width = 1;
  uint32_t height = 1;
  uint8_t depth = 8;
  uint8_t colorType = 6;
  uint8_t compression = 0;
  uint8_t filterMethod = 0;
  uint8_t interlace = 0;
  std::vector<uint8_t> palette;       // PLTE data, written when not empty
  std::vector<uint8_t> transparency;  // tRNS data, written when not empty
  int idatChunks = 1;                 // the stream is split into this many IDAT chunks
  bool writeEnd = true;
  int filter = 0;  // 0-4 for every row, or -1 to cycle through all five
};

// Every colour type and bit depth the engine's reader takes.
struct TypeAndDepth {
  uint8_t colorType;
  uint8_t depth;
};
constexpr TypeAndDepth kAcceptedTypes[] = {{6, 8}, {2, 8}, {4, 8}, {3, 8}, {3, 4}, {3, 2}, {3, 1}};

// PLTE data of that many entries, each of its own colour.
inline std::vector<uint8_t> palette(std::size_t entries) {
  std::vector<uint8_t> p;
  for (std::size_t i = 0; i < entries; ++i) {
    p.insert(p.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 5 + 1)});
  }
  return p;
}

inline std::size_t channelsOf(uint8_t colorType) {
  switch (colorType) {
    case 6: return 4;
    case 2: return 3;
    case 4: return 2;
    default: return 1;
  }
}

inline std::size_t rowBytes(const Spec& s) { return (static_cast<std::size_t>(s.width) * channelsOf(s.colorType) * s.depth + 7) / 8; }

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

inline int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// The filtered scanlines of raw rows (packed, rowBytes each).
inline std::vector<uint8_t> filterRows(const Spec& s, const std::vector<uint8_t>& raw) {
  const std::size_t n = rowBytes(s);
  const std::size_t bpp = s.depth == 8 ? channelsOf(s.colorType) : 1;
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < s.height; ++y) {
    const int filter = s.filter >= 0 ? s.filter : static_cast<int>(y % 5);
    out.push_back(static_cast<uint8_t>(filter));
    const uint8_t* row = &raw[y * n];
    const uint8_t* prev = y ? &raw[(y - 1) * n] : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0;
      const int b = prev ? prev[i] : 0;
      const int c = prev && i >= bpp ? prev[i - bpp] : 0;
      int predicted = 0;
      if (filter == 1) predicted = a;
      else if (filter == 2) predicted = b;
      else if (filter == 3) predicted = (a + b) >> 1;
      else if (filter == 4) predicted = paeth(a, b, c);
      out.push_back(static_cast<uint8_t>(row[i] - predicted));
    }
  }
  return out;
}

inline std::vector<uint8_t> deflate(const std::vector<uint8_t>& data, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

// A file from raw (unfiltered) rows; the stream is given when a test wants to damage it.
inline std::vector<uint8_t> buildFromStream(const Spec& s, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out{137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> header;
  put32(header, s.width);
  put32(header, s.height);
  header.insert(header.end(), {s.depth, s.colorType, s.compression, s.filterMethod, s.interlace});
  chunk(out, "IHDR", header);
  if (!s.palette.empty()) chunk(out, "PLTE", s.palette);
  if (!s.transparency.empty()) chunk(out, "tRNS", s.transparency);
  chunk(out, "tEXt", std::vector<uint8_t>{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
  const std::size_t parts = static_cast<std::size_t>(s.idatChunks > 0 ? s.idatChunks : 1);
  const std::size_t step = (stream.size() + parts - 1) / parts;
  for (std::size_t i = 0; i < parts; ++i) {
    const std::size_t from = i * step < stream.size() ? i * step : stream.size();
    const std::size_t to = from + step < stream.size() ? from + step : stream.size();
    chunk(out, "IDAT", std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(from), stream.begin() + static_cast<std::ptrdiff_t>(to)));
  }
  if (s.writeEnd) chunk(out, "IEND", {});
  return out;
}

inline std::vector<uint8_t> build(const Spec& s, const std::vector<uint8_t>& rawRows, int level) {
  return buildFromStream(s, deflate(filterRows(s, rawRows), level));
}

inline std::vector<uint8_t> build(const Spec& s, const std::vector<uint8_t>& rawRows) { return build(s, rawRows, Z_DEFAULT_COMPRESSION); }

// Deterministic bytes that still compress a little.
inline std::vector<uint8_t> patternBytes(std::size_t n, uint32_t seed = 7) {
  std::vector<uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>((i / 3) * 7 + ((seed >> 16) & 0x0F));
  }
  return out;
}

}  // namespace PngTest
