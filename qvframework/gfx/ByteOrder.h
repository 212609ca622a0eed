/*
 * Reads and writes integers byte by byte through shifts, so the pointers need no alignment.
 */
#pragma once

#include <cstdint>

// Fixed byte orders of file formats, whatever the machine's own.
inline uint16_t readLittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t readLittleEndian32(const uint8_t* p) {
  // Widened before shifting, since a top byte of 0x80 or more would reach an int's sign bit; 78 56
  // 34 12 reads as 0x12345678.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline uint32_t readBigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline void writeLittleEndian16(uint8_t* p, uint16_t v) {
  // The cast keeps the low byte: 0x1234 is stored as 34 12.
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void writeLittleEndian32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
