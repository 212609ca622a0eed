/*
 * Turns display ticks into engine frames and passes touches on under the ids that TouchIds gives
 * them. Ticks do nothing until start has made the view active, and again between resigning and
 * becoming active. The render buffers are made lazily inside a frame, so resigning can simply drop
 * them and the next active tick makes them anew.
 */
#include "qvframework/app/linux/GLView.h"

#include "qvframework/app/linux/Bridge.h"
#include "qvframework/app/linux/InputManager.h"

namespace QvF {
namespace Linux {

// A tick 0.25 s after the last gives 0.1, and a clock that stepped back gives 0.
float frameTimeStep(double dt) {
  if (dt <= 0) return 0.0f;
  if (dt < 0.1) return static_cast<float>(dt);
  return 0.1f;
}

GLView::GLView(Surface& surface) : surface_(surface) { InputManager::instance().setView(this); }

// The surface is only referenced, so it must outlive the view; its context is made current before
// the buffers go.
GLView::~GLView() {
  InputManager::instance().setView(nullptr);
  if (hasRenderbuffers_) {
    surface_.makeCurrent();
    surface_.destroyRenderbuffers();
    surface_.clearCurrent();
  }
}

void GLView::start(double timestamp) {
  firstFrame_ = true;
  touchIds_.clear();
  surface_.makeCurrent();
  // Must be set before renderFrame below, which returns at once while the view is inactive.
  active_ = true;
  float width = 0, height = 0;
  surface_.pixelSize(width, height);
  applicationStart(width, height);
  renderFrame(timestamp);
}

void GLView::renderFrame(double timestamp) {
  if (!active_) return;
  surface_.makeCurrent();
  const double dt = firstFrame_ ? 0.0 : timestamp - prevTime_;
  prevTime_ = timestamp;

  float width = 0, height = 0;
  surface_.pixelSize(width, height);
  // Also true on the first frame after a resume, so the engine is told the size again even when it
  // has not changed.
  if (!hasRenderbuffers_ || width != framebufferWidth_ || height != framebufferHeight_) {
    if (hasRenderbuffers_) surface_.destroyRenderbuffers();
    surface_.createRenderbuffers(width, height);
    hasRenderbuffers_ = true;
    framebufferWidth_ = width;
    framebufferHeight_ = height;
    applicationResize(width, height);
  }
  surface_.bindFramebuffer();

  applicationUpdate(frameTimeStep(dt));
  applicationDraw();
  if (onFrameDrawn) onFrameDrawn();
  surface_.present();
  firstFrame_ = false;
}

void GLView::applicationWillResignActive() {
  surface_.makeCurrent();
  if (hasRenderbuffers_) surface_.destroyRenderbuffers();
  hasRenderbuffers_ = false;
  active_ = false;
  surface_.clearCurrent();
  // Paused at 10 s and resumed at 70 s, the next frame gets a step of 0.
  firstFrame_ = true;
}

void GLView::applicationDidBecomeActive() {
  firstFrame_ = true;
  active_ = true;
}

void GLView::touchBegan(TouchIds::Key key, float x, float y) {
  const int32_t id = touchIds_.began(key, x, y);
  // The qualified name reaches the engine's function; a plain touchBegan would find this member
  // again.
  Linux::touchBegan(id, x, y);
}

void GLView::touchMoved(TouchIds::Key key, float x, float y) {
  const int32_t id = touchIds_.moved(key, x, y);
  if (id >= 0) Linux::touchMoved(id, x, y);
}

void GLView::touchEnded(TouchIds::Key key, float x, float y) {
  const int32_t id = touchIds_.ended(key);
  if (id >= 0) Linux::touchEnded(id, x, y);
}

void GLView::touchCancelled(TouchIds::Key key, float x, float y) {
  // The id is released just as for an ended touch; only the call to the engine differs.
  const int32_t id = touchIds_.ended(key);
  if (id >= 0) Linux::touchCancelled(id, x, y);
}

void GLView::cancelAllTouches() { touchIds_.clear(); }

void GLView::cancelTouchesInProgress() {
  // Copied before the table is cleared, so hasTouchesDown is already false while the engine
  // handles the cancellations.
  const std::vector<TouchIds::Touch> touches = touchIds_.active();
  touchIds_.clear();
  for (const TouchIds::Touch& touch : touches) Linux::touchCancelled(touch.id, touch.x, touch.y);
}

}  // namespace Linux
}  // namespace QvF
