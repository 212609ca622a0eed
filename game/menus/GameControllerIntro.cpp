/*
 * Shows the intro as a child view of the level screen when a preference asks for it.
 * openIntroIfDue opens the view, the before-show hook builds its controller, and onIntroHidden
 * removes it, unloads its resources and only then sends the start notification.
 */
#include "game/level/model/GameState.h"
#include "game/level/model/MapLoader.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/menus/GameController.h"
#include "game/menus/IntroController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "qvframework/core/Preferences.h"

bool GameController::openIntroIfDue() {
  Preferences* prefs = Preferences::sharedInstance;
  if (!prefs || !prefs->getBool(PREFS_PLAY_INTRO) || GameState::instance().isBlitzGame()) return false;
  // Cleared before the view opens, so one request shows one intro. A Blitz match returns earlier
  // and leaves the request standing.
  prefs->setBool(false, PREFS_PLAY_INTRO, false);
  openSubViewPath({kIntroView});
  return true;
}

void GameController::onBeforeChildViewShow(int32_t index) {
  LevelScreen::onBeforeChildViewShow(index);
  if (index != kIntroView) return;
  // The intro's rope is built from the game design, which the level would load only later.
  MasterGameDesign::instance().loadThrough(*mapLoader);
  setChildViewAt(IntroController::create()->initWithParent(this), kIntroView);
}

void GameController::onIntroHidden() {
  removeChildViewAt(kIntroView);
  if (ResourceMgr* resources = Krel2ResourceMgr::running()) resources->unloadResources(ScreenResourceLists::intro().data());
  GameState::instance().notifyStart();
}
