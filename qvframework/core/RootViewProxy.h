#pragma once

#include <cstdint>

namespace QvF {

// Wraps the application's root controller for the frame: sets up the GL frame state around its
// draw, updates it, and keeps the frames-per-second counter.
class RootViewProxy {
 public:
  RootViewProxy();
  virtual ~RootViewProxy() = default;

  // Clear to opaque black, premultiplied-alpha blending, viewport and fresh render state.
  virtual void beginFrame();
  // The counter when shown; blending off.
  virtual void endFrame();
  virtual void updateFps(float dt);
  virtual void drawFps();
  // The viewport over the whole drawable, then the render-state stacks reset.
  virtual void setViewport();

  // The root controller's update, then the counter.
  void update(float dt);
  // beginFrame, the root controller's tree, endFrame.
  void draw();

  bool showFps = false;
  int32_t frames = 0;
  int32_t fps = 0;
  float timeSum = 0;
};

}  // namespace QvF
