#pragma once

#include <cstdint>

#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/AverageSpeedCalculator.h"
#include "qvframework/visual/TimelineDelegate.h"

class LevelLoad;
class QvDictionary;
class XMLNode;

// A ball-shaped creature that multiplies: a tap on it spawns a new one just above it (in its
// own frame) in a puff of dust. Its picture switches between idle and tumbling by its recent
// motion. The scene keeps their number in bounds by killing the oldest.
class Gremlin : public SingleBodyObject, public TimelineDelegate, private AverageSpeedCalculator::Watched {
 public:
  static constexpr int32_t kElement = 38;  // "gremlin.pb"
  enum Animation : int32_t { kIdleA = 0, kIdleB = 1, kAppear = 2, kMultiply = 3, kTumbling = 4 };
  static constexpr float kSpawnCooldown = 0.1f;
  // The tap box around the gremlin, in its own frame (pixels).
  static constexpr float kTapHalfWidth = 81.0f;
  static constexpr float kTapHalfHeight = 57.5f;
  static constexpr float kRestingSpeed = 0.1f;  // m/s, over the last 5 samples
  static constexpr uint32_t kUsedElementBit = 32;

  static Gremlin* create();
  // A gremlin of the level file: the node's attributes over the design "gremlin".
  Gremlin* initWithAttributes(LevelWorld* scene, QvDictionary* attributes);
  // A gremlin spawned during play, at (x, y) metres turned by angle radians.
  Gremlin* initSpawned(LevelWorld* scene, float x, float y, float angle);
  void dealloc() override;

  QvDictionary* getDesignDictionary() override;
  void timelineFinished(Timeline* timeline) override;
  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;

  // The level loader's row "gremlin": at most ten from the file.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  bool isAlive() const { return alive; }
  // The scene's cap: a puff, and the gremlin leaves after the step.
  void kill();
  // Where a tap spawns the next gremlin (metres).
  b2Vec2 spawnPoint() const;
  // The touch lies in the gremlin's tap box, which turns with it.
  bool inTapBox(float touchX, float touchY) const;

  BaseElement* container = nullptr;
  BaseElement* animation = nullptr;
  float cooldown = 0;
  bool tumbling = false;
  AverageSpeedCalculator* motion = nullptr;
  bool tappable = false;
  bool alive = false;

 private:
  bool setUp();
  void playRandomIdle();
  void puff();
  Vector getVelocity() const override;
  float getScalar() const override;
};
