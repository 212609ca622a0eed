/*
 * Drives toggle buttons with scripted touches and checks their state, their reports to delegates
 * and handlers, and the animations they play. The elements hang under the root of UiTest, whose
 * run() turns each script into touches, fixed update steps and draws. The first tests cover a
 * single toggle and a radio group; the later fixture adds a toggle with five state timelines.
 * Reports collect in one delegate for the whole test, so the expected lists of ids grow from step
 * to step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/ui/ToggleButton.h"
#include "tests/qvframework/ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;

class ToggleButtonTest : public UiTest {
 protected:
  // A toggle of 80 x 80 whose centre is at (cx, 100).
  ToggleButton* toggleAt(float cx, int32_t id) {
    ToggleButton* toggle = ToggleButton::createWithElements(element(0, 0, 80, 80), element(0, 0, 80, 80),
                                                            element(0, 0, 80, 80), element(0, 0, 80, 80), id);
    // Half of 80 is taken off both ways: the rectangle spans cx - 40 to cx + 40 and y 60 to 140.
    toggle->setPosition(cx - 40, 60);
    root->addChild(toggle);
    return toggle;
  }
  // Press and release at one point with a frame between them, then one more frame so that the
  // result of the release has been updated and drawn.
  static std::string tap(float x, float y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "touch down 0 " + at + "\nwait 1\ntouch up 0 " + at + "\nwait 1\n";
  }

  RecordingDelegate delegate;
};

TEST_F(ToggleButtonTest, TapsToggleAndReport) {
  ToggleButton* toggle = toggleAt(100, 11);
  toggle->delegate = &delegate;
  std::vector<bool> seen;
  // The handler reads the state while it is being called, so the expected true, false proves that
  // the state changes before the handlers run. It captures seen by reference, so seen must outlive
  // the taps.
  toggle->addToggleHandler(std::make_shared<ToggleButton::ToggleHandler>([&seen](ToggleButton* t) { seen.push_back(t->isOn()); }));
  EXPECT_FALSE(toggle->isOn());
  run(tap(100, 100));
  EXPECT_TRUE(toggle->isOn());
  run(tap(100, 100));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_THAT(delegate.ids, ElementsAre(11, 11));
  EXPECT_THAT(seen, ElementsAre(true, false));
}

// Pressing one toggle of a radio group turns the one that was on off and reports the pressed
// one; pressing the selected one again turns it off.
TEST_F(ToggleButtonTest, RadioGroupOfThreeKeepsOneOn) {
  ToggleButtonsListener* group = ToggleButtonsListener::createWithDelegate(&delegate);
  std::vector<ToggleButton*> toggles;
  for (int32_t i = 0; i < 3; ++i) {
    // Centres at 100, 250 and 400 leave 70 between neighbours, so a tap reaches one toggle only.
    // The toggles get no delegate of their own: the ids arrive through the group.
    toggles.push_back(toggleAt(100 + 150 * i, 20 + i));
    group->addButton(toggles.back());
  }
  const auto onStates = [&toggles] {
    std::vector<bool> states;
    for (ToggleButton* t : toggles) states.push_back(t->isOn());
    return states;
  };
  run(tap(100, 100));
  EXPECT_THAT(onStates(), ElementsAre(true, false, false));
  run(tap(250, 100));
  EXPECT_THAT(onStates(), ElementsAre(false, true, false));
  run(tap(400, 100));
  EXPECT_THAT(onStates(), ElementsAre(false, false, true));
  // One id for each tap: the toggle that the group turns off is not reported.
  EXPECT_THAT(delegate.ids, ElementsAre(20, 21, 22));
  EXPECT_EQ(group->selected, toggles[2]);
  run(tap(400, 100));
  EXPECT_THAT(onStates(), ElementsAre(false, false, false));
}

// A toggle with a timeline for each pose: 0 while pressed, 1 switching on, 2 on, 3 switching off
// and 4 off.
class AnimatedToggleEx2Test : public ToggleButtonTest {
 protected:
  void SetUp() override {
    ToggleButtonTest::SetUp();
    // Each timeline lasts 0.25 s, which is 16 frames of 1/64 s; the waits in the tests are chosen
    // against that number.
    art = animation(100, 50, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f});
    toggle = AnimatedToggleButtonEx2::createWithElement(art, 30);
    toggle->setPosition(100, 100);  // x 100-200, y 100-150
    toggle->delegate = &delegate;
    toggle->addStateTimelines(art, 0, 1, 2, 3, 4);
    root->addChild(toggle);
  }
  // Lists every pose that is playing, so a match with a single index also proves that the other
  // poses have stopped.
  std::vector<int32_t> playing() const {
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < AnimatedToggleButtonEx2::kStatePoseCount; ++i) {
      if (art->isTimelinePlaying(i)) indexes.push_back(i);
    }
    return indexes;
  }

  BaseElement* art = nullptr;
  AnimatedToggleButtonEx2* toggle = nullptr;
};

TEST_F(AnimatedToggleEx2Test, SwitchingOnPlaysPressThenSwitchThenTheLoopedOnPose) {
  run("touch down 0 150 120\nwait 1\n");
  EXPECT_THAT(playing(), ElementsAre(0));
  run("touch up 0 150 120\nwait 1\n");
  EXPECT_THAT(playing(), ElementsAre(1));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_THAT(delegate.ids, ElementsAre(30));
  EXPECT_EQ(sound->played.size(), 1u);
  // Longer than the 16 frames of the switching pose, so the on pose has taken over.
  run("wait 20\n");
  EXPECT_THAT(playing(), ElementsAre(2));
  // 40 frames are more than two lengths of the on pose; a pose that did not loop would have
  // stopped.
  run("wait 40\n");  // looped
  EXPECT_THAT(playing(), ElementsAre(2));
  EXPECT_THAT(delegate.ids, ElementsAre(30));
}

TEST_F(AnimatedToggleEx2Test, PressedWhileOnShowsNoPressPoseAndSwitchesOff) {
  // Switched on from code; the 30 frames that follow outlast the switching pose, so the press
  // meets the on pose.
  toggle->toggle();
  run("wait 30\ntouch down 0 150 120\nwait 1\n");
  EXPECT_THAT(playing(), ElementsAre(2));
  run("touch up 0 150 120\nwait 1\n");
  EXPECT_THAT(playing(), ElementsAre(3));
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(AnimatedToggleEx2Test, LeavingTheRectangleAbandonsThePress) {
  // Only the right edge moves, from 200 to 210: a touch at 205 still holds the press and one at
  // 210 does not.
  toggle->setTouchIncrease(0, 10, 0, 0);
  run("touch down 0 150 120\nwait 1\ntouch move 0 205 120\nwait 1\n");
  EXPECT_TRUE(toggle->pressed);  // inside the widened rectangle
  run("touch move 0 210 120\nwait 1\n");  // the right edge is exclusive
  EXPECT_FALSE(toggle->pressed);
  EXPECT_THAT(playing(), ElementsAre(4));
  // Releasing back inside the rectangle does not revive the abandoned press: no switch and no
  // report.
  run("touch up 0 150 120\nwait 1\n");
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(delegate.ids.empty());
}

}  // namespace
