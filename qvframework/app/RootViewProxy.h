#pragma once

#include <cstdint>

class FontGeneric;
class Text;

namespace QvF {

// Wraps the application's root controller for the frame: sets up the GL frame state around its
// draw, updates it, and keeps the frames-per-second counter.
class RootViewProxy {
 public:
  RootViewProxy();
  // Releases the counter's font and text.
  virtual ~RootViewProxy();
  RootViewProxy(const RootViewProxy&) = delete;
  RootViewProxy& operator=(const RootViewProxy&) = delete;

  // Clear to opaque black, premultiplied-alpha blending, viewport and fresh render state.
  virtual void beginFrame();
  // The counter when shown; blending off.
  virtual void endFrame();
  // Every 5 ticks the counter shows the frames per second of those ticks.
  virtual void updateFps(float dt);
  // The counter's text, blended with source alpha.
  virtual void drawFps();
  // The viewport over the whole drawable, then the render-state stacks reset.
  virtual void setViewport();

  // The root controller's update, then the counter.
  void update(float dt);
  // beginFrame, the root controller's tree, endFrame.
  void draw();
  // The counter's font: a new text in it, at (5, 5), shows the counter.
  void setFpsFont(FontGeneric* font);

  bool showFps = false;
  int32_t frames = 0;
  int32_t fps = 0;
  float timeSum = 0;
  FontGeneric* fpsFont = nullptr;  // retained
  Text* fpsText = nullptr;         // retained
};

}  // namespace QvF
