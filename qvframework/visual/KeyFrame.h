#pragma once

#include <cstdint>
#include <functional>

#include "qvframework/core/QvArray.h"

class Action;
class BaseElement;

enum TrackType : uint8_t {
  TRACK_POSITION = 0,
  TRACK_SCALE = 1,
  TRACK_ROTATION = 2,
  TRACK_COLOR = 3,
  TRACK_SKEW = 4,
  TRACK_FLOAT_POINTERS = 5,
  TRACK_ACTION = 6,
  TRACK_CALLBACK = 7,
  TRACK_TYPE_COUNT = 8,
};

// Easing of the segment that ends at a key frame.
enum TransitionType : uint8_t {
  TRANSITION_LINEAR = 0,
  TRANSITION_IMMEDIATE = 1,
  TRANSITION_EASE_IN = 2,
  TRANSITION_EASE_OUT = 3,
  TRANSITION_EASE_IN_OUT = 4,
  TRANSITION_EASE_OUT_IN = 5,
  TRANSITION_HOLD = 6,
};

// The type word of Timeline::addKeyFrame: track type in the low byte, transition in the next.
constexpr uint32_t keyFrameType(uint8_t track, uint8_t transition = TRANSITION_LINEAR) {
  return static_cast<uint32_t>(track) | (static_cast<uint32_t>(transition) << 8);
}

using KeyFrameCallback = std::function<void(float)>;

// One key frame of a track. Its four value slots mean, by track type:
//   position, scale, skew: values[0], values[1]; rotation: values[0]; colour: values[0..3];
//   float pointers: pointers[0], pointers[1] and their targets values[2], values[3];
//   action: actions (kept alive by the track);
//   callback: progress, reached, the value values[2] and reachCount.
struct KeyFrame {
  // Seconds since the previous key frame of the track; for key 0 the delay before the track starts.
  float time = 0;
  uint8_t trackType = 0;
  uint8_t transition = TRANSITION_LINEAR;
  float values[4] = {0, 0, 0, 0};
  float* pointers[2] = {nullptr, nullptr};
  QvArray<Action>* actions = nullptr;
  KeyFrameCallback progress;
  KeyFrameCallback reached;
  int32_t reachCount = 0;

  // Plain value key frame.
  static KeyFrame make(float time, uint32_t typeWord, float v0 = 0, float v1 = 0, float v2 = 0, float v3 = 0);
  static KeyFrame makeFloatPointers(float time, uint8_t transition, float* a, float* b, float targetA, float targetB);
  static KeyFrame makeCallback(float time, uint8_t transition, KeyFrameCallback progress, KeyFrameCallback reached,
                               float value = 0);
  // Fills the record as an action key frame holding one new action (autoreleased array).
  static void makeAction(KeyFrame& keyFrame, BaseElement* target, uint8_t code, float p0, float p1, float p2, float p3,
                         float time);
  static void makeSimpleAction(KeyFrame& keyFrame, BaseElement* target, uint8_t code, float p0, float p1, float time);
};
