/*
 * Brings up the settings page without going through the menu. showOn loads the resources, hangs
 * the backdrop on the root as an extra child view, switches the root to it and activates it.
 * Activation shows child 0, and onBeforeChildViewShow builds the settings controller for that slot
 * when it is empty. Hiding the page empties the slot again, so a tap on the ground builds and
 * prints a new page.
 */
#include "game/debug/SettingsBackdrop.h"

#include <cstdio>

#include "game/menus/Krel2RootController.h"
#include "game/menus/ScreenFades.h"
#include "game/resources/GameStrings.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

// What the settings pages draw and play, as the menu loads them: images before the element
// files that show them.
constexpr int32_t kSettingsResources[] = {STRINGS_TABLE, FONT_SMALL, FONT_BIG, 178, 192, 193, 194, 198, 208, 218,
                                          247, 65, 70, 72, 74, 356, 357, 361};

}  // namespace

void SettingsBackdrop::showOn(Krel2RootController* root) {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    QvString* language = Krel2ResourceMgr::currentLanguage();
    for (int32_t id : kSettingsResources) {
      // The id is mapped for the current language before the check, so the resource looked up is
      // the same one that gets loaded.
      const int32_t localized = Krel2ResourceMgr::localizedFontId(id, language);
      if (!resources->hasResource(localized)) resources->loadResource(localized, true);
    }
  }
  auto* backdrop = new SettingsBackdrop();
  backdrop->initWithParent(root);
  RectangleElement* ground = RectangleElement::create();
  ground->setSize(backdrop->width, backdrop->height);
  ground->setAnchor(BaseElement::CENTER);
  ground->ownColor = RGBAColor{0.2f, 0.45f, 0.3f, 1};
  backdrop->addChild(ground);
  backdrop->setTransition(ImmediateTransition::create(backdrop));
  // Beyond the game's screens, so the root's screen table leaves it alone.
  root->setChildViewAt(backdrop, kRootScreenCount);
  // Drops the creation reference. The root's child view slot keeps the backdrop alive for the
  // calls below.
  backdrop->release();
  root->setTransition(ScreenFades::createWhiteFade(root, ScreenFades::kScreenChange));
  backdrop->activate();
}

void SettingsBackdrop::onActivated() { showChildView(0); }

void SettingsBackdrop::onBeforeChildViewShow(int32_t index) {
  // A page already in the slot is kept, so no second controller replaces it.
  if (index != 0 || getChildView(0)) return;
  SettingsController* settings = SettingsController::create();
  settings->initWithParent(this);
  settings->settingsDelegate = this;
  setChildViewAt(settings, 0);
  settings->release();
  // Which language the page speaks, by its first caption.
  std::printf("settings shown in %s: %s\n", Krel2ResourceMgr::currentLanguage()->toStdString().c_str(),
              gameString(0)->toStdString().c_str());
  // Flushed so the line shows at once even when the output goes to a pipe or file.
  std::fflush(stdout);
}

// Emptying the slot is what makes the next showChildView(0) create a new controller.
void SettingsBackdrop::onChildViewHidden(int32_t index) { removeChildViewAt(index); }

bool SettingsBackdrop::onTouchUp(float x, float y, int32_t touchIndex) {
  // While a page is up or a transition runs, the touch takes the normal view route. Only a tap on
  // the bare ground reopens the page.
  if (activeChildView || isTransitionInProgress()) return View::onTouchUp(x, y, touchIndex);
  showChildView(0);
  return true;
}

void SettingsBackdrop::onLanguageChanged(QvString* code) {
  // A null code is printed as empty text.
  std::printf("settings language %s\n", code ? code->toStdString().c_str() : "");
  std::fflush(stdout);
}
