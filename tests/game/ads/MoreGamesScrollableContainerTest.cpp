// The more-games list decides a drag's owner only past 20 px: mostly sideways goes to the outer
// element, mostly vertical scrolls the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/ads/MoreGamesScrollableContainer.h"
#include "tests/support/TestSupport.h"

namespace {

using Gesture = MoreGamesScrollableContainer::Gesture;

// The screen around the list: it hears the touches handed to it.
class Outer : public BaseElement {
 public:
  // Answering true claims the touch, and the kept point lets a test check where the press was
  // handed over.
  bool onTouchDown(float x, float y, int32_t) override {
    downs.push_back({x, y});
    return true;
  }
  std::vector<Vector> downs;
};

TEST(MoreGamesGestureTest, TwentyPixelsAndTwiceTheOtherWayDecide) {
  // Both limits are strict. 20 px decides nothing and 21 does; 30 against 15 is exactly twice and
  // stays undecided, while 30 against 14.9 passes because twice 14.9 is 29.8.
  const struct {
    float dx, dy;
    Gesture gesture;
  } cases[] = {
      {30, 10, Gesture::kHandedOver},  {-30, 10, Gesture::kHandedOver}, {10, 30, Gesture::kScrolling},
      {10, -30, Gesture::kScrolling},  {20, 0, Gesture::kUndecided},    {0, -20, Gesture::kUndecided},
      {21, 0, Gesture::kHandedOver},   {0, 21, Gesture::kScrolling},    {30, 15, Gesture::kUndecided},
      {30, 14.9f, Gesture::kHandedOver}, {40, 30, Gesture::kUndecided}, {0, 0, Gesture::kUndecided},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MoreGamesScrollableContainer::decide(c.dx, c.dy), c.gesture) << c.dx << ", " << c.dy;
  }
}

class MoreGamesListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    outer = new Outer();
    outer->init();
    BaseElement* content = BaseElement::create();
    // Content 1200 high in a 400 high list leaves 800 px to scroll, so a vertical drag has room to
    // move it.
    content->setSize(300, 1200);
    list = qvRetain(MoreGamesScrollableContainer::create(300, 400, content, outer));
  }
  void TearDown() override {
    // The list was created with outer as its target, so it is released before outer, and the
    // engine is torn down last.
    qvClear(list);
    qvClear(outer);
    EngineTest::TearDown();
  }
  // A drag from (100, 200) by (dx, dy), in steps of 5 px along the longer side.
  void drag(float dx, float dy) {
    list->onTouchDown(100, 200, 0);
    // A drag of (30, 10) makes 6 moves and ends exactly at (130, 210). No release is sent, so a
    // test can read the gesture while the finger is still down.
    const int steps = static_cast<int>(std::max(std::fabs(dx), std::fabs(dy)) / 5);
    for (int i = 1; i <= steps; ++i) list->onTouchMove(100 + dx * i / steps, 200 + dy * i / steps, 0);
  }
  Outer* outer = nullptr;
  MoreGamesScrollableContainer* list = nullptr;
};

TEST_F(MoreGamesListTest, ASidewaysDragGoesToTheOuterElementFromWhereItStarted) {
  drag(30, 10);
  EXPECT_EQ(list->gesture(), Gesture::kHandedOver);
  // Moves that follow the decision must not press the outer element a second time.
  ASSERT_EQ(outer->downs.size(), 1u);
  EXPECT_FLOAT_EQ(outer->downs[0].x, 100);
  EXPECT_FLOAT_EQ(outer->downs[0].y, 200);
  EXPECT_FALSE(list->onTouchMove(160, 210, 0)) << "the rest of the drag is not the list's";
  // The release is refused like the move before it, yet it still returns the list to idle for the
  // next touch.
  EXPECT_FALSE(list->onTouchUp(160, 210, 0));
  EXPECT_EQ(list->gesture(), Gesture::kIdle);
  EXPECT_FLOAT_EQ(list->getScroll().y, 0);
}

TEST_F(MoreGamesListTest, AVerticalDragScrollsTheListAndAShortOneDecidesNothing) {
  drag(10, -30);
  EXPECT_EQ(list->gesture(), Gesture::kScrolling);
  list->onTouchMove(110, 100, 0);
  // One 0.05 s step runs between the move and the release, before the scroll is read.
  list->update(0.05f);
  EXPECT_TRUE(list->onTouchUp(110, 100, 0));
  EXPECT_GT(list->getScroll().y, 0) << "the list moved up under the finger";
  EXPECT_TRUE(outer->downs.empty());

  // The release above left the list idle, so this drag starts afresh. With 15 px each way neither
  // side is twice the other, and no owner is chosen.
  drag(15, 15);
  EXPECT_EQ(list->gesture(), Gesture::kUndecided);
  list->onTouchUp(115, 215, 0);
  EXPECT_EQ(list->gesture(), Gesture::kIdle);
  EXPECT_TRUE(outer->downs.empty());
}

}  // namespace
