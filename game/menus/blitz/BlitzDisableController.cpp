#include "game/menus/blitz/BlitzDisableController.h"

#include "game/menus/Processing.h"
#include "game/play/UIFactory.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/RichText.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kQuestion = 315, kConfirmCaption = 9, kCancelCaption = 10;
const RGBAColor kQuestionColour{0, 67 / 255.f, 129 / 255.f, 1};

}  // namespace

BlitzDisableController* BlitzDisableController::create() { return qvAutorelease(new BlitzDisableController()); }

View* BlitzDisableController::initWithParent(View* parent) {
  Krel2View::initWithParent(parent);
  // The back key waits for the server's answer, which alone records the choice.
  backWaitsForBusyOverlay = true;
  addBackdrop();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float width = 0.9f * screen.extendedSize.x;
  VBox* column = VBox::create()->initWithOffsetAlignWidth(16, HCENTER, width);
  column->setAnchors(CENTER, CENTER);
  RichText* question = RichText::createFittingWithImages(gameString(kQuestion), kSmallFont, kSmallFont, width,
                                                         screen.extendedSize.y, 0.5f, 1.0f, {});
  question->color = kQuestionColour;
  question->setAnchors(CENTER, CENTER);
  column->addChild(question);
  column->addChild(UIFactory::createAnimatedButton74WithText(gameString(kConfirmCaption), kConfirm, this));
  column->addChild(UIFactory::createAnimatedButton74WithText(gameString(kCancelCaption), kCancel, this));
  column->layout();
  addChild(column);
  addBackButton(kBack);
  return this;
}

void BlitzDisableController::dealloc() {
  if (waiting_) BlitzDataProvider::instance()->removeDelegate(this);
  SettingsPage::dealloc();
}

void BlitzDisableController::onButtonPressed(int32_t buttonId) {
  if (buttonId == kConfirm) {
    if (waiting_) return;
    Krel2ProcessingSupervisor::instance().show();
    waiting_ = true;
    BlitzDataProvider::instance()->addDelegate(this);
    BlitzDataProvider::instance()->setProfileVisibility(kHideProfile);
  } else if (buttonId == kCancel || buttonId == kBack) {
    deactivate();
  }
}

void BlitzDisableController::onProfileVisibilityChanged(BlitzDataProvider* provider, int32_t, bool ok) {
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
