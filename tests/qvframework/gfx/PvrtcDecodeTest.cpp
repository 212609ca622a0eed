// The PVRTC decoder against its plain per-pixel form: random words at sizes that wrap at every
// edge and split into bands of rows, and every PVRTC texture of the bundle, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/TextureFileFormats.h"

namespace {

// Where the two decodes first differ, or "" when they agree.
std::string firstDifference(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height, bool twoBits) {
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  // Different fillers: a byte that the fast decode leaves unwritten shows as a difference.
  std::vector<uint8_t> fast(bytes, 0xA5), plain(bytes, 0x5A);
  if (!Pvrtc::decode(data, length, width, height, twoBits, fast.data())) return "decode refused";
  if (!Pvrtc::decodeReference(data, length, width, height, twoBits, plain.data())) return "reference refused";
  for (std::size_t i = 0; i < bytes; ++i) {
    if (fast[i] != plain[i]) {
      const std::size_t pixel = i / 4;
      return "pixel " + std::to_string(pixel % width) + "," + std::to_string(pixel / width) + " channel " +
             std::to_string(i % 4) + ": " + std::to_string(fast[i]) + " against " + std::to_string(plain[i]);
    }
  }
  return "";
}

}  // namespace

// The words' flags choose the colour forms (opaque or translucent, per colour) and the
// modulation modes (4 bits: direct or punch-through; 2 bits: direct or interpolated with its three
// fill modes), so random words reach every path; the forced rows make whole textures of one mode.
TEST(PvrtcDecodeTest, MatchesThePlainDecodeOnRandomWords) {
  struct Case {
    uint32_t width, height;
    bool twoBits;
    uint64_t colorsSet, colorsClear;  // forced into every word's colour half
  };
  const Case cases[] = {
      {8, 8, false, 0, 0},                   // the smallest: every block wraps to itself
      {16, 8, true, 0, 0},
      {64, 256, false, 0, 0},                // taller than wide
      {512, 32, true, 0, 0},                 // wider than tall
      {1024, 512, false, 1, 0},              // all punch-through, split into bands
      {256, 1024, true, 1, 0},               // all interpolated
      {1024, 512, true, 0, 1},               // all direct
      {128, 128, false, 0x80008000u, 0},     // both colours opaque
      {128, 128, true, 0, 0x80008000u},      // both translucent
  };
  QvF::Random::seed(47);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.twoBits ? " 2 bits" : " 4 bits"));
    std::vector<uint8_t> data(Pvrtc::dataSize(c.width, c.height, c.twoBits));
    for (std::size_t at = 0; at < data.size(); at += 8) {
      const uint32_t modulation = QvF::Random::next32();
      const uint32_t colors = (QvF::Random::next32() | static_cast<uint32_t>(c.colorsSet)) & ~static_cast<uint32_t>(c.colorsClear);
      std::memcpy(&data[at], &modulation, 4);
      std::memcpy(&data[at + 4], &colors, 4);
    }
    EXPECT_EQ(firstDifference(data.data(), data.size(), c.width, c.height, c.twoBits), "");
  }
}

TEST(PvrtcDecodeTest, MatchesThePlainDecodeOnEveryBundleTexture) {
  const std::string bundle = KREL2_BUNDLE_DIR;
  std::vector<std::string> names;
  for (const std::string& name : Platform::listDirectoryNames(bundle)) {
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".pvrtc") == 0) names.push_back(name);
  }
  ASSERT_FALSE(names.empty()) << bundle;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::optional<std::string> file = Platform::readFile(bundle + "/" + name);
    ASSERT_TRUE(file);
    Pvr::Image image;
    ASSERT_TRUE(Pvr::read(reinterpret_cast<const uint8_t*>(file->data()), file->size(), &image));
    EXPECT_EQ(firstDifference(image.data, image.dataSize, image.width, image.height, image.pixelFormat == kPixelPVRTC2), "");
  }
}
