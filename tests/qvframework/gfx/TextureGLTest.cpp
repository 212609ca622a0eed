// Textures on a headless GLES 2.0 context: files decoded, premultiplied and uploaded at their first
// draw, every pixel format, PVR without GL support for it, and a lost context restored.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GraphicsRestore.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/Texture2D.h"
#include "tests/qvframework/gfx/PngTestFiles.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TestSupport.h"

namespace {

using Pixel = GLTestContext::Pixel;

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TextureGLTest : public GLEngineTest {
 protected:
  // A 64 × 32 atlas: the left half opaque red, the right half green at alpha 128.
  std::string writeAtlasPng() {
    PngTest::Spec s;
    s.width = 64;
    s.height = 32;
    s.filter = -1;
    std::vector<uint8_t> raw;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (x < 32) raw.insert(raw.end(), {255, 0, 0, 255});
        else raw.insert(raw.end(), {0, 255, 0, 128});
      }
    }
    const std::string path = dataDir.file("atlas.png");
    writeFile(path, PngTest::build(s, raw));
    return path;
  }

  std::string writePvr(Pixel color) {
    std::vector<Pixel> pixels(32 * 32, color);
    const std::string path = dataDir.file("flat.pvrtc");
    writeFile(path, encodePvrFile(reinterpret_cast<const uint8_t*>(pixels.data()), 32, 32, false));
    return path;
  }

  Texture2D* fileTexture(const std::string& path, int32_t format) {
    auto* texture = new FileTexture2D();
    texture->initWithContentsOfFile(QvString::createWithStdString(path), false, format);
    return qvAutorelease(texture);
  }
};

TEST_F(TextureGLTest, GeneratedPngDrawsAsAnAtlasQuadPremultiplied) {
  Texture2D* atlas = fileTexture(writeAtlasPng(), kPixelRGBA8888);
  atlas->setQuadsCount(2);
  atlas->setQuad(QuadRect{0, 0, 32, 32}, 0);
  atlas->setQuad(QuadRect{32, 0, 32, 32}, 1);
  EXPECT_FALSE(atlas->hasName());  // decoded, not yet uploaded
  EXPECT_NE(atlas->pixels, nullptr);

  drawImageQuad(atlas, 1, 100, 100);
  drawImageQuad(atlas, 0, 200, 100);
  EXPECT_TRUE(atlas->hasName());
  EXPECT_EQ(atlas->pixels, nullptr);  // an owned image lives in GL only once uploaded
  EXPECT_TRUE(pixelNear(gl.pixelAt(116, 116), Pixel{0, 128, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(216, 116), Pixel{255, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(99, 116), Pixel{0, 0, 0, 255}));
  EXPECT_TRUE(pixelNear(gl.pixelAt(132, 116), Pixel{0, 0, 0, 255}));
}

TEST_F(TextureGLTest, EveryPixelFormatUploadsAndDraws) {
  struct Case {
    const char* name;
    int32_t format;
    std::vector<uint8_t> texel;  // one texel, repeated over 2 × 2
    Pixel expected;
  };
  auto word = [](uint16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  const std::vector<Case> cases = {
      {"RGBA 8888", kPixelRGBA8888, {10, 200, 30, 255}, {10, 200, 30, 255}},
      {"RGB 565", kPixelRGB565, word(0xF800), {255, 0, 0, 255}},
      {"RGBA 4444", kPixelRGBA4444, word(0x0F0F), {0, 255, 0, 255}},
      {"RGBA 5551", kPixelRGBA5551, word(0x003F), {0, 0, 255, 255}},
      {"luminance", kPixelL8, {128}, {128, 128, 128, 255}},
      {"luminance alpha", kPixelLA88, {64, 255}, {64, 64, 64, 255}},
  };
  float x = 0;
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), c.texel.begin(), c.texel.end());
    auto* texture = qvAutorelease((new Texture2D())->initWithPixels(pixels.data(), c.format, 2, 2, false, true));
    RenderStateStack::pushMatrix();
    RenderStateStack::translate(x, 0);
    RenderStateStack::multiplyTop(Matrix3x3{{10, 0, 0, 0, 10, 0, 0, 0, 1}});
    texture->drawAt(0, 0);
    RenderStateStack::popMatrix();
    EXPECT_TRUE(pixelNear(gl.pixelAt(static_cast<int32_t>(x) + 10, 10), c.expected, 3)) << c.name;
    x += 40;
  }
}

TEST_F(TextureGLTest, PvrFilesShowWithoutPvrtcInTheGl) {
  Texture2D* pvr = fileTexture(writePvr(Pixel{200, 100, 40, 255}), kPixelRGBA8888);
  EXPECT_EQ(pvr->pixelFormat, kPixelPVRTC4);
  EXPECT_EQ(pvr->width, 32);
  pvr->drawAt(0, 0);
  EXPECT_TRUE(pixelNear(gl.pixelAt(16, 16), Pixel{200, 100, 40, 255}, 6));
}

TEST_F(TextureGLTest, BrokenFilesGiveTexturesThatDrawNothing) {
  writeFile(dataDir.file("broken.png"), {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13});
  writeFile(dataDir.file("broken.raw"), {0xBD, 0x07, 8, 0, 8, 0});
  for (const char* name : {"broken.png", "broken.raw", "missing.png"}) {
    testing::internal::CaptureStdout();
    Texture2D* texture = fileTexture(dataDir.file(name), kPixelRGBA8888);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(texture->pixels, nullptr) << name;
    texture->drawAt(0, 0);
  }
  EXPECT_TRUE(pixelNear(gl.pixelAt(2, 2), Pixel{0, 0, 0, 255}));
}

// Draws a small scene of every kind of drawing the restore must bring back.
void drawScene(Texture2D* atlas, Texture2D* pvr, Texture2D* kept) {
  drawRectWithColor(10, 10, 50, 50, RGBAColor{0.5f, 0, 1, 1});
  atlas->drawAt(100, 10);
  pvr->drawAt(200, 10);
  kept->drawAt(300, 10);
  beginQuadBatch();
  atlas->drawQuadAt(0, 10, 100);
  atlas->drawQuadAt(1, 60, 100);
  endQuadBatch();
}

TEST_F(TextureGLTest, AfterALostContextTheSameFrameComesBack) {
  Texture2D* atlas = fileTexture(writeAtlasPng(), kPixelRGBA4444);
  atlas->setQuadsCount(2);
  atlas->setQuad(QuadRect{0, 0, 32, 32}, 0);
  atlas->setQuad(QuadRect{32, 0, 32, 32}, 1);
  Texture2D* pvr = fileTexture(writePvr(Pixel{40, 220, 90, 255}), kPixelRGBA8888);
  const std::vector<Pixel> keptPixels(16 * 16, Pixel{90, 90, 10, 255});
  auto* kept = qvAutorelease((new Texture2D())->initWithPixels(keptPixels.data(), kPixelRGBA8888, 16, 16, false, false));

  drawScene(atlas, pvr, kept);
  const std::vector<Pixel> before = gl.readFrame();
  EXPECT_TRUE(pixelNear(before[static_cast<std::size_t>(20 * gl.width() + 20)], Pixel{128, 0, 255, 255}));

  gl.destroy();
  EXPECT_FALSE(restoreGraphicsIfContextReturned());  // still lost
  gl.recreate();
  ASSERT_TRUE(gl.valid());
  ASSERT_TRUE(restoreGraphicsIfContextReturned());
  int frames = 1;
  while (Texture2D::reloadNext()) ++frames;  // one texture per frame, as the loading screen does
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(atlas->hasName());

  gl.beginFrame();
  drawScene(atlas, pvr, kept);
  const std::vector<Pixel> after = gl.readFrame();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += pixelNear(before[i], after[i], 0) ? 0 : 1;
  EXPECT_EQ(differing, 0u);
}

TEST_F(TextureGLTest, ReloadByResourceIdDecodesThatTextureAgain) {
  Texture2D* atlas = fileTexture(writeAtlasPng(), kPixelRGBA8888);
  atlas->resourceId = 42;
  atlas->drawAt(0, 0);
  ASSERT_EQ(atlas->pixels, nullptr);
  Texture2D::reloadByResourceId(41, true);  // no such texture: nothing happens
  EXPECT_TRUE(atlas->hasName());
  const GLuint first = atlas->name;
  Texture2D::reloadByResourceId(42, true);
  EXPECT_FALSE(atlas->hasName());
  EXPECT_NE(atlas->pixels, nullptr);
  atlas->drawAt(0, 0);
  EXPECT_TRUE(atlas->hasName());
  glDeleteTextures(1, &first);  // the dropped name is the caller's to delete
}

// The screens draw with automatic batching on, and a texture uploads at its first draw (or when
// its pixels changed), often while quads of another texture still wait in the batch. Sending
// those quads out binds their texture: the new pixels must still go to the texture being
// uploaded, not overwrite the one whose quads were waiting.
TEST_F(TextureGLTest, UploadWhileAnotherTexturesQuadsWaitKeepsBothPictures) {
  auto solid = [](Pixel color, bool upload) {
    std::vector<Pixel> pixels(16 * 16, color);
    return qvAutorelease((new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 16, 16, upload, true));
  };
  const Pixel red{255, 0, 0, 255};
  const Pixel blue{0, 0, 255, 255};
  const Pixel green{0, 255, 0, 255};
  struct Case {
    const char* name;
    bool secondUploadedBefore;  // then its pixels change and it uploads again at its draw
  };
  for (const Case& c : {Case{"first upload", false}, Case{"changed pixels", true}}) {
    Texture2D* waiting = solid(red, true);
    Texture2D* uploading = solid(c.secondUploadedBefore ? green : blue, c.secondUploadedBefore);
    if (c.secondUploadedBefore) {
      std::vector<Pixel> pixels(16 * 16, blue);
      uploading->setPixels(reinterpret_cast<const uint8_t*>(pixels.data()), 16, 16, false, true);
      uploading->needsUpload = true;
    }
    gl.beginFrame();
    beginAutoBatching();
    waiting->drawAt(0, 0);
    uploading->drawAt(40, 0);
    waiting->drawAt(80, 0);
    endAutoBatching();
    EXPECT_TRUE(pixelNear(gl.pixelAt(8, 8), red)) << c.name;
    EXPECT_TRUE(pixelNear(gl.pixelAt(48, 8), blue)) << c.name;
    EXPECT_TRUE(pixelNear(gl.pixelAt(88, 8), red)) << c.name;
  }
}

// An odd-sized image is copied into rows and columns padded to even sizes: the padding must read
// as transparent black even when the buffer comes back dirty from the heap, and the image itself
// lands unchanged (premultiplied when converted from decoded B, G, R, A).
TEST_F(TextureGLTest, OddSizedPixelsGetZeroPaddingAndKeepTheirImage) {
  struct Case {
    const char* name;
    bool convert;
  };
  for (const Case& c : {Case{"raw copy", false}, Case{"converted", true}}) {
    constexpr int32_t kSide = 3, kPadded = 4;
    std::vector<uint8_t> source;
    for (int32_t i = 0; i < kSide * kSide; ++i) source.insert(source.end(), {uint8_t(10 + i), 20, 30, 255});
    // A freed buffer of the padded size, dirty, for the texture's allocation to reuse.
    delete[] static_cast<uint8_t*>(std::memset(new uint8_t[kPadded * kPadded * 4], 0xAB, kPadded * kPadded * 4));
    auto* texture = qvAutorelease((new Texture2D())->initWithPixels(nullptr, kPixelRGBA8888, 0, 0, false, true));
    texture->setPixels(source.data(), kSide, kSide, c.convert, true);
    ASSERT_EQ(texture->width, kPadded) << c.name;
    ASSERT_EQ(texture->height, kPadded) << c.name;
    ASSERT_NE(texture->pixels, nullptr) << c.name;
    for (int32_t y = 0; y < kPadded; ++y) {
      for (int32_t x = 0; x < kPadded; ++x) {
        const uint8_t* got = texture->pixels + (y * kPadded + x) * 4;
        std::vector<uint8_t> want(4, 0);
        if (x < kSide && y < kSide) {
          const uint8_t* in = &source[static_cast<std::size_t>(y * kSide + x) * 4];
          want = c.convert ? std::vector<uint8_t>{in[2], in[1], in[0], in[3]} : std::vector<uint8_t>(in, in + 4);
        }
        EXPECT_EQ(std::vector<uint8_t>(got, got + 4), want) << c.name << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
