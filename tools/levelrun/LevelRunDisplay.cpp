/*
 * Opens an SDL surface of fixed size, draws one element tree into it with the game's GL state, and
 * saves or shows the result. It also turns left-button mouse events into touches in scene pixels.
 * Drawing comes before capturing or presenting, and the scale set on the shared ScreenSizeMgr at
 * opening is what each draw takes its viewport from.
 */
#include "tools/levelrun/LevelRunDisplay.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdlib>

#include "qvframework/app/linux/SdlSurface.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ScreenSizeMgr.h"

// The software renderer is requested before the surface opens, since the GL driver reads the
// variable when it loads; a value already in the environment is kept.
std::unique_ptr<LevelRunDisplay> LevelRunDisplay::open(bool window, std::string& error) {
  // Headless frames come from the software renderer: the same pixels on every machine.
  if (!window) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  QvF::Linux::SdlSurface::Options options;
  options.headless = !window;
  options.width = kWidth;
  options.height = kHeight;
  options.title = "levelrun";
  std::unique_ptr<LevelRunDisplay> display(new LevelRunDisplay());
  display->surface_ = QvF::Linux::SdlSurface::open(options, error);
  if (!display->surface_) return nullptr;
  float width = 0, height = 0;
  // The drawable's real size is asked for because it can differ from the requested one on dense
  // displays.
  display->surface_->pixelSize(width, height);
  display->surface_->createRenderbuffers(width, height);
  // Shaders can be built only once a GL context exists, hence after the surface.
  Shader::rebuildAll();
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(kWidth, kHeight);
  screen.setScreenSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  screen.setScaleMode(ScreenSizeMgr::kFit);
  return display;
}

// Members are destroyed after this body, so the surface is torn down with its own context current.
LevelRunDisplay::~LevelRunDisplay() {
  if (surface_) surface_->makeCurrent();
}

void LevelRunDisplay::draw(BaseElement* element) {
  surface_->makeCurrent();
  surface_->bindFramebuffer();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  // This blend expects colours already multiplied by their alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  glViewport(static_cast<GLint>(screen.viewportOrigin.x), static_cast<GLint>(screen.viewportOrigin.y),
             static_cast<GLsizei>(screen.screenSize.x), static_cast<GLsizei>(screen.screenSize.y));
  RenderStateStack::reset();
  beginAutoBatching();
  element->draw();
  endAutoBatching();
}

bool LevelRunDisplay::capture(const std::string& path, std::string& error) const {
  return surface_->capture(path, error);
}

void LevelRunDisplay::present() { surface_->present(); }

bool LevelRunDisplay::pumpEvents(const TouchHandler& touches) {
  float drawableWidth = 0, drawableHeight = 0;
  surface_->pixelSize(drawableWidth, drawableHeight);
  // Window points to drawable pixels to scene pixels.
  auto toScene = [&](int32_t pointX, int32_t pointY, float& x, float& y) {
    x = static_cast<float>(pointX);
    y = static_cast<float>(pointY);
    surface_->pointsToPixels(x, y);
    // On a drawable 1280 pixels wide, pixel 300 becomes 300 x 640 / 1280 = 150. The test avoids
    // dividing by zero.
    if (drawableWidth > 0) x *= kWidth / drawableWidth;
    if (drawableHeight > 0) y *= kHeight / drawableHeight;
  };
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event)) {
    float x = 0, y = 0;
    if (event.type == SDL_QUIT) {
      // The rest of the queue is still handled before the closing is reported.
      open = false;
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
      toScene(event.button.x, event.button.y, x, y);
      mouseDown_ = true;
      touches.down(x, y, 0);
    } else if (event.type == SDL_MOUSEMOTION && mouseDown_) {
      toScene(event.motion.x, event.motion.y, x, y);
      touches.move(x, y, 0);
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
      toScene(event.button.x, event.button.y, x, y);
      mouseDown_ = false;
      touches.up(x, y, 0);
    }
  }
  return open;
}
