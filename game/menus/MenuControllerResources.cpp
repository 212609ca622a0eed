/*
 * Gathers the resource lists the menu needs in the running edition, queues them with the resource
 * manager and later unloads them. Both methods share queuedResourceLists: adding fills it,
 * unloading walks and empties it, so what is released matches what was chosen on entry even if the
 * daily spin's availability has changed since.
 */
#include "game/menus/MenuController.h"
#include "game/ads/Edition.h"
#include "game/progress/DailySpinConfig.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"

// Keyed by the address of a list's first id, so adding a list twice keeps one entry. The lists'
// storage has to outlive the entry.
std::set<const int32_t*> MenuController::queuedResourceLists;

void MenuController::addMenuResources() {
  queuedResourceLists.insert(ScreenResourceLists::mainMenu().data());
  queuedResourceLists.insert(ScreenResourceLists::cartoonsBackground().data());
  queuedResourceLists.insert(ScreenResourceLists::menuMusic().data());
  queuedResourceLists.insert(ScreenResourceLists::endgamePopup().data());
  if (isPaidBuild()) {
    queuedResourceLists.insert(ScreenResourceLists::packSelect().data());
    if (DailySpinConfig::instance()->available) queuedResourceLists.insert(ScreenResourceLists::paidDailySpin().data());
  } else if (DailySpinFtpConfig::instance()->giftAvailable) {
    queuedResourceLists.insert(ScreenResourceLists::dailySpin().data());
  }
  // The map-side pieces (leaderboard, chests, result screen, hints) the map will need next; the
  // paid edition has no map.
  if (isFreeToPlayBuild()) queuedResourceLists.insert(ScreenResourceLists::freeToPlayCommon().data());
  ResourceMgr* resources = Krel2ResourceMgr::running();
  if (!resources) return;
  for (const int32_t* list : queuedResourceLists) {
    // The first id speaks for the whole list: if it is loaded, nothing of that list is queued.
    if (!resources->hasResource(list[0])) resources->queueResources(list);
  }
}

void MenuController::unloadMenuResources() {
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) {
    for (const int32_t* list : queuedResourceLists) resources->unloadResources(list);
  }
  queuedResourceLists.clear();
}
