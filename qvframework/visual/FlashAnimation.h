#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class QvString;
class TimelineDelegate;

// The root of an element tree made by the art pipeline (element files, element descriptions):
// its timelines drive the whole tree at once. With batch drawing the tree's textured quads go
// out in one draw call (they must share one texture).
class FlashAnimation : public BaseElement {
 public:
  static FlashAnimation* create();

  void draw() override;
  // Children that have timelines but none at index are hidden, then the whole tree plays index.
  void playTimeline(int32_t index) override;
  void pauseTimeline(int32_t index) override;
  void stopTimelineAt(int32_t index) override;
  BaseElement* copy(bool withChildren, bool withTimelines, bool shareActionData) override;

  // Every timeline of the root's own list, not the children's.
  virtual void setTimelinesDelegate(TimelineDelegate* delegate);
  // Leaves the tree in the pose of the start of timeline index: stops the root's active
  // timelines, plays index through the tree (which applies every track's first key frame) and
  // stops it again.
  virtual void showTimelineStart(int32_t index);
  // The descendant of that name becomes an image of image id a | b with its properties,
  // children and timelines, at the same place in the same parent.
  virtual void replaceChildImage(const QvString* childName, int32_t a, int32_t b);

  bool batchDrawing = false;

 protected:
  bool updatesOnlyItsTree() const override;
  // The children that follow the root's timeline commands.
  template <class Fn>
  void forEachFollowingChild(Fn fn);
};
