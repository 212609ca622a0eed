#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Alerts.h"

#include "qvframework/app/linux/GLView.h"

struct SDL_Window;

namespace QvF {
namespace Linux {

// An SDL window with an OpenGL ES 2.0 context (RGBA8, 8-bit stencil). In a window the frame is
// drawn into the window's framebuffer; headless (SDL's offscreen driver, no display needed) it
// is drawn into render buffers of our own, sized like the pretended screen.
class SdlSurface : public Surface {
 public:
  struct Options {
    bool headless = false;
    int32_t width = 640;  // drawable pixels wanted
    int32_t height = 960;
    std::string title = "krel2";
  };

  // Starts SDL's video, opens the window and makes its context current; null with a reason.
  static std::unique_ptr<SdlSurface> open(const Options& options, std::string& error);
  ~SdlSurface() override;
  SdlSurface(const SdlSurface&) = delete;
  SdlSurface& operator=(const SdlSurface&) = delete;

  void makeCurrent() override;
  void clearCurrent() override;
  void pixelSize(float& width, float& height) override;
  void createRenderbuffers(float width, float height) override;
  void destroyRenderbuffers() override;
  void bindFramebuffer() override;
  void present() override;

  // Gives the window (headless: the drawable) a new size in pixels.
  void resize(int32_t width, int32_t height);
  // Window points (mouse positions) to drawable pixels.
  void pointsToPixels(float& x, float& y) const;
  // Reads the frame just drawn and writes it as PNG; false with a reason.
  bool capture(const std::string& path, std::string& error) const;
  // The display's refresh rate in hertz (60 when it reports none).
  double refreshRate() const;
  bool isHeadless() const { return headless_; }
  uint32_t windowId() const;
  // Shows an alert of buttons as a message box over the window and waits for it: the index of
  // the button pressed (closing the box is the cancel button, 0); nullopt when it cannot be shown.
  std::optional<int32_t> showMessageBox(const Platform::Alert& alert) const;

 private:
  SdlSurface() = default;

  bool headless_ = false;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  // Headless: the pretended screen's size and our render buffers.
  int32_t headlessWidth_ = 0;
  int32_t headlessHeight_ = 0;
  uint32_t framebuffer_ = 0;
  uint32_t colorBuffer_ = 0;
  uint32_t depthBuffer_ = 0;
  // The size the current buffers were made for.
  int32_t bufferWidth_ = 0;
  int32_t bufferHeight_ = 0;
};

}  // namespace Linux
}  // namespace QvF
