#pragma once

#include "game/map/GraphElement.h"
#include "qvframework/visual/ParticleSystemDelegate.h"
#include "qvframework/visual/Particles.h"
#include "qvframework/visual/TimelineDelegate.h"

class ChestNode;
class LazyFlashAnimation;

// The sparkle burst of an appearing chest: twenty stars thrown up at once.
class ChestElementParticles : public Particles {
 public:
  static constexpr int32_t kCount = 20;
  static ChestElementParticles* create();
};

// A chest on the map (element file 45 "chests.pb"): timeline 2s shows a chest of size s
// appearing (its end is the closed chest), 2s + 1 the open chest. Taps open only a shown,
// closed chest.
class ChestElement : public GraphElement, public TimelineDelegate, public ParticleSystemDelegate {
 public:
  static constexpr int32_t kElementFile = 45;
  static constexpr int32_t kAppearSound = 362;

  static ChestElement* create(Vector position, ChestNode* node);
  virtual ChestElement* initWithPos(Vector position, ChestNode* node);
  void playAppear();
  void timelineFinished(Timeline* timeline) override;
  void particlesFinished(ParticlesSystem* system) override;
  // The tap: the chest opens when the map lets the player act and it is shown closed.
  void onPressed();

  LazyFlashAnimation* getAnimation() const { return animation_; }

 private:
  ChestNode* node_ = nullptr;
  LazyFlashAnimation* animation_ = nullptr;  // a child
};
