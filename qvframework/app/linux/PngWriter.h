#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QvF {
namespace Linux {

// An 8-bit RGB PNG of RGBA pixels given top row first (alpha is dropped: a screenshot shows what
// the screen shows), packed for speed: tools write one at every run. Empty on failure.
std::string encodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst);
// Encodes and writes the file atomically; false with a reason on failure.
bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgbaTopFirst,
              std::string& error);
// The same from width × height RGBA pixels given bottom row first, as GL reads them back.
bool writePngBottomUp(const std::string& path, int32_t width, int32_t height, const uint8_t* rgbaBottomFirst,
                      std::string& error);

}  // namespace Linux
}  // namespace QvF
