#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "tests/support/TestSupport.h"

// A headless OpenGL ES 2.0 context for tests (EGL without a window) drawing into a framebuffer
// object of the given size with RGBA8 colour and a 24-bit depth / 8-bit stencil buffer. The
// screen-size manager is set to that size with the 640 × 960 design space, as at start-up.
class GLTestContext {
 public:
  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
  };

  GLTestContext(int32_t width = 640, int32_t height = 960);
  ~GLTestContext();
  GLTestContext(const GLTestContext&) = delete;
  GLTestContext& operator=(const GLTestContext&) = delete;

  // False when no context could be made (tests then skip).
  bool valid() const { return context_ != nullptr; }
  // Destroys the context with everything in it, as a lost context would; then draws fail until
  // recreate(), which makes a new context (the engine must restore itself into it).
  void destroy();
  void recreate();

  // The frame begin of the engine: clear to opaque black, premultiplied blending, viewport, and
  // the render state reset.
  void beginFrame();

  // The whole frame, rows top first (design y grows downwards).
  std::vector<Pixel> readFrame() const;
  Pixel pixelAt(int32_t x, int32_t y) const;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

 private:
  void create();

  int32_t width_;
  int32_t height_;
  void* display_ = nullptr;
  void* context_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint colorBuffer_ = 0;
  GLuint depthStencilBuffer_ = 0;
};

// Pixels equal within a tolerance per channel.
bool pixelNear(const GLTestContext::Pixel& actual, const GLTestContext::Pixel& expected, int tolerance = 2);
// How many pixels of two frames are not near each other.
int32_t countDifferingPixels(const std::vector<GLTestContext::Pixel>& a, const std::vector<GLTestContext::Pixel>& b,
                             int tolerance = 2);
// Loses the context as a device does and brings the engine back into a new one, as the
// application's restore does (shaders built again, every texture reloaded), then begins a frame.
// False when no new context came.
bool loseAndRestoreGraphics(GLTestContext& gl);

// A test that needs GL skips itself when the machine has none.
#define KREL2_REQUIRE_GL(context)                                  \
  do {                                                             \
    if (!(context).valid()) GTEST_SKIP() << "no headless GLES 2.0"; \
  } while (false)

// Engine test with a fresh context, a frame begun and the draw counters at zero; skipped on
// machines without headless GL.
class GLEngineTest : public EngineTest {
 protected:
  void SetUp() override;

  GLTestContext gl;
};
