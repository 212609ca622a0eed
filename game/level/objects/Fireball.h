#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/visual/TimelineDelegate.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A burning ball, usually hung on ropes. The first wooden (dynamic) scenery piece it touches
// catches fire, and the fire runs on through the piece's joints; water puts it out. Either way
// it stops where it is, lets go of its ropes, plays its ending and leaves the level.
class Fireball : public SingleBodyObject,
                 public ContactPreSolveDelegate,
                 public HelicopterDelegate,
                 public TimelineDelegate {
 public:
  enum State : int32_t { kBurning = 0, kBurntOut = 1, kPutOut = 2, kFinished = 3 };
  static constexpr int32_t kElementResource = 25;  // "fireball.pb"
  static constexpr int32_t kBurningTimeline = 0, kPutOutTimeline = 2, kBurnOutTimeline = 3;
  static constexpr int32_t kSoundBurn = 252, kSoundDrown = 253;
  static constexpr uint32_t kElementBit = 1024;  // "fireball"

  static Fireball* create();
  // The design "fireball" with the node over it; null when no body can be built.
  Fireball* initWithScene(LevelWorld* scene, const QvDictionary* attributes);
  // The level loader's row for "fireball" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  QvDictionary* getDesignDictionary() override;
  void onRopeAttached(Rope* rope) override;
  bool onRopeCut(Rope* rope) override;
  // Put out, while it still burns. The fireball keeps no in-water flag.
  void onEnterWater() override;
  // Ignition: a dynamic scenery piece touching the burning fireball.
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  // The ending is over: the fireball leaves after the next physics step.
  void timelineFinished(Timeline* timeline) override;
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.2f); }
  void update(float dt) override;
  void dealloc() override;

  State getState() const { return state; }
  const std::vector<Rope*>& getRopes() const { return ropes; }

 private:
  // Stops moving and plays the ending; the body turns static in the next update, outside the
  // world step.
  void stop(State ending, int32_t timeline);
  void releaseRopes();

  State state = kBurning;
  std::vector<Rope*> ropes;  // retained, until the fireball lets go of them
  bool ropesReleased = false;
};
