#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace QvF::Linux {
class SdlSurface;
}

class BaseElement;

// Where levelrun draws: a headless GLES 2.0 surface for screenshots (SDL's offscreen driver, as
// krel2 --headless has it) or a window to play in with the mouse. The screen is the design
// screen, 640 x 960 pixels.
class LevelRunDisplay {
 public:
  static constexpr int32_t kWidth = 640;
  static constexpr int32_t kHeight = 960;

  // Null with a reason when no surface could be made.
  static std::unique_ptr<LevelRunDisplay> open(bool window, std::string& error);
  ~LevelRunDisplay();

  // Draws the element as the game's root view draws a frame.
  void draw(BaseElement* element);
  // Writes the frame last drawn as a PNG; false with a reason.
  bool capture(const std::string& path, std::string& error) const;
  // Shows the frame last drawn (a window only).
  void present();

  // Window events: the left mouse button is finger 0, in scene pixels. False once the window
  // was closed.
  struct TouchHandler {
    std::function<void(float, float, int32_t)> down, move, up;
  };
  bool pumpEvents(const TouchHandler& touches);

 private:
  LevelRunDisplay() = default;

  std::unique_ptr<QvF::Linux::SdlSurface> surface_;
  bool mouseDown_ = false;
};
