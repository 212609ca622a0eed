// The JPEG decoder (libjpeg behind our error handling) on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "qvframework/gfx/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto image = decodeJpeg(data, size);
  if (image) {
    volatile uint8_t last = image->pixels[static_cast<std::size_t>(image->width) * image->height * 4 - 1];
    (void)last;
  }
  return 0;
}
