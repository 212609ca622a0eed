/*
 * Puts the debug screen with a grey ground into the root's child views at kRootScreenCount and
 * activates it behind a white fade. The popup resources are loaded first, so that they are there
 * before the screen is built.
 */
#include "game/debug/DebugScreenLauncher.h"

#include "game/debug/PopupGallery.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/ScreenFades.h"
#include "game/menus/debug/DebugController.h"
#include "qvframework/visual/PrimitiveElements.h"

void DebugScreenLauncher::showOn(Krel2RootController* root) {
  PopupGallery::loadPopupResources();
  DebugController* screen = DebugController::create();
  screen->initWithParent(root);
  RectangleElement* ground = RectangleElement::create();
  ground->setSize(screen->width, screen->height);
  ground->ownColor = RGBAColor{0.25f, 0.25f, 0.25f, 1};
  screen->addChild(ground);
  root->setChildViewAt(screen, kRootScreenCount);
  screen->release();
  root->setTransition(ScreenFades::createWhiteFade(root, ScreenFades::kScreenChange));
  screen->activate();
}
