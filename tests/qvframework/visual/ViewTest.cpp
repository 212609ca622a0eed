// Views switching between themselves and their child views with the default transition: the
// exact order of the hooks, what a view updates, draws and routes while a child is shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/qvframework/visual/RecordingViews.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ViewTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(640, 960);
    screen.setScaleMode(ScreenSizeMgr::kFit);
    screen.setScreenSize(640, 960);
    RenderStateStack::reset();
    GLState::setBackend(&blend);
    root = RecordingView::make(log, "root", nullptr);
    a = RecordingView::make(log, "A", root);
    b = RecordingView::make(log, "B", root);
    root->addChildView(a);
    root->addChildView(b);
    log.clear();
  }
  void TearDown() override {
    qvClear(a);
    qvClear(b);
    qvClear(root);
    QvAutoreleasePool::drainAndRelease();
    GLState::setBackend(nullptr);
    EngineTest::TearDown();
  }
  // The log of one frame of the root: update, then draw.
  HookLog frame(float dt = 0.5f) {
    log.clear();
    root->update(dt);
    root->draw();
    return log;
  }

  HookLog log;
  GLState::Recorder blend;
  RecordingView* root = nullptr;
  RecordingView* a = nullptr;
  RecordingView* b = nullptr;
};

TEST_F(ViewTest, ImmediateShowCallsTheHooksInOrder) {
  EXPECT_EQ(root->getTransition()->isInProgress(), false);
  root->showChildView(0);
  EXPECT_THAT(log, ElementsAre("root.onBeforeChildViewShow 0", "root.onTransitionStarted root A", "A.onActivated",
                               "root.onViewHidden", "A.onViewShown", "root.onChildViewShown 0",
                               "root.onTransitionFinished root A"));
  EXPECT_EQ(root->getActiveChildView(), a);
  EXPECT_EQ(root->getCurrentView(), a);
  // Only the child's tree runs now.
  EXPECT_THAT(frame(), ElementsAre("A.tree.update 0.5", "A.tree.draw"));
}

TEST_F(ViewTest, SwitchingHidesTheActiveChildBeforeShowingTheNext) {
  root->showChildView(0);
  log.clear();
  root->showChildView(1);
  EXPECT_THAT(log, ElementsAre("root.onBeforeChildViewShow 1", "root.onTransitionStarted A B", "A.onViewHidden",
                               "root.onViewShown", "A.onDeactivated", "root.onChildViewHidden 0", "B.onActivated",
                               "root.onViewHidden", "B.onViewShown", "root.onChildViewShown 1",
                               "root.onTransitionFinished A B"));
  EXPECT_EQ(root->getActiveChildView(), b);
}

TEST_F(ViewTest, ReturningFromTheChildShowsTheViewsOwnTreeAgain) {
  root->showChildView(0);
  log.clear();
  root->returnFromActiveChildView();
  EXPECT_THAT(log, ElementsAre("root.onTransitionStarted A root", "A.onViewHidden", "root.onViewShown",
                               "A.onDeactivated", "root.onChildViewHidden 0", "root.onTransitionFinished A root"));
  EXPECT_EQ(root->getActiveChildView(), nullptr);
  EXPECT_EQ(root->getCurrentView(), root);
  EXPECT_THAT(frame(), ElementsAre("root.tree.update 0.5", "root.tree.draw"));
}

TEST_F(ViewTest, ActivateAndDeactivateGoThroughTheParent) {
  b->activate();
  EXPECT_EQ(root->getActiveChildView(), b);
  b->deactivate();
  EXPECT_EQ(root->getActiveChildView(), nullptr);

  // A view its parent does not hold, and a view without a parent, change nothing.
  RecordingView* stranger = RecordingView::make(log, "stranger", root);
  log.clear();
  stranger->activate();
  root->activate();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(root->getActiveChildView(), nullptr);
  stranger->release();

  // An index outside the child views only tells the hook.
  root->showChildView(5);
  EXPECT_THAT(log, ElementsAre("stranger.dealloc", "root.onBeforeChildViewShow 5"));
  EXPECT_EQ(root->getActiveChildView(), nullptr);
}

TEST_F(ViewTest, TopmostViewFollowsTheActiveChildrenDown) {
  RecordingView* inner = RecordingView::make(log, "inner", a);
  a->addChildView(inner);
  inner->release();
  EXPECT_EQ(root->getTopmostView(), root);
  a->activate();
  inner->activate();
  EXPECT_EQ(root->getTopmostView(), inner);
  EXPECT_EQ(root->getChildViewIndex(b), 1);
  EXPECT_EQ(root->getChildViewIndex(inner), -1);
  root->removeChildViewAt(0);
  EXPECT_EQ(root->getActiveChildView(), nullptr);
  EXPECT_EQ(root->getChildView(0), nullptr);
  EXPECT_EQ(root->getChildView(1), b);
}

TEST_F(ViewTest, TouchesAndTheBackKeyGoToTheActiveChild) {
  root->draw();
  log.clear();
  EXPECT_TRUE(root->onTouchDown(10, 10, 0));
  EXPECT_TRUE(root->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_THAT(log, ElementsAre("root.tree.touchDown", "root.back"));

  root->showChildView(0);
  root->draw();
  log.clear();
  EXPECT_TRUE(root->onTouchDown(10, 10, 0));
  EXPECT_TRUE(root->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_THAT(log, ElementsAre("A.tree.touchDown", "A.back"));

  // A second finger reaches the screens only when the view takes secondary touches.
  log.clear();
  EXPECT_FALSE(root->onTouchDown(10, 10, 1));
  EXPECT_THAT(log, IsEmpty());
}

// A child view whose own handler takes it out of its parent, the last reference to it, is still
// held while the touch or key goes back up through it: it ends only when the dispatch is over.
TEST_F(ViewTest, AChildTakenOutByItsOwnHandlerLastsToTheEndOfTheDispatch) {
  struct Case {
    const char* input;
    int32_t touchPhase;  // the probe's handler that takes the child out; -1: the child's back key
    bool (*send)(View* root);
  };
  const Case cases[] = {
      {"touch down", BaseElement::kTouchDown, [](View* r) { return r->onTouchDown(10, 10, 0); }},
      {"touch up", BaseElement::kTouchUp, [](View* r) { return r->onTouchUp(10, 10, 0); }},
      {"touch move", BaseElement::kTouchMove, [](View* r) { return r->onTouchMove(10, 10, 0); }},
      {"touch cancel", BaseElement::kTouchCancel, [](View* r) { return r->onTouchCancel(10, 10, 0); }},
      {"back key", -1, [](View* r) { return r->processButtonDown(QV_BASE_BUTTON_BACK); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    RecordingView* child = RecordingView::make(log, "C", root);
    root->addChildView(child);
    child->release();
    const int32_t index = root->getChildViewIndex(child);
    child->activate();
    const auto takeOut = [this, index] {
      root->removeChildViewAt(index);
      log.push_back("C taken out");
      return true;
    };
    if (c.touchPhase >= 0) {
      child->getChild(0)->setTouchHandler(c.touchPhase, [takeOut](float, float, int32_t) { return takeOut(); });
    } else {
      child->setKeyHandler(QV_BASE_BUTTON_BACK, takeOut);
    }
    log.clear();
    EXPECT_TRUE(c.send(root));
    EXPECT_THAT(log, ElementsAre("C taken out", "C.dealloc"));
    EXPECT_EQ(root->getActiveChildView(), nullptr);
  }
}

}  // namespace

namespace {

// A screen (a child view of the root) opening a page and the page one of its own: each opening
// is traced with the screen's number and the path down to the page, by name where the view has
// one; the root's own switches are screens, not sub-views.
TEST_F(ViewTest, SubViewsAreTracedWithTheirScreenAndPath) {
  std::vector<std::string> traced;
  const int32_t watcher = RoadTrace::watch([&traced](const std::string& line) { traced.push_back(line); });
  RecordingView* page = RecordingView::make(log, "page", b);
  page->setName(U"settings"_qs);
  RecordingView* inner = RecordingView::make(log, "inner", page);
  b->addChildView(page);
  page->addChildView(inner);
  root->showChildView(1);
  b->showChildView(0);
  page->showChildView(0);
  RoadTrace::unwatch(watcher);
  EXPECT_THAT(traced, ElementsAre("subview 1 settings", "subview 1 settings/0"));
  qvClear(inner);
  qvClear(page);
}

}  // namespace
