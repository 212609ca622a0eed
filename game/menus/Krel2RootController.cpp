#include "game/menus/Krel2RootController.h"

#include "game/ads/MainAdSystem.h"
#include "game/menus/RootRoadProbe.h"
#include "game/menus/ScreenFades.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "game/store/EnergyHelper.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace Functionality = QvNative::ApplicationFunctionality;

Krel2RootController* Krel2RootController::create() { return new Krel2RootController(); }

int32_t Krel2RootController::notificationToLaunchTarget(int32_t kind) {
  if (kind == 0 || kind == 1) return 7;
  if (kind == 2 || kind == 4 || kind == 5) return 1;
  if (kind == 3) return 8;
  if (kind >= 7 && kind <= 38) return 9;
  return kNoTarget;
}

Krel2RootController* Krel2RootController::init() {
  initWithParent(nullptr);
  setTransition(ScreenFades::createWhiteFade(this, ScreenFades::kScreenChange));
  touchFlags |= kSecondaryTouches;
  playMode = 1;
  RoadProbe::install(&RootRoadProbe::instance());
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    resources->queueResource(STRINGS_TABLE);
    resources->loadQueuedResources(true);
  }
  return this;
}

void Krel2RootController::activate() {
  View::activate();
  PurchaseHelper::init();
  playMode = 1;
  running = true;
}

void Krel2RootController::showChildView(int32_t index) {
  const int32_t from = activeChildView ? getChildViewIndex(activeChildView) : -1;
  if (!getChildView(index)) {
    RoadTrace::screenRefused(from, index);
    return;
  }
  View::showChildView(index);
  RoadTrace::screen(from, index, "white", true);
}

void Krel2RootController::returnFromChildView(View* child) {
  const int32_t from = getChildViewIndex(child);
  View::returnFromChildView(child);
  RoadTrace::screen(from, -1, "white", true);
}

void Krel2RootController::update(float dt) {
  if (suspended) return;
  ScreenSizeMgr::instance().update(dt);
  returningFromPause = false;
  EnergyHelper::refuelByTime();
  View::update(dt);
}

void Krel2RootController::onApplicationPause() {
  suspended = true;
  returningFromPause = true;
  MainAdSystem::processEvent(MainAdSystem::kEventApplicationPaused);
}

void Krel2RootController::onApplicationResume() {
  suspended = false;
  const int32_t target = Functionality::getPendingLocalNotification(false);
  if (target >= 1) requestLaunchTarget(target, false);
}

void Krel2RootController::registerForPushIfAllowed() {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || !prefs->getBool(PREFS_COPPA_SHOWN) || prefs->getBool(PREFS_COPPA_RESTRICTED)) return;
  Functionality::registerForRemoteNotifications();
  prefs->setBool(true, PREFS_PUSH_SERVER_REGISTRATION_REQUESTED, false);
}

void Krel2RootController::requestLaunchTarget(int32_t target, bool restart) {
  launchTarget = target;
  if (restart && running) removeAllChildren();
}

// Nothing on screen needs pausing around a restore yet.
void Krel2RootController::onRestoreStarted() {}

void Krel2RootController::onRestoreFinished() {}

void Krel2RootController::allowLandscape() { ++landscapeCounter; }

// Back to portrait happens by itself on this platform: the window never rotates.
void Krel2RootController::disallowLandscape() { --landscapeCounter; }
