#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "qvframework/core/QvObject.h"
#include "qvframework/core/Vector.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Quad.h"
#include "qvframework/gfx/TextureFileFormats.h"

class QvString;

// An image in video memory: the GL texture, the decoded pixels that feed it, its sizes in pixels
// and points, its sampling parameters and its atlas quads. Decoding may run on the resource
// loader thread; every GL call (upload, drawing, deleting) runs on the rendering thread, and a
// texture that has no GL name yet uploads itself at its first draw. Every live texture is listed
// so that all can be reloaded after the GL context is lost.
class Texture2D : public QvObject {
 public:
  // Sampling parameters; each thread has its own defaults, so the loader thread choosing the
  // filter of the texture it is about to make never changes a glyph page made on the main thread.
  struct SamplingParams {
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_CLAMP_TO_EDGE;
    GLint wrapT = GL_CLAMP_TO_EDGE;
  };

  void dealloc() override;

  // name = none, no pixels (nothing freed), the current defaults, scale 1, no quads.
  virtual void resetParams();
  // Decodes the file; the caller lists the texture (addToTextureList).
  virtual Texture2D* initWithContentsOfFile(const QvString* path, bool upload, int32_t pixelFormat);

  // An image file's pixels decoded apart from any texture, on any thread: no engine object is
  // touched, so helper threads can decode ahead of the thread that makes the textures.
  struct DecodedFile {
    std::unique_ptr<uint8_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rawFormat = -1;  // a packed raw file's pixel format; -1: a PNG's B, G, R, A
  };
  // The pixels of a PNG or a packed raw file held whole in bytes (a PNG is decoded in place, so
  // the bytes are spent); null for other kinds and for bytes that do not decode, which are left
  // to initWithContentsOfFile and its handling of every kind and fault.
  static std::unique_ptr<DecodedFile> decodeFileBytes(uint8_t* bytes, std::size_t length);
  // As initWithContentsOfFile(path, false, pixelFormat) for the file decoded already.
  Texture2D* initWithDecodedFile(const QvString* path, std::unique_ptr<DecodedFile> file, int32_t pixelFormat);
  // Decodes PNG, JPEG or PVR bytes held in memory (packed raw data are not decoded here).
  virtual Texture2D* initWithData(const uint8_t* bytes, int32_t length, bool upload, int32_t pixelFormat);
  // Raw pixels of the format; linear filtering and clamping whatever the defaults; no quads.
  // copy false keeps the caller's buffer, which the texture never frees.
  virtual Texture2D* initWithPixels(const void* pixels, int32_t pixelFormat, int32_t width, int32_t height, bool upload,
                                    bool copy);

  // Drawing, in points; masked drops nearly transparent fragments.
  virtual void drawAt(float x, float y, bool masked = false);
  virtual void drawAtFlipped(float x, float y, bool masked = false);
  virtual void drawRegionAt(const QuadRect& region, float x, float y, bool masked = false);
  virtual void drawTexturedQuad(const Quad& texQuad, const Quad& vertexQuad, bool masked = false);
  virtual void drawRegionInQuad(const QuadRect& region, const Quad& vertexQuad, bool masked = false);
  virtual void drawTexturedQuadWithVertices(const Rect& texRect, const Rect& vertexRect, bool masked = false);
  virtual void drawTexturedQuadCorners(const Quad& texQuad, const Quad& vertexQuad, bool masked = false);
  virtual void drawQuadAt(int32_t quad, float x, float y, bool masked = false);
  virtual void drawQuadInCorners(int32_t quad, const Quad& vertexQuad, bool masked = false);

  virtual void updateSizes();
  // Grows the quad arrays (never shrinks them); new entries are not set.
  virtual void setQuadsCount(int32_t count);
  // rect in points.
  virtual void setQuad(const QuadRect& rect, int32_t index);
  virtual void texCoordsForPolygon(Vector* out, const Vector* points, int32_t count);
  virtual void offsetQuads(float dx, float dy);
  virtual void applyParams();
  // Decodes the pixels again after a context loss: a texture made from a file reads it again;
  // one made from pixels it still holds simply uploads them again at its next draw.
  virtual void reload();

  // Reads and decodes a file unless the texture has a GL name.
  void loadFile(const QvString* path, bool upload);
  // Keeps path as the file a reload reads.
  void rememberSource(const QvString* path);
  void decodeImageData(const uint8_t* bytes, int32_t length, bool upload);
  // convert: pixels are decoded PNG data (B, G, R, A) to premultiply and pack into the format.
  // Rows are padded to an even size either way.
  void setPixels(const uint8_t* pixels, int32_t width, int32_t height, bool convert, bool copy);
  // Takes decoded PNG pixels (B, G, R, A) as setPixels with convert does, keeping their buffer.
  void setDecodedPng(std::unique_ptr<uint8_t[]> bgra, int32_t width, int32_t height);
  // Sends the pixels to GL; without force only when the texture has no name or needsUpload.
  void upload(bool force);
  void setScale(float sx, float sy);
  bool hasName() const { return name != kNoTexture; }

  static void decodePackedRaw(Texture2D* texture, const QvString* path, const uint8_t* bytes, int32_t count);
  // A program that never draws (the level tools without a display) reads only the sizes of the
  // PNG and packed raw files it loads: decoding them would be most of its start. Set it before
  // the first texture is loaded.
  static void setSizesOnly(bool sizesOnly);
  // The texture holds an image: its pixels, or its sizes where only sizes are read.
  bool hasImage() const { return pixels || sizesRead_; }
  static void setDefaultFilterNearest();
  static void setDefaultFilterLinear();
  static SamplingParams& defaultParams();

  // The live-texture list, guarded: the loader thread links the textures it makes while the
  // rendering thread walks the list.
  static void addToTextureList(Texture2D* texture);
  // After a context loss: forgets every GL name (the context took them) and puts the reload
  // cursor on the first texture; returns how many there are.
  static int32_t invalidateAll();
  // Reloads the texture at the cursor and moves on; whether textures remain.
  static bool reloadNext();
  static void reloadByResourceId(int32_t resourceId, bool dropName);
  static int32_t liveTextureCount();

  int32_t resourceId = 0;
  GLuint name = kNoTexture;
  int32_t width = 0;   // padded to even
  int32_t height = 0;  // padded to even
  int32_t pixelFormat = kPixelRGBA8888;
  float contentFractionX = 0;
  float contentFractionY = 0;
  float contentWidth = 0;   // points
  float contentHeight = 0;  // points
  float texelsPerPointX = 0;
  float texelsPerPointY = 0;
  bool needsUpload = false;
  float scaleX = 1;
  float scaleY = 1;
  int32_t pixelDataSize = 0;
  uint8_t* pixels = nullptr;
  bool ownsPixels = false;
  SamplingParams params;
  std::vector<Quad> quadTexCoords;
  std::vector<Vector> quadOffsets;  // points
  std::vector<QuadRect> quadRects;  // points
  // Size of the uncut frame in points; NaN when the atlas gives none.
  float frameWidth = std::numeric_limits<float>::quiet_NaN();
  float frameHeight = std::numeric_limits<float>::quiet_NaN();
  int32_t quadsCount = 0;

 protected:
  void freePixels();
  // The file the pixels came from, read again by reload.
  QvString* sourcePath_ = nullptr;

 private:
  Quad regionTexCoords(const QuadRect& region) const;
  void uploadPixels();
  // Takes the sizes (and a packed raw file's format) from the file's header; false for other
  // kinds and for headers that announce no image, which are then decoded as ever.
  bool readSizesOnly(const uint8_t* bytes, std::size_t length);

  bool sizesRead_ = false;

  Texture2D* next_ = nullptr;
  Texture2D* previous_ = nullptr;
  bool listed_ = false;
};

// A texture read from a path it keeps, and reads again on reload.
class FileTexture2D : public Texture2D {
 public:
  using Texture2D::initWithData;
  Texture2D* initWithContentsOfFile(const QvString* path, bool upload, int32_t pixelFormat) override;
  FileTexture2D* initWithData(const uint8_t* bytes, int32_t length, const QvString* path, bool upload, int32_t pixelFormat);
  void dealloc() override;
  void reload() override;

  QvString* path = nullptr;
};

// A texture read from one entry of a zip archive.
class ZippedTexture2D : public Texture2D {
 public:
  ZippedTexture2D* init() override { return nullptr; }
  // Null (the texture left empty) when the entry is missing or empty.
  ZippedTexture2D* initWithZipEntry(const QvString* archivePath, const QvString* entryName, bool upload, int32_t pixelFormat);
  void dealloc() override;
  void reload() override;

  QvString* archivePath = nullptr;
  QvString* entryName = nullptr;
};
