#include "game/menus/blitz/BlitzScreens.h"

#include "game/menus/Krel2RootController.h"
#include "game/menus/LoadingController.h"
#include "game/menus/RootScreens.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/menus/player/PlayerController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/DeviceInfo.h"

namespace {

constexpr int32_t kOfflineText = 105, kAlertTitle = 104, kAlertText = 302;

void showConnectionProblem() {
  if (QvNative::getReachabilityStatus() == 0) {
    Krel2Popup::createMessagePopup(gameString(kOfflineText), true, false)->showInCurrentView();
  } else {
    AlertPresenter::create()->showPopupWithTitle(gameString(kAlertTitle), gameString(kAlertText), nullptr);
  }
}

// The Blitz screen's art loaded at once, then the switch straight to it. What is loaded stays:
// the fonts and the common art are not queued again by the Blitz screen.
void openBlitzScreen(Krel2RootController* root) {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    if (resources->isLoading()) resources->unloadQueuedResources();
    resources->delegate = nullptr;
    resources->clearQueue();
    BlitzController::queueResources();
    // A push may come while the game is inactive: the textures go up at their first draw.
    resources->loadQueuedResources(false);
  }
  root->setScreenParams(nullptr);
  root->setTransition(AppertureTransition::createWithDelegate(root));
  root->showChildView(kBlitzScreen);
}

}  // namespace

void routeBlitzPush() {
  auto* root = dynamic_cast<Krel2RootController*>(View::rootView());
  View* screen = root ? root->getActiveChildView() : nullptr;
  if (!root || !screen || root->isTransitionInProgress() || screen->isTransitionInProgress()) return;
  switch (root->getChildViewIndex(screen)) {
    case kStartupScreen: return;
    case kLoadingScreen:
    case kCompassLoadingScreen:
      if (auto* loading = dynamic_cast<LoadingController*>(screen); loading && loading->target == kBlitzScreen) {
        BlitzDataProvider::instance()->sync();
        return;
      }
      break;
    case kCartoonsScreen:
      if (auto* cartoons = dynamic_cast<CartoonsController*>(screen); cartoons && cartoons->isPlayingVideo()) return;
      break;
    case kPlayerScreen:
      if (auto* player = dynamic_cast<PlayerController*>(screen); player && player->isVideoPlaying()) return;
      break;
    case kBlitzScreen:
      BlitzDataProvider::instance()->sync();
      // The view open above the Blitz screen goes back to its parent.
      if (View* top = screen->getTopmostView(); top && top != screen) top->deactivate();
      return;
    default: break;
  }
  openBlitzScreen(root);
}

void installBlitzScreens() {
  BlitzHelper::Screens& screens = BlitzHelper::screens();
  screens.routePush = routeBlitzPush;
  screens.showConnectionProblem = showConnectionProblem;
  screens.createHatPopup = [](int32_t hatId) -> Popup* { return Krel2Popup::createBlitzHatPopup(hatId); };
}
