#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/MovableBodyObject.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/TimelineDelegate.h"

class LevelLoad;
class ParticlesStarFx;
class Timeline;
class XMLNode;

// The collectable of every level: the candy or the hero picks it up by touching it. It pulses
// (neighbours a third of a cycle apart), twinkles now and then, may travel along a path, and
// when taken plays its collect animation and a sparkle, after which it is removed.
class Star : public MovableBodyObject,
             public ContactPreSolveDelegate,
             public TimelineDelegate,
             public ParticleSystemDelegate {
 public:
  static constexpr int32_t kPictureResource = 95;  // "obj_star.pb"
  static constexpr float kTwinkleInterval = 20.0f;

  static Star* create();
  // The loader's row for a "star" node.
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  // Null, with a message, when the design builds no body.
  Star* init(LevelWorld* scene, QvDictionary* levelAttributes, int32_t objectNumber, int32_t levelKey);
  void dealloc() override;
  // The pulse's endless breathing, from 0.8 up to full size and back over length seconds.
  static Timeline* createBreathing(float length);

  // The pickup; inWater tells the scene it happened in water.
  void collect(bool inWater);
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  void timelineFinished(Timeline* timeline) override;
  void particlesFinished(ParticlesSystem* system) override;
  void update(float dt) override;
  void writeState(ObjectState& state, int32_t frame) override;
  Role recordedRole() const override { return Role::kStar; }

  // Counters shared by all stars: created (for the pulse phases), collected in this level (for
  // the catch sound).
  static int32_t createdCount;
  static int32_t collectedInLevel;
  static void resetCatchSoundCount() { collectedInLevel = 0; }

  BaseElement* picture = nullptr;
  BaseElement* pulse = nullptr;
  ParticlesStarFx* sparkle = nullptr;
  float twinkleTimer = 0;
  bool collected = false;
  bool removalScheduled = false;
  bool moving = false;

 private:
  void dropPartsNeverShown();
  // The elements under the picture whose idle timeline does more than set constants (the
  // length of each timeline is known once the picture has played idle).
  void findIdleMovers();
  void addIdleMoversUnder(BaseElement* element);
  static bool setsConstantsOnly(const Timeline& timeline);
  void repeatIdle();

  // The elements of findIdleMovers, which repeatIdle starts again.
  std::vector<QvRef<BaseElement>> idleMovers;
  bool idleRepeatsCheaply = false;
};
