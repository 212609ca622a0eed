#include "game/play/GameControllerResources.h"

#include "game/ads/Edition.h"
#include "game/level/model/GameState.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/scene/GameScene.h"
#include "game/level/scene/LevelPlayResources.h"
#include "game/play/ResultScreenFtp.h"
#include "game/play/ResultScreenPaid.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ScreenResourceLists.h"
#include "qvframework/core/Preferences.h"

void GameControllerResources::addLevelResources(int32_t playMode) {
  auto* resources = dynamic_cast<Krel2ResourceMgr*>(Krel2ResourceMgr::running());
  if (!resources) return;
  Preferences* prefs = Preferences::sharedInstance;
  const int32_t pack = prefs ? prefs->getInt(PREFS_CURRENT_PACK) : 0;
  const int32_t level = prefs ? prefs->getInt(PREFS_CURRENT_LEVEL) : 0;
  // Images first: an element file takes its images' textures when it is read. From the map the
  // level shows its pack's theme. A Blitz match plays levels of any pack in the Blitz theme, so it
  // takes every level object and the Blitz art (the Blitz screen released its own on leaving).
  const bool blitz = GameState::instance().isBlitzGame();
  resources->queueResources(isPaidBuild() ? ResultScreenPaid::kResources : ResultScreenFtp::kResources);
  const int32_t theme = blitz ? LevelTheme::kBlitz : playMode == 1 ? pack + 1 : GameScene::kDefaultThemeId;
  std::vector<int32_t> play = blitz ? levelPlayResources(theme, -1, -1) : levelPlayResources(theme, pack, level);
  play.push_back(-1);
  resources->queueResources(play.data());
  resources->queueResources(ScreenResourceLists::level().data());
  if (isPaidBuild()) resources->queueResources(ScreenResourceLists::paidLevel().data());
  // The map's pieces (leaderboard, chests, gates): the paid edition has no map.
  if (isFreeToPlayBuild()) resources->queueResources(ScreenResourceLists::freeToPlayCommon().data());
  resources->queueGameMusic(ScreenResourceLists::gameMusic().data());
  if (prefs && prefs->getBool(PREFS_PLAY_INTRO)) resources->queueResources(ScreenResourceLists::intro().data());
  if (blitz) {
    resources->queueResources(ScreenResourceLists::levelObjects().data());
    resources->queueResources(ScreenResourceLists::blitz().data());
  } else {
    resources->queueLevelResources(ScreenResourceLists::levelObjects().data(), pack, level);
  }
}
