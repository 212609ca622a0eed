/*
 * Asks for confirmation and turns it into a single server request: onButtonPressed() raises the
 * overlay, registers for the answer and sends, and onProfileVisibilityChanged() undoes the first
 * two before it acts on the result.
 */
#include "game/menus/blitz/BlitzDisableController.h"

#include "game/menus/Processing.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"

namespace {

constexpr int32_t kQuestion = 315;

}  // namespace

BlitzDisableController* BlitzDisableController::create() { return qvAutorelease(new BlitzDisableController()); }

View* BlitzDisableController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  // The back key waits for the server's answer, which alone records the choice.
  backWaitsForBusyOverlay = true;
  addQuestionPage(kQuestion, kConfirm, kCancel, kBack);
  return this;
}

void BlitzDisableController::dealloc() {
  // The provider is shared and outlives the page, so it must not keep a pointer to it.
  if (waiting_) BlitzDataProvider::instance()->removeDelegate(this);
  SettingsPage::dealloc();
}

void BlitzDisableController::onButtonPressed(int32_t buttonId) {
  if (buttonId == kConfirm) {
    if (waiting_) return;
    Krel2ProcessingSupervisor::instance().show();
    waiting_ = true;
    // Registered before the request goes out, so even an immediate answer arrives.
    BlitzDataProvider::instance()->addDelegate(this);
    BlitzDataProvider::instance()->setProfileVisibility(kHideProfile);
  } else if (buttonId == kCancel || buttonId == kBack) {
    deactivate();
  }
}

void BlitzDisableController::onProfileVisibilityChanged(BlitzDataProvider* provider, int32_t, bool ok) {
  // Without a request of this page open, an answer is not its own and changes nothing.
  if (!waiting_) return;
  waiting_ = false;
  Krel2ProcessingSupervisor::instance().hide();
  if (provider) provider->removeDelegate(this);
  if (ok) {
    ProgressPrefs::setBlitzChallengeOn(false);
    deactivate();
  } else {
    BlitzHelper::showConnectionProblemPopup();
  }
}
