// The PNG reader on arbitrary bytes (it edits its input, so it gets a copy), its header-only read
// of the sizes, and the decoder of pictures from outside the bundle (libpng behind our size
// checks) on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/gfx/PngReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader reports refused images on standard output.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static PngReader reader;
  uint32_t width = 0, height = 0;
  volatile bool sized = PngReader::readSizes(data, size, &width, &height);
  (void)sized;
  std::vector<uint8_t> bytes(data, data + size);
  auto image = reader.decode(bytes.data(), bytes.size());
  if (image) {
    volatile uint8_t last = image->pixels[static_cast<std::size_t>(image->width) * image->height * 4 - 1];
    (void)last;
  }
  auto external = decodeExternalImage(data, size);
  if (external) {
    volatile uint8_t last = external->pixels[static_cast<std::size_t>(external->width) * external->height * 4 - 1];
    (void)last;
  }
  return 0;
}
