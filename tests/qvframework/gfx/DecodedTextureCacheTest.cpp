// The decoded-texture cache: a miss decodes and writes the file, a hit maps it, and a damaged
// file of any kind is decoded again and replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/DecodedTextureCache.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks a disk cache of decoded PVRTC textures through what a caller sees: the pixels, whether
// they came from the cache, and the file left behind. The fixture makes one block of pseudo-random
// texture data, decodes it directly for reference pixels and points the cache at a folder inside a
// temporary directory. Each test then builds textures from that data, often after planting or
// damaging the file at the path the cache would use. The cache directory is static state shared by
// all textures, so it must be set before a texture is built and is reset after each test.
constexpr uint32_t kWidth = 32, kHeight = 16;

class DecodedTextureCacheTest : public ::testing::Test {
 protected:
  // The reference has four bytes a pixel, 32 * 16 * 4 = 2048.
  DecodedTextureCacheTest() : data(Pvrtc::dataSize(kWidth, kHeight, false)), expected(kWidth * kHeight * 4) {
    // A fixed seed gives the same data, and so the same cache file name, in every test.
    QvF::Random::seed(11);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(QvF::Random::next32());
    Pvrtc::decode(data.data(), data.size(), kWidth, kHeight, false, expected.data());
    DecodedTextureCache::setDirectory(dir.file("decoded"));
  }
  // The body runs before the members are destroyed, so the cache lets go of the folder while `dir`
  // still exists.
  ~DecodedTextureCacheTest() override { DecodedTextureCache::setDirectory(""); }

  std::string cachePath() const {
    return dir.file("decoded/" + DecodedTextureCache::fileName(data.data(), data.size(), kWidth, kHeight, false));
  }
  // A texture without pixels gives an empty vector, so a comparison with `expected` fails instead
  // of reading through null.
  std::vector<uint8_t> pixelsOf(const DecodedTexture& texture) const {
    return texture.pixels() ? std::vector<uint8_t>(texture.pixels(), texture.pixels() + expected.size())
                            : std::vector<uint8_t>();
  }
  // A missing or unreadable file reads as empty, so callers that need a file must check for that.
  std::string cacheFile() const { return Platform::readFile(cachePath()).value_or(""); }

  TempDir dir;
  std::vector<uint8_t> data;
  std::vector<uint8_t> expected;
};

TEST_F(DecodedTextureCacheTest, AMissDecodesAndWritesTheFileThatALaterRunMaps) {
  {
    const DecodedTexture first(data.data(), data.size(), kWidth, kHeight, false);
    EXPECT_FALSE(first.fromCache());
    EXPECT_EQ(pixelsOf(first), expected);
  }
  const std::string file = cacheFile();
  ASSERT_EQ(file.size(), DecodedTextureCache::kHeaderSize + expected.size());
  EXPECT_NE(DecodedTextureCache::pixelsIn(reinterpret_cast<const uint8_t*>(file.data()), file.size(), kWidth, kHeight),
            nullptr);

  // A hit gives the file's pixels: a valid file of other pixels under the data's name shows.
  std::vector<uint8_t> other(DecodedTextureCache::kHeaderSize + expected.size(), 0x42);
  // The header goes in after the pixels: a file with one changed pixel is refused, so the header
  // has to match the pixels it precedes.
  DecodedTextureCache::writeHeader(other.data(), kWidth, kHeight);
  ASSERT_TRUE(Platform::writeFileAtomically(cachePath(), other.data(), other.size()));
  const DecodedTexture later(data.data(), data.size(), kWidth, kHeight, false);
  EXPECT_TRUE(later.fromCache());
  EXPECT_EQ(pixelsOf(later), std::vector<uint8_t>(expected.size(), 0x42));
}

TEST_F(DecodedTextureCacheTest, ADamagedFileIsDecodedAgainAndReplaced) {
  { const DecodedTexture first(data.data(), data.size(), kWidth, kHeight, false); }
  const std::string good = cacheFile();
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* name;
    std::function<std::string(std::string)> damage;
  };
  // Each entry breaks one thing. "another width", for example, turns the byte at offset 16 from 32
  // into 64, while the file's length stays right.
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }},
      {"cut in the header", [](std::string f) { return f.substr(0, 20); }},
      {"cut in the pixels", [](std::string f) { return f.substr(0, f.size() - 1); }},
      {"a byte too many", [](std::string f) { return f + '\0'; }},
      {"another tag", [](std::string f) { return f.replace(0, 1, "K"); }},
      {"another width", [](std::string f) { return f.replace(16, 1, 1, '\x40'); }},
      {"a pixel changed", [](std::string f) { return f.replace(f.size() / 2, 1, 1, static_cast<char>(f[f.size() / 2] ^ 1)); }},
      {"a page of zeros", [](std::string f) { return f.replace(DecodedTextureCache::kHeaderSize, 512, 512, '\0'); }},
      {"two words swapped", [](std::string f) {
         // Exchanges bytes 64-71 with 72-79. The same values remain in another order, which a
         // plain sum of the words would not notice.
         std::swap_ranges(f.begin() + 64, f.begin() + 72, f.begin() + 72);
         return f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = c.damage(good);
    // Guards the case itself: an edit that happened to change nothing would leave a valid file and
    // a rightful hit.
    ASSERT_NE(damaged, good);
    ASSERT_TRUE(Platform::writeFileAtomically(cachePath(), damaged));
    const DecodedTexture texture(data.data(), data.size(), kWidth, kHeight, false);
    EXPECT_FALSE(texture.fromCache());
    EXPECT_EQ(pixelsOf(texture), expected);
    // The rewritten file must equal the first byte for byte, so the next case starts from a known
    // state.
    EXPECT_EQ(cacheFile(), good);
  }
}

TEST_F(DecodedTextureCacheTest, WithoutAUsableFolderTexturesStillDecode) {
  // Off: nothing is written.
  DecodedTextureCache::setDirectory("");
  {
    const DecodedTexture texture(data.data(), data.size(), kWidth, kHeight, false);
    EXPECT_EQ(pixelsOf(texture), expected);
  }
  // Not even the "decoded" folder may appear.
  EXPECT_TRUE(Platform::listDirectoryNames(dir.path()).empty());

  // A file where the folder should be, then a folder where the file should be.
  DecodedTextureCache::setDirectory(dir.file("decoded"));
  ASSERT_TRUE(Platform::writeFileAtomically(dir.file("decoded"), std::string("not a folder")));
  {
    const DecodedTexture texture(data.data(), data.size(), kWidth, kHeight, false);
    EXPECT_EQ(pixelsOf(texture), expected);
  }
  ASSERT_TRUE(Platform::removePath(dir.file("decoded")));
  // Makes a folder with the cache file's own name, so the file can be neither read nor put in
  // place.
  ASSERT_TRUE(Platform::makeDirectories(cachePath()));
  const DecodedTexture texture(data.data(), data.size(), kWidth, kHeight, false);
  EXPECT_FALSE(texture.fromCache());
  EXPECT_EQ(pixelsOf(texture), expected);
}

TEST_F(DecodedTextureCacheTest, DataThatDoNotDecodeGiveNoPixelsAndNoFile) {
  EXPECT_EQ(DecodedTexture(data.data(), data.size() - 1, kWidth, kHeight, false).pixels(), nullptr);
  EXPECT_EQ(DecodedTexture(data.data(), data.size(), 24, kHeight, false).pixels(), nullptr);
  EXPECT_EQ(DecodedTexture(nullptr, data.size(), kWidth, kHeight, false).pixels(), nullptr);
  // The fixture only named the folder, so its absence shows that failed decodes create nothing on
  // disk.
  EXPECT_FALSE(Platform::pathExists(dir.file("decoded")));
}

// The name follows the data and their size: other data or another size is another file.
TEST_F(DecodedTextureCacheTest, TheNameFollowsTheDataAndTheirSize) {
  const std::string name = DecodedTextureCache::fileName(data.data(), data.size(), kWidth, kHeight, false);
  std::vector<uint8_t> changed = data;
  changed[7] ^= 1;
  EXPECT_NE(DecodedTextureCache::fileName(changed.data(), changed.size(), kWidth, kHeight, false), name);
  // 16 x 32 has as many pixels as 32 x 16, so a name built from the area alone would collide here.
  EXPECT_NE(DecodedTextureCache::fileName(data.data(), data.size(), kWidth / 2, kHeight * 2, false), name);
  EXPECT_NE(DecodedTextureCache::fileName(data.data(), data.size(), kWidth * 2, kHeight, true), name);
}

}  // namespace
