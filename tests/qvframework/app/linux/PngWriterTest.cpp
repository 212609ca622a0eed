#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/app/linux/PngWriter.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(PngWriterTest, WritesTheRowsTopFirstWithoutAlpha) {
  // 3 x 2 pixels: the top row red, green, blue; the bottom row grey with alpha 0.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     9,   9, 9, 0,   9, 9,   9, 0,   9, 9, 9,   0};
  TempDir dir;
  std::string error;
  ASSERT_TRUE(QvF::Linux::writePng(dir.file("a.png"), 3, 2, rgba, error)) << error;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, dir.file("a.png").c_str()));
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
}

}  // namespace
