/*
 * Offers the actions on saved progress and accounts as a list of buttons that is thrown away and
 * rebuilt whenever its state changes. currentState takes a snapshot of the services, rowsFor turns
 * it into rows, and buildContent makes the buttons and their scroll container. A rebuild happens
 * at once when a sub-page closes, or in the next update when refreshPending is set. Restoring
 * purchases and switching Blitz on wait for an answer: onButtonPressed shows the busy overlay, and
 * the delegate callbacks hide it again.
 */
#include "game/menus/settings/ProgressController.h"

#include <algorithm>

#include "game/menus/MenuController.h"
#include "game/menus/Processing.h"
#include "game/menus/blitz/BlitzDisableController.h"
#include "game/menus/settings/CloudController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/settings/ResetController.h"
#include "game/play/UIFactory.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/CloudStorage.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/SocialSeams.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// These are gameString entries. Cloud save and Blitz have two captions each, for on and off, that
// share one button id.
constexpr int32_t kResetEntry = 4;
constexpr int32_t kCloudOffEntry = 5;
constexpr int32_t kCloudOnEntry = 6;
constexpr int32_t kRestoreEntry = 3;
constexpr int32_t kBlitzOnEntry = 56;
constexpr int32_t kBlitzOffEntry = 58;
constexpr int32_t kLogoutEntry = 246;
// Switching the challenges on shows the Blitz profile again.
constexpr int32_t kBlitzShown = 2;

}  // namespace

// Depends on nothing but the state passed in. Reset and restore are in every list, the others join
// by condition: with cloud save available and on, no Blitz tutorial and a social login, the
// entries are 4, 6, 3, 246 with the ids 0, 1, 3, 5.
std::vector<ProgressController::Row> ProgressController::rowsFor(const State& state) {
  std::vector<Row> rows{{kResetEntry, kResetId}};
  if (state.cloudAvailable) rows.push_back({state.cloudOn ? kCloudOnEntry : kCloudOffEntry, kCloudId});
  rows.push_back({kRestoreEntry, kRestoreId});
  if (state.blitzTutorialShown) rows.push_back({state.blitzOn ? kBlitzOnEntry : kBlitzOffEntry, kBlitzId});
  if (state.socialLoggedIn) rows.push_back({kLogoutEntry, kLogoutId});
  return rows;
}

ProgressController::State ProgressController::currentState() {
  State state;
  // The store alone decides the row: with cloud save off it is where the player switches it on.
  state.cloudAvailable = CloudStorage::isAvailable();
  state.cloudOn = ProgressPrefs::isCloudStorageOn();
  state.blitzTutorialShown = BlitzHelper::isTutorialShown();
  state.blitzOn = ProgressPrefs::isBlitzChallengeOn();
  state.socialLoggedIn = FacebookNetworkManager::instance()->isLoggedIn();
  return state;
}

ProgressController* ProgressController::create() { return new ProgressController(); }

View* ProgressController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  // Makes the back key wait while the busy overlay is up, since this page is the delegate of the
  // request that is running.
  backWaitsForBusyOverlay = true;
  addBackdrop();
  buildContent(-1);
  // Added after the content so that it lies above the scrolling column; rebuildContent preserves
  // this order.
  addBackButton(kBackId);
  setTransition(AppertureTransition::createWithDelegate(this));
  return this;
}

void ProgressController::buildContent(int32_t at) {
  const Vector& design = ScreenSizeMgr::instance().designSize;
  content = VBox::create()->initWithOffsetAlignWidth(16, HCENTER, design.x);
  content->setAnchors(LEFT | TOP, LEFT | TOP);
  for (const Row& row : rowsFor(currentState())) {
    QvString* text = gameString(row.stringEntry);
    AnimatedButtonEx* button = row.id == kLogoutId ? UIFactory::createAnimatedButton70WithCaption(text, row.id, this)
                                                   : UIFactory::createAnimatedButton70WithText(text, row.id, this);
    content->addChild(button);
  }
  // The height read next is the result of this layout.
  content->layout();
  // The window is as high as the column, up to the design height less 200. On a design height of
  // 1000, a column of 500 gets 500 and one of 900 gets 800.
  const float visible = std::min(design.y - 200, content->height);
  scroller = ScrollableContainer::create()->initWithWidthHeightContainer(design.x, visible, content);
  scroller->setAnchors(CENTER, CENTER);
  scroller->y -= 40;
  if (at < 0) {
    addChild(scroller);
  } else {
    addChildAt(scroller, at);
  }
}

void ProgressController::rebuildContent() {
  // In the old one's place, under the back button.
  const int32_t at = scroller ? getChildren()->indexOfObject(scroller) : -1;
  // The column goes with its scroll container, so both pointers are cleared before buildContent
  // sets them anew.
  if (scroller) removeChild(scroller);
  scroller = nullptr;
  content = nullptr;
  buildContent(at);
}

void ProgressController::update(float dt) {
  Krel2View::update(dt);
  if (!refreshPending) return;
  // Cleared before the rebuild, so a request raised during it is kept for the next frame.
  refreshPending = false;
  rebuildContent();
}

// The sub-page may have changed what the rows show, such as the Blitz switch, so they are read
// again before the base class drops the page.
void ProgressController::onChildViewHidden(int32_t index) {
  rebuildContent();
  SettingsPage::onChildViewHidden(index);
}

View* ProgressController::createSubPage(int32_t index) {
  switch (index) {
    case kResetPage: return qvAutorelease(ResetController::create()->initWithParent(this));
    case kBlitzDisablePage: return BlitzDisableController::create()->initWithParent(this);
    case kCloudPage: return CloudController::create()->initWithParent(this);
    default: return nullptr;
  }
}

void ProgressController::onButtonPressed(int32_t id) {
  switch (id) {
    case kResetId: showChildView(kResetPage); break;
    case kCloudId: showChildView(kCloudPage); break;
    case kBlitzId:
      // Switching off goes through a confirmation page. Switching on sends a request, and the
      // preference changes in onProfileVisibilityChanged once the answer is good.
      if (ProgressPrefs::isBlitzChallengeOn()) {
        showChildView(kBlitzDisablePage);
      } else {
        Krel2ProcessingSupervisor::instance().show();
        // Registered before the request goes out, so that even an immediate answer arrives here.
        BlitzDataProvider::instance()->addDelegate(this);
        BlitzDataProvider::instance()->setProfileVisibility(kBlitzShown);
      }
      break;
    case kRestoreId:
      Krel2ProcessingSupervisor::instance().show();
      InAppHelper::instance()->restorePurchases(this);
      break;
    case kLogoutId:
      FacebookNetworkManager::instance()->logout();
      Krel2Popup::createLogoutDonePopup(nullptr)->showInCurrentView();
      // The pressed logout button is one of the rows, so the rebuild that removes it is left to
      // the next update instead of running inside its own callback.
      refreshPending = true;
      break;
    case kBackId: deactivate(); break;
    default: break;
  }
}

// Restored unlock boxes and special levels show on the pack pages.
void ProgressController::restoreFinished() {
  MenuController::rebuildMenuPackSelectView();
  Krel2ProcessingSupervisor::instance().hide();
}

// Every outcome of a restore has to hide the overlay, as the back key stays blocked while it is
// shown.
void ProgressController::restoreFailed(QvString*) { Krel2ProcessingSupervisor::instance().hide(); }

void ProgressController::restoreCancelled() { Krel2ProcessingSupervisor::instance().hide(); }

void ProgressController::onProfileVisibilityChanged(BlitzDataProvider* provider, int32_t, bool ok) {
  Krel2ProcessingSupervisor::instance().hide();
  // Each press on the Blitz row registers the page again, so it signs off after one answer.
  if (provider) provider->removeDelegate(this);
  if (ok) {
    ProgressPrefs::setBlitzChallengeOn(true);
    refreshPending = true;
  } else {
    // The preference is untouched here, so the row keeps its "on" action and the player can try
    // again.
    BlitzHelper::showLoginRequiredPopup();
  }
}
