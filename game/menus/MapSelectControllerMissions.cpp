// The mission rewards the map pays when it is built: one gift popup a completed mission, in the
// order the missions started, then the missions list; the list on its own from the map's board.
#include "game/menus/MapSelectController.h"
#include "game/progress/Missions.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/MissionsPopup.h"
#include "qvframework/core/QvString.h"

bool MapSelectController::showNextMissionReward() {
  Missions::Manager& manager = Missions::Manager::instance();
  manager.sortByStart();
  for (const auto& mission : manager.missions) {
    if (!mission->isCompleted() || mission->cancelled) continue;
    const Rewards::Result reward = manager.collectReward(*mission);
    CommonGiftPopup* popup = MissionGiftPopup::create()->initWithRewardAndDescription(
        reward.type, reward.amount, reward.product,
        QvString::createWithStdString(Missions::MissionInstance::getDescription(mission->getDefinition())));
    popup->delegate = this;
    popup->showInCurrentView();
    missionGiftPopup = popup;
    return true;
  }
  return false;
}

void MapSelectController::afterMissionReward() {
  missionGiftPopup = nullptr;
  if (!showNextMissionReward()) showMissionsList();
}

void MapSelectController::showMissionsList() {
  MissionsPopup* list = MissionsPopup::create();
  if (!list) return;
  list->delegate = this;
  list->showInCurrentView();
}
