// The PNG reader against libpng on the same files: every colour type and bit depth the reader
// takes, every filter, row widths around the sizes its vector loops work in, and pixels that give
// the inflater runs and repeats at every short distance. libpng, told to expand to B, G, R, A,
// says what each pixel must be.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qvframework/gfx/PngReader.h"
#include "tests/qvframework/gfx/PngTestFiles.h"

namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  std::size_t pos = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > source->bytes->size() - source->pos) png_error(png, "read past end");
  std::memcpy(out, source->bytes->data() + source->pos, length);
  source->pos += length;
}

// libpng's pixels as B, G, R, A, or nothing when it refuses the file.
std::vector<uint8_t> libpngBgra(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> pixels;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  MemoryReader source{&file};
  png_set_read_fn(png, &source, readBytes);
  png_read_info(png, info);
  png_set_palette_to_rgb(png);
  png_set_tRNS_to_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) rows.push_back(&pixels[static_cast<std::size_t>(y) * width * 4]);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

// Rows mixing noise, runs of one pixel and smooth ramps, in stretches of uneven length, so that
// the compressed stream holds literals, long runs and repeats of 1 to 8 bytes back.
std::vector<uint8_t> mixedRows(const PngTest::Spec& s, std::size_t paletteEntries) {
  const std::size_t rowBytes = PngTest::rowBytes(s);
  std::vector<uint8_t> raw = PngTest::patternBytes(rowBytes * s.height, s.width * 31 + s.colorType);
  const std::size_t pixelBytes = s.depth == 8 ? PngTest::channelsOf(s.colorType) : 1;
  for (uint32_t y = 0; y < s.height; ++y) {
    uint8_t* row = &raw[y * rowBytes];
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const std::size_t pixel = i / pixelBytes;
      const std::size_t stretch = (pixel / (5 + y % 4) + y) % 3;
      if (stretch == 1) row[i] = static_cast<uint8_t>(40 * (i % pixelBytes) + 3 * y);  // one pixel repeated
      else if (stretch == 2) row[i] = static_cast<uint8_t>(pixel * 2 + y * 5 + i % pixelBytes);  // a ramp
    }
    if (s.colorType == 3 && s.depth == 8) {
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] % paletteEntries);
    }
  }
  return raw;
}

TEST(PngReaderAgainstLibpngTest, EveryTypeDepthFilterAndWidthDecodesAlike) {
  struct Size {
    uint32_t width, height;
  };
  // One pixel; less than, exactly and just past a 16-byte vector of pixels; long rows; and an
  // image that the inflater hands over in several stretches.
  const Size sizes[] = {{1, 11}, {3, 11}, {4, 11}, {5, 11}, {16, 11}, {17, 11}, {67, 11}, {300, 11}, {1001, 150}};
  struct Compression {
    const char* name;
    int level;
  };
  // Stored blocks, then the compressor's fastest (fixed codes on small inputs) and best effort.
  const Compression compressions[] = {{"stored", 0}, {"fast", 1}, {"best", 9}};
  PngReader reader;  // one reader for every file, as a texture loader keeps it
  for (const PngTest::TypeAndDepth& type : PngTest::kAcceptedTypes) {
    for (const Size& size : sizes) {
      for (int filter = -1; filter <= 4; ++filter) {
        for (const Compression& compression : compressions) {
          PngTest::Spec s;
          s.colorType = type.colorType;
          s.depth = type.depth;
          s.width = size.width;
          s.height = size.height;
          s.filter = filter;
          const std::size_t entries = type.depth < 8 ? std::size_t{1} << type.depth : 200;
          if (type.colorType == 3) {
            s.palette = PngTest::palette(entries);
            const std::vector<uint8_t> alphas = {255, 0, 128, 7};  // no longer than the palette, or libpng drops it
            s.transparency.assign(alphas.begin(), alphas.begin() + static_cast<std::ptrdiff_t>(std::min(entries, alphas.size())));
          }
          SCOPED_TRACE("type " + std::to_string(type.colorType) + " depth " + std::to_string(type.depth) + " width " +
                       std::to_string(size.width) + " filter " + std::to_string(filter) + " " + compression.name);
          const std::vector<uint8_t> file = PngTest::build(s, mixedRows(s, entries), compression.level);
          const std::vector<uint8_t> expected = libpngBgra(file);
          ASSERT_EQ(expected.size(), static_cast<std::size_t>(size.width) * size.height * 4);
          std::vector<uint8_t> bytes = file;
          const auto image = reader.decode(bytes.data(), bytes.size());
          ASSERT_TRUE(image);
          ASSERT_EQ(image->width, size.width);
          ASSERT_EQ(image->height, s.height);
          EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image->pixels.get()));
        }
      }
    }
  }
}

}  // namespace
