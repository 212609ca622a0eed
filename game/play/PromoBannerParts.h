#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class ButtonDelegate;

// The promo banner's hook: a body in the banner's own world that the player drags on a spring.
// Releasing a drag presses its button.
class HookButton : public SingleBodyObject {
 public:
  static constexpr float kGrabRadius = 70;  // pixels from the hook's centre
  static constexpr float kDragHz = 2.0f;
  static constexpr float kDragDamping = 0.1f;

  static HookButton* create();
  // The hook's body from the "hook_menu" design at the pixel point, its picture quad 0 of the
  // promo atlas; null without the design.
  HookButton* initWithWorld(b2World* physics, float x, float y, int32_t id, ButtonDelegate* delegate);
  void update(float dt) override;
  void dealloc() override;

  // Pixels in the banner's space. Down takes the touch when it is near the hook and no drag
  // runs; move pulls the dragger there (without taking the move); up ends the drag and presses.
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  bool isDragging() const { return dragger != nullptr; }
  // Lets go of a running drag without pressing (the world is about to go).
  void dropDragger();

  ButtonDelegate* buttonDelegate = nullptr;
  int32_t buttonId = 0;

 private:

  b2Body* dragger = nullptr;
};

class PromoBanner;

// The butterfly that perches on the closed banner's hook ("chompel_butterfly.pb": 0 land,
// 1 settle, 2 perch looped, 3 fly away).
class Butterfly : public BaseElement, public TimelineDelegate {
 public:
  enum Timelines : int32_t { kLand = 0, kSettle = 1, kPerch = 2, kFlyAway = 3 };

  static Butterfly* create();
  Butterfly* initWithBanner(PromoBanner* owner);
  void update(float dt) override;
  void land();
  // Only while it perches (timeline 2 plays).
  void flyAway();
  bool isPerched() const { return perched; }
  BaseElement* getAnimation() const { return animation; }
  void timelineFinished(Timeline* timeline) override;

 private:
  BaseElement* animation = nullptr;
  PromoBanner* banner = nullptr;  // the owner, not retained
  Vector shift;                   // from the hook's centre to the animation's origin
  bool perched = false;
};
