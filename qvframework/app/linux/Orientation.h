#pragma once

#include <cstdint>

#include "qvframework/app/linux/GLView.h"

namespace QvF {
namespace Linux {

// The part of the window the game draws into, in pixels from the window's top-left corner.
struct GameArea {
  float x = 0, y = 0, width = 0, height = 0;
  bool landscape = false;  // the game turned to landscape
};

// A window wider than tall turns the game to landscape when the orientation mask allows a
// landscape orientation. Otherwise the game stays portrait: in a portrait window at least as wide
// as the portrait screen's proportions (portraitAspect, width over height) it fills the window;
// in a narrower or a landscape one it keeps those proportions, as large as fits, centred.
GameArea gameArea(float windowWidth, float windowHeight, int32_t orientationMask, float portraitAspect);

// The window's surface as the GL view sees it: its drawable is the game's area of the window.
// The buffers stay those of the whole window; the engine's viewport is moved onto the area.
class GameAreaSurface : public Surface {
 public:
  GameAreaSurface(Surface& window, float portraitAspect) : window_(window), portraitAspect_(portraitAspect) {}

  // Works the area out again for the window's current size and the orientation mask.
  void update(int32_t orientationMask);
  const GameArea& area() const { return area_; }
  // A position in window pixels to one in the area's pixels.
  void windowToArea(float& x, float& y) const {
    x -= area_.x;
    y -= area_.y;
  }

  void makeCurrent() override { window_.makeCurrent(); }
  void clearCurrent() override { window_.clearCurrent(); }
  void pixelSize(float& width, float& height) override;
  void createRenderbuffers(float width, float height) override;
  void destroyRenderbuffers() override;
  void bindFramebuffer() override;
  void present() override { window_.present(); }

 private:
  Surface& window_;
  float portraitAspect_;
  GameArea area_;
  float windowWidth_ = 0, windowHeight_ = 0;
  // The window size the buffers were made for; 0 without buffers.
  float bufferWidth_ = 0, bufferHeight_ = 0;
};

}  // namespace Linux
}  // namespace QvF
