#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/KeyFrame.h"

class Timeline;

// Eased progress of a segment: elapsed / (elapsed + max(0, remaining)) shaped by the
// transition, never above 1. Inline: every running track calls it every frame.
inline float easeTransition(float elapsed, float remaining, uint8_t transition) {
  const float total = elapsed + std::max(0.0f, remaining);
  // A segment without duration is complete; 0 / 0 would write NaN into the property.
  const float p = total > 0.0f ? elapsed / total : 1.0f;
  float result = p;
  switch (transition) {
    case TRANSITION_IMMEDIATE: result = 1.0f; break;
    case TRANSITION_EASE_IN: result = p * p; break;
    case TRANSITION_EASE_OUT: result = 1.0f - (p - 1.0f) * (p - 1.0f); break;
    case TRANSITION_EASE_IN_OUT: {
      const float q = 2.0f * p;
      result = q < 1.0f ? 0.5f * q * q : -0.5f * ((q - 2.0f) * (q - 2.0f) - 2.0f);
      break;
    }
    case TRANSITION_EASE_OUT_IN: {
      const float q = 2.0f * p;
      const float s = (q - 1.0f) * (q - 1.0f);
      result = q < 1.0f ? 0.5f * (1.0f - s) : 0.5f * (s + 1.0f);
      break;
    }
    case TRANSITION_HOLD: result = 0.0f; break;
    default: break;
  }
  return std::min(result, 1.0f);
}

// The key frames of one property of a timeline's owner, and the segment now running between
// two of them. Key frame i's time is the length of the segment that ends at it.
class Track : public QvObject {
 public:
  // Holds only the key frames written: a timeline's key frame bound is far above what most of
  // its tracks use, and a level copies thousands of tracks.
  Track* init(Timeline* owningTimeline, uint8_t trackType);
  void dealloc() override;

  // Writes key frame index, growing the track to index + 1 key frames when needed.
  void setKeyFrame(const KeyFrame& key, int32_t index);
  int32_t keyFrameCount() const { return static_cast<int32_t>(keyFrames.size()); }
  // Null outside 0..count-1.
  KeyFrame* keyFrameAt(int32_t index);

  // Back to the start: key 0 applied, first segment prepared, inactive.
  void reset();
  void updateInterpolated(float dt);
  void updateAction(float dt);
  // This frame's step when it calls out to no one and ends no segment: a frame inside a smooth
  // segment of a property of plainOwner (null when the timeline has no owner or steps its
  // easing), a frame of an action segment that fires nothing, or an idle frame outside the
  // track's span. Otherwise false, with nothing changed: the frame needs the full update.
  // Inline: most running tracks take it every frame.
  [[gnu::always_inline]] bool stepQuietly(float dt, float now, bool reverse, BaseElement* plainOwner) {
    if (!active) {
      if (type == TRACK_ACTION) return reverse ? (now + dt < start || now > end) : (now - dt > end || now < start);
      return !(start <= now && now <= end);
    }
    if (static_cast<std::size_t>(currentIndex) >= keyFrames.size()) return false;
    const float left = remaining - dt;
    if (left <= kEndEpsilonFloat) return false;
    if (!movesOwnerProperty) {
      if (type != TRACK_ACTION) return false;
      remaining = left;
      return true;
    }
    if (!plainOwner) return false;
    remaining = left;
    elapsed += dt;
    writeEasedValue(plainOwner);
    return true;
  }
  void applyKeyFrame(int32_t index);
  void startSegment(int32_t from, int32_t to, float duration);
  void fireKeyFrame(int32_t index, float remainingTime);
  void captureStartValues();
  void computeDelta(int32_t to);

  uint8_t type = 0;
  bool active = false;
  // Key values are offsets from the values at the start of the previous segment.
  bool relative = false;
  float start = 0;
  float end = 0;
  std::vector<KeyFrame> keyFrames;
  Timeline* timeline = nullptr;
  int32_t currentIndex = -1;
  float remaining = 0;
  float elapsed = 0;
  KeyFrame delta;
  KeyFrame startValues;
  // Time carried into the next segment at once, so one long frame can cross several key frames.
  float overshoot = 0;
  // Moves a property of the owner (position, scale, rotation, colour, skew): the frames inside
  // a segment take a shorter path.
  bool movesOwnerProperty = false;
  // Keeps the action arrays of an action track's key frames alive.
  QvArray<QvArrayBase>* actionLists = nullptr;

 private:
  // A segment ends once no more than this is left of it.
  static constexpr double kEndEpsilon = 1e-6;
  // The largest float not above kEndEpsilon: a float is at most one exactly when it is at most
  // the other, without widening to double. Rounding to the nearest float gives it when that
  // lands below (a float between it and kEndEpsilon would be nearer).
  static constexpr float kEndEpsilonFloat = static_cast<float>(kEndEpsilon);
  static_assert(static_cast<double>(kEndEpsilonFloat) <= kEndEpsilon, "rounded above: take the float below");

  // Writes the property at the segment's elapsed time, eased, once remaining and elapsed have
  // moved on. Inline: every smooth frame of a running property track takes it.
  [[gnu::always_inline]] void writeEasedValue(BaseElement* owner) {
    const float p = easeTransition(elapsed, remaining, keyFrames[static_cast<std::size_t>(currentIndex)].transition);
    float values[4];
    for (int i = 0; i < 4; ++i) values[i] = startValues.values[i] + p * delta.values[i];
    writeProperty(owner, type, values);
  }
  // Writes the property a track of this type moves.
  static void writeProperty(BaseElement* e, uint8_t type, const float* in) {
    switch (type) {
      case TRACK_POSITION: e->x = in[0]; e->y = in[1]; break;
      case TRACK_SCALE: e->scaleX = in[0]; e->scaleY = in[1]; break;
      case TRACK_ROTATION: e->rotation = in[0]; break;
      case TRACK_COLOR: e->color = {in[0], in[1], in[2], in[3]}; break;
      case TRACK_SKEW: e->skewX = in[0]; e->skewY = in[1]; break;
      default: break;
    }
  }
  void updateInterpolatedInGeneral(float dt);
  void endSegment();
  bool reversed() const;
};
