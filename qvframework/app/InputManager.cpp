/*
 * Carries host touches from pixels to the root view in design coordinates. Touch downs go through
 * touchBegan, while moves, ends and cancels share routeTouch. Both paths check first that touches
 * are not suspended, then let convertTouch accept the touch and rewrite its coordinates before the
 * root gets it.
 */
#include "qvframework/app/InputManager.h"

#include "qvframework/app/Application.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace QvF {

InputManager* InputManager::platformManager = nullptr;

bool InputManager::touchesSuspended() {
  const Application* app = Application::instance();
  return app->contextLost || app->restoringResources;
}

bool InputManager::convertTouch(const BaseElement* root, int32_t touchId, float& x, float& y) {
  if (!root) return false;
  if (touchId != 0 && !(root->touchFlags & BaseElement::kSecondaryTouches)) return false;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // x and y change only once the touch is accepted. The scale is divided out before the offset is
  // taken off, so the offset is in design units: with scale 2 and offset 10, pixel 100 becomes 40.
  x = x / screen.scale.x - screen.offset.x;
  y = y / screen.scale.y - screen.offset.y;
  return true;
}

void InputManager::touchBegan(int32_t touchId, float x, float y) {
  // A new touch is just dropped here; routeTouch forgets the ones already down at their next
  // event.
  if (touchesSuspended()) return;
  View* root = Application::instance()->rootController;
  if (convertTouch(root, touchId, x, y)) root->onTouchDown(x, y, touchId);
}

void InputManager::touchMoved(int32_t touchId, float x, float y) { routeTouch(Phase::Moved, touchId, x, y); }

void InputManager::touchEnded(int32_t touchId, float x, float y) { routeTouch(Phase::Ended, touchId, x, y); }

void InputManager::touchCancelled(int32_t touchId, float x, float y) { routeTouch(Phase::Cancelled, touchId, x, y); }

void InputManager::routeTouch(Phase phase, int32_t touchId, float x, float y) {
  if (touchesSuspended()) {
    // The finger's later events are dropped too: it no longer has an id.
    cancelAllTouches();
    return;
  }
  View* root = Application::instance()->rootController;
  if (!convertTouch(root, touchId, x, y)) return;
  switch (phase) {
    case Phase::Moved: root->onTouchMove(x, y, touchId); break;
    case Phase::Ended: root->onTouchUp(x, y, touchId); break;
    case Phase::Cancelled: root->onTouchCancel(x, y, touchId); break;
  }
}

}  // namespace QvF
