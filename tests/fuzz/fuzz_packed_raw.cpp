// The packed raw reader on arbitrary bytes, without continuation files.
#include <cstddef>
#include <cstdint>

#include "qvframework/gfx/TextureFileFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto image = PackedRaw::read(nullptr, data, size);
  if (image) {
    const std::size_t n = static_cast<std::size_t>(image->width) * image->height * PackedRaw::bytesPerPixel(static_cast<uint8_t>(image->pixelFormat));
    volatile uint8_t last = image->pixels[n - 1];
    (void)last;
  }
  return 0;
}
