#include "game/menus/MenuControllerResources.h"

#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"

void MenuController::addMenuResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  resources->queueResources(ScreenResourceLists::mainMenu().data());
  resources->queueResources(ScreenResourceLists::freeToPlayCommon().data());
  resources->queueResources(ScreenResourceLists::menuMusic().data());
}
