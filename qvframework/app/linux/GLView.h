#pragma once

#include <functional>

#include "qvframework/app/linux/TouchIds.h"

namespace QvF {
namespace Linux {

// What the GL view draws into: the window's own framebuffer, or render buffers of our own for
// headless runs. The view decides when they are made; the surface knows how.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual void makeCurrent() = 0;
  virtual void clearCurrent() = 0;
  // The drawable's size in pixels.
  virtual void pixelSize(float& width, float& height) = 0;
  virtual void createRenderbuffers(float width, float height) = 0;
  virtual void destroyRenderbuffers() = 0;
  virtual void bindFramebuffer() = 0;
  virtual void present() = 0;
};

// The engine's view on the screen: turns every display tick into one update and one draw with
// a clamped time step, makes the render buffers again when the drawable's size changed (and
// reports the size before that tick's update), stops while the application is inactive, and
// gives touches their engine ids.
class GLView {
 public:
  explicit GLView(Surface& surface);
  ~GLView();
  GLView(const GLView&) = delete;
  GLView& operator=(const GLView&) = delete;

  // Starts the engine with the drawable's size and runs the first frame at once.
  void start(double timestamp);
  // One display tick; timestamp in seconds.
  void renderFrame(double timestamp);
  // Observers of the application's activity: no frames run in between.
  void applicationWillResignActive();
  void applicationDidBecomeActive();
  bool isActive() const { return active_; }

  // Positions in pixels of the drawable.
  void touchBegan(TouchIds::Key key, float x, float y);
  void touchMoved(TouchIds::Key key, float x, float y);
  void touchEnded(TouchIds::Key key, float x, float y);
  void touchCancelled(TouchIds::Key key, float x, float y);
  // Forgets every touch without telling the engine.
  void cancelAllTouches();
  // Tells the engine that every touch that is down was cancelled, then forgets them.
  void cancelTouchesInProgress();
  bool hasTouchesDown() const { return !touchIds_.empty(); }

  // Runs between a frame's draw and its presentation (screenshots, frame counting).
  std::function<void()> onFrameDrawn;

 private:
  Surface& surface_;
  bool active_ = false;
  bool firstFrame_ = true;
  double prevTime_ = 0;
  bool hasRenderbuffers_ = false;
  float framebufferWidth_ = 0;
  float framebufferHeight_ = 0;
  TouchIds touchIds_;
};

// The time step the engine gets for the time since the previous tick: 0 when not positive,
// at most 0.1 s.
float frameTimeStep(double dt);

}  // namespace Linux
}  // namespace QvF
