#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/visual/TimelineDelegate.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A small creature that hangs on ropes like the candy and grumbles now and then. When it touches
// the hero it takes fright: its ropes go, it turns into a ghost (a sensor), leaps upward at a
// random tilt, plays its fright and leaves the level.
class Booka : public SingleBodyObject, public TimelineDelegate, public HelicopterDelegate {
 public:
  static constexpr int32_t kElement = 13;  // "booka.pb"
  enum State : int32_t { kCalm = 0, kFrightened = 1, kLeaving = 2, kRemoved = 3 };
  enum Animation : int32_t { kCalmLoop = 0, kRopeFaceLoop = 1, kFright = 2, kRopeFaceFright = 3 };
  static constexpr float kLeap = 0.11f;             // impulse, N·s
  static constexpr int32_t kLeapLowest = -110;     // degrees; y points down, so these point up
  static constexpr int32_t kLeapSpread = 41;       // whole degrees from the lowest
  static constexpr float kScreenMargin = 40.0f;    // pixels
  static constexpr uint32_t kChallengeBit = 512;

  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  static Booka* create();
  // Null when the design and the attributes build no body.
  virtual Booka* initWithAttributes(LevelWorld* scene, QvDictionary* attributes);
  void timelineFinished(Timeline* timeline) override;
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.2f); }

  QvDictionary* getDesignDictionary() override;
  void onRopeAttached(Rope* rope) override;
  bool onRopeCut(Rope* rope) override;
  bool takesRopeDamping() override { return true; }
  void applyState(const ObjectState& state) override;

  // The hero touched it.
  void scare();
  void update(float dt) override;
  void dealloc() override;

  int32_t getState() const { return state; }
  bool isFrightened() const { return frightened; }
  float getIdleTimer() const { return idleTimer; }
  const std::vector<Rope*>& getRopes() const { return ropes; }
  BaseElement* getRopeOverlay() const { return ropeOverlay; }

 private:
  static float drawIdleTimer();
  void leave();

  int32_t state = kCalm;
  float idleTimer = 0;
  BaseElement* animation = nullptr;
  BaseElement* ropeOverlay = nullptr;
  BaseElement* ropeFace = nullptr;
  std::vector<Rope*> ropes;  // retained
  bool cutRopes = false;
  bool frightened = false;
};
