#pragma once

#include <cstdint>

#include "game/level/objects/SingleBodyObject.h"

class Candy;
class LevelLoad;
class QvDictionary;
class XMLNode;

// A fixed magnet that always turns its face (its local -y side) toward the level's candy. A tap
// near its back switches it on or off; while on it pulls the candy with a constant force,
// whatever the distance, and holds the candy's linear damping at 3. It acts on the candy
// entered as "candy" only.
class Magnet : public SingleBodyObject {
 public:
  static constexpr int32_t kElementResource = 43;  // "obj_magnet.pb"
  enum Animation : int32_t { kOff = 0, kSwitchingOn = 1, kOn = 2, kSwitchingOff = 3 };
  static constexpr float kSwitchOffset = 25.0f;  // pixels toward the magnet's back
  static constexpr float kSwitchRadius = 95.0f;  // pixels
  static constexpr float kPullDamping = 3.0f;
  static constexpr uint32_t kElementBit = 64;  // "magnet"

  static Magnet* create();
  // The design "magnet" with the node over it; the pull is "force" of "magnet_design". Null
  // when no body can be built.
  Magnet* initWithScene(LevelWorld* scene, const QvDictionary* attributes);
  // The level loader's row for "magnet" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  // The switch: a touch within 95 pixels of the point 25 pixels behind the magnet's centre.
  bool onTouchDown(float x, float y, int32_t index) override;
  void update(float dt) override;

  bool isOn() const { return on; }
  float getForce() const { return force; }
  BaseElement* getAnimation() const { return animation; }

 private:
  // The level's candy, or null (eaten, lost, or none).
  Candy* candy() const;

  BaseElement* animation = nullptr;  // a child of the view
  bool on = false;
  float force = 0;
};
