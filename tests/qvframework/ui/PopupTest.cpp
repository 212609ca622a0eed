// The popup base: modal touches, buttons inert while it scales in, the close and custom
// buttons, the back-key modes, the show and hide animations and the frame pieces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qvframework/visual/Image.h"
#include "tests/qvframework/ui/PopupTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The popup goes to the active child view, not the root, and becomes its last child.
TEST_F(PopupTest, ShowsOnTheTopmostViewScaledFromNothing) {
  View* child = View::create()->initWithParent(root());
  root()->addChildView(child);
  child->activate();
  Popup* popup = shownPopup(nullptr);
  EXPECT_EQ(popup->parent, child);
  EXPECT_EQ(child->getChild(child->childrenCount() - 1), popup);
  EXPECT_TRUE(popup->modal);
  EXPECT_TRUE(popup->inTransition);
  EXPECT_EQ(popup->getScale().x, 0);
  // Centred in its parent, its content as large as itself.
  EXPECT_EQ(popup->anchor, BaseElement::CENTER);
  EXPECT_EQ(popup->getContent()->getSize().x, 300);
  EXPECT_EQ(popup->getContent()->getSize().y, 200);

  run(0.3f);  // the first key frame reached: wider than high
  EXPECT_NEAR(popup->scaleX, 1.1f, 1e-4);
  EXPECT_NEAR(popup->scaleY, 1.0f, 1e-4);
  EXPECT_TRUE(popup->inTransition);
  // The second half of the 0.6 s show brings the width back from 1.1 to 1, and only its end clears
  // inTransition.
  run(0.3f);
  EXPECT_NEAR(popup->scaleX, 1.0f, 1e-4);
  EXPECT_FALSE(popup->inTransition);
}

// The last child is asked first, so a modal popup can keep touches from the elements behind it
// even when they miss its own area.
TEST_F(PopupTest, ModalPopupSwallowsTapsOutsideItself) {
  int behind = 0;
  BaseElement* ground = BaseElement::create();
  ground->setTouchMode(BaseElement::kHitEverywhere | BaseElement::kOwnTouchNeedsHit, true);
  ground->setTouchHandler(BaseElement::kTouchDown, [&behind](float, float, int32_t) { return ++behind, true; });
  root()->addChild(ground);
  Popup* popup = shownPopup(nullptr);
  run(0.6f);
  EXPECT_TRUE(root()->onTouchDown(5, 5, 0));    // far outside the popup
  EXPECT_TRUE(root()->onTouchDown(320, 480, 0));  // on it
  EXPECT_EQ(behind, 0);

  popup->modal = false;
  // Without modal the popup itself refuses the outside touch, which lets the root go on to the
  // ground element.
  EXPECT_FALSE(popup->onTouchDown(5, 5, 0));
  EXPECT_TRUE(root()->onTouchDown(5, 5, 0));
  EXPECT_EQ(behind, 1);
}

// The guard lies in onButtonPressed() as well as in the touch path: direct calls are ignored too,
// for the close button and for custom ones.
TEST_F(PopupTest, ButtonsAreInertWhileTheShowAnimationPlays) {
  RecordingPopupDelegate delegate;
  Popup* popup = shownPopup(&delegate);
  addButton(popup, 3);
  // Stops 0.05 s short of the end of the 0.6 s show, so the next step just completes it.
  run(0.55f);
  tap(320, 480);
  popup->onButtonPressed(0);
  popup->onButtonPressed(3);
  EXPECT_THAT(delegate.calls, IsEmpty());
  EXPECT_FALSE(popup->isTimelinePlaying(popup->hideTimelineIndex));

  run(0.05f);
  tap(320, 480);
  EXPECT_THAT(delegate.calls, ElementsAre("custom 3"));
}

// Only id 0 closes; other ids, negative ones included, go unchanged to the delegate. The one
// second run afterwards is longer than the hide animation, so a hide started by mistake would
// show.
TEST_F(PopupTest, CustomButtonIdsPassThroughAndLeaveThePopupOpen) {
  RecordingPopupDelegate delegate;
  Popup* popup = shownPopup(&delegate);
  run(0.6f);
  for (int32_t id : {1, 7, -3, 1000}) popup->onButtonPressed(id);
  EXPECT_THAT(delegate.calls, ElementsAre("custom 1", "custom 7", "custom -3", "custom 1000"));
  run(1.0f);
  EXPECT_EQ(popup->parent, root());
  EXPECT_FALSE(popup->inTransition);
}

// Closing takes two stages: the end of the 0.3 s hide marks the popup for removal and clears its
// delegate, and the next update takes it out of its parent. The delegate hears closePressed at the
// press and closed at the end.
TEST_F(PopupTest, CloseButtonHidesAndRemovesThePopup) {
  for (bool withDelegate : {false, true}) {
    SCOPED_TRACE(withDelegate ? "with a delegate" : "without a delegate");
    RecordingPopupDelegate delegate;
    Popup* popup = shownPopup(withDelegate ? &delegate : nullptr);
    // Holds the popup beyond its removal, since the checks below still read it and press its
    // buttons.
    QvRef<Popup> watch(popup);
    run(0.6f);
    popup->onButtonPressed(0);
    EXPECT_TRUE(popup->inTransition);
    EXPECT_TRUE(popup->isTimelinePlaying(popup->hideTimelineIndex));
    run(0.3f);
    EXPECT_TRUE(popup->isMarkedForRemoval());
    EXPECT_EQ(popup->delegate, nullptr);
    run(0.05f);
    EXPECT_EQ(popup->parent, nullptr);
    EXPECT_EQ(root()->getChildren()->indexOfObject(popup), -1);
    if (withDelegate) {
      EXPECT_THAT(delegate.calls, ElementsAre("closePressed", "closed"));
      // Nothing reaches the old delegate any more.
      popup->onButtonPressed(4);
      popup->onButtonPressed(0);
      EXPECT_THAT(delegate.calls, ElementsAre("closePressed", "closed"));
    }
  }
}

// Repeated calls must leave the running timeline alone. After 0.2 s a restarted show would need
// another 0.6 s, so the popup could not be finished 0.4 s later.
TEST_F(PopupTest, ShowAndHideDoNotRestartTheirRunningAnimation) {
  Popup* popup = shownPopup(nullptr);
  run(0.2f);
  const float scale = popup->scaleX;
  popup->show();
  EXPECT_EQ(popup->scaleX, scale);
  run(0.4f);
  EXPECT_FALSE(popup->inTransition);

  popup->hide();
  run(0.15f);
  const float hiding = popup->scaleX;
  EXPECT_LT(hiding, 1);
  popup->hide();
  EXPECT_EQ(popup->scaleX, hiding);
  run(0.15f);
  EXPECT_TRUE(popup->isMarkedForRemoval());
}

// The key reaches the popup before the root's own handler. Closing and swallowing both consume it;
// passing it on, and an unknown mode such as -5, let the handler behind run.
TEST_F(PopupTest, BackKeyModes) {
  const struct {
    int32_t mode;
    bool consumed;
    bool hides;
    bool behindHears;
  } cases[] = {
      {Popup::kBackKeyCloses, true, true, false},
      {Popup::kBackKeySwallowed, true, false, false},
      {Popup::kBackKeyPassedOn, false, false, true},
      {-5, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    bool behind = false;
    root()->setKeyHandler(QV_BASE_BUTTON_BACK, [&behind] { return behind = true; });
    RecordingPopupDelegate delegate;
    Popup* popup = shownPopup(&delegate);
    popup->backKeyMode = c.mode;
    run(0.6f);
    EXPECT_FALSE(popup->processButtonDown(static_cast<QV_BASE_BUTTON_EVENT>(1)));  // not the back key
    // The root returns true in each case, either because the popup consumed the key or because its
    // own handler did, so the flag behind tells the two apart.
    EXPECT_EQ(root()->processButtonDown(QV_BASE_BUTTON_BACK), c.consumed || c.behindHears);
    EXPECT_EQ(popup->isTimelinePlaying(popup->hideTimelineIndex), c.hides);
    // Closing by key counts as a press of the close button. Only closePressed has arrived so far,
    // because no time has passed for the hide to finish.
    EXPECT_EQ(delegate.calls.size(), c.hides ? 1u : 0u);
    EXPECT_EQ(behind, c.behindHears);
    // Takes this case's popup away before its local delegate goes out of scope and before the next
    // case shows another one.
    root()->removeAllChildren();
  }
}

// The caps keep their own heights and the middle fills the rest: 300 - 40 - 50 = 210, starting at
// 40 below the top cap. The width comes from the images.
TEST_F(PopupTest, FramePiecesFillTheHeightBetweenTheCaps) {
  constexpr int32_t kFrame = 30;
  install(kFrame, RecordingTexture::create(256, 256, {{0, 0, 240, 40}, {0, 40, 240, 20}, {0, 60, 240, 50}}));
  Popup* popup = Popup::create()->initWithFrameImages(makeImageId(kFrame, 0), makeImageId(kFrame, 1),
                                                      makeImageId(kFrame, 2), 300);
  EXPECT_EQ(popup->width, 240);
  EXPECT_EQ(popup->height, 300);
  // Child 0 is the content, followed by the top, bottom and middle pieces in that order.
  ASSERT_EQ(popup->childrenCount(), 4);
  BaseElement* top = popup->getChild(1);
  BaseElement* bottom = popup->getChild(2);
  BaseElement* middle = popup->getChild(3);
  EXPECT_EQ(top->height, 40);
  EXPECT_EQ(top->anchor, BaseElement::TOP | BaseElement::HCENTER);
  EXPECT_EQ(bottom->height, 50);
  EXPECT_EQ(bottom->anchor, BaseElement::BOTTOM | BaseElement::HCENTER);
  EXPECT_EQ(middle->y, 40);
  EXPECT_EQ(middle->height, 210);
  EXPECT_EQ(middle->anchor, BaseElement::TOP | BaseElement::HCENTER);

  // Sized from a single image, the popup takes both its width and its height from that quad.
  Popup* quadSized = Popup::create()->initWithQuadSize(makeImageId(kFrame, 2));
  EXPECT_EQ(quadSized->width, 240);
  EXPECT_EQ(quadSized->height, 50);
}

}  // namespace
