#include "game/menus/settings/SettingsPage.h"

#include "game/media/SoundMgr.h"
#include "game/menus/MenuSounds.h"
#include "game/menus/Processing.h"
#include "game/play/UIFactory.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"

namespace {

constexpr int32_t kBackIcon = (SettingsPage::kButtonRound << 16) | 9;

}  // namespace

bool SettingsPage::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (activeChildView || isTransitionInProgress()) return View::processButtonDown(event) || true;
  if (event != QV_BASE_BUTTON_BACK) return true;
  if (backWaitsForBusyOverlay && Krel2ProcessingSupervisor::instance().isShown()) return true;
  deactivate();
  return true;
}

void SettingsPage::playSound(int32_t id) { MenuSounds::play(id); }

void SettingsPage::playTap() { MenuSounds::playTap(); }

void SettingsPage::addBackdrop() {
  addChild(UIFactory::createOverlayImage());
  addChild(UIFactory::createTintedImage());
}

AnimatedButtonEx* SettingsPage::addBackButton(int32_t id) {
  AnimatedButtonEx* back = UIFactory::createAnimatedButton72WithImageAtBottomLeft(id, this, kBackIcon, true);
  addChild(back);
  return back;
}

void SettingsPage::onBeforeChildViewShow(int32_t index) {
  Krel2View::onBeforeChildViewShow(index);
  if (getChildView(index)) return;
  if (View* page = createSubPage(index)) setChildViewAt(page, index);
}

void SettingsPage::onChildViewHidden(int32_t index) {
  Krel2View::onChildViewHidden(index);
  View* page = getChildView(index);
  if (!page) return;
  // A page that closes itself from its own button is still on the stack: it lives until the
  // autorelease pool drains.
  qvAutorelease(qvRetain(page));
  removeChildViewAt(index);
}
