#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

class ElementTouchTest : public VisualTest {
 protected:
  // Handlers for every phase that log "<name> <phase> <touch>" and answer `consume`.
  void listen(BaseElement* e, const std::string& name, bool consume) {
    static const char* const phases[] = {"down", "up", "move", "cancel"};
    for (int32_t phase = 0; phase < 4; ++phase) {
      e->setTouchHandler(phase, [this, name, phase, consume](float, float, int32_t touch) {
        log.push_back(name + " " + phases[phase] + " " + std::to_string(touch));
        return consume;
      });
    }
  }
  // A drawn element whose own touch-down needs a hit.
  BaseElement* target(float x, float y, float w, float h, BaseElement* parent = nullptr) {
    BaseElement* e = element(x, y, w, h, parent);
    e->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
    return e;
  }
  static bool dispatch(BaseElement* e, int32_t phase, float x, float y, int32_t touch) {
    switch (phase) {
      case BaseElement::kTouchDown: return e->onTouchDown(x, y, touch);
      case BaseElement::kTouchUp: return e->onTouchUp(x, y, touch);
      case BaseElement::kTouchMove: return e->onTouchMove(x, y, touch);
      default: return e->onTouchCancel(x, y, touch);
    }
  }

  std::vector<std::string> log;
};

TEST_F(ElementTouchTest, HitTestUsesTheLastDrawnGeometry) {
  BaseElement* e = target(10, 10, 100, 50);
  EXPECT_FALSE(e->isPointInside(50, 30));  // never drawn: the world matrix is all zero
  e->draw();
  EXPECT_TRUE(e->isPointInside(50, 30));
  EXPECT_FALSE(e->isPointInside(110, 30));  // on the right edge line
  EXPECT_FALSE(e->isPointInside(5, 30));

  e->rotation = 90;  // about the centre (60, 35)
  EXPECT_TRUE(e->isPointInside(20, 30));  // still the geometry of the last frame
  e->draw();
  EXPECT_FALSE(e->isPointInside(20, 30));
  EXPECT_TRUE(e->isPointInside(60, -10));

  BaseElement* undrawn = element(0, 0, 10, 10);
  undrawn->setTouchMode(BaseElement::kHitEverywhere, true);
  EXPECT_TRUE(undrawn->isPointInside(5000, -5000));

  // A parent that misses still hits through a child with flag 4 when it has flag 8.
  BaseElement* parent = element(0, 0, 10, 10);
  BaseElement* child = target(100, 100, 10, 10, parent);
  parent->draw();
  EXPECT_TRUE(parent->isPointInside(105, 105));
  parent->setTouchMode(BaseElement::kHitTestChildren, false);
  EXPECT_FALSE(parent->isPointInside(105, 105));
  parent->setTouchMode(BaseElement::kHitTestChildren, true);
  child->setTouchMode(BaseElement::kOwnTouchNeedsHit, false);
  EXPECT_FALSE(parent->isPointInside(105, 105));
}

struct OwnHandlerCase {
  uint32_t flags;
  int32_t phase;
  int32_t touch;
  bool called;
};

// Touch-down needs flag 4 and a hit, and flag 32 as well for a secondary touch; the other
// phases need no hit, only flag 32 for a secondary touch.
TEST_F(ElementTouchTest, OwnHandlersByFlagsPhaseAndTouchIndex) {
  const uint32_t kNeedsHit = BaseElement::kOwnTouchNeedsHit;
  const uint32_t kSecondary = BaseElement::kSecondaryTouches;
  const OwnHandlerCase cases[] = {
      {kNeedsHit, BaseElement::kTouchDown, 0, true},
      {kNeedsHit, BaseElement::kTouchDown, 1, false},
      {kNeedsHit | kSecondary, BaseElement::kTouchDown, 1, true},
      {kSecondary, BaseElement::kTouchDown, 0, false},
      {0, BaseElement::kTouchDown, 0, false},
      {0, BaseElement::kTouchUp, 0, true},
      {kNeedsHit, BaseElement::kTouchUp, 1, false},
      {kSecondary, BaseElement::kTouchUp, 1, true},
      {kSecondary, BaseElement::kTouchMove, 2, true},
      {0, BaseElement::kTouchCancel, 1, false},
      {kSecondary, BaseElement::kTouchCancel, 1, true},
  };
  for (const OwnHandlerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " phase " << c.phase << " touch " << c.touch);
    BaseElement* e = element(0, 0, 100, 100);
    e->touchFlags = BaseElement::kTouchable | c.flags;
    e->draw();
    listen(e, "e", true);
    log.clear();
    EXPECT_EQ(dispatch(e, c.phase, 50, 50, c.touch), c.called);
    EXPECT_EQ(log.size(), c.called ? 1u : 0u);
  }
  // A miss never reaches the own touch-down handler.
  BaseElement* e = target(0, 0, 100, 100);
  e->draw();
  listen(e, "e", true);
  log.clear();
  EXPECT_FALSE(e->onTouchDown(150, 50, 0));
  EXPECT_TRUE(log.empty());
}

TEST_F(ElementTouchTest, PassingToAllChildrenChangesWhatCounts) {
  BaseElement* parent = target(0, 0, 100, 100);
  BaseElement* child = target(0, 0, 100, 100, parent);
  parent->draw();
  listen(parent, "parent", true);
  listen(child, "child", false);

  EXPECT_TRUE(parent->onTouchDown(50, 50, 0));
  EXPECT_EQ(log, std::vector<std::string>{"parent down 0"});

  parent->passTouchEventsToAllChildren = true;
  log.clear();
  EXPECT_FALSE(parent->onTouchDown(50, 50, 0));  // the own answer does not count for touch-down...
  EXPECT_TRUE(parent->onTouchUp(50, 50, 0));     // ...but does for the other phases
  const std::vector<std::string> expected = {"parent down 0", "child down 0", "parent up 0", "child up 0"};
  EXPECT_EQ(log, expected);
}

TEST_F(ElementTouchTest, ChildrenAreAskedTopmostFirst) {
  for (int32_t phase = BaseElement::kTouchDown; phase <= BaseElement::kTouchCancel; ++phase) {
    SCOPED_TRACE(phase);
    BaseElement* root = element(0, 0, 100, 100);
    BaseElement* bottom = target(0, 0, 100, 100, root);
    BaseElement* deaf = target(0, 0, 100, 100, root);
    BaseElement* top = target(0, 0, 100, 100, root);
    deaf->setTouchMode(BaseElement::kTouchable, false);
    root->draw();
    listen(bottom, "bottom", true);
    listen(deaf, "deaf", true);
    listen(top, "top", true);

    log.clear();
    EXPECT_TRUE(dispatch(root, phase, 50, 50, 0));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, 4), "top ");

    root->passTouchEventsToAllChildren = true;
    log.clear();
    EXPECT_TRUE(dispatch(root, phase, 50, 50, 0));
    ASSERT_EQ(log.size(), 2u);  // every touchable child, topmost first; never the untouchable one
    EXPECT_EQ(log[0].substr(0, 4), "top ");
    EXPECT_EQ(log[1].substr(0, 7), "bottom ");
  }
}

TEST_F(ElementTouchTest, AHandlerMayTakeElementsOutOfTheTree) {
  QvRef<BaseElement> root(element(0, 0, 100, 100));
  BaseElement* below = target(0, 0, 100, 100, root);
  BaseElement* popup = target(0, 0, 100, 100, root);
  root->passTouchEventsToAllChildren = true;
  root->draw();
  listen(below, "below", true);
  // Closing the popup removes it and everything else from the root while it is being asked.
  popup->setTouchHandler(BaseElement::kTouchDown, [parent = root.get()](float, float, int32_t) {
    parent->removeAllChildren();
    return true;
  });
  QvAutoreleasePool::drainAndRelease();  // only the tree keeps the children alive now
  EXPECT_TRUE(root->onTouchDown(50, 50, 0));
  EXPECT_EQ(root->childrenCount(), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ElementTouchTest, ButtonEventsGoToChildrenFirstThenTheKeyHandler) {
  BaseElement* root = element(0, 0, 0, 0);
  BaseElement* first = element(0, 0, 0, 0, root);
  BaseElement* second = element(0, 0, 0, 0, root);
  second->setEnabled(false);  // flags do not matter for keys
  std::vector<std::string> order;
  root->setKeyHandler(QV_BASE_BUTTON_BACK, [&] { order.push_back("root"); return true; });
  first->setKeyHandler(QV_BASE_BUTTON_BACK, [&] { order.push_back("first"); return false; });
  second->setKeyHandler(QV_BASE_BUTTON_BACK, [&] { order.push_back("second"); return false; });
  EXPECT_TRUE(root->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "root"}));

  order.clear();
  first->setKeyHandler(QV_BASE_BUTTON_BACK, [&] { order.push_back("first"); return true; });
  EXPECT_TRUE(root->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
  EXPECT_FALSE(root->processButtonDown(static_cast<QV_BASE_BUTTON_EVENT>(7)));
}

}  // namespace
