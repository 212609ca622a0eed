#pragma once

#include "game/map/GraphElement.h"
#include "game/progress/Missions.h"
#include "qvframework/ui/ButtonDelegate.h"

class LazyFlashAnimation;
class SoloObject;

// The element of a solo item on the map: centred on the item's place; a tap goes to its owner.
class SoloElement : public BaseElement, public ButtonDelegate {
 public:
  static SoloElement* create(Vector position, SoloObject* owner);
  virtual SoloElement* initWithPos(Vector position, SoloObject* owner);
  virtual void onPressed();
  void onButtonPressed(int32_t) override { onPressed(); }

 protected:
  SoloObject* owner_ = nullptr;  // not retained
};

// The application spot (element file 51 "letter_on_map.pb"): a letter whose idle timeline 0
// loops; a touch on its "letter_top" stops the loop and presses the spot.
class SoloAppElement : public SoloElement {
 public:
  static constexpr int32_t kElementFile = 51;
  static constexpr int32_t kIdle = 0, kClose = 1;
  static constexpr float kWidth = 100;
  static SoloAppElement* create(Vector position, SoloObject* owner);
  SoloElement* initWithPos(Vector position, SoloObject* owner) override;
};

// The missions board (element file 54 "challenge_icon.pb"): its picture in the first pass, its
// part "marker_time_01" with the countdown to the nearest deadline in the second. Hidden while no
// mission is open.
class MissionsElement : public SoloElement, public TwoPassDrawing, public Missions::ManagerDelegate {
 public:
  static constexpr int32_t kElementFile = 54;
  static MissionsElement* create(Vector position, SoloObject* owner);
  SoloElement* initWithPos(Vector position, SoloObject* owner) override;
  void dealloc() override;
  void drawOnlySelected(bool secondPass) override;
  // Shown with a fresh countdown while a mission is open, else disabled.
  void refresh();
  void onMissionsChanged() override { refresh(); }
  void onMissionCompleted() override { refresh(); }

  // The countdown in the marker; null while none shows.
  BaseElement* getTimer() const { return timer_; }

 private:
  LazyFlashAnimation* animation_ = nullptr;  // a child
  int32_t selectedIndex_ = -1;
  BaseElement* timer_ = nullptr;  // a child of the marker
};
