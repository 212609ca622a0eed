#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PngEncoder.h"
#include "qvframework/app/linux/PngWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// The pixels of a PNG held in bytes, as RGBA.
std::vector<uint8_t> decodedRgba(const std::string& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  return rgba;
}

// Screenshots are packed for speed: the same pixels as the small packing, in either form.
TEST(PngWriterTest, FastPackingKeepsThePixels) {
  const int32_t width = 97, height = 61;  // odd sizes: rows that no filter lines up
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  uint32_t state = 7;
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    // Smooth ramps with noise in some rows: the runs and the literals zlib meets in a frame.
    const std::size_t row = i / (width * 4);
    rgba[i] = static_cast<uint8_t>(row % 3 == 0 ? state >> 24 : (i * 7 + row) & 0xFF);
  }
  for (bool keepAlpha : {false, true}) {
    SCOPED_TRACE(keepAlpha ? "RGBA" : "RGB");
    const std::string small = Platform::encodePng(width, height, rgba, keepAlpha, Platform::PngPacking::kSmall);
    const std::string fast = Platform::encodePng(width, height, rgba, keepAlpha, Platform::PngPacking::kFast);
    ASSERT_FALSE(fast.empty());
    EXPECT_NE(fast, small);  // the packings differ, the pixels do not
    EXPECT_EQ(decodedRgba(fast), decodedRgba(small));
  }
}

// Either writer, from rows top first or as GL reads them back (bottom first), gives the same file.
TEST(PngWriterTest, WritesTheRowsTopFirstWithoutAlpha) {
  // 3 x 2 pixels: the top row red, green, blue; the bottom row grey with alpha 0.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     9,   9, 9, 0,   9, 9,   9, 0,   9, 9, 9,   0};
  std::vector<uint8_t> bottomFirst(rgba.begin() + 12, rgba.end());
  bottomFirst.insert(bottomFirst.end(), rgba.begin(), rgba.begin() + 12);
  TempDir dir;
  std::string error;
  ASSERT_TRUE(QvF::Linux::writePng(dir.file("a.png"), 3, 2, rgba, error)) << error;
  ASSERT_TRUE(QvF::Linux::writePngBottomUp(dir.file("b.png"), 3, 2, bottomFirst.data(), error)) << error;
  EXPECT_EQ(Platform::readFile(dir.file("a.png")), Platform::readFile(dir.file("b.png")));

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, dir.file("b.png").c_str()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.format, PNG_FORMAT_RGB);
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
}

TEST(PngWriterTest, RefusesSizesThatDoNotMatchThePixels) {
  EXPECT_TRUE(QvF::Linux::encodePng(2, 2, std::vector<uint8_t>(15)).empty());
  EXPECT_TRUE(QvF::Linux::encodePng(0, 2, {}).empty());
  TempDir dir;
  std::string error;
  EXPECT_FALSE(QvF::Linux::writePng(dir.file("a.png"), -1, 2, {}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Platform::pathExists(dir.file("a.png")));
  EXPECT_FALSE(QvF::Linux::writePng(dir.file("no/such/dir/a.png"), 1, 1, {1, 2, 3, 4}, error));
  EXPECT_FALSE(QvF::Linux::writePngBottomUp(dir.file("b.png"), 2, 0, nullptr, error));
  EXPECT_FALSE(Platform::pathExists(dir.file("b.png")));
}

}  // namespace
