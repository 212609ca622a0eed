#include "qvframework/app/linux/PngWriter.h"

#include "platform/FileSystem.h"
#include "platform/PngEncoder.h"

namespace QvF {
namespace Linux {

std::string encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst) {
  return Platform::encodePng(width, height, rgbaTopFirst, false, Platform::PngPacking::kFast);
}

bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst,
              std::string& error) {
  const std::string bytes = encodePng(width, height, rgbaTopFirst);
  if (bytes.empty()) {
    error = "could not encode a " + std::to_string(width) + "x" + std::to_string(height) + " image";
    return false;
  }
  if (!Platform::writeFileAtomically(path, bytes)) {
    error = "could not write " + path;
    return false;
  }
  return true;
}

}  // namespace Linux
}  // namespace QvF
