/*
 * Runs the screen between two screens: activation drops what the resource queue still held, queues
 * the target's resources and starts the pass, and update then polls until the pass and the card
 * view are both done. The manager is fetched anew at each use and may be null; progress then reads
 * 100 and just the view is waited for. The target must be set before activation and is used up by
 * the switch to it.
 */
#include "game/menus/LoadingController.h"

#include "game/menus/AchievementController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/menus/RootScreens.h"
#include "game/menus/LoadingPace.h"
#include "game/menus/LoadingView.h"
#include "game/menus/MenuController.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/menus/player/PlayerController.h"
#include "game/menus/GameController.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/social/BlitzDataProvider.h"

LoadingController* LoadingController::create() { return new LoadingController(); }

AbstractLoadingView* LoadingController::createLoadingView() { return LoadingView::create(); }

void LoadingController::queueResourcesOf(int32_t screen) {
  switch (screen) {
    case kMenuScreen: MenuController::addMenuResources(); break;
    case kGameScreen: GameController::addLevelResources(); break;
    case kMapScreen:
      // The map shows the Blitz matches even when Blitz is not being played; nothing waits on it.
      BlitzDataProvider::instance()->sync();
      MapSelectController::addMapResources();
      break;
    case kBlitzScreen:
      BlitzDataProvider::instance()->sync();
      BlitzController::queueResources();
      break;
    case kCartoonsScreen: CartoonsController::queueResources(); break;
    case kPlayerScreen: PlayerController::loadResources(); break;
    case kAchievementsScreen: AchievementController::requestResources(); break;
    default: break;
  }
}

void LoadingController::onActivated() {
  AbstractLoadingController::onActivated();
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (resources) resources->clearQueue();
  queueResourcesOf(target);
  if (resources) {
    // Set before the pass starts, because on the virtual clock the whole queue loads inside
    // LoadingPace::startLoading.
    resources->delegate = this;
    LoadingPace::startLoading(resources);
  }
  startLoading();
}

int32_t LoadingController::getProgress() const {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  // The cast cuts off the fraction, so 99.9 reads as 99 and loadStep keeps waiting until the pass
  // really reaches 100.
  return resources ? static_cast<int32_t>(resources->getLoadingPercent()) : 100;
}

void LoadingController::loadStep() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (getProgress() < 100) {
    LoadingPace::waitFrame(resources);
  } else if (resources) {
    // The card's last half second and its animation leave time for one upload a frame.
    resources->uploadNextQueuedTexture();
  }
}

bool LoadingController::isFinished() const {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  return (!resources || resources->isLoadingFinished()) && loadingView && loadingView->isFinished();
}

void LoadingController::update(float dt) {
  AbstractLoadingController::update(dt);
  // The switch to this screen must have ended: the root's transition takes it to the target.
  if (target == kNoTarget || !isFinished() || !parentView || parentView->isTransitionInProgress()) return;
  const int32_t next = target;
  // Cleared before the switch, so the updates that still arrive during the outgoing transition
  // stop at the first test instead of asking for the target again.
  target = kNoTarget;
  parentView->showChildView(next);
}
