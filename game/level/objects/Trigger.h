#pragma once

#include <cstdint>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A push button in the level: the first moving object that presses it clicks it and switches
// off the motors of every pin. It never releases and never fires again.
class Trigger : public SingleBodyObject, public ContactPreSolveDelegate {
 public:
  static constexpr int32_t kElementResource = 103;  // "obj_button.pb"
  static constexpr int32_t kPressTimeline = 1;
  static constexpr uint32_t kElementBit = 256;  // "trigger"
  static constexpr int32_t kMissionActivate = 41;

  static Trigger* create();
  // The design "trigger" with the node over it, its shape centred. Null, with a message,
  // when no body can be built.
  Trigger* initWithScene(LevelWorld* scene, const QvDictionary* attributes, int32_t objectNumber, int32_t levelKey);
  // The level loader's row for "trigger" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  void dealloc() override;

  bool isActivated() const { return activated; }

 private:
  bool activated = false;
};
