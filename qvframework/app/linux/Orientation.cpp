#include "qvframework/app/linux/Orientation.h"

#include <cmath>

#include "qvframework/app/ApplicationDelegate.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace QvF {
namespace Linux {

GameArea gameArea(float windowWidth, float windowHeight, int32_t orientationMask, float portraitAspect) {
  GameArea area;
  area.width = windowWidth;
  area.height = windowHeight;
  if (windowWidth <= windowHeight) {
    // A portrait window as wide as the picture or wider: the screens widen to fill it. A
    // narrower one shows the whole picture between bands, so nothing anchored to an edge of the
    // screen leaves it.
    if (windowWidth >= std::floor(windowHeight * portraitAspect + 1e-3f)) return area;
  } else if (orientationMask & kOrientationLandscape) {
    area.landscape = true;
    return area;
  }
  // Whole pixels, so the render buffers and the viewport agree (the small term keeps an exact
  // product from rounding down).
  area.width = std::floor(windowHeight * portraitAspect + 1e-3f);
  if (area.width > windowWidth) {
    area.width = windowWidth;
    area.height = std::floor(windowWidth / portraitAspect + 1e-3f);
  }
  area.x = std::floor((windowWidth - area.width) / 2);
  area.y = std::floor((windowHeight - area.height) / 2);
  return area;
}

void GameAreaSurface::update(int32_t orientationMask) {
  window_.pixelSize(windowWidth_, windowHeight_);
  area_ = gameArea(windowWidth_, windowHeight_, orientationMask, portraitAspect_);
  // GL counts rows from the bottom.
  ScreenSizeMgr::instance().viewportOrigin = Vector{area_.x, windowHeight_ - area_.y - area_.height};
}

void GameAreaSurface::pixelSize(float& width, float& height) {
  width = area_.width;
  height = area_.height;
}

void GameAreaSurface::createRenderbuffers(float, float) {
  window_.createRenderbuffers(windowWidth_, windowHeight_);
  bufferWidth_ = windowWidth_;
  bufferHeight_ = windowHeight_;
}

void GameAreaSurface::destroyRenderbuffers() {
  window_.destroyRenderbuffers();
  bufferWidth_ = bufferHeight_ = 0;
}

void GameAreaSurface::bindFramebuffer() {
  // The window changed size while the area kept its own (a landscape window held portrait grew
  // wider): the view saw no change, but the buffers must cover the whole window again.
  if (bufferWidth_ != windowWidth_ || bufferHeight_ != windowHeight_) {
    window_.destroyRenderbuffers();
    createRenderbuffers(windowWidth_, windowHeight_);
  }
  window_.bindFramebuffer();
}

}  // namespace Linux
}  // namespace QvF
