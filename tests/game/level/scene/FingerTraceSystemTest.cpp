#include "game/level/scene/FingerTraceSystem.h"

#include <gtest/gtest.h>

#include "game/effects/FingerTrace.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

class FingerTraceSystemTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    traces = FingerTraceSystem::create()->initWith(scene, FingerTraceSystem::kLevelTraceCount);
  }
  void TearDown() override {
    traces->release();
    RopeTest::TearDown();
  }
  // Two ropes side by side, 0.6 m apart, each holding its candy 1 m below its grab.
  void twoRopes() {
    left = makeRope(hook(1.0f, 1.0f), candyBall(1.0f, 2.0f), 200.0f);
    right = makeRope(hook(1.6f, 1.0f), candyBall(1.6f, 2.0f), 200.0f);
    step(60);
  }

  FingerTraceSystem* traces = nullptr;
  Rope* left = nullptr;
  Rope* right = nullptr;
};

}  // namespace

TEST_F(FingerTraceSystemTest, OneSwipeAcrossTwoRopesCutsBoth) {
  twoRopes();
  EXPECT_EQ(traces->traceSegment(0, 150.0f, 300.0f, 370.0f, 300.0f), 2);
  EXPECT_TRUE(left->isCut());
  EXPECT_TRUE(right->isCut());
  // Cut ropes answer no more.
  EXPECT_EQ(traces->traceSegment(0, 150.0f, 320.0f, 370.0f, 320.0f), 0);
}

TEST_F(FingerTraceSystemTest, SegmentsCutOnlyWhatTheyCross) {
  twoRopes();
  struct Case {
    const char* name;
    int32_t index;
    float x0, y0, x1, y1;
    int32_t cut;
  };
  const Case cases[] = {
      {"between the ropes", 0, 230.0f, 250.0f, 290.0f, 350.0f, 0},
      {"below the candies", 1, 150.0f, 500.0f, 370.0f, 500.0f, 0},
      {"touch index 10 leaves no trace and cuts nothing", 10, 150.0f, 300.0f, 370.0f, 300.0f, 0},
      // One frame's piece of a fast swipe from far left to far right still crosses the rope.
      {"fast swipe in one frame", 9, -600.0f, 260.0f, 250.0f, 280.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(traces->traceSegment(c.index, c.x0, c.y0, c.x1, c.y1), c.cut);
  }
  EXPECT_TRUE(left->isCut());
  EXPECT_FALSE(right->isCut());
  EXPECT_EQ(traces->getTrace(9)->points.size(), 1u);
}

TEST_F(FingerTraceSystemTest, TracePointsLiveATenthOfASecond) {
  traces->traceSegment(3, 0, 0, 10, 10);
  traces->update(0.05f);
  traces->traceSegment(3, 10, 10, 20, 20);
  FingerTrace* trace = traces->getTrace(3);
  ASSERT_EQ(trace->points.size(), 2u);
  traces->update(0.06f);
  ASSERT_EQ(trace->points.size(), 1u);
  EXPECT_EQ(trace->points[0].startX, 10.0f);
  traces->finishAllTraces();
  EXPECT_TRUE(trace->points.empty());
}
