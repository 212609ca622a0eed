#include "qvframework/gfx/Texture2D.h"

#include <GLES2/gl2ext.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/FileSystem.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/JpegDecoder.h"
#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/RenderStateStack.h"

namespace {

struct TextureList {
  std::recursive_mutex mutex;
  Texture2D* head = nullptr;
  Texture2D* tail = nullptr;
  Texture2D* cursor = nullptr;
};

TextureList& textureList() {
  static auto* list = new TextureList();  // outlives textures released at exit
  return *list;
}

// Each decoding thread keeps one reader with its tables built once.
PngReader& threadPngReader() {
  static thread_local PngReader reader;
  return reader;
}

std::atomic<bool> sizesOnly{false};

int32_t bytesPerPixel(int32_t pixelFormat) { return bitsPerPixel(pixelFormat) / 8; }

bool isCompressed(int32_t pixelFormat) { return pixelFormat == kPixelPVRTC2 || pixelFormat == kPixelPVRTC4; }

// x × a / 255 rounded down: a colour channel premultiplied by its alpha.
inline uint8_t premultiplied(unsigned x, unsigned a) { return static_cast<uint8_t>(x * a / 255); }

// Two pixels' B, G, R, A to premultiplied R, G, B, A in 16-bit lanes: x × a / 255 rounded down
// is (t + 1 + t / 256) / 256 for t = x × a (exact for every t up to 255 × 255); alpha is scaled by
// 255, which keeps it. Every shuffle stays within a pixel's four lanes (one instruction each on
// plain SSE2).
typedef uint16_t PixelPairLanes __attribute__((vector_size(16)));
typedef uint8_t PixelPairBytes __attribute__((vector_size(8)));

void premultiplyPair(const uint8_t* bgra, uint8_t* rgba) {
  PixelPairBytes bytes;
  std::memcpy(&bytes, bgra, sizeof bytes);
  const PixelPairLanes v = __builtin_convertvector(bytes, PixelPairLanes);
#if defined(__clang__)
  const PixelPairLanes alpha = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
#else
  const PixelPairLanes alpha = __builtin_shuffle(v, PixelPairLanes{3, 3, 3, 3, 7, 7, 7, 7});
#endif
  const PixelPairLanes t = v * (alpha | PixelPairLanes{0, 0, 0, 255, 0, 0, 0, 255});
  const PixelPairLanes scaled = (t + 1 + (t >> 8)) >> 8;
#if defined(__clang__)
  const PixelPairLanes out = __builtin_shufflevector(scaled, scaled, 2, 1, 0, 3, 6, 5, 4, 7);
#else
  const PixelPairLanes out = __builtin_shuffle(scaled, PixelPairLanes{2, 1, 0, 3, 6, 5, 4, 7});
#endif
  const PixelPairBytes packed = __builtin_convertvector(out, PixelPairBytes);
  std::memcpy(rgba, &packed, sizeof packed);
}

// One premultiplied R, G, B, A pixel in a 16-bit texture format.
template <int32_t Format>
void packPixel(const uint8_t* rgba, uint8_t* out) {
  const unsigned r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
  uint16_t packed = 0;
  if constexpr (Format == kPixelRGB565) {
    packed = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  } else if constexpr (Format == kPixelRGBA4444) {
    packed = static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4));
  } else {
    packed = static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a > 192 ? 1 : 0));
  }
  std::memcpy(out, &packed, 2);
}

// Packs premultiplied decoded PNG pixels (B, G, R, A) into one texture format, row by row into
// rows of the padded width. The format is chosen once per image, not per pixel.
template <int32_t Format>
void convertRows(const uint8_t* src, int32_t width, int32_t height, int32_t paddedWidth, uint8_t* out) {
  constexpr std::size_t kOutBytes = Format == kPixelRGBA8888 ? 4 : 2;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = src + static_cast<std::size_t>(y) * width * 4;
    uint8_t* d = out + static_cast<std::size_t>(y) * paddedWidth * kOutBytes;
    int32_t x = 0;
    for (; x + 2 <= width; x += 2, s += 8, d += 2 * kOutBytes) {
      if constexpr (Format == kPixelRGBA8888) {
        premultiplyPair(s, d);
      } else {
        uint8_t pair[8];
        premultiplyPair(s, pair);
        packPixel<Format>(pair, d);
        packPixel<Format>(pair + 4, d + kOutBytes);
      }
    }
    if (x < width) {  // an odd width's last pixel
      const unsigned a = s[3];
      const uint8_t rgba[4] = {premultiplied(s[2], a), premultiplied(s[1], a), premultiplied(s[0], a),
                               static_cast<uint8_t>(a)};
      if constexpr (Format == kPixelRGBA8888) std::memcpy(d, rgba, 4);
      else packPixel<Format>(rgba, d);
    }
  }
}

// Packs premultiplied decoded PNG pixels into a texture format (0 to 3) with even rows.
void convertPixels(const uint8_t* src, int32_t width, int32_t height, int32_t paddedWidth, int32_t pixelFormat, uint8_t* out) {
  switch (pixelFormat) {
    case kPixelRGBA8888:
      return convertRows<kPixelRGBA8888>(src, width, height, paddedWidth, out);
    case kPixelRGB565:
      return convertRows<kPixelRGB565>(src, width, height, paddedWidth, out);
    case kPixelRGBA4444:
      return convertRows<kPixelRGBA4444>(src, width, height, paddedWidth, out);
    default:
      return convertRows<kPixelRGBA5551>(src, width, height, paddedWidth, out);
  }
}

// A texture's own buffer: zeroed only where the image leaves padding, since zeroing a large
// image that is then written over costs a pass over its memory.
uint8_t* newPixels(std::size_t size, bool padded) { return padded ? new uint8_t[size]() : new uint8_t[size]; }

}  // namespace

// ---- Creation ----

void Texture2D::resetParams() {
  name = kNoTexture;
  pixels = nullptr;
  params = defaultParams();
  scaleX = scaleY = 1;
  quadsCount = 0;
}

Texture2D* Texture2D::initWithContentsOfFile(const QvString* path, bool upload, int32_t format) {
  QvObject::init();
  resetParams();
  pixelFormat = format;
  loadFile(path, upload);
  updateSizes();
  return this;
}

Texture2D* Texture2D::initWithData(const uint8_t* bytes, int32_t length, bool upload, int32_t format) {
  QvObject::init();
  resetParams();
  addToTextureList(this);
  pixelFormat = format;
  decodeImageData(bytes, length, upload);
  updateSizes();
  return this;
}

Texture2D* Texture2D::initWithPixels(const void* source, int32_t format, int32_t w, int32_t h, bool upload, bool copy) {
  QvObject::init();
  resetParams();
  params = SamplingParams();
  pixelFormat = format;
  addToTextureList(this);
  if (source) {
    setPixels(static_cast<const uint8_t*>(source), w, h, false, copy);
  } else {
    width = w + w % 2;
    height = h + h % 2;
    contentFractionX = width ? static_cast<float>(w) / static_cast<float>(width) : 0;
    contentFractionY = height ? static_cast<float>(h) / static_cast<float>(height) : 0;
  }
  updateSizes();
  if (upload) this->upload(false);
  return this;
}

void Texture2D::dealloc() {
  {
    TextureList& list = textureList();
    std::lock_guard<std::recursive_mutex> lock(list.mutex);
    if (listed_) {
      if (list.cursor == this) list.cursor = next_;
      if (previous_) previous_->next_ = next_;
      else list.head = next_;
      if (next_) next_->previous_ = previous_;
      else list.tail = previous_;
      listed_ = false;
    }
  }
  if (name != kNoTexture) {
    flushQuadBatch();  // collected quads may still sample it
    glDeleteTextures(1, &name);
  }
  name = kNoTexture;
  freePixels();
  quadTexCoords.clear();
  quadOffsets.clear();
  quadRects.clear();
  qvClear(sourcePath_);
  QvObject::dealloc();
}

void Texture2D::freePixels() {
  if (ownsPixels) delete[] pixels;
  pixels = nullptr;
  ownsPixels = false;
  pixelDataSize = 0;
  sizesRead_ = false;
}

// ---- Decoding ----

Texture2D* Texture2D::initWithDecodedFile(const QvString* path, std::unique_ptr<DecodedFile> file, int32_t format) {
  QvObject::init();
  resetParams();
  pixelFormat = format;
  rememberSource(path);
  if (file->rawFormat < 0) {
    setDecodedPng(std::move(file->pixels), file->width, file->height);
  } else {
    pixelFormat = file->rawFormat;
    setPixels(file->pixels.get(), file->width, file->height, false, true);
  }
  updateSizes();
  return this;
}

std::unique_ptr<Texture2D::DecodedFile> Texture2D::decodeFileBytes(uint8_t* bytes, std::size_t length) {
  auto file = std::make_unique<DecodedFile>();
  switch (sniffImageData(bytes, length)) {
    case kImagePng:
      if (auto image = threadPngReader().decode(bytes, length)) {
        file->pixels = std::move(image->pixels);
        file->width = static_cast<int32_t>(image->width);
        file->height = static_cast<int32_t>(image->height);
        return file;
      }
      return nullptr;
    case kImagePackedRaw:
      // No path: a file continued in further files is left to loadFile, which reads them.
      if (auto image = PackedRaw::read(nullptr, bytes, length)) {
        file->pixels = std::move(image->pixels);
        file->width = image->width;
        file->height = image->height;
        file->rawFormat = image->pixelFormat;
        return file;
      }
      return nullptr;
    default:
      return nullptr;
  }
}

void Texture2D::rememberSource(const QvString* path) {
  if (path == sourcePath_) return;
  QvString* copy = path ? QvString::newCopy(path) : nullptr;
  qvRelease(sourcePath_);
  sourcePath_ = copy;
}

void Texture2D::loadFile(const QvString* path, bool upload) {
  if (name != kNoTexture) return;
  rememberSource(path);
  if (sizesOnly && path) {
    // The sizes are in the header: the rest of the file is never read.
    constexpr std::size_t kHeaderBytes = 64;
    const auto start = Platform::readFile(path->toStdString(), nullptr, kHeaderBytes);
    if (start && readSizesOnly(reinterpret_cast<const uint8_t*>(start->data()), start->size())) return;
  }
  QvData* data = path ? QvData::createWithContentsOfFile(path) : nullptr;
  if (!data) {
    // A missing or empty file leaves an empty texture that draws nothing.
    freePixels();
    return;
  }
  const uint8_t* bytes = data->bytes();
  const auto length = static_cast<std::size_t>(data->length());
  if (sniffImageData(bytes, length) == kImagePackedRaw) decodePackedRaw(this, path, bytes, data->length());
  else decodeImageData(bytes, data->length(), false);
  if (upload) this->upload(false);
}

void Texture2D::decodeImageData(const uint8_t* bytes, int32_t length, bool upload) {
  const std::size_t n = length > 0 && bytes ? static_cast<std::size_t>(length) : 0;
  bool decoded = false;
  switch (sniffImageData(bytes, n)) {
    case kImageJpeg:
      if (auto image = decodeJpeg(bytes, n)) {
        pixelFormat = kPixelRGBA8888;
        setPixels(image->pixels.get(), image->width, image->height, false, true);
        decoded = true;
      }
      break;
    case kImagePng: {
      // The reader gathers the image data in place: it works on a copy of the caller's bytes.
      std::vector<uint8_t> copy(bytes, bytes + n);
      if (auto image = threadPngReader().decode(copy.data(), copy.size())) {
        setDecodedPng(std::move(image->pixels), static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
        decoded = true;
      }
      break;
    }
    case kImagePvr: {
      Pvr::Image image;
      if (Pvr::read(bytes, n, &image)) {
        pixelFormat = image.pixelFormat;
        setPixels(image.data, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), false, true);
        decoded = true;
      }
      break;
    }
    default:
      break;
  }
  // Data that do not decode leave the texture without pixels rather than failing later.
  if (!decoded) freePixels();
  if (upload) this->upload(false);
}

void Texture2D::setSizesOnly(bool on) { sizesOnly = on; }

bool Texture2D::readSizesOnly(const uint8_t* bytes, std::size_t length) {
  uint32_t w = 0, h = 0;
  switch (sniffImageData(bytes, length)) {
    case kImagePng:
      if (!PngReader::readSizes(bytes, length, &w, &h)) return false;
      break;
    case kImagePackedRaw: {
      PackedRaw::Header header;
      if (!PackedRaw::readCheckedHeader(bytes, length, &header)) return false;
      pixelFormat = header.format;
      w = header.width;
      h = header.height;
      break;
    }
    default:
      return false;
  }
  setPixels(nullptr, static_cast<int32_t>(w), static_cast<int32_t>(h), false, false);
  sizesRead_ = true;
  return true;
}

void Texture2D::setDecodedPng(std::unique_ptr<uint8_t[]> bgra, int32_t w, int32_t h) {
  // Converted where they lie when no row or column is padded: a packed pixel is never larger
  // than a decoded one, and each pair of pixels is read before it is written. This saves a
  // second image's memory, and its page faults, at every texture a level loads.
  const bool inPlace = bgra && w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0 && pixelFormat >= kPixelRGBA8888 &&
                       pixelFormat <= kPixelRGBA5551;
  if (!inPlace) {
    setPixels(bgra.get(), w, h, true, true);
    return;
  }
  setPixels(nullptr, w, h, true, true);  // the sizes only
  convertPixels(bgra.get(), w, h, w, pixelFormat, bgra.get());
  pixels = bgra.release();
  ownsPixels = true;
  pixelDataSize = static_cast<int32_t>(static_cast<std::size_t>(w) * h * static_cast<std::size_t>(bytesPerPixel(pixelFormat)));
}

void Texture2D::decodePackedRaw(Texture2D* texture, const QvString* path, const uint8_t* bytes, int32_t count) {
  auto image = PackedRaw::read(path, bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!image) {
    texture->freePixels();
    return;
  }
  texture->pixelFormat = image->pixelFormat;
  texture->setPixels(image->pixels.get(), image->width, image->height, false, true);
}

void Texture2D::setPixels(const uint8_t* source, int32_t w, int32_t h, bool convert, bool copy) {
  freePixels();
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  width = w + w % 2;
  height = h + h % 2;
  contentFractionX = width ? static_cast<float>(w) / static_cast<float>(width) : 0;
  contentFractionY = height ? static_cast<float>(h) / static_cast<float>(height) : 0;
  if (!source || w == 0 || h == 0) return;
  // Only the padding of an odd size is left unwritten by the copies below.
  const bool padded = width != w || height != h;

  if (convert) {
    if (pixelFormat < kPixelRGBA8888 || pixelFormat > kPixelRGBA5551) return;
    const std::size_t size = static_cast<std::size_t>(width) * height * static_cast<std::size_t>(bytesPerPixel(pixelFormat));
    pixels = newPixels(size, padded);
    ownsPixels = true;
    pixelDataSize = static_cast<int32_t>(size);
    convertPixels(source, w, h, width, pixelFormat, pixels);
    return;
  }
  if (isCompressed(pixelFormat)) {
    // Compressed levels have no rows to pad; their sizes are powers of two.
    const std::size_t size = Pvrtc::dataSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), pixelFormat == kPixelPVRTC2);
    const std::size_t given = Pvrtc::dataSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h), pixelFormat == kPixelPVRTC2);
    pixels = new uint8_t[size];
    std::memcpy(pixels, source, given);
    std::memset(pixels + given, 0, size - given);  // nothing unless the size was odd
    ownsPixels = true;
    pixelDataSize = static_cast<int32_t>(size);
    return;
  }
  const std::size_t bpp = static_cast<std::size_t>(bytesPerPixel(pixelFormat));
  // GL reads rows of the padded width: odd sizes are copied into padded rows even when the
  // caller asked the texture to keep its buffer.
  if (!copy && width == w && height == h) {
    pixels = const_cast<uint8_t*>(source);
    ownsPixels = false;
    pixelDataSize = static_cast<int32_t>(static_cast<std::size_t>(width) * height * bpp);
    return;
  }
  const std::size_t size = static_cast<std::size_t>(width) * height * bpp;
  pixels = newPixels(size, padded);
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(pixels + static_cast<std::size_t>(y) * width * bpp, source + static_cast<std::size_t>(y) * w * bpp,
                static_cast<std::size_t>(w) * bpp);
  }
  ownsPixels = true;
  pixelDataSize = static_cast<int32_t>(size);
}

// ---- GL ----

void Texture2D::upload(bool force) {
  if (name != kNoTexture && !force && !needsUpload) return;
  // Quads collected so far go out before the binding below: drawing them binds their own
  // texture, which would otherwise take these pixels. Quads of this texture collected before
  // show its old pixels.
  flushQuadBatch();
  if (name == kNoTexture) {
    glGenTextures(1, &name);
    // 0x10000 is the engine's "no texture": never keep it as a real name.
    if (name == kNoTexture) glGenTextures(1, &name);
  }
  glBindTexture(GL_TEXTURE_2D, name);
  applyParams();
  uploadPixels();
  // Once uploaded, an owned image lives in GL only. One-byte masks are never uploaded, so they
  // keep their bytes.
  if (ownsPixels && pixelFormat != kPixelA8) freePixels();
  needsUpload = false;
}

void Texture2D::uploadPixels() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  auto image = [&](GLenum format, GLenum type) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, pixels);
  };
  switch (pixelFormat) {
    case kPixelRGBA8888:
      image(GL_RGBA, GL_UNSIGNED_BYTE);
      break;
    case kPixelRGB565:
      image(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
      break;
    case kPixelRGBA4444:
      image(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
      break;
    case kPixelRGBA5551:
      image(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
      break;
    case kPixelL8:
      image(GL_LUMINANCE, GL_UNSIGNED_BYTE);
      break;
    case kPixelLA88:
      image(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
      break;
    case kPixelPVRTC2:
    case kPixelPVRTC4: {
      const bool twoBits = pixelFormat == kPixelPVRTC2;
      if (isGLExtensionSupported("GL_IMG_texture_compression_pvrtc")) {
        const GLenum internal = twoBits ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, pixelDataSize, pixels);
        break;
      }
      // Without PVRTC in the GL the data are decoded here, so PVR images still show.
      // Left uninitialised: the decoder writes every byte, and zero-filling a large texture first
      // costs a whole extra pass over it (and its page faults) at every level's start.
      const std::unique_ptr<uint8_t[]> rgba(new uint8_t[static_cast<std::size_t>(width) * height * 4]);
      const bool decoded = pixels && Pvrtc::decode(pixels, static_cast<std::size_t>(pixelDataSize), static_cast<uint32_t>(width),
                                                   static_cast<uint32_t>(height), twoBits, rgba.get());
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded ? rgba.get() : nullptr);
      break;
    }
    default:
      break;  // one byte per pixel (and unknown formats): kept in memory only
  }
}

void Texture2D::applyParams() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, params.minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, params.magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, params.wrapS);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, params.wrapT);
}

// ---- Sizes and quads ----

void Texture2D::setScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
  updateSizes();
}

void Texture2D::updateSizes() {
  contentWidth = contentFractionX * static_cast<float>(width) / scaleX;
  contentHeight = contentFractionY * static_cast<float>(height) / scaleY;
  texelsPerPointX = width ? scaleX / static_cast<float>(width) : 0;
  texelsPerPointY = height ? scaleY / static_cast<float>(height) : 0;
}

void Texture2D::setQuadsCount(int32_t count) {
  if (quadsCount >= count) return;
  const auto n = static_cast<std::size_t>(count);
  quadTexCoords.resize(n);
  quadOffsets.resize(n);
  quadRects.resize(n);
  quadsCount = count;
}

Quad Texture2D::regionTexCoords(const QuadRect& r) const {
  const float tx = texelsPerPointX;
  const float ty = texelsPerPointY;
  const float left = r.x * tx;
  const float top = r.y * ty;
  const float right = left + tx * r.width;
  const float bottom = top + ty * r.height;
  return Quad{{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

void Texture2D::setQuad(const QuadRect& rect, int32_t index) {
  if (index < 0 || index >= quadsCount) return;
  const auto i = static_cast<std::size_t>(index);
  quadTexCoords[i] = regionTexCoords(rect);
  quadRects[i] = rect;
  quadOffsets[i] = Vector{0, 0};
}

void Texture2D::offsetQuads(float dx, float dy) {
  for (Vector& offset : quadOffsets) {
    offset.x += dx;
    offset.y += dy;
  }
}

void Texture2D::texCoordsForPolygon(Vector* out, const Vector* points, int32_t count) {
  float minX = 2147483648.0f;
  float minY = 2147483648.0f;
  for (int32_t i = 0; i < count; ++i) {
    if (points[i].x < minX) minX = points[i].x;
    if (points[i].y < minY) minY = points[i].y;
  }
  for (int32_t i = 0; i < count; ++i) {
    out[i] = Vector{(points[i].x - minX) * texelsPerPointX, (points[i].y - minY) * texelsPerPointY};
  }
}

// ---- Drawing ----

void Texture2D::drawAt(float x, float y, bool masked) {
  const Quad tex{{0, 0}, {contentFractionX, 0}, {0, contentFractionY}, {contentFractionX, contentFractionY}};
  drawTexturedQuad(tex, Quad::fromRect(Rect{x, y, x + contentWidth, y + contentHeight}), masked);
}

void Texture2D::drawAtFlipped(float x, float y, bool masked) {
  Matrix3x3 flip;
  flip.m[4] = -1;
  RenderStateStack::pushMultiplied(flip);
  drawAt(x, y, masked);
  RenderStateStack::popMatrix();
}

void Texture2D::drawRegionAt(const QuadRect& region, float x, float y, bool masked) {
  drawTexturedQuad(regionTexCoords(region), Quad::fromRect(Rect{x, y, x + region.width, y + region.height}), masked);
}

void Texture2D::drawTexturedQuad(const Quad& texQuad, const Quad& vertexQuad, bool masked) {
  if (name == kNoTexture || needsUpload) upload(false);
  ::drawTexturedQuad(texQuad.spannedRect(), vertexQuad.spannedRect(), name, masked);
}

void Texture2D::drawRegionInQuad(const QuadRect& region, const Quad& vertexQuad, bool masked) {
  drawTexturedQuadCorners(regionTexCoords(region), vertexQuad, masked);
}

void Texture2D::drawTexturedQuadWithVertices(const Rect& texRect, const Rect& vertexRect, bool masked) {
  if (name == kNoTexture || needsUpload) upload(false);
  ::drawTexturedQuad(texRect, vertexRect, name, masked);
}

void Texture2D::drawTexturedQuadCorners(const Quad& texQuad, const Quad& vertexQuad, bool masked) {
  if (name == kNoTexture || needsUpload) upload(false);
  ::drawTexturedQuadCorners(texQuad.spannedRect(), vertexQuad, name, masked);
}

void Texture2D::drawQuadAt(int32_t quad, float x, float y, bool masked) {
  if (quad < 0 || quad >= quadsCount) return;
  drawRegionAt(quadRects[static_cast<std::size_t>(quad)], x, y, masked);
}

void Texture2D::drawQuadInCorners(int32_t quad, const Quad& vertexQuad, bool masked) {
  if (quad < 0 || quad >= quadsCount) return;
  drawRegionInQuad(quadRects[static_cast<std::size_t>(quad)], vertexQuad, masked);
}

// ---- Defaults and the live list ----

Texture2D::SamplingParams& Texture2D::defaultParams() {
  static thread_local SamplingParams defaults;
  return defaults;
}

void Texture2D::setDefaultFilterNearest() {
  defaultParams().minFilter = GL_NEAREST;
  defaultParams().magFilter = GL_NEAREST;
}

void Texture2D::setDefaultFilterLinear() {
  defaultParams().minFilter = GL_LINEAR;
  defaultParams().magFilter = GL_LINEAR;
}

void Texture2D::addToTextureList(Texture2D* texture) {
  TextureList& list = textureList();
  std::lock_guard<std::recursive_mutex> lock(list.mutex);
  if (texture->listed_) return;
  texture->listed_ = true;
  texture->next_ = nullptr;
  texture->previous_ = list.tail;
  if (list.tail) list.tail->next_ = texture;
  else list.head = texture;
  list.tail = texture;
}

int32_t Texture2D::invalidateAll() {
  TextureList& list = textureList();
  std::lock_guard<std::recursive_mutex> lock(list.mutex);
  int32_t count = 0;
  for (Texture2D* t = list.head; t; t = t->next_, ++count) t->name = kNoTexture;
  list.cursor = list.head;
  return count;
}

bool Texture2D::reloadNext() {
  TextureList& list = textureList();
  std::lock_guard<std::recursive_mutex> lock(list.mutex);
  Texture2D* texture = list.cursor;
  if (!texture) return false;
  list.cursor = texture->next_;
  texture->reload();
  return list.cursor != nullptr;
}

void Texture2D::reloadByResourceId(int32_t id, bool dropName) {
  TextureList& list = textureList();
  std::lock_guard<std::recursive_mutex> lock(list.mutex);
  for (Texture2D* t = list.head; t; t = t->next_) {
    if (t->resourceId != id) continue;
    if (dropName) t->name = kNoTexture;
    t->reload();
    return;
  }
}

int32_t Texture2D::liveTextureCount() {
  TextureList& list = textureList();
  std::lock_guard<std::recursive_mutex> lock(list.mutex);
  int32_t count = 0;
  for (Texture2D* t = list.head; t; t = t->next_) ++count;
  return count;
}

void Texture2D::reload() {
  if (sourcePath_) loadFile(sourcePath_, false);
}

// ---- File and zipped textures ----

Texture2D* FileTexture2D::initWithContentsOfFile(const QvString* file, bool upload, int32_t format) {
  qvAssign(path, QvString::newCopy(file));
  path->release();
  Texture2D::initWithContentsOfFile(file, upload, format);
  addToTextureList(this);
  return this;
}

FileTexture2D* FileTexture2D::initWithData(const uint8_t* bytes, int32_t length, const QvString* file, bool upload,
                                           int32_t format) {
  qvAssign(path, QvString::newCopy(file));
  path->release();
  Texture2D::initWithData(bytes, length, upload, format);
  return this;
}

void FileTexture2D::dealloc() {
  qvClear(path);
  Texture2D::dealloc();
}

void FileTexture2D::reload() { loadFile(path, false); }

ZippedTexture2D* ZippedTexture2D::initWithZipEntry(const QvString* archive, const QvString* entry, bool upload, int32_t format) {
  qvAssign(archivePath, QvString::newCopy(archive));
  archivePath->release();
  qvAssign(entryName, QvString::newCopy(entry));
  entryName->release();
  QvData* data = QvData::createWithLength(0);
  readFileFromZip(data, archivePath, entryName);
  if (data->length() > 0) {
    Texture2D::initWithData(data->bytes(), data->length(), upload, format);
    return this;
  }
  Texture2D::initWithPixels(nullptr, 0, 0, 0, upload, true);
  release();
  return nullptr;
}

void ZippedTexture2D::dealloc() {
  qvClear(archivePath);
  qvClear(entryName);
  Texture2D::dealloc();
}

void ZippedTexture2D::reload() {
  QvData* data = QvData::createWithLength(0);
  readFileFromZip(data, archivePath, entryName);
  decodeImageData(data->bytes(), data->length(), false);
}
