/*
 * Builds a loading picture from a dark shade and a looping animation over a frozen copy of the
 * screen being left. The controller hands the old view to its element, which draws it into a
 * framebuffer texture; draw then paints that texture beneath the children on each frame. The
 * controller's loadingView must already exist when the snapshot is asked for.
 */
#include "game/menus/CompassLoadingController.h"

#include <GLES2/gl2.h>

#include "qvframework/gfx/FramebufferTexture2D.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

CompassLoadingElement* CompassLoadingElement::create() {
  auto* element = new CompassLoadingElement();
  element->init();
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  RectangleElement* shade = RectangleElement::create();
  shade->color = RGBAColor{0, 0, 0, kShade};
  shade->setAnchors(CENTER, CENTER);
  shade->setSize(screen.designSize.x, screen.designSize.y);
  screen.anchorElement(shade, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight);
  element->addChild(shade);
  if (BaseElement* animation = createElementFromResource(kAnimation, 0)) {
    animation->setAnchors(CENTER, CENTER);
    // Without the replay loop the animation would end after one pass.
    if (Timeline* timeline = animation->getTimeline(0)) timeline->setLoopType(LOOP_REPLAY);
    animation->playTimeline(0);
    element->addChild(animation);
  }
  element->setSize(screen.designSize.x, screen.designSize.y);
  screen.anchorElement(element, ScreenSizeMgr::kLeft | ScreenSizeMgr::kTop | ScreenSizeMgr::kStretchWidth |
                                    ScreenSizeMgr::kStretchHeight);
  return qvAutorelease(element);
}

void CompassLoadingElement::dealloc() {
  if (snapshot) snapshot->release();
  snapshot = nullptr;
  AbstractLoadingView::dealloc();
}

void CompassLoadingElement::renderViewToSnapshot(View* view) {
  // Before the host's first frame there is no render state to draw with (nor, off screen, a
  // graphics context): the compass then shows its shade alone.
  if (!view || RenderStateStack::colorDepth() == 0) return;
  // Made once and kept, so a later call draws into the same texture.
  if (!snapshot) snapshot = (new FramebufferTexture2D())->initWithScreenSize();
  snapshot->beginRendering(true);
  view->draw();
  snapshot->endRendering();
}

void CompassLoadingElement::draw() {
  // The frozen picture replaces what is below, whatever its alpha.
  if (snapshot) {
    // Quads batched earlier must go out while blending is on, and the picture's own before it
    // returns; otherwise they would be drawn under the wrong blend state.
    flushQuadBatch();
    glDisable(GL_BLEND);
    snapshot->drawFullScreen();
    flushQuadBatch();
    glEnable(GL_BLEND);
  }
  AbstractLoadingView::draw();
}

CompassLoadingController* CompassLoadingController::create() { return new CompassLoadingController(); }

AbstractLoadingView* CompassLoadingController::createLoadingView() { return CompassLoadingElement::create(); }

void CompassLoadingController::renderViewToSnapshot(View* view) {
  // The cast gives null for a missing view or another type, and the call then does nothing.
  if (auto* element = dynamic_cast<CompassLoadingElement*>(loadingView)) element->renderViewToSnapshot(view);
}
