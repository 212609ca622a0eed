/*
 * Brackets the drawing of the root controller with the GL state for one frame and passes updates
 * on to it. The controller is looked up again for each update and draw, so a null one is skipped
 * and still leaves a cleared frame.
 */
#include "qvframework/core/RootViewProxy.h"

#include <GLES2/gl2.h>

#include "qvframework/core/Application.h"
#include "qvframework/core/BuildSettings.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace QvF {

RootViewProxy::RootViewProxy() : showFps(BuildSettings::showFps) {}

void RootViewProxy::beginFrame() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  // Half-transparent white arrives as (0.5, 0.5, 0.5, 0.5) and is added as it is, to half of what
  // lies below.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  setViewport();
}

void RootViewProxy::endFrame() {
  // Comes after the root's draw and before blending goes off, so an override's output is blended
  // on top.
  if (showFps) drawFps();
  glDisable(GL_BLEND);
}

// The counter needs a text element to show its value; until one is given it counts nothing.
void RootViewProxy::updateFps(float) {}

void RootViewProxy::drawFps() {}

void RootViewProxy::setViewport() {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  glViewport(0, 0, static_cast<GLsizei>(screen.screenSize.x), static_cast<GLsizei>(screen.screenSize.y));
  RenderStateStack::reset();
}

void RootViewProxy::update(float dt) {
  if (View* root = Application::instance()->rootController) root->update(dt);
  if (showFps) updateFps(dt);
}

void RootViewProxy::draw() {
  beginFrame();
  if (View* root = Application::instance()->rootController) root->draw();
  endFrame();
}

}  // namespace QvF
