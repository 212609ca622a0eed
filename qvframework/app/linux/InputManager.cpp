/*
 * Connects the engine's touch cancelling to the GL view; while no view is set, the call does
 * nothing.
 */
#include "qvframework/app/linux/InputManager.h"

#include "qvframework/app/linux/GLView.h"

namespace QvF {
namespace Linux {

InputManager& InputManager::instance() {
  static InputManager manager;
  QvF::InputManager::platformManager = &manager;
  return manager;
}

void InputManager::cancelAllTouches() {
  if (view_) view_->cancelAllTouches();
}

}  // namespace Linux
}  // namespace QvF
