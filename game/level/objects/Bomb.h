#pragma once

#include <cstdint>
#include <set>

#include <box2d/box2d.h>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/visual/TimelineDelegate.h"

class BombParticles;

// The bomb of the bomb power-up: put on a free spot of the level, it fizzes for a moment and
// explodes. The blast is a ring that grows a fixed step every frame; each dynamic body the ring
// reaches is thrown straight away from the bomb once, with a change of speed that falls off with
// distance and does not depend on the body's mass, and a fruit it reaches close by is knocked
// loose. The bomb has no body: nothing touches it, and it leaves when its animation ends.
class Bomb : public SingleBodyObject, public TimelineDelegate, public FixtureDestructionDelegate {
 public:
  static constexpr int32_t kElementResource = 12;  // "bomb.pb"
  static constexpr float kFuseTime = 0.65f;        // seconds
  static constexpr float kRingGrowth = 0.2f;       // metres a frame, whatever the frame time
  static constexpr float kCentreSpeed = 8.0f;      // metres a second at the centre
  static constexpr float kFalloff = 1.5f;          // per metre
  static constexpr float kFruitReach = 1.0f;       // metres
  static constexpr float kSampleRadius = 0.1f;     // metres
  static constexpr int32_t kSoundFuse = 369, kSoundExplosion = 370;

  // Whether a bomb may go at (x, y) metres: none of five points around it lies inside the
  // candy, the hero or a creature; walls, ropes and the rest do not block.
  static bool canPlaceAt(b2World* world, float x, float y);
  // A bomb at (x, y) metres, or null where one may not go. The caller puts it into the scene.
  static Bomb* createAt(LevelWorld* scene, float x, float y);
  // The change of speed the blast gives a body `distance` metres away.
  static float speedChangeAt(float distance);

  // At (x, y) scene pixels: the animation and its sound start at once.
  Bomb* initAt(LevelWorld* scene, float x, float y);
  void update(float dt) override;
  // The end of the animation: the bomb leaves after the next physics step.
  void timelineFinished(Timeline* timeline) override;
  // A body the blast pushed goes: it leaves the set, so that a new body Box2D makes at the same
  // address is a body the blast has not pushed.
  void onFixtureDestroyed(b2Fixture* fixture) override;
  void dealloc() override;

  bool isFuseActive() const { return fuseActive; }
  float getBlastRadius() const { return blastRadius; }

 private:
  void blast();

  bool fuseActive = true;
  float fuseTime = kFuseTime;
  float blastRadius = 0;
  BombParticles* particles = nullptr;  // a child of the view
  std::set<b2Body*> bodiesHit;
};
