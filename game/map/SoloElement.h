#pragma once

#include "game/map/GraphElement.h"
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

// The missions board (element file 54 "challenge_icon.pb"): its picture in the first pass, its
// part "marker_time_01" (the countdown to the nearest deadline) in the second.
class MissionsElement : public SoloElement, public TwoPassDrawing {
 public:
  static constexpr int32_t kElementFile = 54;
  static MissionsElement* create(Vector position, SoloObject* owner);
  SoloElement* initWithPos(Vector position, SoloObject* owner) override;
  void drawOnlySelected(bool secondPass) override;

 private:
  LazyFlashAnimation* animation_ = nullptr;  // a child
  int32_t selectedIndex_ = -1;
};
