#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A catapult: whatever suitable object touches it (the candy, the hero, a scenery disc, another
// thrower, a booka, a gremlin or a fireball) is held on top of it by a joint, and a tap near it
// flings the held object along its upward direction. Throwers hold each other in chains.
class Thrower : public SingleBodyObject,
                public HelicopterDelegate,
                public ContactPreSolveDelegate,
                public ContactFinishedDelegate,
                public DestructionDelegate {
 public:
  static constexpr int32_t kElement = 102;  // "thrower.pb"
  // Timelines of "thrower.pb": the body's and the catch ray's.
  enum Animation : int32_t { kIdle = 0, kCatch = 1, kRayOn = 2, kHolding = 3, kRayLoop = 4, kThrow = 5, kRayOff = 6 };
  static constexpr float kCooldownAfterThrow = 0.3f;
  static constexpr float kTouchRadius = 90.0f;  // pixels
  static constexpr uint32_t kUsedElementBit = 128;

  static Thrower* create();
  // The node's attributes over the design "thrower"; null (with a message) when no body is made.
  virtual Thrower* initWithAttributes(LevelWorld* scene, QvDictionary* attributes);
  void dealloc() override;

  QvDictionary* getDesignDictionary() override;
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.2f); }
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  bool contactFinished(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  bool onJointDestroyed(b2Joint* joint) override;

  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;

  // Catches the object unless busy, cooling down, or the catch would close a loop of throwers.
  bool tryCatch(SingleBodyObject* object);
  // Flings the held object at `power` along the thrower's up direction.
  void throwHeld();
  // Lets the held object go (its holder stays set); with animate the throw animations play and
  // the thrower cools down.
  void release(SingleBodyObject* object, bool animate);
  using SingleBodyObject::release;  // the reference count's
  void letGo(SingleBodyObject* object) { release(object, true); }
  // The hero ate the held candy: the candy goes and the hero becomes the candidate.
  void handOver(SingleBodyObject* eater);
  // The scene removes the object: the thrower forgets every pointer to it.
  void forgetCandidate(SingleBodyObject* object);
  // The level ends: the thrower forgets every object (the world and its joints go with it).
  void forgetAll();
  // Pass 0 draws the catch ray alone (when it shows), pass 1 the thrower without it.
  void drawLayer(int32_t pass);

  // The level loader's row "thrower".
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  // How deep an object of that kind sits in the thrower (metres).
  static float holdOffsetFor(const SingleBodyObject* object);
  // Kinds a thrower catches (scenery only when it is a circle).
  static bool catches(const SingleBodyObject* object);

  BaseElement* bodyView = nullptr;
  BaseElement* ray = nullptr;
  SingleBodyObject* held = nullptr;       // not retained
  SingleBodyObject* candidate = nullptr;  // not retained
  // Objects that touched while the thrower was busy, in the order they came (not retained).
  std::vector<SingleBodyObject*> touching;
  float cooldown = 0;
  float power = 0;  // metres per second
  float holdOffset = 0;

 private:
  // The joint to the held body goes now, or after the step when the world is stepping (a
  // contact callback may let go).
  void dropJointTo(SingleBodyObject* object);
  bool touchesBody(const SingleBodyObject* object) const;
  void playThrowAnimations();

  std::vector<b2Joint*> dyingJoints;
};
