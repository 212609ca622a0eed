// The lazy flash animation copies only the top-level children a listed timeline needs, and each
// timeline on first use.
#include <gtest/gtest.h>

#include "qvframework/core/QvString.h"
#include "qvframework/visual/LazyFlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/visual/OneTreeTestSupport.h"

namespace {

struct CountingDelegate : TimelineDelegate {
  void timelineFinished(Timeline*) override { ++finished; }
  int finished = 0;
};

// Every timeline slot filled in the tree: the number of timeline copies made.
int32_t timelineCount(const BaseElement* element) {
  int32_t count = 0;
  for (int32_t i = 0; i < element->timelinesCount(); ++i) count += element->BaseElement::getTimeline(i) ? 1 : 0;
  for (int32_t i = 0; i < element->childrenCount(); ++i) count += timelineCount(element->getChild(i));
  return count;
}

using LazyFlashAnimationTest = OneTreeTest;

TEST_F(LazyFlashAnimationTest, CopiesOnlyTheChildrenOfTheListedTimelinesWithoutTheirSubtrees) {
  LazyFlashAnimation* lazy = LazyFlashAnimation::createFromResourceWithTimelines(kTreeId, {2});
  ASSERT_NE(lazy, nullptr);
  ASSERT_EQ(lazy->childrenCount(), 1);
  EXPECT_TRUE(QvString::equal(lazy->getChild(0)->name, tree->getChild(0)->name));
  EXPECT_EQ(lazy->getChild(0)->childrenCount(), 0);
  EXPECT_EQ(timelineCount(lazy), 0);

  LazyFlashAnimation* both = LazyFlashAnimation::createFromResourceWithTimelines(kTreeId, {1, 2});
  EXPECT_EQ(both->childrenCount(), 2);
  EXPECT_EQ(LazyFlashAnimation::createFromResourceWithTimelines(kTreeId, {})->childrenCount(), 0);
  EXPECT_EQ(LazyFlashAnimation::createFromResourceWithTimelines(kTreeId + 1, {0}), nullptr);
}

TEST_F(LazyFlashAnimationTest, CopiesEachTimelineOnFirstUseOnly) {
  LazyFlashAnimation* lazy = LazyFlashAnimation::createFromResourceWithTimelines(kTreeId, {2});
  CountingDelegate delegate;
  lazy->setTimelinesDelegate(&delegate);

  Timeline* first = lazy->getTimeline(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(timelineCount(lazy), 2);  // the root's and the door's
  EXPECT_EQ(lazy->getTimeline(2), first);
  EXPECT_EQ(timelineCount(lazy), 2);
  EXPECT_EQ(first->delegate, &delegate);

  // Timeline 0 is loaded later into the lower slot, for the root and the door.
  lazy->playTimeline(0);
  EXPECT_EQ(timelineCount(lazy), 4);
  EXPECT_TRUE(lazy->isTimelinePlaying(0));
  lazy->update(0.5f);
  EXPECT_FLOAT_EQ(lazy->getChild(0)->x, 30);
  EXPECT_EQ(delegate.finished, 1);

  // A timeline the resource does not have leaves the slot empty and plays nothing.
  lazy->playTimeline(5);
  EXPECT_EQ(lazy->getTimeline(5), nullptr);
  EXPECT_EQ(timelineCount(lazy), 4);
  EXPECT_EQ(lazy->activeTimelinesCount(), 0);
}

}  // namespace
