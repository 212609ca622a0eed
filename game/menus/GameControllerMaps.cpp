// Which level map a start loads, through the root's level picker.
#include "game/level/model/MapLoader.h"
#include "game/menus/GameController.h"
#include "game/menus/Krel2MapPickerController.h"
#include "game/menus/Krel2RootController.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/core/QvString.h"

Krel2MapPickerController* GameController::mapPicker() const {
  View* rootView = View::rootView();
  auto* picker = rootView ? dynamic_cast<Krel2MapPickerController*>(rootView->getChildView(kMapPickerScreen)) : nullptr;
  return picker && picker->getLoader() == mapLoader ? picker : nullptr;
}

void GameController::loadMapFor(int32_t reason) {
  if (reason == GameState::kSolutionLoop || reason == GameState::kSolutionLoopWithHint) {
    // The loop plays each level in the three modes, then goes on to the next.
    if (autoReplayChallengeMode == 3) {
      autoReplayChallengeMode = 0;
      GameState::instance().setMode(0);
      const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
      if (level + 1 < mapLoader->getMapCountOfPack(pack + 1)) ProgressPrefs::setCurrentLevel(level + 1);
    } else {
      GameState::instance().setMode(autoReplayChallengeMode < 0 ? 0 : autoReplayChallengeMode);
    }
  }
  Krel2MapPickerController* picker = mapPicker();
  auto* rootController = dynamic_cast<Krel2RootController*>(View::rootView());
  const int32_t playMode = rootController ? rootController->getPlayMode() : 1;
  const GameState& state = GameState::instance();
  const bool mapLoaded = !(mapLoader->getCurrentMapName()->isEqualToString(U"none"_qs));
  switch (reason) {
    case GameState::kRestart:
    case GameState::kRecordReplay:
    case GameState::kHintReplay:
      if (picker && mapLoaded) {
        picker->reloadMap();
        return;
      }
      break;
    case GameState::kNextLevel:
      if (picker && playMode == 2) {
        picker->loadNextMap();
        return;
      }
      break;
    default: break;
  }
  // A match's level, entered from the Blitz screen or the next one: the map the match names, never
  // the level the map's progress is at.
  if (state.isBlitzGame()) {
    loadBlitzLevel(picker);
    return;
  }
  // Entered from the map (or no picker): the level the progress names.
  mapLoader->loadMap(ProgressPrefs::getCurrentPack() + 1, ProgressPrefs::getCurrentLevel());
}

void GameController::loadBlitzLevel(Krel2MapPickerController* picker) {
  GameState& state = GameState::instance();
  // Each level of a match is played in the mode of its challenge (the fruits count in its score).
  state.setMode(Blitz::Game::getCurrentLevelChallenge(state.getBlitzGame()));
  const std::string name = Blitz::Game::getCurrentLevelName(state.getBlitzGame());
  QvString* mapName = QvString::createWithUtf8(name.c_str(), -1);
  if (picker) {
    picker->loadMapByName(mapName);
  } else {
    mapLoader->loadMapByName(mapName);
  }
}
