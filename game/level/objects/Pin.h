#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <box2d/box2d.h>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"

class Image;
class LevelLoad;
class Pin;
class QvDictionary;
class XMLNode;

// The hub drawn over a freely turning pin: its middle part turns with the joint.
class BindingRotating : public BaseElement {
 public:
  BindingRotating* initWithPin(Pin* pin);
  void update(float dt) override;
  Pin* pin = nullptr;
  Image* parts[3] = {};
};

// The hub of a locked pin: both images turn with the body it follows.
class BindingLocked : public BaseElement {
 public:
  BindingLocked* init() override;
  void follow(b2Body* body);
  void update(float dt) override;
  b2Body* followed = nullptr;
  float startAngle = 0;
  Image* images[2] = {};
};

// The motor's gears: they speed up while the joint turns and slow to a stop when it does not.
class BindingMotorized : public BaseElement {
 public:
  static constexpr float kSpinAcceleration = 500.0f;  // degrees per second²
  static constexpr float kMaxSpin = 360.0f;           // degrees per second

  BindingMotorized* initWithPin(Pin* pin, float direction);
  void update(float dt) override;
  Pin* pin = nullptr;
  Image* parts[3] = {};
  float direction = 1;
  float spinSpeed = 0;
  float lastAngle = 0;
  float accelerationSign = -1;
};

// Fastens the dynamic pieces under one point with revolute joints: two pieces to each other,
// or (with "pin_to_world") each piece to the level itself. It can lock the rotation or drive
// the joint with a motor, which a trigger switches off for good.
class Pin : public SingleBodyObject, public DestructionDelegate {
 public:
  enum Binding : int32_t { kMotorized = 0, kRotating = 1, kLocked = 2, kLockedWorld = 3 };
  static constexpr float kDefaultPlateScale = 0.77f;
  // The binding a node's flags ask for: the motor wins, then a rotation locked to the world.
  static Binding bindingFor(bool enableMotor, bool fixedRotation, bool pinToWorld);

  static Pin* create();
  // Reads the node and builds the binding; the joints come with createJoints.
  Pin* initWithScene(LevelWorld* scene, const QvDictionary* attributes);
  // The level loader's row for "pin" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  // Joins the dynamic bodies whose boxes cover the pin point, once every object exists.
  void createJoints();
  // Switches the motor off on every joint of the pin where it is on; never back on.
  void stopMotor();
  bool onJointDestroyed(b2Joint* joint) override;

  void update(float dt) override;
  // The binding only: the scene draws the plates of a locked world pin around the pieces.
  void draw() override;
  // Plate 0 (under the pieces) or 1 (over them) of a locked world pin.
  void drawPlate(int32_t plate);
  void dealloc() override;

  b2RevoluteJoint* getJoint() const { return joint; }
  const std::vector<b2RevoluteJoint*>& getWorldJoints() const { return worldJoints; }
  int32_t getBindingType() const { return bindingType; }
  Image* getPlate(int32_t plate) const { return plates[plate]; }
  float getPinX() const { return pinX; }
  float getPinY() const { return pinY; }
  bool isMotorOn() const;

 private:
  float pinX = 0, pinY = 0;  // pixels
  bool fixedRotation = false, pinToWorld = false, enableMotor = false;
  float motorSpeed = 0, maxForce = 0;
  bool useExplicitAngle = false, useExplicitScale = false;
  float explicitAngle = 0, explicitScale = 0;
  b2RevoluteJoint* joint = nullptr;
  std::vector<b2RevoluteJoint*> worldJoints;
  Image* plates[2] = {};
  int32_t bindingType = kRotating;
  bool registered = false;
};
