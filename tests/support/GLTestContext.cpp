/*
 * Gives tests an offscreen OpenGL ES 2 context that draws into a framebuffer of its own, with no
 * window or EGL surface. One display is opened per process and shared, while contexts come and go
 * through create() and destroy(). A test begins a frame, draws, then reads pixels back with row 0
 * at the top. The helpers at the end compare such frames and put the engine through a lost
 * context.
 */
#include "tests/support/GLTestContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/GraphicsRestore.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

EGLDisplay openDisplay() {
  // Initialized once per process, so a failed open is remembered too: later calls return
  // EGL_NO_DISPLAY without trying again.
  static EGLDisplay display = [] {
    // Mesa's surfaceless platform needs no window system; the default display is the fallback.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return EGL_NO_DISPLAY;
    return d;
  }();
  return display;
}

}  // namespace

GLTestContext::GLTestContext(int32_t width, int32_t height) : width_(width), height_(height) {
  // Software rendering gives the same pixels on every machine.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // Opens the display on first use, so the variable above has to be set before this; its last
  // argument, 0, keeps a value already in the environment.
  create();
  // Shared shaders outlive the contexts of earlier tests: build them for this one.
  if (valid()) Shader::rebuildAll();
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(640, 960);
  screen.setScreenSize(width, height);
  screen.setScaleMode(ScreenSizeMgr::kFit);
}

GLTestContext::~GLTestContext() { destroy(); }

void GLTestContext::create() {
  EGLDisplay display = openDisplay();
  if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) return;
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return;
  }
  // Recorded only once the context is current; the early returns above leave both members as they
  // were.
  display_ = display;
  context_ = context;

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glGenRenderbuffers(1, &depthStencilBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
  // One packed buffer is attached twice, because core ES 2 has no combined depth and stencil
  // attachment point.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    ADD_FAILURE() << "test framebuffer incomplete";
    destroy();
  }
}

void GLTestContext::destroy() {
  if (!context_) return;
  auto* display = static_cast<EGLDisplay>(display_);
  // Released first, since EGL puts off destroying a context that is still current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, static_cast<EGLContext>(context_));
  context_ = nullptr;
  // The context shares its objects with no other, so the buffers go with it and only their names
  // need clearing.
  framebuffer_ = colorBuffer_ = depthStencilBuffer_ = 0;
}

void GLTestContext::recreate() {
  destroy();
  create();
}

void GLTestContext::beginFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  // Expects premultiplied colors: the source is added as it is, over the destination scaled by one
  // minus source alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width_, height_);
  RenderStateStack::reset();
}

std::vector<GLTestContext::Pixel> GLTestContext::readFrame() const {
  std::vector<Pixel> bottomUp(static_cast<std::size_t>(width_) * height_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Has to come before the read, or quads still waiting in the batch would be absent from the
  // pixels.
  flushQuadBatch();
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<Pixel> frame(bottomUp.size());
  for (int32_t y = 0; y < height_; ++y) {
    // GL returns the bottom row first. At height 960, row 0 of the result is copied from row 959.
    std::copy_n(&bottomUp[static_cast<std::size_t>(height_ - 1 - y) * width_], width_, &frame[static_cast<std::size_t>(y) * width_]);
  }
  return frame;
}

GLTestContext::Pixel GLTestContext::pixelAt(int32_t x, int32_t y) const {
  Pixel p;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  flushQuadBatch();
  glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
  return p;
}

bool pixelNear(const GLTestContext::Pixel& a, const GLTestContext::Pixel& e, int tolerance) {
  return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance &&
         std::abs(a.a - e.a) <= tolerance;
}

int32_t countDifferingPixels(const std::vector<GLTestContext::Pixel>& a, const std::vector<GLTestContext::Pixel>& b,
                             int tolerance) {
  // Frames of different sizes count as wholly different: 4 pixels against 6 gives 6.
  if (a.size() != b.size()) return static_cast<int32_t>(std::max(a.size(), b.size()));
  int32_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += pixelNear(a[i], b[i], tolerance) ? 0 : 1;
  return differing;
}

bool loseAndRestoreGraphics(GLTestContext& gl) {
  gl.destroy();
  gl.recreate();
  if (!gl.valid() || !restoreGraphicsIfContextReturned()) return false;
  // Repeats until nothing is left to reload, so the new frame starts after the textures are done.
  while (Texture2D::reloadNext()) {
  }
  gl.beginFrame();
  return true;
}

void GLEngineTest::SetUp() {
  EngineTest::SetUp();
  KREL2_REQUIRE_GL(gl);
  gl.beginFrame();
  // Comes last, so the test's counts start after the frame setup.
  DrawStats::reset();
}
