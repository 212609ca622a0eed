#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Pixels of PVRTC textures as an earlier run decoded them, kept in a folder under the digest of
// the compressed data, so that a later run maps them instead of decoding again. Off until the
// application names the folder (the game: "decoded-textures" in its caches folder).
//
// A cache file: the tag "krel2 rgba 1\n\0\0\0" (16 bytes), width and height (32 bits each,
// little-endian), a 64-bit check of the pixels, then width × height × 4 bytes of RGBA. A file of
// another length or size, with another tag or whose pixels fail the check is decoded again and
// written anew; files are written whole beside their place and renamed over it.
namespace DecodedTextureCache {

constexpr std::size_t kHeaderSize = 32;

// The folder; "" turns the cache off.
void setDirectory(const std::string& directory);
std::string directory();

// The cache file's name for one level's data: their MD5, size and bits per pixel.
std::string fileName(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height, bool twoBitsPerPixel);
// The pixels inside a cache file's bytes, or null when the file is damaged or of another size.
const uint8_t* pixelsIn(const uint8_t* file, std::size_t length, uint32_t width, uint32_t height);
// Writes the header of a file whose pixels follow it already.
void writeHeader(uint8_t* file, uint32_t width, uint32_t height);

}  // namespace DecodedTextureCache

// The RGBA pixels of one PVRTC level, from the cache when it holds them, else decoded (and then
// cached). Held until the texture has taken them.
class DecodedTexture {
 public:
  DecodedTexture(const uint8_t* data, std::size_t length, uint32_t width, uint32_t height, bool twoBitsPerPixel);
  ~DecodedTexture();
  DecodedTexture(const DecodedTexture&) = delete;
  DecodedTexture& operator=(const DecodedTexture&) = delete;

  // Null when the data do not decode.
  const uint8_t* pixels() const { return pixels_; }
  bool fromCache() const { return mapping_ != nullptr; }

 private:
  bool mapCached(const std::string& path, uint32_t width, uint32_t height);

  const uint8_t* pixels_ = nullptr;
  std::unique_ptr<uint8_t[]> decoded_;  // header room and pixels when decoded here
  void* mapping_ = nullptr;             // the cache file, when mapped
  std::size_t mappingLength_ = 0;
};
