#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/ParticleSystemDelegate.h"

class LevelWorld;
class LevelLoad;
class QvDictionary;
class SandwichElement;
class XMLNode;

// Collects the bodies of level objects (never rope points) that the pump's rays pass through,
// each once and at most kCapacity; every ray runs its full length through every fixture.
class PumpRayCastCallback : public b2RayCastCallback {
 public:
  static constexpr int32_t kCapacity = 9;

  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

  int32_t count = 0;
  b2Body* bodies[kCapacity] = {};
};

// An air pump fixed in the level, a plain element without a body. A tap on it blows a gust
// along its nozzle: the dynamic bodies that five sample rays of a fan find within reach get an
// impulse along the nozzle that fades with their distance. It also puffs dust, plays a sound
// and reports the push to the challenge and the missions.
class Pump : public BaseElement, public ParticleSystemDelegate {
 public:
  static constexpr int32_t kElementResource = 90;  // "obj_pump.pb"
  static constexpr int32_t kRestTimeline = 0;
  static constexpr int32_t kPressTimeline = 1;
  static constexpr int32_t kDustImage = 121;  // "binding_button_pump"
  static constexpr int32_t kDustFirstQuad = 22;
  static constexpr int32_t kDustLastQuad = 24;
  static constexpr float kDustDistance = 60.0f;  // pixels along the nozzle
  static constexpr float kTouchRadius = 90.0f;
  static constexpr int32_t kSoundFirst = 303;  // "pump_tap01" .. "pump_tap03"
  static constexpr uint32_t kElementBit = 4;   // "pump"
  static constexpr int32_t kMissionPushTwoPumps = 22;
  static constexpr int32_t kMissionPush = 23;
  // Two different pumps pushed less than this many seconds apart count as "push_2_pumps".
  static constexpr uint64_t kTwoPumpsSeconds = 100;

  // The pump pushed last in this process: both words 0 until the first push.
  struct LastPush {
    uint32_t key[2] = {0, 0};
    uint64_t second = 0;
  };

  static Pump* create();
  // "x", "y" (level units) and "angle" (degrees; 0 blows straight up) of the node; power and
  // reach from the design "pump_design".
  Pump* initWithScene(LevelWorld* scene, const QvDictionary* attributes, int32_t objectNumber, int32_t levelKey);
  // The level loader's row for "pump" nodes.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  // A touch closer than kTouchRadius blows (and is taken); any other is left alone.
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  void particlesFinished(ParticlesSystem* system) override;

  // The gust alone: casts the rays and pushes what they found; answers how many bodies it
  // pushed. Nothing is pushed without a positive reach.
  int32_t blow();
  // The unit vector the nozzle points along (y down).
  b2Vec2 nozzleDirection() const;
  // Whether a push of the pump `key` at `now` (whole seconds) follows one of another pump
  // within kTwoPumpsSeconds.
  static bool followsAnotherPump(const LastPush& last, const uint32_t key[2], uint64_t now);
  // Forgets the last push, as a new process has none.
  static void forgetLastPush();

  BaseElement* getAnimation() const { return animation; }
  float power = 0;
  float coneHeight = 0;  // metres
  float coneWidth = 0;   // metres
  bool debug = false;

 private:
  void addMarker(b2Vec2 at);
  void puffDust();
  void report();

  LevelWorld* scene = nullptr;
  SandwichElement* view = nullptr;
  BaseElement* animation = nullptr;
  PumpRayCastCallback collector;
  uint32_t key[2] = {0, 0};
};
