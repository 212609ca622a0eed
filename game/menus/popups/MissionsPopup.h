#pragma once

#include "game/menus/popups/Krel2Popup.h"
#include "game/progress/Missions.h"

// The list of the player's missions: per mission its progress gauge and reward badge (or the
// closed mark once its reward is collected), its description and its countdown. It follows the
// manager while open: a change of the mission set drops the list, the next frame builds it anew,
// and a set left empty closes the popup.
class MissionsPopup : public Krel2Popup, public Missions::ManagerDelegate {
 public:
  static constexpr const char32_t* kName = U"MissionPopup";

  // Null when there is no mission, or when every mission is completed.
  static MissionsPopup* create();
  // The title and one row per mission in the order of their starts; null without a mission.
  static BaseElement* buildList();

  void update(float dt) override;
  void dealloc() override;
  // Drops the list; the next frame builds it again.
  virtual void removeContent();

  void onMissionsChanged() override { removeContent(); }
  void onMissionCompleted() override {}

  BaseElement* content = nullptr;  // the list, owned by the tree
  bool closing = false;            // the set went empty and the popup hides

 private:
  MissionsPopup* init();
};
