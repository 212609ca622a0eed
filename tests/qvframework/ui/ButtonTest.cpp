/*
 * Sends scripted touches to buttons and checks which ids reach a recording delegate, which
 * timeline plays and what state is left behind. The fixture hangs a button on the root at (100,
 * 100), a script of touch and wait lines runs frame by frame, and the test then reads the results.
 * A frame is 1/64 s, so "wait 32" outlasts a 0.5 s animation. The animated buttons get an
 * animation whose timelines are picked by index: 0 for the press, 1 for the release and, for some
 * kinds, 2 for a bounce or a hold. Ids pile up in the delegate, so looping tests clear it before
 * each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "qvframework/ui/AnimatedButton.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "tests/qvframework/ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ButtonTest : public UiTest {
 protected:
  // A plain button of 100 x 60 at (100, 100): its zone spans x 100-200 and y 100-160.
  Button* plainButton(int32_t id) {
    // One element for each state, both of the same size: child 0 shows while the button is up,
    // child 1 while it is pressed.
    Button* button = Button::createWithElements(element(0, 0, 100, 60), element(0, 0, 100, 60), id);
    button->setPosition(100, 100);
    button->delegate = &delegate;
    root->addChild(button);
    return button;
  }
  // An AnimatedButtonEx of 100 x 60 at (100, 100) whose press and release animations last
  // `press` and `release` seconds.
  template <class T = AnimatedButtonEx>
  T* placed(T* button) {
    // Same place as plainButton, so a touch at (150, 130) hits the centre of either kind. The
    // concrete type is returned so that callers can reach the fields of the subclass.
    button->setPosition(100, 100);
    button->delegate = &delegate;
    root->addChild(button);
    return button;
  }

  // Its ids grow by one entry per reported click, in order, so comparing the whole list also
  // catches double reports.
  RecordingDelegate delegate;
};

// One gesture on a fresh plain button: the extra flags are added before the script runs, and
// clicks is the number of reports expected from it.
struct ZoneCase {
  const char* name;
  uint32_t extraFlags;
  const char* script;
  int32_t clicks;
};

// A press needs the exact zone; a held finger may stray 15 units; only the first finger counts
// unless the button takes secondary touches.
TEST_F(ButtonTest, PressAndReleaseZones) {
  // With 15 units of slack the held zone spans x 85-215 and y 85-175. So 210 and 170 still count
  // while 220 does not, and a press at 90 is refused although a held finger could be there. The
  // abandoning case lifts back inside at 150 and still gives no click: once lost, the touch is not
  // taken up again.
  const ZoneCase cases[] = {
      {"press 10 outside is refused", 0, "touch down 0 90 130\nwait 1\ntouch up 0 90 130\nwait 1\n", 0},
      {"press inside, lift inside", 0, "touch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n", 1},
      {"stray 10 out and lift there", 0,
       "touch down 0 150 130\nwait 1\ntouch move 0 210 130\nwait 1\ntouch up 0 210 130\nwait 1\n", 1},
      {"stray 10 below the bottom edge", 0,
       "touch down 0 150 130\nwait 1\ntouch move 0 150 170\nwait 1\ntouch up 0 150 170\nwait 1\n", 1},
      {"stray 20 out abandons", 0,
       "touch down 0 150 130\nwait 1\ntouch move 0 220 130\nwait 1\ntouch up 0 150 130\nwait 1\n", 0},
      {"lift 20 out without moving", 0, "touch down 0 150 130\nwait 1\ntouch up 0 220 130\nwait 1\n", 0},
      {"second finger is ignored", 0, "touch down 1 150 130\nwait 1\ntouch up 1 150 130\nwait 1\n", 0},
      {"second finger with flag 32", BaseElement::kSecondaryTouches,
       "touch down 1 150 130\nwait 1\ntouch up 1 150 130\nwait 1\n", 1},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset the button of the previous case would still lie under the finger and its
    // clicks would be counted here. The new button has not been drawn yet either, hence the
    // cleared flag.
    delegate.ids.clear();
    root->removeAllChildren();
    drawn = false;
    Button* button = plainButton(7);
    // Added to the existing flags, since replacing them would drop the ones a button has by
    // default.
    button->touchFlags |= c.extraFlags;
    run(c.script);
    EXPECT_EQ(delegate.ids.size(), static_cast<std::size_t>(c.clicks));
    // Holds for refused and abandoned touches too: no gesture may leave the button stuck in its
    // pressed state.
    EXPECT_EQ(button->state, Button::kUp);
  }
}

TEST_F(ButtonTest, ZoneFollowsTheDrawnTransformAndTouchIncrease) {
  Button* button = plainButton(1);
  // The first value widens the left side: the zone now starts at 100 - 30 = 70, so a press at 75
  // is accepted.
  button->setTouchIncrease(30, 0, 0, 0);
  run("touch down 0 75 130\nwait 1\ntouch up 0 75 130\nwait 1\n");
  EXPECT_THAT(delegate.ids, ElementsAre(1));

  // Scaled to half about its centre (150, 130): x 125-175 now.
  button->setTouchIncrease(0, 0, 0, 0);
  button->setScale(0.5f);
  // The zone comes from the drawn transform, so a frame passes before the first touch. The press
  // at 120 misses the left edge at 125, even though it is within the slack of a held finger; the
  // one at 130 hits. Only one more id is therefore expected.
  run("wait 1\ntouch down 0 120 130\nwait 1\ntouch up 0 120 130\ntouch down 0 130 130\nwait 1\n"
      "touch up 0 130 130\nwait 1\n");
  EXPECT_THAT(delegate.ids, ElementsAre(1, 1));
}

TEST_F(ButtonTest, UpAndDownChildrenFollowTheState) {
  Button* button = plainButton(1);
  // The finger stays down, so the pressed look can be checked before the second script lifts it.
  run("touch down 0 150 130\nwait 1\n");
  EXPECT_FALSE(button->getChild(0)->isEnabled());
  EXPECT_TRUE(button->getChild(1)->isEnabled());
  run("touch up 0 150 130\nwait 1\n");
  EXPECT_TRUE(button->getChild(0)->isEnabled());
  EXPECT_FALSE(button->getChild(1)->isEnabled());
}

TEST_F(ButtonTest, ClickCallbacksRunWithoutADelegateInTheirOrder) {
  Button* button = plainButton(3);
  // With no delegate the handlers are the only receivers, which shows that a click does not depend
  // on having one.
  button->delegate = nullptr;
  std::vector<std::string> log;
  // Kept in a shared pointer because adding twice and removing both go by that pointer: the same
  // one must be passed again to take the handler out.
  auto first = std::make_shared<Button::ClickHandler>([&log](Button* b) { log.push_back("a" + std::to_string(b->buttonID)); });
  auto second = std::make_shared<Button::ClickHandler>([&log](Button* b) { log.push_back("b" + std::to_string(b->buttonID)); });
  button->addClickHandler(first);
  button->addClickHandler(second);
  button->addClickHandler(first);  // a set: no second copy
  run("touch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n");
  EXPECT_THAT(log, ElementsAre("a3", "b3"));

  button->removeClickHandler(first);
  run("touch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n");
  // The second click adds a single entry, "b3", as only the second handler is left.
  EXPECT_THAT(log, ElementsAre("a3", "b3", "b3"));
}

// Released while the press animation still runs: the click is reported at once with the tap
// sound, the button stays busy until the press animation ends, then plays its release; a press
// during the release animation is swallowed.
TEST_F(ButtonTest, AnimatedButtonExReleasedDuringItsPressAnimation) {
  // Press and release last 0.5 s each, which is 32 frames.
  BaseElement* anim = animation(100, 60, {0.5f, 0.5f});
  AnimatedButtonEx* button = placed(AnimatedButtonEx::createWithAnimation(anim, nullptr, 0, 1, 4));
  // Once wrapped, the animation takes no touches itself; the button answers for it.
  EXPECT_FALSE(anim->hasTouchMode(BaseElement::kTouchable));

  run("touch down 0 150 130\nwait 8\ntouch up 0 150 130\nwait 1\n");  // 0.125 s into the press
  EXPECT_THAT(delegate.ids, ElementsAre(4));
  ASSERT_EQ(sound->played.size(), 1u);
  // Either of two sounds is accepted, so the test does not depend on which one is picked.
  EXPECT_TRUE(sound->played[0] == 356 || sound->played[0] == 357);
  // The id is already reported here, so a busy state does not mean that a click is still pending.
  EXPECT_EQ(button->state, Button::kBusy);
  EXPECT_TRUE(anim->isTimelinePlaying(0));
  EXPECT_FALSE(anim->isTimelinePlaying(1));

  // 8 + 1 + 24 = 33 frames since the press, one more than the press animation needs.
  run("wait 24\n");  // the press animation has ended: the release plays
  EXPECT_EQ(button->state, Button::kUp);
  EXPECT_FALSE(anim->isTimelinePlaying(0));
  EXPECT_TRUE(anim->isTimelinePlaying(1));

  run("touch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n");  // swallowed
  EXPECT_THAT(delegate.ids, ElementsAre(4));
  EXPECT_EQ(sound->played.size(), 1u);
  EXPECT_TRUE(anim->isTimelinePlaying(1));

  // 40 frames outlast the 32 of the release, after which a press counts again.
  run("wait 40\ntouch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n");  // idle again: clicks
  EXPECT_THAT(delegate.ids, ElementsAre(4, 4));
}

// While its release runs, the button swallows touches on itself only; a touch elsewhere reaches
// the buttons under it. A looping release is the button's idle: a tap on the button presses it.
TEST_F(ButtonTest, AnimatedButtonExSwallowsOnlyItsOwnTouchesDuringItsRelease) {
  // The list holds the ids expected from a tap on the animated button itself while timeline 1
  // runs: none if it plays once, its own id if it loops.
  struct Case {
    const char* name;
    uint8_t releaseLoop;
    std::vector<int32_t> tapOnItself;
  };
  for (const Case& c : {Case{"release once", LOOP_NONE, {}}, Case{"looping idle", LOOP_REPLAY, {4}}}) {
    SCOPED_TRACE(c.name);
    delegate.ids.clear();
    root->removeAllChildren();
    drawn = false;
    Button* under = Button::createWithElements(element(0, 0, 100, 60), element(0, 0, 100, 60), 7);
    under->setPosition(300, 300);
    under->delegate = &delegate;
    root->addChild(under);
    // A release of 5 s is 320 frames, so it is still running during both taps, which take only a
    // few.
    BaseElement* anim = animation(100, 60, {0.1f, 5.0f});
    anim->getTimeline(1)->setLoopType(c.releaseLoop);
    placed(AnimatedButtonEx::createWithAnimation(anim, nullptr, 0, 1, 4));  // the last child: asked first
    // Started directly on the animation: the button is in its release without an earlier click
    // that would leave an id or a sound.
    anim->playTimeline(1);

    // The centre of the lower button, which spans x 300-400 and y 300-360, well away from the
    // animated one.
    run("touch down 0 350 330\nwait 1\ntouch up 0 350 330\nwait 1\n");
    EXPECT_THAT(delegate.ids, ElementsAre(7));
    delegate.ids.clear();
    run("touch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n");
    EXPECT_EQ(delegate.ids, c.tapOnItself);
  }
}

TEST_F(ButtonTest, AnimatedButtonExContentRidesOnTheButtonChild) {
  BaseElement* anim = animation(100, 60, {0.5f, 0.5f});
  BaseElement* content = element(0, 0, 10, 10);
  AnimatedButtonEx::createWithAnimation(anim, content, 0, 1, 4);
  // The content hangs on the child named "button" rather than on the animation itself, so it
  // follows whatever that child does.
  EXPECT_EQ(content->parent, anim->getChildWithName(U"button"_qs));
  EXPECT_TRUE(content->ignoreParentTimelineCommands);
  // Resting on the first pose of the press timeline, nothing playing.
  EXPECT_FALSE(anim->isTimelinePlaying(0));
  EXPECT_FALSE(anim->isTimelinePlaying(1));
  EXPECT_FLOAT_EQ(anim->scaleX, 1);
}

TEST_F(ButtonTest, AnimatedButtonExLiftedOutsideOnlyTaps) {
  placed(AnimatedButtonEx::createWithAnimation(animation(100, 60, {0.1f, 0.1f}), nullptr, 0, 1, 4));
  // The finger lifts at x 300, 100 units past the right edge and far beyond the slack.
  run("touch down 0 150 130\nwait 1\ntouch up 0 300 130\nwait 1\n");
  EXPECT_THAT(delegate.ids, IsEmpty());
  // The tap sound plays although no id was reported, so a sound alone is no proof of a click.
  EXPECT_EQ(sound->played.size(), 1u);
}

TEST_F(ButtonTest, AnimatedButtonExNotifiesAtReleaseEnd) {
  BaseElement* anim = animation(100, 60, {0.1f, 0.5f});
  AnimatedButtonEx* button = placed(AnimatedButtonEx::createWithAnimation(anim, nullptr, 0, 1, 4));
  button->notifyAfterRelease = true;
  button->notifyAtReleaseEnd = true;
  // 16 frames are 0.25 s, enough for the 0.1 s press to finish; the next 16 reach only the middle
  // of the 0.5 s release, where nothing may be reported yet.
  run("touch down 0 150 130\nwait 16\ntouch up 0 150 130\nwait 16\n");
  EXPECT_THAT(delegate.ids, IsEmpty());
  EXPECT_EQ(button->state, Button::kBusy);
  run("wait 32\n");
  EXPECT_THAT(delegate.ids, ElementsAre(4));
  EXPECT_EQ(button->state, Button::kUp);
}

// The bouncing button reports after its release step, once, whether it is let go during the
// press animation or after it.
TEST_F(ButtonTest, BouncingButtonReportsOnceAfterTheReleaseStep) {
  struct Case {
    const char* name;
    int32_t heldFrames;
  };
  // The press lasts 0.5 s, or 32 frames, so 8 frames lift in the middle of it and 40 after its
  // end.
  for (const Case& c : {Case{"during the press", 8}, Case{"after the press", 40}}) {
    SCOPED_TRACE(c.name);
    delegate.ids.clear();
    root->removeAllChildren();
    drawn = false;
    BaseElement* anim = animation(100, 60, {0.5f, 0.5f, 0.3f});
    BouncingButton* button = placed(BouncingButton::createWithAnimation(anim, nullptr, 0, 1, 2, 9));
    // No wait follows the lift, so the next check sees only what the lift itself reported: the id
    // if the press had ended, nothing if it was still running.
    run("touch down 0 150 130\nwait " + std::to_string(c.heldFrames) + "\ntouch up 0 150 130\n");
    const bool pressRunning = c.heldFrames < 32;
    EXPECT_EQ(delegate.ids.size(), pressRunning ? 0u : 1u);
    // Covers what can remain after an early lift: 24 frames of press, 32 of release and about 20
    // of bounce. A second report would show up in the list by then.
    run("wait 100\n");
    EXPECT_THAT(delegate.ids, ElementsAre(9));
    EXPECT_EQ(button->state, Button::kUp);
  }
}

TEST_F(ButtonTest, BouncingButtonRepeatsItsBounceUntilStopped) {
  BaseElement* anim = animation(100, 60, {0.5f, 0.5f, 0.25f});
  BouncingButton* button = placed(BouncingButton::createWithAnimation(anim, nullptr, 0, 1, 2, 9));
  button->startBouncing();
  run("wait 40\n");  // two and a half bounces
  EXPECT_TRUE(anim->isTimelinePlaying(2));
  // The running bounce is allowed to finish. A bounce takes 16 frames, so after 40 the third has 8
  // left; it ends at 48 and no fourth may begin in the remaining frames.
  button->stopBouncingAfterCycle = true;
  run("wait 20\n");
  EXPECT_FALSE(button->bouncing);
  EXPECT_FALSE(anim->isTimelinePlaying(2));
}

// Held 2 s of a 3 s hold nothing is reported; held 3 s the hold timeline starts and the release
// reports to the delegate only. The hold meter fills across while the finger stays and goes
// with it.
TEST_F(ButtonTest, TimedButtonNeedsTheWholeHold) {
  struct Case {
    int32_t heldFrames;
    bool clicks;
  };
  // 128 frames are 2 s, 191 fall one frame short of 3 s and 192 are exactly 3 s, which pins the
  // limit to a single frame.
  for (const Case& c : {Case{128, false}, Case{191, false}, Case{192, true}}) {
    SCOPED_TRACE(c.heldFrames);
    delegate.ids.clear();
    sound->played.clear();
    root->removeAllChildren();
    drawn = false;
    BaseElement* anim = animation(100, 60, {0.2f, 0.2f, 1.0f});
    AnimatedTimedButton* button = placed(AnimatedTimedButton::createWithAnimation(anim, nullptr, 0, 1, 2, 5));
    button->holdDuration = 3.0f;
    BaseElement* meter = element(0, 0, 100, 8);
    // Must be set before the press, as the meter and the start of the hold timeline are measured
    // against it.
    button->holdMeter = meter;
    // Two separate links: the button needs the pointer to drive the meter, the animation needs it
    // as a child to show it.
    anim->addChild(meter);
    bool callbackRan = false;
    // Only the delegate hears of a completed hold, so this handler must not run in any of the
    // cases.
    button->addClickHandler(std::make_shared<Button::ClickHandler>([&callbackRan](Button*) { callbackRan = true; }));
    run("touch down 0 150 130\nwait " + std::to_string(c.heldFrames) + "\n");
    EXPECT_EQ(button->holdAnimationStarted, c.clicks);
    EXPECT_EQ(anim->isTimelinePlaying(2), c.clicks);
    EXPECT_TRUE(meter->visible);
    // The width is the held share of the hold: 128 frames give 2 / 3, about 0.67, and 192 give 1.
    // Each frame adds dt / 3, so the tolerance allows for three frames.
    EXPECT_NEAR(meter->scaleX, std::min(1.0f, c.heldFrames * dt / 3.0f), dt);
    run("touch up 0 150 130\nwait 1\n");
    EXPECT_FALSE(meter->visible);
    EXPECT_EQ(delegate.ids, c.clicks ? std::vector<int32_t>{5} : std::vector<int32_t>{});
    EXPECT_FALSE(callbackRan);
    EXPECT_FALSE(anim->isTimelinePlaying(2));
    // -1 means that no hold is being counted; it must return after a completed hold as well as
    // after a broken one.
    EXPECT_EQ(button->holdRemaining, -1);
    EXPECT_THAT(sound->played, IsEmpty());
  }
}

TEST_F(ButtonTest, SelectableButtonShowsTheSelectedMarkAfterAClick) {
  BaseElement* selected = element(0, 0, 5, 5);
  BaseElement* unselected = element(0, 0, 5, 5);
  BaseElement* anim = animation(100, 60, {0.1f, 0.1f});
  anim->addChild(selected);
  anim->addChild(unselected);
  placed(SelectableAnimatedButton::create(anim, 0, 1, 2, selected, unselected));
  EXPECT_FALSE(selected->visible);
  EXPECT_TRUE(unselected->visible);
  // A lift outside is no click, so the marks must stay as they were created.
  run("touch down 0 150 130\nwait 1\ntouch up 0 300 130\nwait 1\n");
  EXPECT_FALSE(selected->visible);
  run("touch down 0 150 130\nwait 1\ntouch up 0 150 130\nwait 1\n");
  EXPECT_TRUE(selected->visible);
  EXPECT_FALSE(unselected->visible);
  // One id for two gestures: only the lift inside was reported.
  EXPECT_THAT(delegate.ids, ElementsAre(2));
}

TEST_F(ButtonTest, AnimatedButtonPlaysPressAndReleaseAndRestsWhenHidden) {
  BaseElement* anim = animation(100, 60, {0.5f, 0.5f});
  AnimatedButton* button = placed(AnimatedButton::createWithElements(anim, 0, 1, 6));
  run("touch down 0 150 130\nwait 1\n");
  EXPECT_TRUE(anim->isTimelinePlaying(0));
  // The press is only a frame or two into its 0.5 s, yet the lift cuts it short and starts the
  // release at once, unlike AnimatedButtonEx, which lets the press finish.
  run("touch up 0 150 130\nwait 1\n");
  EXPECT_FALSE(anim->isTimelinePlaying(0));
  EXPECT_TRUE(anim->isTimelinePlaying(1));
  EXPECT_THAT(delegate.ids, ElementsAre(6));
  // Hidden in the middle of the release: both timelines must stop and the scale return to 1, or
  // the button would come back half animated.
  button->onViewHidden();
  EXPECT_FALSE(anim->isTimelinePlaying(0));
  EXPECT_FALSE(anim->isTimelinePlaying(1));
  EXPECT_FLOAT_EQ(anim->scaleX, 1);
}

}  // namespace
