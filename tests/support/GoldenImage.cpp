/*
 * Brings a region of the GL frame or a PNG on disk to one form, RGBA with the top row first and
 * alpha 255, and judges it against a stored PNG. Both public functions end in matchesGoldenPixels,
 * which either overwrites the golden or decodes it and counts the pixels out of tolerance. The
 * buffer passed there must hold width × height × 4 bytes of the region, since the comparison
 * indexes it unchecked. PngReader gives blue first, so red and blue trade places wherever its
 * pixels meet that buffer.
 */
#include "tests/support/GoldenImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PngEncoder.h"
#include "qvframework/gfx/PngReader.h"

namespace {

// The region's pixels as RGBA, top row first.
std::vector<uint8_t> regionPixels(const GLTestContext& gl, const GoldenRegion& r) {
  const std::vector<GLTestContext::Pixel> frame = gl.readFrame();
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 4);
  for (int32_t y = r.y; y < r.y + r.height; ++y) {
    for (int32_t x = r.x; x < r.x + r.width; ++x) {
      const GLTestContext::Pixel& p = frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(gl.width()) + static_cast<std::size_t>(x)];
      // The frame's own alpha is dropped: goldens are written opaque and the comparison looks at
      // three channels only.
      rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
    }
  }
  return rgba;
}

bool writePng(const std::string& path, const GoldenRegion& r, const std::vector<uint8_t>& rgba) {
  const std::string png = Platform::encodePng(r.width, r.height, rgba, false);
  return !png.empty() && Platform::writeFileAtomically(path, png);
}

}  // namespace

namespace {

// Compares pixels (RGBA, top row first) with the golden of that name, or writes them as the
// golden when asked to.
::testing::AssertionResult matchesGoldenPixels(const std::vector<uint8_t>& actual, const GoldenRegion& region,
                                               const std::string& goldenDir, const std::string& name, int tolerance,
                                               double mismatchShare) {
  const std::string goldenPath = goldenDir + "/" + name;
  const char* update = std::getenv("KREL2_UPDATE_GOLDEN");
  // Only the exact value "1" rewrites goldens; any other value, such as "0" or "true", still
  // compares.
  if (update && std::string(update) == "1") {
    if (!writePng(goldenPath, region, actual)) return ::testing::AssertionFailure() << "could not write " << goldenPath;
    return ::testing::AssertionSuccess() << "wrote " << goldenPath;
  }

  std::ifstream file(goldenPath, std::ios::binary);
  // A missing file yields no bytes, so the decoder is not called and golden stays null, which
  // fails below with the hint.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  PngReader reader;
  auto golden = bytes.empty() ? nullptr : reader.decode(bytes.data(), bytes.size());

  const std::string outDir = (std::filesystem::temp_directory_path() / "krel2-golden").string();
  // Called on the failing paths only, so a passing run writes nothing. An error in making the
  // folder is not reported by itself: the write then fails and the message says "(not written)".
  auto keepActual = [&]() {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    return writePng(outDir + "/" + name, region, actual) ? outDir + "/" + name : std::string("(not written)");
  };
  if (!golden) {
    return ::testing::AssertionFailure() << "no golden image " << goldenPath << " (run with KREL2_UPDATE_GOLDEN=1 to make it); drawn: "
                                         << keepActual();
  }
  // Must come before the loop, which indexes the golden's pixels by the region's count and width.
  if (static_cast<int32_t>(golden->width) != region.width || static_cast<int32_t>(golden->height) != region.height) {
    return ::testing::AssertionFailure() << goldenPath << " is " << golden->width << "x" << golden->height << ", the region "
                                         << region.width << "x" << region.height << "; drawn: " << keepActual();
  }
  int64_t mismatches = 0;
  int worst = 0;
  const std::size_t pixels = static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const uint8_t* g = &golden->pixels[i * 4];  // B, G, R, A
    const uint8_t* a = &actual[i * 4];          // R, G, B, A
    // The worst channel decides. Drawn R, G, B of 10, 20, 30 against golden bytes 33, 20, 19 gives
    // 9, 0 and 3, so 9: a mismatch at tolerance 8.
    const int diff = std::max({std::abs(a[0] - g[2]), std::abs(a[1] - g[1]), std::abs(a[2] - g[0])});
    worst = std::max(worst, diff);
    if (diff > tolerance) ++mismatches;
  }
  // The limit is inclusive: with a share of 0.005, a 100 × 100 region passes with 50 mismatches
  // and fails with 51.
  if (static_cast<double>(mismatches) <= mismatchShare * static_cast<double>(pixels)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " of " << pixels << " pixels differ from " << goldenPath
                                       << " by more than " << tolerance << " (worst " << worst << "); drawn: " << keepActual();
}

}  // namespace

::testing::AssertionResult matchesGolden(const GLTestContext& gl, const GoldenRegion& region, const std::string& goldenDir,
                                         const std::string& name, int tolerance, double mismatchShare) {
  // regionPixels indexes the frame unchecked, so the region is tested first. Touching the edge is
  // allowed: in a frame 640 wide, x 600 with width 40 passes and 41 fails.
  if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 || region.x + region.width > gl.width() ||
      region.y + region.height > gl.height()) {
    return ::testing::AssertionFailure() << "the region lies outside the frame";
  }
  return matchesGoldenPixels(regionPixels(gl, region), region, goldenDir, name, tolerance, mismatchShare);
}

::testing::AssertionResult matchesGoldenPng(const std::string& pngPath, const std::string& goldenDir, const std::string& name,
                                            int tolerance, double mismatchShare) {
  std::ifstream file(pngPath, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  PngReader reader;
  auto image = bytes.empty() ? nullptr : reader.decode(bytes.data(), bytes.size());
  if (!image) return ::testing::AssertionFailure() << pngPath << " is no PNG";
  std::vector<uint8_t> rgba(static_cast<std::size_t>(image->width) * image->height * 4);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    rgba[i] = image->pixels[i + 2];
    rgba[i + 1] = image->pixels[i + 1];
    rgba[i + 2] = image->pixels[i];
    rgba[i + 3] = 255;
  }
  // The region takes the screenshot's own size, so a golden of another size fails the size check.
  const GoldenRegion whole{0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height)};
  return matchesGoldenPixels(rgba, whole, goldenDir, name, tolerance, mismatchShare);
}
