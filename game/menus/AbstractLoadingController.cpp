/*
 * Drives a loading screen: initWithParent makes its view, and each update first hands that view
 * the progress and then runs one load step, so the figure shown dates from before the step.
 */
#include "game/menus/AbstractLoadingController.h"

#include <algorithm>

#include "game/ads/MainAdSystem.h"

View* AbstractLoadingController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  qvAssign(loadingView, createLoadingView());
  if (loadingView) addChild(loadingView);
  return this;
}

void AbstractLoadingController::dealloc() {
  qvClear(loadingView);
  Krel2View::dealloc();
}

void AbstractLoadingController::update(float dt) {
  // A frame of 0.1 s moves the screen on by 0.032 s.
  Krel2View::update(std::min(dt, kMaxFrameTime));
  if (loadingView) loadingView->setProgress(static_cast<float>(getProgress()));
  loadStep();
}

bool AbstractLoadingController::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event == QV_BASE_BUTTON_BACK) return true;
  return Krel2View::processButtonDown(event);
}

void AbstractLoadingController::startLoading() {
  MainAdSystem::processEvent(kAdEventLoading);
  if (loadingView) loadingView->start();
}
