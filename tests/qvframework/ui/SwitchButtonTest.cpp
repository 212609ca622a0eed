#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qvframework/text/Text.h"
#include "qvframework/ui/SwitchButton.h"
#include "qvframework/visual/Image.h"
#include "tests/qvframework/ui/UiTestSupport.h"

namespace {

using ::testing::ElementsAre;

// Without the switch's images loaded the track and the knob are 0 x 0: the tests give them the
// art's proportions by hand (a 200 x 60 track, a 60 x 60 knob) and centre the switch at
// (320, 200), so the knob runs from x -76 to 76 relative to the centre.
class SwitchButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    button = SwitchButton::createWithStrings(U"OFF"_qs, U"ON"_qs);
    button->setSize(200, 60);
    button->getChild(0)->setSize(200, 60);
    button->knob->setSize(60, 60);
    button->knobMinX = -100 + 0.4f * 60;
    button->knobMaxX = 100 - 0.4f * 60;
    button->setState(SWITCH_OFF);
    button->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
    button->setPosition(320, 200);
    button->onStateChanged = [this](SwitchButtonState s) { reported.push_back(s); };
    root->addChild(button);
    reported.clear();
  }
  // Knob x on screen.
  float knobScreenX() const { return 320 + button->knob->x; }

  SwitchButton* button = nullptr;
  std::vector<SwitchButtonState> reported;
};

TEST_F(SwitchButtonTest, ATapSlidesTheKnobAtTapSpeedAndReports) {
  EXPECT_EQ(button->knob->x, -76);
  run("touch down 0 400 200\nwait 1\ntouch up 0 403 202\nwait 1\n");
  EXPECT_EQ(button->touchMode, SwitchButton::kSliding);
  EXPECT_FLOAT_EQ(button->knobVelocity, 1000);
  const float before = button->knob->x;
  run("wait 1\n");
  EXPECT_FLOAT_EQ(button->knob->x - before, 1000 * dt);
  run("wait 20\n");  // 152 units at 1000/s: about 10 frames
  EXPECT_EQ(button->state, SWITCH_ON);
  EXPECT_EQ(button->knob->x, 76);
  EXPECT_THAT(reported, ElementsAre(SWITCH_ON));
  EXPECT_EQ(button->knobLabel->getString()->toStdString(), "ON");

  run("touch down 0 250 200\nwait 1\ntouch up 0 250 200\nwait 1\n");
  EXPECT_FLOAT_EQ(button->knobVelocity, -1000);
  run("wait 20\n");
  EXPECT_THAT(reported, ElementsAre(SWITCH_ON, SWITCH_OFF));
  EXPECT_EQ(button->knob->x, -76);
}

struct DragCase {
  const char* name;
  float releaseX;  // knob x relative to the centre when let go
  SwitchButtonState side;
};

// A slow drag let go mid-way slides at the least speed to the side the knob is on.
TEST_F(SwitchButtonTest, ADragLetGoMidWaySlidesToTheNearerSide) {
  for (const DragCase& c : {DragCase{"just right of the middle", 6, SWITCH_ON},
                            DragCase{"just left of the middle", -6, SWITCH_OFF}}) {
    SCOPED_TRACE(c.name);
    button->setState(SWITCH_OFF);
    reported.clear();
    // Grab the knob at its centre, walk it to the release point one unit per frame at the end.
    const float grab = 320 - 76;
    const float target = 320 + c.releaseX;
    run("wait 1\ntouch down 0 " + std::to_string(grab) + " 200\nwait 1\ntouch move 0 " + std::to_string(target - 1) +
        " 200\nwait 4\ntouch move 0 " + std::to_string(target) + " 200\nwait 4\ntouch up 0 " +
        std::to_string(target) + " 200\nwait 1\n");
    EXPECT_EQ(button->touchMode, SwitchButton::kSliding);
    EXPECT_FLOAT_EQ(std::abs(button->knobVelocity), 500);
    run("wait 40\n");
    EXPECT_THAT(reported, ElementsAre(c.side));
    EXPECT_EQ(button->touchMode, SwitchButton::kIdle);
  }
}

TEST_F(SwitchButtonTest, AFlickDecidesBySpeedAndTheKnobStaysOnItsTrack) {
  run("touch down 0 244 200\nwait 1\ntouch move 0 100 200\nwait 1\n");
  EXPECT_EQ(button->knob->x, -76);
  run("touch move 0 900 200\nwait 1\n");
  EXPECT_EQ(button->knob->x, 76);
  // Left of the middle, then a quick flick of 10 units to the right: the flick wins over the side.
  run("touch move 0 300 200\nwait 1\ntouch move 0 310 200\ntouch up 0 310 200\nwait 1\n");
  EXPECT_FLOAT_EQ(button->knobVelocity, 10 / dt);
  run("wait 30\n");
  EXPECT_THAT(reported, ElementsAre(SWITCH_ON));
}

TEST_F(SwitchButtonTest, CaptionsFadeWithTheKnob) {
  run("wait 1\n");
  EXPECT_FLOAT_EQ(button->onLabel->color.a, 0.7f);  // off: the "on" caption shows
  EXPECT_FLOAT_EQ(button->offLabel->color.a, 0.0f);
  button->knob->x = 0;
  run("wait 1\n");
  EXPECT_FLOAT_EQ(button->onLabel->color.a, 0.0f);
  EXPECT_FLOAT_EQ(button->offLabel->color.a, 0.0f);
  button->setState(SWITCH_ON);
  run("wait 1\n");
  EXPECT_FLOAT_EQ(button->onLabel->color.a, 0.0f);
  EXPECT_FLOAT_EQ(button->offLabel->color.a, 0.7f);
}

TEST_F(SwitchButtonTest, TouchesOutsideAreNotTaken) {
  EXPECT_FALSE(button->onTouchDown(100, 100, 0));
  EXPECT_EQ(button->touchMode, SwitchButton::kIdle);
}

}  // namespace
