#pragma once

#include <cstdint>
#include <functional>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"

class QvDictionary;

// An area of the level that starts a tutorial hint when the candy stays inside it for its
// "delay". The only tutorial is "balloons_1candy", once per player. The level loader leaves
// "tutorial_sensor" nodes alone in this edition; the paid edition builds them and installs what
// happens when the time is up.
class TutorialSensor : public SingleBodyObject, public ContactPreSolveDelegate, public ContactFinishedDelegate {
 public:
  static constexpr int32_t kKind = 21;
  static constexpr float kNotCounting = -1;

  static TutorialSensor* create();
  // The design "tutorial_sensor" with the node over it; null, with a message, when no body can
  // be built.
  TutorialSensor* initWith(LevelWorld* scene, const QvDictionary* node);
  void dealloc() override;
  void update(float dt) override;

  // The scene ends the sensor when a power mode is chosen.
  void deactivate() { done = true; }
  // The candy is inside and the time runs.
  bool isActive() const { return !done && countdown != kNotCounting; }

  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  bool contactFinished(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;

  float delay = 0;
  float countdown = kNotCounting;
  bool done = false;
  // Paid edition only: the scene's tutorial hint. The free edition lets the countdown run on.
  std::function<void()> onTimeUp;
};
