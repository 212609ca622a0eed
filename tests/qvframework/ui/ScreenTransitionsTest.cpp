// The transitions that take frames: the fade through a colour (its timing, the capped frame
// time, input refused while it runs), the legacy immediate switch one frame late, and the iris.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ElementFactory.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "tests/qvframework/visual/ImageTestSupport.h"
#include "tests/qvframework/visual/RecordingViews.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Root holds A as child 0, and both append the hooks they hear to one shared log. The tests run
// the transition by calling update and draw by hand, then read from the log which view ran and in
// what order.
class ScreenTransitionsTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    root = RecordingView::make(log, "root", nullptr);
    a = RecordingView::make(log, "A", root);
    root->addChildView(a);
    log.clear();
  }
  void TearDown() override {
    qvClear(a);
    qvClear(root);
    QvAutoreleasePool::drainAndRelease();
    ImageTest::TearDown();
  }
  bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  HookLog log;
  RecordingView* root = nullptr;
  RecordingView* a = nullptr;
};

TEST_F(ScreenTransitionsTest, FadeSwitchesOnTheFramePastHalfAndFinishesAtTheEnd) {
  // The switch falls on the first frame whose counted time reaches half the duration, and the
  // second half is then counted from exactly there. In the second case 0.2 / 0.032 = 6.25 gives
  // frame 7, and seven more frames finish at 14; carrying the surplus over would finish at 13,
  // since 0.4 / 0.032 = 12.5.
  const struct {
    float duration;
    bool cap;
    float frame;
    int switchFrame;
    int finishFrame;
    float counted;  // the frame time the views see
  } cases[] = {
      {0.4f, false, 0.1f, 2, 4, 0.1f},     // progress exactly 0.5 switches, exactly 1 finishes
      {0.4f, true, 0.1f, 7, 14, 0.032f},   // each long frame counts as 0.032 s
      {0.3f, true, 0.05f, 5, 10, 0.032f},  // the switch resets the time to the half
      {0.3f, false, 0.04f, 4, 8, 0.04f},
      {0.4f, true, 0.03f, 7, 14, 0.03f},  // shorter frames count whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << " s, cap " << c.cap << ", frames of " << c.frame);
    // From the second case on, A is still active. An immediate transition brings root back without
    // spending frames, so that each fade starts from root.
    root->setTransition(ImmediateTransition::create(root));
    root->returnFromActiveChildView();
    root->setTransition(LegacyColorTransition::create(root, c.duration, 1, 1, 1, 1, c.cap));
    root->showChildView(0);
    EXPECT_TRUE(root->isTransitionInProgress());
    int switchedAt = 0, finishedAt = 0;
    for (int frame = 1; frame <= 40 && !finishedAt; ++frame) {
      log.clear();
      root->update(c.frame);
      if (logged("A.onActivated")) switchedAt = frame;
      if (logged("root.onTransitionFinished root A")) finishedAt = frame;
      // The view on screen runs: the old one before the switch, the new one from it on; the
      // last frame runs neither.
      if (!finishedAt) {
        // rfind with position 0 matches only at the start of the entry, so this is a prefix test.
        // The clear before each update makes the entry one of this very frame.
        ASSERT_EQ(log.back().rfind(switchedAt ? "A.tree.update" : "root.tree.update", 0), 0u) << log.back();
        // The text after the last space of the entry is the frame time the view was given.
        EXPECT_NEAR(std::stof(log.back().substr(log.back().rfind(' '))), c.counted, 1e-6);
      }
    }
    EXPECT_EQ(switchedAt, c.switchFrame);
    EXPECT_EQ(finishedAt, c.finishFrame);
    EXPECT_FALSE(root->isTransitionInProgress());
    EXPECT_EQ(root->getActiveChildView(), a);
  }
}

TEST_F(ScreenTransitionsTest, FadeRefusesTouchesAndSwallowsTheBackKey) {
  root->setTransition(LegacyColorTransition::create(root, 0.4f, 1, 1, 1, 1, true));
  root->draw();
  root->showChildView(0);
  log.clear();
  EXPECT_FALSE(root->onTouchDown(10, 10, 0));
  EXPECT_FALSE(root->onTouchUp(10, 10, 0));
  // Back is reported as handled although neither view hears of it, as the empty log shows; once
  // the fade is over the same key reaches A.
  EXPECT_TRUE(root->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_THAT(log, IsEmpty());
  // With the cap, 20 frames count 20 x 0.032 = 0.64 s, enough for the 14 frames a 0.4 s fade
  // takes.
  for (int i = 0; i < 20; ++i) root->update(0.1f);
  EXPECT_FALSE(root->isTransitionInProgress());
  EXPECT_TRUE(root->processButtonDown(QV_BASE_BUTTON_BACK));
  EXPECT_THAT(log, testing::Contains("A.back"));
}

TEST_F(ScreenTransitionsTest, FadeOverlayCoversTheVisibleScreen) {
  ScreenSizeMgr::instance().setScreenSize(640, 1136);  // a taller phone: the design space is centred
  LegacyColorTransition* fade = LegacyColorTransition::create(root, 0.4f, 1, 0.5f, 0.25f, 1, true);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // The overlay has to start at minus the screen offset and take the extended size, or the strips
  // outside the centred design space would stay uncovered.
  EXPECT_EQ(fade->overlay->getPosition().x, -screen.offset.x);
  EXPECT_EQ(fade->overlay->getPosition().y, -screen.offset.y);
  EXPECT_EQ(fade->overlay->width, screen.extendedSize.x);
  EXPECT_EQ(fade->overlay->height, screen.extendedSize.y);
  EXPECT_GT(fade->overlay->height, 960);
  EXPECT_EQ(fade->overlay->color.g, 0.5f);
  EXPECT_FALSE(fade->isInProgress());
}

TEST_F(ScreenTransitionsTest, LegacyImmediateDrawsTheOldViewOnceMore) {
  root->setTransition(LegacyImmediateTransition::createWithDelegate(root));
  EXPECT_FALSE(root->isTransitionInProgress());
  root->showChildView(0);
  // showChildView only announces the change here; the switch waits for the next update, so a draw
  // in between still shows root.
  EXPECT_THAT(log, ElementsAre("root.onBeforeChildViewShow 0", "root.onTransitionStarted root A"));
  EXPECT_TRUE(root->isTransitionInProgress());
  log.clear();
  root->draw();
  EXPECT_THAT(log, ElementsAre("root.tree.draw"));

  log.clear();
  root->update(0.1f);
  // The exact order matters: A is activated before root is hidden, and the finish is reported
  // last, after A has been shown.
  EXPECT_THAT(log, ElementsAre("A.onActivated", "root.onViewHidden", "A.onViewShown", "root.onChildViewShown 0",
                               "root.onTransitionFinished root A"));
  EXPECT_FALSE(root->isTransitionInProgress());
  log.clear();
  root->draw();
  EXPECT_THAT(log, ElementsAre("A.tree.draw"));
}

// An iris whose closing and opening timelines last 0.2 s each.
constexpr char kIris[] =
    "<FlashAnimation name=\"iris\">"
    "<Timeline ID=\"0\"><Action>AC_D,self + AC_D,self@0.2</Action></Timeline>"
    "<Timeline ID=\"1\"><Action>AC_D,self + AC_D,self@0.2</Action></Timeline>"
    "</FlashAnimation>";

TEST_F(ScreenTransitionsTest, IrisSwitchesWhenClosedAndFinishesWhenOpen) {
  ElementFactory* factory = ElementFactory::create();
  BaseElement* tree = factory->createElementFromXmlData(QvData::createWithBytes(kIris, sizeof kIris - 1));
  ASSERT_NE(tree, nullptr);
  // The tree must be in its slot before the transition is created, because creation makes the
  // copy: iris->iris is already set before any view is shown.
  app->resourceMgr->resources->setObjectAtIndex(tree, AppertureTransition::kIrisResource);

  AppertureTransition* iris = AppertureTransition::createWithDelegate(root);
  ASSERT_NE(iris->iris, nullptr);
  EXPECT_NE(iris->iris, tree);  // a copy: the loaded tree stays a template
  EXPECT_FLOAT_EQ(iris->iris->color.g, 0.22f);
  root->setTransition(iris);
  root->showChildView(0);
  EXPECT_EQ(iris->phase, AppertureTransition::kClosing);

  int switchedAt = 0, finishedAt = 0;
  for (int frame = 1; frame <= 20 && !finishedAt; ++frame) {
    log.clear();
    root->update(0.05f);
    if (logged("A.onActivated")) switchedAt = frame;
    if (logged("root.onTransitionFinished root A")) finishedAt = frame;
  }
  // 0.2 s of closing in frames of 0.05 s is four frames; the four frames of opening end at frame
  // 8.
  EXPECT_EQ(switchedAt, 4);
  EXPECT_EQ(finishedAt, 8);
  EXPECT_EQ(root->getActiveChildView(), a);
}

TEST_F(ScreenTransitionsTest, IrisWithoutItsElementFileSwitchesAtOnce) {
  // This test stores nothing under kIrisResource, so there is no timeline to wait for and
  // showChildView completes the whole switch before it returns, without an update.
  root->setTransition(AppertureTransition::createWithDelegate(root));
  root->showChildView(0);
  EXPECT_FALSE(root->isTransitionInProgress());
  EXPECT_EQ(root->getActiveChildView(), a);
  EXPECT_TRUE(logged("root.onTransitionFinished root A"));
}

}  // namespace
