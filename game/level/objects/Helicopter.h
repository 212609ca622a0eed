#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/MovableBodyObject.h"

class LevelLoad;
class XMLNode;

// A small flyer that catches the candy, the hero, a booka, a fireball or a scenery disc when
// they touch it, pulls it up under itself and carries it, swinging, along its path. A tap on it
// or on what it carries drops the load. It talks to what it carries only through
// HelicopterDelegate.
class Helicopter : public MovableBodyObject, public ContactPreSolveDelegate, public DestructionDelegate {
 public:
  static constexpr int32_t kElement = 39;  // "helicopter.pb"
  enum Animation : int32_t { kIdle = 0, kCatch = 1, kCarrying = 2, kRelease = 3 };
  // setAnimation types.
  enum Show : int32_t { kShowCatch = 0, kShowCarrying = 1, kShowRelease = 2 };
  enum State : int32_t { kFree = 0, kCaught = 1, kPulling = 2, kHolding = 3 };
  static constexpr float kReleasePause = 0.5f;
  static constexpr float kPullSpeed = 4.0f;          // m/s
  static constexpr float kHangDepth = 0.49f;         // m below the helicopter
  static constexpr float kCloseEnoughSquared = 0.012f;
  static constexpr float kTouchRadius = 93.0f;       // pixels around the helicopter
  static constexpr float kLoadTouchRadius = 60.0f;   // pixels around the load
  static constexpr uint32_t kUsedElementBit = 2;

  struct Load {
    HelicopterDelegate* delegate = nullptr;
    b2Body* body = nullptr;
    bool empty() const { return !body; }
  };

  static Helicopter* create();
  // The node's attributes over the design "helicopter"; null (with a message) without a body.
  Helicopter* initWithAttributes(LevelWorld* scene, QvDictionary* attributes);
  void dealloc() override;

  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  virtual void setAnimation(int32_t type);
  bool onJointDestroyed(b2Joint* joint) override;
  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  void writeState(ObjectState& state, int32_t frame) override;

  // The delegate's object is eaten, teleports or burns: it is let go when it is the load.
  void releaseCarried(HelicopterDelegate* delegate);
  // The scene removes the object: the helicopter lets it go when it holds it in any way.
  void forgetObject(SingleBodyObject* object);
  // The level ends: what it carries or is about to let go is told so, without a sound or an
  // animation; the world and its joints go with the level.
  void dropLoads();
  bool isCarrying() const { return !carried.empty(); }

  // The level loader's row "helicopter".
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  Load carried;
  Load released;
  b2Joint* joint = nullptr;
  std::vector<b2Joint*> dyingJoints;
  float savedAngularDamping = 0;
  float releaseTimer = 0;
  bool firstFrame = false;
  int32_t state = kFree;
  bool anchorFromDelegate = false;
  BaseElement* animation = nullptr;
  bool swappable = false;

 private:
  void releaseLoad(Load& load);
  void attach();
  void pullUp();
  // The object's helicopter part when no helicopter carries it.
  static HelicopterDelegate* freeLoad(SingleBodyObject* object);
};
