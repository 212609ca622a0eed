/*
 * Checks the traces that fingers leave on a level: which ropes a swipe cuts, how long its points
 * last, which look the store's active item gives it, and the firefly shown in replays. Segments go
 * in through traceSegment, which returns the number of ropes cut, and update moves time on. The
 * look follows the store state, which the tests set through the purchase helper, so preferences
 * must be in place before a trace system is made.
 */
#include "game/level/scene/FingerTraceSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "game/effects/FingerTrace.h"
#include "game/effects/FingerTraceLooks.h"
#include "game/effects/LightningFingerTrace.h"
#include "game/effects/TraceParticles.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

class FingerTraceSystemTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    traces = FingerTraceSystem::create()->initWith(scene, FingerTraceSystem::kLevelTraceCount);
  }
  void TearDown() override {
    // Undone in reverse order: the trace system goes while the preferences still exist, and the
    // shared pointer is reset before the object behind it is given up.
    traces->release();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    RopeTest::TearDown();
  }
  // Two ropes side by side, 0.6 m apart, each holding its candy 1 m below its grab.
  void twoRopes() {
    left = makeRope(hook(1.0f, 1.0f), candyBall(1.0f, 2.0f), 200.0f);
    right = makeRope(hook(1.6f, 1.0f), candyBall(1.6f, 2.0f), 200.0f);
    step(60);
  }

  static void setTraceState(const char* key, int32_t state) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(key)), state, false);
  }
  // Every trace of the system is of type T.
  template <class T>
  bool allTracesAre() const {
    for (int32_t i = 0; i < FingerTraceSystem::kLevelTraceCount; ++i) {
      // Compares the exact dynamic type, so a trace of a class derived from T does not count. One
      // differing trace is enough to fail, which shows that a change of look reached all of them.
      if (typeid(*traces->getTrace(i)) != typeid(T)) return false;
    }
    return true;
  }

  Preferences* prefs = nullptr;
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
  // The cases share one pair of ropes, so their order matters: the last is the only one that cuts.
  // Indices 10 and -1 use the very segment that cuts both ropes in the test above, so their zero
  // is due to the index. The fast swipe ends at x = 250, between the ropes, and reaches only the
  // left one.
  const Case cases[] = {
      {"between the ropes", 0, 230.0f, 250.0f, 290.0f, 350.0f, 0},
      {"below the candies", 1, 150.0f, 500.0f, 370.0f, 500.0f, 0},
      {"touch index 10 leaves no trace and cuts nothing", 10, 150.0f, 300.0f, 370.0f, 300.0f, 0},
      {"touch index -1 leaves no trace and cuts nothing", -1, 150.0f, 300.0f, 370.0f, 300.0f, 0},
      // One frame's piece of a fast swipe from far left to far right still crosses the rope.
      {"fast swipe in one frame", 9, -600.0f, 260.0f, 250.0f, 280.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(traces->traceSegment(c.index, c.x0, c.y0, c.x1, c.y1), c.cut);
  }
  EXPECT_TRUE(left->isCut());
  EXPECT_FALSE(right->isCut());
  // Each segment adds one point to its own trace, and the fast swipe alone used index 9.
  EXPECT_EQ(traces->getTrace(9)->points.size(), 1u);
}

TEST_F(FingerTraceSystemTest, TracePointsLiveATenthOfASecond) {
  traces->traceSegment(3, 0, 0, 10, 10);
  traces->update(0.05f);
  traces->traceSegment(3, 10, 10, 20, 20);
  FingerTrace* trace = traces->getTrace(3);
  ASSERT_EQ(trace->points.size(), 2u);
  // The first segment is now 0.05 + 0.06 = 0.11 s old and gone, the second 0.06 s and still there.
  // Its start at x = 10 tells which one stayed.
  traces->update(0.06f);
  ASSERT_EQ(trace->points.size(), 1u);
  EXPECT_EQ(trace->points[0].startX, 10.0f);
  traces->finishAllTraces();
  EXPECT_TRUE(trace->points.empty());
}

// The system passes waiting classic traces by: one with a command of its own is not waiting.
TEST_F(FingerTraceSystemTest, AnUntracedTraceStillRunsItsCommands) {
  FingerTrace* trace = traces->getTrace(5);
  EXPECT_TRUE(trace->isWaiting());
  bool ran = false;
  trace->addDeferredCommand(0.01f, false, [&] { ran = true; });
  EXPECT_FALSE(trace->isWaiting());
  traces->update(0.02f);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(trace->isWaiting());
}

TEST_F(FingerTraceSystemTest, TheActiveItemChoosesTheLook) {
  struct Case {
    const char* what;
    std::vector<const char*> active;
    int32_t look;
  };
  const Case cases[] = {
      {"none active: classic", {}, 0},
      {"red", {"fingertracered"}, 5},
      {"the first in order wins", {"fingertrace3", "fingertrace2"}, 1},
      {"lightning", {"fingertrace3"}, 2},
  };
  for (const Case& c : cases) {
    // Every item is put back to owned first, so an activation from the previous case cannot decide
    // this one. With two active, the order of the system's own list counts, not the order given
    // here: fingertrace2 wins with look 1.
    for (const char* key : kFingerTraceKeys) setTraceState(key, PurchaseHelper::kOwned);
    for (const char* key : c.active) setTraceState(key, PurchaseHelper::kActive);
    FingerTraceSystem* made = FingerTraceSystem::create()->initWith(scene, 10);
    // The store is read at the first swipe.
    EXPECT_EQ(made->getLook(), 0) << c.what;
    made->traceSegment(0, 0, 0, 5, 5);
    EXPECT_EQ(made->getLook(), c.look) << c.what;
    made->release();
  }
  // The running system followed the last activation.
  EXPECT_TRUE(allTracesAre<LightningFingerTrace>());
}

TEST_F(FingerTraceSystemTest, ActivatingATraceInTheStoreChangesTheRunningLevel) {
  traces->traceSegment(2, 0, 0, 10, 10);
  setTraceState("fingertrace4", PurchaseHelper::kOwned);
  EXPECT_TRUE(allTracesAre<ClassicFingerTrace>());
  // Owning a trace without activating it must not rebuild anything; the surviving point shows that
  // it did not.
  EXPECT_EQ(traces->getTrace(2)->points.size(), 1u);
  setTraceState("fingertrace4", PurchaseHelper::kActive);
  EXPECT_TRUE(allTracesAre<StarFingerTrace>());
  EXPECT_EQ(traces->getLook(), 3);
  // A rebuild drops what the old traces held.
  EXPECT_TRUE(traces->getTrace(2)->points.empty());
  setTraceState("fingertrace3", PurchaseHelper::kActive);
  EXPECT_TRUE(allTracesAre<LightningFingerTrace>());
  // Other items change nothing.
  setTraceState("hat2", PurchaseHelper::kActive);
  EXPECT_TRUE(allTracesAre<LightningFingerTrace>());
}

TEST_F(FingerTraceSystemTest, AReplayShowsTheClassicTraceAndTheFirefly) {
  setTraceState("fingertrace5", PurchaseHelper::kActive);
  EXPECT_TRUE(allTracesAre<WinterFingerTrace>());
  traces->traceSegment(0, 0, 0, 5, 5);
  EXPECT_FALSE(traces->getFirefly()->visible);
  traces->setReplayMode(true);
  // The look is compared only after another segment has been traced in the new mode, here and
  // again after replay mode is switched off.
  traces->traceSegment(0, 5, 5, 10, 10);
  EXPECT_TRUE(allTracesAre<ClassicFingerTrace>());
  EXPECT_TRUE(traces->getFirefly()->isEnabled());
  EXPECT_TRUE(traces->getFireflyParticles()->isEnabled());
  traces->setReplayMode(false);
  traces->traceSegment(0, 10, 10, 15, 15);
  EXPECT_TRUE(allTracesAre<WinterFingerTrace>());
  EXPECT_FALSE(traces->getFirefly()->visible);
  EXPECT_FALSE(traces->getFireflyParticles()->updateable);
}

TEST_F(FingerTraceSystemTest, TheFireflyGrowsWhileTouchedAndShrinksAfter) {
  traces->setReplayMode(true);
  BaseElement* firefly = traces->getFirefly();
  EXPECT_EQ(firefly->scaleX, 0.0f);
  EXPECT_FALSE(traces->onTouchDown(40, 50, 0));
  EXPECT_EQ(traces->traceSegment(0, 40, 50, 40, 80), 0);
  EXPECT_EQ(firefly->x, 40.0f);
  EXPECT_EQ(firefly->y, 80.0f);
  // The segment runs straight down from y = 50 to 80 and gives 180 degrees, so 0 means pointing
  // up. The firefly sits at the segment's end and turns back to 0 when no further movement
  // follows.
  EXPECT_FLOAT_EQ(firefly->rotation, 180.0f);
  for (int i = 0; i < 10; ++i) traces->update(1.0f / 60);
  EXPECT_EQ(firefly->rotation, 0.0f);
  EXPECT_NEAR(firefly->scaleX, 1.0f, 1e-5);
  EXPECT_NEAR(firefly->color.a, 0.8f, 1e-5);
  EXPECT_GT(traces->getFireflyParticles()->particleCount, 0);
  EXPECT_FALSE(traces->onTouchUp(40, 80, 0));
  EXPECT_FALSE(traces->getFireflyParticles()->active);
  // The shrinking stops once the scale is no longer positive, a little below 0 perhaps.
  for (int i = 0; i < 10; ++i) traces->update(1.0f / 60);
  EXPECT_LE(firefly->scaleX, 0.0f);
  EXPECT_GT(firefly->scaleX, -0.2f);
}

TEST_F(FingerTraceSystemTest, AStillFingerTracesNothingBroken) {
  twoRopes();
  // A segment of no length has no direction, so a heading computed from it could become NaN and
  // stay in the firefly's rotation. It is traced twice to cover a finger that rests as well as one
  // that has just landed.
  EXPECT_EQ(traces->traceSegment(0, 100, 100, 100, 100), 0);
  EXPECT_EQ(traces->traceSegment(0, 100, 100, 100, 100), 0);
  traces->update(1.0f / 60);
  EXPECT_TRUE(std::isfinite(traces->getFirefly()->rotation));
  EXPECT_FALSE(left->isCut());
}
