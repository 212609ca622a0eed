// A filtered element keeps the top-level parts of an element file that own a listed timeline,
// whole, and the root's own timelines, so playing scene N on it moves only those parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

constexpr int32_t kTreeId = 91;

class OneTreeSource : public ResourceSource {
 public:
  QvObject* resourceById(int32_t id) const override { return id == kTreeId ? tree : nullptr; }
  QvString* stringById(int32_t) const override { return nullptr; }
  BaseElement* tree = nullptr;
};

Timeline* moveTimeline(float x) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  timeline->addKeyFrame(0.5f, keyFrameType(TRACK_POSITION), x, 0);
  return timeline;
}

BaseElement* named(const char* name) {
  BaseElement* element = BaseElement::create();
  element->setName(QvString::createWithStdString(name));
  return element;
}

std::vector<std::string> childNames(const BaseElement* element) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < element->childrenCount(); ++i) names.push_back(element->getChild(i)->name->toStdString());
  return names;
}

class FilteredElementTest : public VisualTest {
 protected:
  void SetUp() override {
    VisualTest::SetUp();
    // Root: timelines 0 and 2. "door": 0 and 2 with a child; "lamp": 1; "ground": none.
    tree = FlashAnimation::create();
    tree->addTimelineAt(moveTimeline(10), 0);
    tree->addTimelineAt(moveTimeline(20), 2);
    BaseElement* door = named("door");
    door->addTimelineAt(moveTimeline(30), 0);
    door->addTimelineAt(moveTimeline(40), 2);
    door->addChild(named("handle"));
    BaseElement* lamp = named("lamp");
    lamp->addTimelineAt(moveTimeline(50), 1);
    tree->addChild(door);
    tree->addChild(lamp);
    tree->addChild(named("ground"));
    source.tree = tree;
    installResourceSource(&source);
  }
  void TearDown() override {
    installResourceSource(nullptr);
    VisualTest::TearDown();
  }

  OneTreeSource source;
  FlashAnimation* tree = nullptr;
};

TEST_F(FilteredElementTest, KeepsOnlyThePartsOwningAListedTimeline) {
  struct Case {
    std::vector<int32_t> timelines;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{2}, {"door"}},
      {{1}, {"lamp"}},
      {{1, 2}, {"door", "lamp"}},
      {{3}, {}},      // no part owns it
      {{}, {}},       // an empty list copies no children
      {{-1, 1}, {"lamp"}},  // a negative index names no timeline
  };
  for (const Case& c : cases) {
    for (bool share : {false, true}) {
      FlashAnimation* filtered = createFilteredElement(kTreeId, share, c.timelines);
      ASSERT_NE(filtered, nullptr);
      EXPECT_EQ(childNames(filtered), c.kept) << "first index " << (c.timelines.empty() ? 99 : c.timelines[0]);
      EXPECT_NE(filtered->getTimeline(0), nullptr) << "the root's timelines come along";
      EXPECT_NE(filtered->getTimeline(2), nullptr);
    }
  }
}

TEST_F(FilteredElementTest, KeptPartsAreWholeCopiesThatMoveWithTheirScene) {
  FlashAnimation* filtered = createFilteredElementShared(kTreeId, {0});
  ASSERT_EQ(filtered->childrenCount(), 1);
  BaseElement* door = filtered->getChild(0);
  EXPECT_NE(door, tree->getChild(0)) << "a copy, not the loaded part";
  EXPECT_EQ(childNames(door), (std::vector<std::string>{"handle"}));
  filtered->playTimeline(2);
  door->playTimeline(2);
  door->update(0.5f);
  EXPECT_FLOAT_EQ(door->x, 40);
  EXPECT_FLOAT_EQ(tree->getChild(0)->x, 0) << "playing the copy leaves the loaded tree alone";
}

TEST_F(FilteredElementTest, AnUnknownResourceGivesNothing) {
  EXPECT_EQ(createFilteredElement(kTreeId + 1, false, {0}), nullptr);
  installResourceSource(nullptr);
  EXPECT_EQ(createFilteredElementShared(kTreeId, {0}), nullptr);
}

}  // namespace
