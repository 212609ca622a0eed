// Cache files of decoded textures as a damaged or tampered caches folder holds them: read from
// bytes, then from a file in the cache's place. A file is taken whole or not at all, and the
// texture gets pixels either way.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/gfx/DecodedTextureCache.h"
#include "qvframework/gfx/PvrtcCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The sizes the file claims, within what a texture may have: every byte of an accepted file's
  // pixels is read.
  if (size >= DecodedTextureCache::kHeaderSize) {
    const uint32_t width = (data[16] | data[17] << 8) & 0x3FFF, height = (data[20] | data[21] << 8) & 0x3FFF;
    if (const uint8_t* pixels = DecodedTextureCache::pixelsIn(data, size, width, height)) {
      unsigned sum = 0;
      for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 4; ++i) sum += pixels[i];
      if (pixels != data + DecodedTextureCache::kHeaderSize) __builtin_trap();
      (void)sum;
    }
  }

  static const std::string folder = [] {
    char pattern[] = "/tmp/fuzz-decoded-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  static const std::vector<uint8_t> level(Pvrtc::dataSize(16, 8, false), 0x5A);
  DecodedTextureCache::setDirectory(folder);
  const std::string path =
      Platform::joinPath(folder, DecodedTextureCache::fileName(level.data(), level.size(), 16, 8, false));
  if (!Platform::writeFileAtomically(path, data, size)) return 0;
  const DecodedTexture texture(level.data(), level.size(), 16, 8, false);
  if (!texture.pixels()) __builtin_trap();
  unsigned sum = 0;
  for (std::size_t i = 0; i < 16 * 8 * 4; ++i) sum += texture.pixels()[i];
  (void)sum;
  return 0;
}
