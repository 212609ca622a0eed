#pragma once

#include <cstdint>

class Timeline;
struct KeyFrame;

// Told when a timeline's track reaches a key frame and when the timeline finishes.
class TimelineDelegate {
 public:
  virtual ~TimelineDelegate() = default;
  virtual void timelineReachedKeyFrame(Timeline* timeline, KeyFrame* keyFrame, int32_t index) {
    (void)timeline;
    (void)keyFrame;
    (void)index;
  }
  virtual void timelineFinished(Timeline* timeline) { (void)timeline; }
};
