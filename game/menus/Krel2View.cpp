/*
 * Lets a screen stand frozen under a modal overlay, and lets a chain of nested screens open
 * without drawing the steps between. Setting an overlay just raises a flag; the next draw renders
 * the views into an off-screen texture, and later frames show that texture with the overlay on
 * top. A sub-view path travels down the hierarchy: a screen opens the first index and leaves the
 * rest with its child, whose own activation goes on from there. The no-draw transition serves for
 * that step, and the screen's own one returns when the step finishes.
 */
#include "game/menus/Krel2View.h"

#include "game/menus/Krel2RootController.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/gfx/FramebufferTexture2D.h"

NoDrawLegacyImmediateTransition* NoDrawLegacyImmediateTransition::createWithDelegate(ViewTransitionDelegate* delegate) {
  auto* transition = new NoDrawLegacyImmediateTransition();
  transition->initWithDelegate(delegate);
  return qvAutorelease(transition);
}

bool Krel2View::showScreen(int32_t screen, QvDictionary* params) {
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  return root && root->showScreen(screen, params);
}

View* Krel2View::initWithParent(View* parent) {
  View::initWithParent(parent);
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  qvAssign(screenParams, root ? root->getScreenParams() : nullptr);
  return this;
}

void Krel2View::dealloc() {
  qvClear(screenParams);
  qvClear(savedTransition);
  qvClear(overlay);
  qvClear(snapshot);
  View::dealloc();
}

void Krel2View::setOverlay(BaseElement* newOverlay) {
  overlay = qvRetain(newOverlay);
  snapshotRequested = true;
}

void Krel2View::draw() {
  if (snapshotRequested) {
    snapshotRequested = false;
    // The overlay can go away between the request and this draw, because update clears one marked
    // for removal.
    if (!overlay) {
      View::draw();
      return;
    }
    // Made at the first overlay rather than with every screen: most screens never show one.
    if (!snapshot) snapshot = (new FramebufferTexture2D())->initWithScreenSize();
    snapshot->beginRendering(true);
    View::draw();
    snapshot->endRendering();
    snapshot->drawFullScreen();
    return;
  }
  if (overlay) {
    if (snapshot) snapshot->drawFullScreen();
    overlay->draw();
    return;
  }
  View::draw();
}

void Krel2View::update(float dt) {
  if (!overlay) {
    View::update(dt);
    return;
  }
  // Keeps the element referenced while its own update runs, since that code may change the member;
  // hence the second null test below.
  QvRef<BaseElement> shown(overlay);
  overlay->update(dt);
  if (overlay && overlay->isMarkedForRemoval()) qvClear(overlay);
}

bool Krel2View::onTouchDown(float x, float y, int32_t touchIndex) {
  return overlay ? overlay->onTouchDown(x, y, touchIndex) : View::onTouchDown(x, y, touchIndex);
}

bool Krel2View::onTouchUp(float x, float y, int32_t touchIndex) {
  return overlay ? overlay->onTouchUp(x, y, touchIndex) : View::onTouchUp(x, y, touchIndex);
}

bool Krel2View::onTouchMove(float x, float y, int32_t touchIndex) {
  return overlay ? overlay->onTouchMove(x, y, touchIndex) : View::onTouchMove(x, y, touchIndex);
}

void Krel2View::showChildViewImmediately(int32_t index) {
  // Only the transition of the screen's own choice is saved, never the no-draw one of a
  // previous step still in place.
  if (!savedTransition) savedTransition = qvRetain(transition);
  setTransition(NoDrawLegacyImmediateTransition::createWithDelegate(this));
  showChildView(index);
}

void Krel2View::openSubViewPath(const std::vector<int32_t>& path) {
  if (path.empty()) return;
  const int32_t index = path.front();
  showChildViewImmediately(index);
  auto* child = dynamic_cast<Krel2View*>(getChildView(index));
  // With the path {7, 10, 3} this screen opens 7 and the child receives {10, 3}. A path of one
  // entry hands on an empty list, which ends the descent in onActivated.
  if (child && child != this) child->subViewPath.assign(path.begin() + 1, path.end());
}

void Krel2View::onActivated() {
  if (subViewPath.empty()) return;
  // Copied and cleared first, so a later activation does not walk the same path again.
  const std::vector<int32_t> path = subViewPath;
  subViewPath.clear();
  openSubViewPath(path);
}

void Krel2View::onTransitionFinished(View*, View*) {
  if (!savedTransition) return;
  // Handed over while the saved reference still holds it. Clearing it afterwards lets the next
  // immediate step save a transition again.
  setTransition(savedTransition);
  qvClear(savedTransition);
}
