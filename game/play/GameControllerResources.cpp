#include "game/play/GameControllerResources.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "qvframework/core/Preferences.h"

void GameControllerResources::addLevelResources() {
  auto* resources = dynamic_cast<Krel2ResourceMgr*>(Krel2ResourceMgr::running());
  if (!resources) return;
  resources->queueResources(ScreenResourceLists::level().data());
  resources->queueResources(ScreenResourceLists::freeToPlayCommon().data());
  resources->queueGameMusic(ScreenResourceLists::gameMusic().data());
  Preferences* prefs = Preferences::sharedInstance;
  if (prefs && prefs->getBool(PREFS_PLAY_INTRO)) resources->queueResources(ScreenResourceLists::intro().data());
  const int32_t pack = prefs ? prefs->getInt(PREFS_CURRENT_PACK) : 0;
  const int32_t level = prefs ? prefs->getInt(PREFS_CURRENT_LEVEL) : 0;
  resources->queueLevelResources(ScreenResourceLists::levelObjects().data(), pack, level);
}
