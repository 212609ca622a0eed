#pragma once

#include "qvframework/ui/Popup.h"
#include "qvframework/visual/Particles.h"

// The sparkles of the thank-you burst: all at once when started, thrown up and falling back,
// fading as they age.
class ThanksParticles : public Particles {
 public:
  static constexpr int32_t kCount = 24;
  static ThanksParticles* create();
  // The burst for an animation d seconds long.
  ThanksParticles* initWithDuration(float d);
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;
  // What every colour channel of a particle with that much life left shows.
  static float fadeOf(float lifeLeft, float systemDuration);
};

// The thank-you animation after a purchase: a full-screen banner with a burst of sparkles that
// closes itself when its animation ends; every touch stops on it.
class ThanksPopup : public Popup {
 public:
  static constexpr int32_t kAnimation = 101;
  static constexpr int32_t kAtlas = 238;
  static constexpr int32_t kSound = 366;
  static constexpr float kBurstDelay = 0.4667f;

  static ThanksPopup* create();
  // Made, told its closer, shown in the current view, its sound played.
  static ThanksPopup* show(PopupDelegate* closer);
  virtual ThanksPopup* init();
  void timelineFinished(Timeline* timeline) override;
  void update(float dt) override;
  void onButtonPressed(int32_t) override {}
  bool onTouchDown(float, float, int32_t) override { return true; }
  bool onTouchUp(float, float, int32_t) override { return true; }
  bool onTouchMove(float, float, int32_t) override { return true; }
  void dealloc() override;

  BaseElement* animation = nullptr;
  ThanksParticles* particles = nullptr;

 private:
  void finish();
  bool finished = false;
};
