#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Baseline and progressive JPEG to 8-bit RGBA (alpha 255), through libjpeg. Damaged or
// unsupported data give null, never a crash: the library's fatal errors come back here.
struct JpegImage {
  std::unique_ptr<uint8_t[]> pixels;  // width × height × 4, bytes R, G, B, A
  int32_t width = 0;
  int32_t height = 0;
};

std::unique_ptr<JpegImage> decodeJpeg(const uint8_t* bytes, std::size_t length);
