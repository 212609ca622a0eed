#pragma once

#include <cstdint>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/Particles.h"
#include "qvframework/visual/TimelineDelegate.h"

// A picked fruit's burst: quads of the fruits atlas flying up, shrinking and fading.
class FruitParticles : public Particles {
 public:
  static constexpr int32_t kBurst = 6;
  // The quads firstQuad .. lastQuad of the fruits atlas.
  FruitParticles* initWithImages(int32_t firstQuad, int32_t lastQuad);
};

// The collectable of the fruit modes, one of three types: picked up by the candy or the hero,
// it plays its animation, bursts into fruit particles and is removed. The level loader lays the
// fruits out on a grid where nothing else is.
class Fruit : public SingleBodyObject,
              public ContactPreSolveDelegate,
              public ParticleSystemDelegate,
              public TimelineDelegate {
 public:
  static constexpr int32_t kPictureResource = 30;  // "fruits.pb"
  static constexpr int32_t kFruitsImage = 162;
  static constexpr int32_t kColumns = 11, kRows = 12;

  static Fruit* create();
  // At (x, y) in design pixels; null when the place is taken by another object's shape.
  Fruit* init(LevelWorld* scene, float x, float y, int32_t type);
  void dealloc() override;
  // The fruit-mode grid of the scene's level: every place not taken gets a fruit.
  static void placeGrid(LevelWorld& scene);
  // The timeline of "fruits.pb" a type plays.
  static int32_t timelineOf(int32_t type);

  bool isRecordable() const override { return false; }
  Role recordedRole() const override { return Role::kFruit; }
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  // True when it collected now.
  bool collect();
  void makeDynamic();
  void update(float dt) override;
  void timelineFinished(Timeline* timeline) override;
  void particlesFinished(ParticlesSystem* system) override;

  bool collected = false;
  bool removalScheduled = false;
  int32_t type = 0;
  BaseElement* picture = nullptr;
};
