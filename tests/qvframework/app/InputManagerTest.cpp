/*
 * Follows touches from pixel coordinates through the input manager to the root controller. One
 * test checks the conversion alone, after setting up the shared screen manager by hand. The others
 * launch the test application, feed touch phases into a counting manager and check the shared log
 * and the number of cancellations.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qvframework/app/InputManager.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/qvframework/app/TestApplication.h"

using ::testing::ElementsAre;

namespace {

// Counts the requests to cancel all touches instead of carrying them out, so a test can read how
// many there were.
class CountingInputManager : public QvF::InputManager {
 public:
  void cancelAllTouches() override { ++cancelled; }
  void startAccelerometer(float) override {}
  void stopAccelerometer() override {}
  int cancelled = 0;
};

TEST(InputManagerTest, ConvertTouchTurnsPixelsIntoDesignCoordinates) {
  struct Case {
    int width, height;
    float px, py;  // pixels
    float x, y;    // design units
  };
  // At 640 x 1136 the scale is 1 and 1136 - 960 = 176 pixels are spare. Half of them lie above the
  // design area, so pixel row 0 becomes -88.
  const Case cases[] = {
      {640, 960, 320, 480, 320, 480},
      {640, 1136, 0, 0, 0, -88},          // taller phone: the design area starts 88 units down
      {1536, 2048, 768, 1024, 320, 480},  // tablet: scale 2.1333, offset (0, 0)
      {1280, 1920, 100, 200, 50, 100},
  };
  auto* root = qvAutorelease(new View());
  root->initWithParent(nullptr);
  for (const Case& c : cases) {
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(640, 960);
    screen.setScreenSize(c.width, c.height);
    screen.setScaleMode(ScreenSizeMgr::kFit);
    // convertTouch writes its result over its arguments, so it gets copies.
    float x = c.px, y = c.py;
    ASSERT_TRUE(QvF::InputManager::convertTouch(root, 0, x, y));
    EXPECT_NEAR(x, c.x, 1e-3) << c.width << "x" << c.height;
    EXPECT_NEAR(y, c.y, 1e-3) << c.width << "x" << c.height;
  }
  float x = 1, y = 1;
  EXPECT_FALSE(QvF::InputManager::convertTouch(nullptr, 0, x, y));
}

TEST_F(ApplicationTest, SecondaryTouchesReachOnlyARootThatAcceptsThem) {
  TestApplication& application = launched();
  CountingInputManager input;
  // At the launch size of 640 x 960 a pixel equals a design unit, so the log shows the numbers
  // just as they are fed in.
  for (bool accepts : {false, true}) {
    application.log.clear();
    View* root = application.rootController;
    root->touchFlags = accepts ? (root->touchFlags | BaseElement::kSecondaryTouches)
                               : (root->touchFlags & ~uint32_t{BaseElement::kSecondaryTouches});
    input.touchBegan(0, 10, 20);
    input.touchBegan(1, 30, 40);
    input.touchMoved(1, 31, 41);
    input.touchEnded(1, 32, 42);
    input.touchCancelled(0, 11, 21);
    if (accepts) {
      EXPECT_THAT(application.log,
                  ElementsAre("root touchDown 0 10 20", "root touchDown 1 30 40", "root touchMove 1 31 41",
                              "root touchUp 1 32 42", "root touchCancel 0 11 21"));
    } else {
      EXPECT_THAT(application.log, ElementsAre("root touchDown 0 10 20", "root touchCancel 0 11 21"));
    }
  }
  EXPECT_EQ(input.cancelled, 0);
}

TEST_F(ApplicationTest, TouchesWhileTheContextIsLostAreDroppedAndForgotten) {
  TestApplication& application = launched();
  CountingInputManager input;
  // The first pass has the context lost, the second has it back with resources still being
  // restored. Three phases cancel in each pass, which makes 6.
  for (bool lost : {true, false}) {
    application.contextLost = lost;
    application.restoringResources = !lost;
    input.touchBegan(0, 10, 20);
    input.touchMoved(0, 10, 20);
    input.touchEnded(0, 10, 20);
    input.touchCancelled(0, 10, 20);
  }
  EXPECT_TRUE(application.log.empty());
  // Every phase but the touch-down forgets the touches of the view.
  EXPECT_EQ(input.cancelled, 6);
}

}  // namespace
