/*
 * Turns a finished canvas into the bytes of an image file. encodeImageFile picks one encoder by
 * extension, and each encoder reads the canvas without changing it and returns a complete file in
 * memory. The raw, JPEG and PVR encoders start from the stored pixels, four bytes each, while PNG
 * asks the canvas for its straight-alpha copy.
 */
#include "tools/bundle/ImageFiles.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/PngEncoder.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/TextureFileFormats.h"

namespace Bundle {
namespace {

// A channel of 8 bits reduced to `bits`, rounded to the nearest level.
uint32_t reduce(uint8_t value, int bits) {
  const uint32_t levels = (1u << bits) - 1;
  // Adding 127, half the divisor, makes the integer division round: 128 in 5 bits gives (128 * 31
  // + 127) / 255 = 16. 0 stays 0 and 255 reaches the top level.
  return (value * levels + 127) / 255;
}

void put16le(std::vector<uint8_t>* out, std::size_t at, uint32_t v) {
  (*out)[at] = static_cast<uint8_t>(v);
  (*out)[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::vector<uint8_t> encodePackedRaw(const Canvas& canvas, int pixelFormat) {
  const std::vector<uint8_t>& src = canvas.pixels();
  const std::size_t count = static_cast<std::size_t>(canvas.width()) * canvas.height();
  std::vector<uint8_t> pixels;
  if (pixelFormat == kPixelRGBA8888) {
    pixels = src;
  } else {
    // 16-bit pixels as the GL reads them: native (little-endian) 16-bit words.
    pixels.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t* p = src.data() + i * 4;
      // RGB 565 has no room for alpha and drops it; every format other than 8888 and 565 is packed
      // as 4444.
      const uint32_t v = pixelFormat == kPixelRGB565
                             ? reduce(p[0], 5) << 11 | reduce(p[1], 6) << 5 | reduce(p[2], 5)
                             : reduce(p[0], 4) << 12 | reduce(p[1], 4) << 8 | reduce(p[2], 4) << 4 | reduce(p[3], 4);
      put16le(&pixels, i * 2, v);
    }
  }
  return PackedRaw::encode(pixels.data(), canvas.width(), canvas.height(), static_cast<uint8_t>(pixelFormat));
}

std::vector<uint8_t> encodePng(const Canvas& canvas) {
  const std::string file = Platform::encodePng(canvas.width(), canvas.height(), canvas.straightPixels(), true);
  return std::vector<uint8_t>(file.begin(), file.end());
}

std::vector<uint8_t> encodeJpeg(const Canvas& canvas, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // The library allocates this buffer with malloc and may replace it as the output grows, so
  // buffer and size are final only after jpeg_finish_compress, and this function must free it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(canvas.width());
  info.image_height = static_cast<JDIMENSION>(canvas.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);  // baseline, with the JFIF marker
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<std::size_t>(canvas.width()) * 3);
  const std::vector<uint8_t>& pixels = canvas.pixels();
  while (info.next_scanline < info.image_height) {
    const uint8_t* src = pixels.data() + static_cast<std::size_t>(info.next_scanline) * canvas.width() * 4;
    // JPEG rows hold three bytes a pixel, so the fourth, alpha, is skipped.
    for (int x = 0; x < canvas.width(); ++x) std::memcpy(&row[x * 3], src + x * 4, 3);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

int pvrSide(int pixels) {
  // Doubling from 8 gives 128 for 100 pixels, keeps 64 as 64, and gives 8 for 0.
  int side = 8;
  while (side < pixels) side *= 2;
  return side;
}

std::vector<uint8_t> encodePvr(const Canvas& canvas) {
  const int width = pvrSide(canvas.width()), height = pvrSide(canvas.height());
  // The picture stays in the top left corner; the zeroed remainder is transparent. Rows are copied
  // one by one because the padded stride is usually longer.
  std::vector<uint8_t> padded(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < canvas.height(); ++y) {
    std::memcpy(padded.data() + static_cast<std::size_t>(y) * width * 4,
                canvas.pixels().data() + static_cast<std::size_t>(y) * canvas.width() * 4,
                static_cast<std::size_t>(canvas.width()) * 4);
  }
  return encodePvrFile(padded.data(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), false);
}

std::vector<uint8_t> encodeImageFile(const Canvas& canvas, const std::string& extension, int pixelFormat) {
  if (extension == ".raw") return encodePackedRaw(canvas, pixelFormat);
  if (extension == ".png") return encodePng(canvas);
  if (extension == ".jpeg") return encodeJpeg(canvas, 88);
  if (extension == ".pvrtc") return encodePvr(canvas);
  return {};
}

}  // namespace Bundle
