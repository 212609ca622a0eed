#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/visual/BaseElement.h"

class Image;
class QvString;
class Text;

enum SwitchButtonState : int32_t { SWITCH_OFF = 0, SWITCH_ON = 1 };

// An on/off switch with a sliding knob that can be tapped, dragged or flicked: once let go the
// knob slides until it passes a side, which sets the state.
class SwitchButton : public BaseElement {
 public:
  enum TouchMode : int32_t { kIdle = 0, kPressedOnTrack = 1, kDragging = 2, kSliding = 3 };
  // Knob speeds in units per second: a tap, and the least speed a released knob slides at.
  static constexpr float kTapSpeed = 1000;
  static constexpr float kMinSlideSpeed = 500;
  // A touch that moved less than this is a tap.
  static constexpr float kTapDistance = 10;

  // Autoreleased; starts off.
  static SwitchButton* createWithStrings(const QvString* offText, const QvString* onText);
  virtual SwitchButton* initWithStrings(const QvString* offText, const QvString* onText);
  void dealloc() override;

  // Places the knob at the state's side and reports the state.
  virtual void setState(SwitchButtonState newState);
  void update(float dt) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;

  std::function<void(SwitchButtonState)> onStateChanged;
  Image* knob = nullptr;
  Text* knobLabel = nullptr;
  float dragOffsetX = 0, dragOffsetY = 0;
  float touchStartX = 0, touchStartY = 0;
  // Shown on the track's uncovered side: onLabel while off, offLabel while on.
  Text* onLabel = nullptr;
  Text* offLabel = nullptr;
  QvString* offText = nullptr;
  QvString* onText = nullptr;
  float knobMinX = 0, knobMaxX = 0;
  SwitchButtonState state = SWITCH_OFF;
  int32_t touchMode = kIdle;
  // Seconds since the last drag move.
  float dragTime = 0;
  float knobVelocity = 0;
};
