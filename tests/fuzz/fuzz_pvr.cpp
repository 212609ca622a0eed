// PVR headers and the PVRTC decoder on arbitrary bytes; the decoder gives what its plain form gives.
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
  std::vector<uint8_t> plain(rgba.size());
  Pvrtc::decodeReference(image.data, image.dataSize, image.width, image.height, image.pixelFormat == kPixelPVRTC2,
                         plain.data());
  if (plain != rgba) __builtin_trap();
  return 0;
}
