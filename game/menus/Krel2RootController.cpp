#include "game/menus/Krel2RootController.h"

#include "qvframework/visual/ScreenSizeMgr.h"

Krel2RootController* Krel2RootController::create() { return new Krel2RootController(); }

Krel2RootController* Krel2RootController::init() {
  initWithParent(nullptr);
  touchFlags |= kSecondaryTouches;
  playMode = 1;
  return this;
}

void Krel2RootController::activate() {
  View::activate();
  playMode = 1;
}

void Krel2RootController::update(float dt) {
  if (suspended) return;
  ScreenSizeMgr::instance().update(dt);
  returningFromPause = false;
  View::update(dt);
}

void Krel2RootController::onApplicationPause() {
  suspended = true;
  returningFromPause = true;
}

void Krel2RootController::onApplicationResume() { suspended = false; }

void Krel2RootController::allowLandscape() { ++landscapeCounter; }

// Back to portrait happens by itself on this platform: the window never rotates.
void Krel2RootController::disallowLandscape() { --landscapeCounter; }
