#pragma once

#include <cstdint>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/VBox.h"

class ScoreCounter;
class Text;

// Told by the score box as a star-time count goes on: the result screen's hooks.
class ScoreBoxDelegate {
 public:
  virtual ~ScoreBoxDelegate() = default;
  // The star points have been counted into the total.
  virtual void onStarPointsCounted() = 0;
  // The time points have been counted into the total.
  virtual void onTimePointsCounted() = 0;
};

// The result screen's score being added up: a row with a label on the left and a value on the
// right, the running total under it, both driven every frame by the current counter. The row is
// scaled to the space the result screen's art leaves for it.
class ScoreBox : public VBox {
 public:
  static constexpr float kLineGap = -20;
  static constexpr float kValueSpace = 110;  // room for the value right of the label
  static constexpr float kValueGap = 12;     // the part of that room kept clear of the label

  static ScoreBox* create(ScoreBoxDelegate* delegate);
  virtual ScoreBox* initWith(float gap, int32_t alignment, float columnWidth, ScoreBoxDelegate* delegate);
  void dealloc() override;
  void update(float dt) override;

  // The row as wide as the label (and the value's room when there is a value), then scaled to
  // fit rowArea's width when wider, and by rowArea's height over the row's height. Without the
  // art the row's place is the box's own width at the row's height.
  void fitToScreen();
  // The value shrunk into its room, clear of the label, its right edge kept.
  void fitValue();
  void startStarTimeCounter(float timeSeconds, int32_t timePoints, int32_t starPoints, bool flag);
  void startCompletedWithPowerupCounter();
  // Colour (1, 1, 1, alpha) on the label and the value.
  void fadeRow(float alpha);

  ScoreBoxDelegate* delegate = nullptr;
  BaseElement* row = nullptr;
  Text* labelText = nullptr;
  Text* valueText = nullptr;
  Text* totalText = nullptr;
  ScoreCounter* counter = nullptr;  // owned
  bool finalFlag = false;
  // The size of the row's place in the result screen's art (quad 18 of the paid edition's
  // atlas). Without that atlas (the free edition) the row shrinks only when wider than the box.
  bool hasRowArea = false;
  Vector rowArea;
};
