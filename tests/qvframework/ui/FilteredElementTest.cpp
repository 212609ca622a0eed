// A filtered element keeps the top-level parts of an element file that own a listed timeline,
// whole, and the root's own timelines, so playing scene N on it moves only those parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvString.h"
#include "qvframework/ui/FilteredElement.h"
#include "tests/qvframework/visual/OneTreeTestSupport.h"

namespace {

std::vector<std::string> childNames(const BaseElement* element) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < element->childrenCount(); ++i) names.push_back(element->getChild(i)->name->toStdString());
  return names;
}

using FilteredElementTest = OneTreeTest;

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
