/*
 * Queues the resource lists the world map needs on the running resource manager, and does nothing
 * when no manager is running.
 */
#include "game/map/MapSelectControllerResources.h"

#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"

void MapSelectController::addMapResources() {
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  resources->queueResources(ScreenResourceLists::map().data());
  resources->queueResources(ScreenResourceLists::freeToPlayCommon().data());
  resources->queueResources(ScreenResourceLists::menuMusic().data());
}
