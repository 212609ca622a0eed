/*
 * Turns RGBA pixels into PNG bytes in memory, then writes them in one atomic step. Both writers
 * end in writeEncoded, which takes an empty byte string as the sign that encoding failed and words
 * the error.
 */
#include "qvframework/app/linux/PngWriter.h"

#include "platform/FileSystem.h"
#include "platform/PngEncoder.h"

namespace QvF {
namespace Linux {

std::string encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst) {
  return Platform::encodePng(width, height, rgbaTopFirst, false, Platform::PngPacking::kFast);
}

namespace {

bool writeEncoded(const std::string& path, int32_t width, int32_t height, const std::string& bytes,
                  std::string& error) {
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

}  // namespace

bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst,
              std::string& error) {
  return writeEncoded(path, width, height, encodePng(width, height, rgbaTopFirst), error);
}

bool writePngBottomUp(const std::string& path, int32_t width, int32_t height, const uint8_t* rgbaBottomFirst,
                      std::string& error) {
  // Stays empty for a size of zero or less or null pixels, so writeEncoded reports the failure and
  // no file is written.
  std::string bytes;
  if (width > 0 && height > 0 && rgbaBottomFirst) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<const uint8_t*> rows(static_cast<std::size_t>(height));
    // Flips the image through row pointers, without copying pixels: with height 3, rows[0] points
    // 2 * rowBytes in, at the last row given, and rows[2] at the start.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgbaBottomFirst + (rows.size() - 1 - y) * rowBytes;
    bytes = Platform::encodePngRows(width, height, rows.data(), false, Platform::PngPacking::kFast);
  }
  return writeEncoded(path, width, height, bytes, error);
}

}  // namespace Linux
}  // namespace QvF
