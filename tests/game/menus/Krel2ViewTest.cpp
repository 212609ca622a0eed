// The screen base's sub-view path: a deep link opened one level per activation, each level
// switched without drawing, and every level's own transition back once its switch has ended.
#include <gtest/gtest.h>

#include <vector>

#include "game/menus/Krel2View.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "tests/support/TestSupport.h"

namespace {

// Counts how often the tree it sits in is drawn.
class DrawCounter : public BaseElement {
 public:
  void draw() override { ++draws; }
  int draws = 0;
};

// The pointers are borrowed: the test holds a reference only to the root view, and the other views
// and the counters live as long as the tree that took them in.
struct Level {
  Krel2View* view = nullptr;
  DrawCounter* counter = nullptr;
  ViewTransitionInterface* ownTransition = nullptr;
};

class Krel2ViewTest : public EngineTest {
 protected:
  // A chain root → child 1 → child 2 → child 0, each with its own transition and draw counter.
  void SetUp() override {
    EngineTest::SetUp();
    RenderStateStack::reset();  // as every frame begins
    const int32_t indexes[] = {-1, 1, 2, 0};
    // The index is the slot a level takes under its parent, so the root's -1 is not used.
    for (int32_t index : indexes) {
      Level level;
      level.view = new Krel2View();
      level.view->initWithParent(levels.empty() ? nullptr : levels.back().view);
      level.view->setTransition(LegacyImmediateTransition::createWithDelegate(level.view));
      // Read back from the view, so the tests can tell by pointer that this very object was
      // restored and not an equal one.
      level.ownTransition = level.view->transition;
      level.counter = new DrawCounter();
      level.counter->init();
      level.view->addChild(level.counter);
      level.counter->release();
      if (!levels.empty()) {
        levels.back().view->setChildViewAt(level.view, index);
        level.view->release();
      }
      levels.push_back(level);
    }
  }
  void TearDown() override {
    // Releasing the root is enough, since SetUp gave up its own reference to each deeper view.
    levels.front().view->release();
    EngineTest::TearDown();
  }
  Krel2View* owner() const { return levels.front().view; }
  std::vector<int> draws() const {
    std::vector<int> counts;
    for (const Level& level : levels) counts.push_back(level.counter->draws);
    return counts;
  }

  std::vector<Level> levels;
};

TEST_F(Krel2ViewTest, APathOpensOneLevelPerActivationWithoutDrawingAndRestoresEachTransition) {
  // The entries match the slots filled in SetUp: 1 under the root, 2 under that child, 0 under the
  // next.
  owner()->subViewPath = {1, 2, 0};
  // Only the root is activated by hand; each deeper level must start its own switch during the
  // update that ends its parent's.
  owner()->onActivated();
  EXPECT_TRUE(owner()->subViewPath.empty());
  // Level opened - 1 switches to level opened: root to child 1 first, then on to child 2 and child
  // 0.
  for (size_t opened = 1; opened < levels.size(); ++opened) {
    SCOPED_TRACE(opened);
    View* opening = levels[opened - 1].view;
    ASSERT_TRUE(opening->isTransitionInProgress());
    EXPECT_NE(dynamic_cast<NoDrawLegacyImmediateTransition*>(opening->transition), nullptr);
    EXPECT_EQ(levels[opened - 1].view->savedTransition, levels[opened - 1].ownTransition);
    // Drawn in the middle of the switch; the counters are never reset, so a draw at an earlier
    // step would show here too.
    owner()->draw();
    EXPECT_EQ(draws(), std::vector<int>(levels.size(), 0)) << "no level shows on the way down";

    owner()->update(1.0f / 60);
    EXPECT_EQ(opening->activeChildView, levels[opened].view);
    EXPECT_EQ(opening->transition, levels[opened - 1].ownTransition);
    EXPECT_EQ(levels[opened - 1].view->savedTransition, nullptr);
  }
  EXPECT_EQ(owner()->getTopmostView(), levels.back().view);
  owner()->draw();
  // This single draw reaches the last level alone; the counters of the three levels above it stay
  // at zero.
  EXPECT_EQ(draws(), (std::vector<int>{0, 0, 0, 1})) << "the last level is drawn once it is reached";
  for (const Level& level : levels) EXPECT_TRUE(level.view->subViewPath.empty());
}

TEST_F(Krel2ViewTest, AnImmediateSwitchAgainBeforeTheFirstEndedStillRestoresTheScreensOwnTransition) {
  owner()->showChildViewImmediately(1);
  // At this point the temporary transition is installed. Saving it as the screen's own would lose
  // the real one, and the pointer check below would fail.
  owner()->showChildViewImmediately(1);
  owner()->update(1.0f / 60);
  EXPECT_EQ(owner()->activeChildView, levels[1].view);
  EXPECT_EQ(owner()->transition, levels[0].ownTransition);
  EXPECT_EQ(owner()->savedTransition, nullptr);
}

TEST_F(Krel2ViewTest, AnEmptyPathOpensNothing) {
  // The empty path is tried both when handed over and at activation.
  owner()->openSubViewPath({});
  owner()->onActivated();
  EXPECT_FALSE(owner()->isTransitionInProgress());
  EXPECT_EQ(owner()->transition, levels[0].ownTransition);
  EXPECT_EQ(owner()->activeChildView, nullptr);
}

}  // namespace
