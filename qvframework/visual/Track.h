#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/visual/KeyFrame.h"

class Timeline;

// Eased progress of a segment: elapsed / (elapsed + max(0, remaining)) shaped by the
// transition, never above 1.
float easeTransition(float elapsed, float remaining, uint8_t transition);

// The key frames of one property of a timeline's owner, and the segment now running between
// two of them. Key frame i's time is the length of the segment that ends at it.
class Track : public QvObject {
 public:
  Track* init(Timeline* owningTimeline, uint8_t trackType, int32_t capacity);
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
  // Keeps the action arrays of an action track's key frames alive.
  QvArray<QvArrayBase>* actionLists = nullptr;

 private:
  void endSegment();
  bool reversed() const;
};
