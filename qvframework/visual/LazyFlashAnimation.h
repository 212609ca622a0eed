#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/FlashAnimation.h"

// A flash animation made from a loaded element resource that copies only what it needs: the
// top-level children that take part in the listed timelines (each without its subtree), and
// each timeline the first time it is played or asked for. Many map nodes share one element
// file and each shows only one or two of its timelines.
class LazyFlashAnimation : public FlashAnimation {
 public:
  static LazyFlashAnimation* create();
  // Null when the resource is not a loaded element tree.
  static LazyFlashAnimation* createFromResourceWithTimelines(int32_t resourceId, const std::vector<int32_t>& timelines);

  // Copies timeline index of source into target when target has none there, then, for the
  // animation itself, into each named top-level child from the source's descendant of that name.
  void loadTimeline(int32_t index, BaseElement* target, BaseElement* source);

  void playTimeline(int32_t index) override;
  Timeline* getTimeline(int32_t index) const override;
  // Also given to the timelines loaded later.
  void setTimelinesDelegate(TimelineDelegate* delegate) override;

  int32_t getResourceId() const { return resourceId_; }

 private:
  // Loads index on first use; the loaded root timeline reports to the animation's delegate.
  void ensureTimeline(int32_t index);

  int32_t resourceId_ = -1;
  TimelineDelegate* timelinesDelegate_ = nullptr;
};
