#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "qvframework/app/linux/GLView.h"
#include "qvframework/app/linux/InputManager.h"
#include "tests/qvframework/app/TestApplication.h"

using QvF::Linux::GLView;
using ::testing::ElementsAre;

namespace {

// A drawable without GL: its size is whatever the test says, and it notes what the view asks.
class FakeSurface : public QvF::Linux::Surface {
 public:
  explicit FakeSurface(TestApplication*& app) : app_(app) {}
  void makeCurrent() override {}
  void clearCurrent() override {}
  void pixelSize(float& w, float& h) override {
    w = width;
    h = height;
  }
  void createRenderbuffers(float w, float h) override { note(logLine("surface create", {w, h})); }
  void destroyRenderbuffers() override { note("surface destroy"); }
  void bindFramebuffer() override {}
  void present() override { note("surface present"); }

  float width = 640, height = 960;

 private:
  void note(const std::string& line) {
    if (app_) app_->log.push_back(line);
  }
  TestApplication*& app_;
};

TEST(FrameTimeStepTest, ClampsTheTimeSinceThePreviousTick) {
  const struct {
    double dt;
    float step;
  } cases[] = {{-1.0, 0.0f}, {0.0, 0.0f}, {0.016, 0.016f}, {0.0999, 0.0999f}, {0.1, 0.1f}, {0.25, 0.1f}, {30.0, 0.1f}};
  for (const auto& c : cases) EXPECT_EQ(QvF::Linux::frameTimeStep(c.dt), c.step) << c.dt;
}

class GLViewTest : public ApplicationTest {
 protected:
  // The view started at the timestamp; the launch's lines stay in the log.
  TestApplication& started(double timestamp) {
    application = &app();
    view.start(timestamp);
    return *application;
  }

  void TearDown() override {
    viewHolder.reset();
    application = nullptr;
    ApplicationTest::TearDown();
  }

  TestApplication* application = nullptr;
  FakeSurface surface{application};
  std::unique_ptr<GLView> viewHolder = std::make_unique<GLView>(surface);
  GLView& view = *viewHolder;
};

TEST_F(GLViewTest, StartLaunchesWithTheDrawableSizeAndRunsTheFirstFrameAtOnce) {
  TestApplication& app = started(100.0);
  ASSERT_EQ(app.log.front(), "onApplicationDidFinishLaunching 640 960");
  // The first frame: size reported before its update, time step 0.
  EXPECT_THAT(std::vector<std::string>(app.log.end() - 9, app.log.end()),
              ElementsAre("surface create 640 960", "onScreenSizeChanged 640 960", "root update 0", "beginFrame",
                          "beginFrame", "root draw", "endFrame", "endFrame", "surface present"));
}

TEST_F(GLViewTest, TimeStepIsTheClampedTimeSinceThePreviousTickAndZeroAfterActivation) {
  TestApplication& app = started(100.0);
  view.renderFrame(100.02);
  view.renderFrame(100.27);  // 0.25 s later
  view.renderFrame(100.27);  // the same timestamp again
  view.applicationWillResignActive();
  view.renderFrame(100.3);  // inactive: no frame
  view.renderFrame(100.31);
  view.applicationDidBecomeActive();
  view.renderFrame(250.0);
  view.renderFrame(250.05);
  EXPECT_THAT(app.entries("root update"), ElementsAre("root update 0", "root update 0.02", "root update 0.1",
                                                      "root update 0", "root update 0", "root update 0.05"));
}

TEST_F(GLViewTest, ASizeChangeOrAnActivationMakesTheBuffersAgainAndReportsTheSizeBeforeTheUpdate) {
  TestApplication& app = started(0);
  app.log.clear();
  view.renderFrame(0.016);
  surface.width = 960;
  surface.height = 640;
  view.renderFrame(0.032);
  view.applicationWillResignActive();
  view.applicationDidBecomeActive();
  view.renderFrame(5.0);
  EXPECT_THAT(app.entries("s"), ElementsAre("surface present",                                               //
                                            "surface destroy", "surface create 960 640", "surface present",  //
                                            "surface destroy",                                               // resign
                                            "surface create 960 640", "surface present"));
  EXPECT_THAT(app.entries("onScreenSizeChanged"),
              ElementsAre("onScreenSizeChanged 960 640", "onScreenSizeChanged 960 640"));
  // Each report comes before the update of its tick.
  const auto resize = std::find(app.log.begin(), app.log.end(), "onScreenSizeChanged 960 640");
  EXPECT_EQ(*(resize + 1), "root update 0.016");
}

TEST_F(GLViewTest, TouchIdsCountInTheOrderFingersGoDownAndRestartWhenAllAreUp) {
  TestApplication& app = started(0);
  app.rootController->touchFlags |= BaseElement::kSecondaryTouches;
  app.log.clear();
  // Fingers are the platform's keys 'a', 'b', 'c', 'd'; positions in pixels equal design units.
  view.touchBegan('a', 1, 1);
  view.touchBegan('b', 2, 2);
  view.touchEnded('a', 3, 3);
  view.touchBegan('c', 4, 4);  // 'b' is still down: a new id
  view.touchMoved('z', 5, 5);  // never went down: skipped
  view.touchCancelled('b', 6, 6);
  view.touchEnded('c', 7, 7);
  view.touchBegan('d', 8, 8);  // all were up: 0 again
  EXPECT_THAT(app.log,
              ElementsAre("root touchDown 0 1 1", "root touchDown 1 2 2", "root touchUp 0 3 3", "root touchDown 2 4 4",
                          "root touchCancel 1 6 6", "root touchUp 2 7 7", "root touchDown 0 8 8"));
}

TEST_F(GLViewTest, CancellingTouchesInProgressTellsTheEngineWhileForgettingThemDoesNot) {
  TestApplication& app = started(0);
  app.rootController->touchFlags |= BaseElement::kSecondaryTouches;
  view.touchBegan('a', 1, 1);
  view.touchMoved('a', 5, 6);
  view.touchBegan('b', 2, 2);
  app.log.clear();
  view.cancelTouchesInProgress();
  EXPECT_THAT(app.log, ElementsAre("root touchCancel 0 5 6", "root touchCancel 1 2 2"));
  EXPECT_FALSE(view.hasTouchesDown());

  view.touchBegan('a', 1, 1);
  app.log.clear();
  // The engine's own cancel (an ad or a video takes over) forgets without telling the tree.
  QvF::Linux::InputManager::instance().cancelAllTouches();
  view.touchEnded('a', 1, 1);
  EXPECT_TRUE(app.log.empty());
}

TEST_F(GLViewTest, TouchesDuringARestoreEmptyTheViewsTouches) {
  TestApplication& app = started(0);
  view.touchBegan('a', 1, 1);
  app.restoringResources = true;
  view.touchMoved('a', 2, 2);  // the engine forgets the view's touches
  app.restoringResources = false;
  app.log.clear();
  view.touchEnded('a', 3, 3);  // 'a' has no id any more
  view.touchBegan('b', 4, 4);  // the ids start again
  EXPECT_THAT(app.log, ElementsAre("root touchDown 0 4 4"));
}

}  // namespace
