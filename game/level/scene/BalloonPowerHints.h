#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;
class GameScene;

// The markers a power mode shows: over every object that can take a balloon, and where a bomb
// can go. Children of the scene, also held in its power-hint array.
namespace BalloonPower {

class AbstractHint : public BaseElement {
 public:
  virtual bool isBoundTo(const BaseElement* object) const = 0;
};

// A marker that follows the object it is bound to. A looping marker stays until the power mode
// ends; a non-looping one leaves the scene when its animation ends.
class Hint : public AbstractHint, public TimelineDelegate {
 public:
  static constexpr int32_t kMarkerResource = 104;  // "tutor.pb"
  static constexpr int32_t kMarkerTimeline = 2;

  static Hint* create();
  virtual Hint* initWithObject(GameScene* scene, BaseElement* object, bool loop);
  virtual Hint* initWithPosition(GameScene* scene, float x, float y, bool loop);
  void dealloc() override;
  bool isBoundTo(const BaseElement* object) const override { return object && object == boundObject; }
  // Into the scene's element removals.
  virtual void remove();
  void update(float dt) override;
  void timelineFinished(Timeline* timeline) override;

  GameScene* scene = nullptr;  // not retained
  BaseElement* boundObject = nullptr;  // retained
  FlashAnimation* marker = nullptr;  // a child
};

// Where a bomb can go: shows up 2 s after the power starts, then loops.
class BombHint : public AbstractHint {
 public:
  static constexpr int32_t kMarkerTimeline = 0;
  static constexpr float kShowDelay = 2.0f;

  static BombHint* create();
  BombHint* initWith(GameScene* scene, Vector position, bool unused);
  bool isBoundTo(const BaseElement*) const override { return false; }

  FlashAnimation* marker = nullptr;  // a child
};

// The first point of the design area (pixels) where the placement test passes: its centre,
// else on rings around it (radii a fifth of the half size apart, every 30 degrees). False when
// none does.
bool findBombSpot(Vector designSize, const std::function<bool(Vector)>& canPlace, Vector& spot);

}  // namespace BalloonPower
