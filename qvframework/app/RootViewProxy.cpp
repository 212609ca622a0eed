#include "qvframework/app/RootViewProxy.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "qvframework/app/Application.h"
#include "qvframework/core/BuildSettings.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/text/FontGeneric.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace QvF {

RootViewProxy::RootViewProxy() : showFps(BuildSettings::showFps) {}

void RootViewProxy::beginFrame() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  setViewport();
  beginAutoBatching();
}

void RootViewProxy::endFrame() {
  endAutoBatching();
  if (showFps) drawFps();
  glDisable(GL_BLEND);
}

RootViewProxy::~RootViewProxy() {
  qvClear(fpsFont);
  qvClear(fpsText);
}

// The counter needs a text element to show its value; until one is given it counts nothing.
void RootViewProxy::updateFps(float dt) {
  if (!fpsText) return;
  ++frames;
  timeSum += dt;
  if (frames < 5) return;
  // Five ticks of no time (a stalled clock) show 0 rather than an infinite rate.
  fps = timeSum > 0 ? static_cast<int32_t>(std::min(5 * (1 / timeSum), 1e6f)) : 0;
  timeSum = 0;
  frames = 0;
  fpsText->setString(QvString::stringWithFormat(U"%d"_qs, fps));
}

void RootViewProxy::drawFps() {
  if (!fpsText || !fpsFont) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  fpsText->draw();
}

void RootViewProxy::setFpsFont(FontGeneric* font) {
  // The new font is retained before the old font and text go: it may be the same font, held
  // only by them.
  qvAssign(fpsFont, font);
  qvClear(fpsText);
  fpsText = qvRetain(Text::create()->initWithFont(font));
  fpsText->setPosition(5, 5);
}

void RootViewProxy::setViewport() {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  glViewport(static_cast<GLint>(screen.viewportOrigin.x), static_cast<GLint>(screen.viewportOrigin.y),
             static_cast<GLsizei>(screen.screenSize.x), static_cast<GLsizei>(screen.screenSize.y));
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
