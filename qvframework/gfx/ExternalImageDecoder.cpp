#include "qvframework/gfx/ExternalImageDecoder.h"

#include <png.h>

#include <new>
#include <optional>
#include <utility>

#include "platform/FileSystem.h"
#include "qvframework/gfx/JpegDecoder.h"
#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/gfx/TextureFileFormats.h"

namespace {

// Every pixel of a PNG costs at least one bit of the deflate stream, which shrinks by 1032 at
// most: a header announcing more pixels than the file could hold must not make us allocate them.
constexpr uint64_t kMaxPixelsPerByte = 1032 * 8;

std::unique_ptr<ExternalImage> decodePng(const uint8_t* bytes, std::size_t length) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, length)) return nullptr;
  const uint64_t pixels = static_cast<uint64_t>(image.width) * image.height;
  if (image.width == 0 || image.height == 0 || image.width > PngReader::kMaxSide || image.height > PngReader::kMaxSide ||
      pixels > static_cast<uint64_t>(length) * kMaxPixelsPerByte + (1u << 20)) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_BGRA;
  auto out = std::make_unique<ExternalImage>();
  out->pixels.reset(new (std::nothrow) uint8_t[PNG_IMAGE_SIZE(image)]);
  if (!out->pixels) {
    png_image_free(&image);
    return nullptr;
  }
  // Frees what it holds whether or not it succeeds.
  if (!png_image_finish_read(&image, nullptr, out->pixels.get(), 0, nullptr)) return nullptr;
  out->width = static_cast<int32_t>(image.width);
  out->height = static_cast<int32_t>(image.height);
  return out;
}

std::unique_ptr<ExternalImage> decodeJpegAsBgra(const uint8_t* bytes, std::size_t length) {
  std::unique_ptr<JpegImage> jpeg = decodeJpeg(bytes, length);
  if (!jpeg) return nullptr;
  auto out = std::make_unique<ExternalImage>();
  out->width = jpeg->width;
  out->height = jpeg->height;
  out->pixels = std::move(jpeg->pixels);
  uint8_t* p = out->pixels.get();
  for (std::size_t i = 0, n = static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height); i < n; ++i, p += 4) {
    std::swap(p[0], p[2]);
  }
  return out;
}

}  // namespace

std::unique_ptr<ExternalImage> decodeExternalImage(const uint8_t* bytes, std::size_t length) {
  if (!bytes || length == 0) return nullptr;
  if (sniffImageData(bytes, length) == kImagePng) return decodePng(bytes, length);
  // The platform takes any JPEG, also those whose first segment is not an APP marker.
  if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpegAsBgra(bytes, length);
  return nullptr;
}

Texture2D* createExternalTexture(const uint8_t* bytes, std::size_t length) {
  std::unique_ptr<ExternalImage> image = decodeExternalImage(bytes, length);
  return image ? createTextureFromDecoded(*image) : nullptr;
}

Texture2D* createTextureFromDecoded(ExternalImage& image) {
  if (!image.pixels) return nullptr;
  // Decoded as B, G, R, A; textures take R, G, B, A.
  uint8_t* p = image.pixels.get();
  for (int64_t i = 0, n = static_cast<int64_t>(image.width) * image.height; i < n; ++i, p += 4) std::swap(p[0], p[2]);
  return createTextureFromStraightRgba(image.pixels.get(), image.width, image.height);
}

Texture2D* createExternalTextureFromFile(const std::string& path) {
  const std::optional<std::string> bytes = path.empty() ? std::nullopt : Platform::readFile(path);
  if (!bytes || bytes->empty()) return nullptr;
  return createExternalTexture(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

Texture2D* createTextureFromStraightRgba(uint8_t* pixels, int32_t width, int32_t height) {
  uint8_t* p = pixels;
  for (int64_t i = 0, n = static_cast<int64_t>(width) * height; i < n; ++i, p += 4) {
    for (int channel = 0; channel < 3; ++channel) p[channel] = static_cast<uint8_t>(p[channel] * p[3] / 255);
  }
  auto* texture = new Texture2D();
  texture->initWithPixels(pixels, kPixelRGBA8888, width, height, false, true);
  if (!texture->pixels) {
    texture->release();
    return nullptr;
  }
  return qvAutorelease(texture);
}
