#include "qvframework/app/linux/SdlSurface.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "qvframework/app/linux/PngWriter.h"
#include "qvframework/core/BuildSettings.h"
#include "qvframework/gfx/GLPrimitives.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace QvF {
namespace Linux {
namespace {

// Render-buffer formats of two extensions every Mesa driver has (the ES 2.0 header names
// neither): 8 bits per colour channel, and depth packed with an 8-bit stencil.
constexpr GLenum kRgba8 = 0x8058;
constexpr GLenum kDepth24Stencil8 = 0x88F0;

// The system libraries loaded while the video system, the window and its context start (Mesa's
// driver, the session bus) leave some of their own allocations behind at exit. They are not
// ours, so the leak checker of sanitizer builds does not look at what is allocated meanwhile.
class SystemAllocationsUnchecked {
 public:
#if defined(__SANITIZE_ADDRESS__)
  SystemAllocationsUnchecked() { __lsan_disable(); }
  ~SystemAllocationsUnchecked() { __lsan_enable(); }
#endif
};

// Room left for the window's title bar when the window must shrink to fit the desktop.
constexpr int kTitleBarAllowance = 48;

void setContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, BuildSettings::depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, BuildSettings::stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The window's size in points: the wanted pixels, shrunk (keeping the shape) to fit the desktop.
void fitToDesktop(int& width, int& height) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= kTitleBarAllowance) return;
  const double scale = std::min(
      {1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h - kTitleBarAllowance) / height});
  width = std::max(1, static_cast<int>(width * scale));
  height = std::max(1, static_cast<int>(height * scale));
}

}  // namespace

std::unique_ptr<SdlSurface> SdlSurface::open(const Options& options, std::string& error) {
  // Mice and fingers are told apart by the host; neither should pretend to be the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  std::unique_ptr<SdlSurface> surface(new SdlSurface());
  surface->headless_ = options.headless;
  surface->headlessWidth_ = options.width;
  surface->headlessHeight_ = options.height;

  [[maybe_unused]] SystemAllocationsUnchecked systemAllocations;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }

  setContextAttributes();
  int width = options.width, height = options.height;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!options.headless) {
    fitToDesktop(width, height);
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  }
  surface->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!surface->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  surface->context_ = SDL_GL_CreateContext(surface->window_);
  if (!surface->context_) {
    error = std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError();
    return nullptr;
  }
  // Frames are paced by the host, not by waiting for the display in every swap.
  SDL_GL_SetSwapInterval(0);
  surface->makeCurrent();
  return surface;
}

SdlSurface::~SdlSurface() {
  if (context_) {
    makeCurrent();
    destroyRenderbuffers();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlSurface::makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void SdlSurface::clearCurrent() { SDL_GL_MakeCurrent(window_, nullptr); }

void SdlSurface::pixelSize(float& width, float& height) {
  if (headless_) {
    width = static_cast<float>(headlessWidth_);
    height = static_cast<float>(headlessHeight_);
    return;
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  width = static_cast<float>(w);
  height = static_cast<float>(h);
}

void SdlSurface::createRenderbuffers(float width, float height) {
  bufferWidth_ = static_cast<int32_t>(width);
  bufferHeight_ = static_cast<int32_t>(height);
  // A window draws into the framebuffer the window system gives it.
  if (!headless_) return;

  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, kRgba8, bufferWidth_, bufferHeight_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (BuildSettings::depthBits > 0 || BuildSettings::stencilBits > 0) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, bufferWidth_, bufferHeight_);
    if (BuildSettings::depthBits > 0) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    if (BuildSettings::stencilBits > 0) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "krel2: the %dx%d render buffers are incomplete (status 0x%x)\n", bufferWidth_, bufferHeight_,
                 status);
  }
}

void SdlSurface::destroyRenderbuffers() {
  if (!headless_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  colorBuffer_ = depthBuffer_ = 0;
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  framebuffer_ = 0;
}

void SdlSurface::bindFramebuffer() {
  flushQuadBatch();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void SdlSurface::present() {
  if (headless_) {
    glFlush();
  } else {
    SDL_GL_SwapWindow(window_);
  }
}

void SdlSurface::resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (headless_) {
    headlessWidth_ = width;
    headlessHeight_ = height;
    return;
  }
  // Window sizes are in points; on a high-density display the drawable has more pixels.
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  SDL_GL_GetDrawableSize(window_, &pixelsW, &pixelsH);
  const double density = pointsW > 0 && pixelsW > 0 ? static_cast<double>(pixelsW) / pointsW : 1.0;
  SDL_SetWindowSize(window_, std::max(1, static_cast<int>(width / density)),
                    std::max(1, static_cast<int>(height / density)));
}

void SdlSurface::pointsToPixels(float& x, float& y) const {
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  SDL_GL_GetDrawableSize(window_, &pixelsW, &pixelsH);
  if (pointsW > 0) x = x * static_cast<float>(pixelsW) / static_cast<float>(pointsW);
  if (pointsH > 0) y = y * static_cast<float>(pixelsH) / static_cast<float>(pointsH);
}

bool SdlSurface::capture(const std::string& path, std::string& error) const {
  const int32_t width = bufferWidth_, height = bufferHeight_;
  if (width <= 0 || height <= 0) {
    error = "no frame has been drawn";
    return false;
  }
  // Left unfilled: the read-back writes every byte.
  const std::unique_ptr<uint8_t[]> pixels(new uint8_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4]);
  flushQuadBatch();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
  // GL's rows run bottom to top; the file takes them where they lie.
  return writePngBottomUp(path, width, height, pixels.get(), error);
}

double SdlSurface::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60.0;
}

uint32_t SdlSurface::windowId() const { return SDL_GetWindowID(window_); }

std::optional<int32_t> SdlSurface::showMessageBox(const Platform::Alert& alert) const {
  if (alert.buttons.empty()) return std::nullopt;
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
    SDL_MessageBoxButtonData button{};
    button.buttonid = static_cast<int>(i);
    button.text = alert.buttons[i].c_str();
    // Escape is the cancel button; Return the first other one, else the cancel button.
    if (i == 0) button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    if (i == (alert.buttons.size() > 1 ? 1u : 0u)) button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons.push_back(button);
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = window_;
  data.title = alert.title.c_str();
  data.message = alert.message.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return std::nullopt;
  return pressed < 0 ? 0 : pressed;
}

}  // namespace Linux
}  // namespace QvF
