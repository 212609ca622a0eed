// PVR headers and the PVRTC decoder on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/TextureFileFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Pvr::Image image;
  if (!Pvr::read(data, size, &image)) return 0;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(image.width) * image.height * 4);
  if (!Pvrtc::decode(image.data, image.dataSize, image.width, image.height, image.pixelFormat == kPixelPVRTC2, rgba.data())) {
    __builtin_trap();  // read accepted it, so decode must too
  }
  return 0;
}
