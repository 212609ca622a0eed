// The tutorial finger over the generated "tutor.pb": it waits for its delay, shows and repeats
// its gesture, fades out after a touch and leaves when the gesture ends; it never takes a touch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/effects/TutorialFinger.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/TestSupport.h"

namespace {

// Keeps bare pointers without retaining them, in the order of the calls, so a test can check both
// who reported and how often.
class RecordingOwner : public TutorialFingerOwner {
 public:
  void tutorialFingerDone(TutorialFinger* finger) override { done.push_back(finger); }
  std::vector<TutorialFinger*> done;
};

class TutorialFingerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->load({ELEMENT_TUTOR, IMAGE_TUTOR});
  }
  // The fixture's own reference goes first, then whatever the pool still holds, and the resources
  // last, since the finger's picture was made from them.
  void TearDown() override {
    qvClear(finger);
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    EngineTest::TearDown();
  }
  // Retains the finger so that it stays readable after it is marked for removal. The member is
  // overwritten without a release, so a test that makes a second finger must call qvClear(finger)
  // first.
  TutorialFinger* make(float delay, int32_t mode = TutorialFinger::kTap, float angle = 0) {
    TutorialFinger::Placement placement;
    placement.x = 50;
    placement.y = 60;
    placement.delay = delay;
    placement.angle = angle;
    finger = qvRetain(TutorialFinger::create()->initWith(&owner, placement, mode));
    return finger;
  }
  void run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) finger->update(1.0f / 60);
  }
  float gestureLength(int32_t index) const { return finger->finger->getTimeline(index)->calculateLength(); }

  std::unique_ptr<GameResourcesOnBundle> resources;
  RecordingOwner owner;
  TutorialFinger* finger = nullptr;
};

TEST_F(TutorialFingerTest, PlacedFromTheNodeAndTurnedOnlyForTheSwipe) {
  make(1, TutorialFinger::kTap, 45);
  // The placement is doubled on its way to the element: 50 and 60 become 100 and 120.
  EXPECT_FLOAT_EQ(finger->x, 100);
  EXPECT_FLOAT_EQ(finger->y, 120);
  EXPECT_FLOAT_EQ(finger->finger->rotation, 0) << "the tap finger is never turned";
  EXPECT_FLOAT_EQ(finger->finger->translateX, 0);
  EXPECT_FLOAT_EQ(finger->finger->color.a, 0) << "invisible until it starts";
  qvClear(finger);
  make(1, TutorialFinger::kSwipe, 45);
  EXPECT_FLOAT_EQ(finger->finger->rotation, 45);
  EXPECT_FLOAT_EQ(finger->finger->translateX, TutorialFinger::kSwipeReach);
}

// The delay must fall below zero, not just reach it. With delay 0 nothing has started after
// initWith, and the first frame takes it to -1/60.
TEST_F(TutorialFingerTest, StartsWhenTheDelayPassesBelowZeroAndRepeats) {
  make(0);
  EXPECT_FALSE(finger->started);
  finger->update(1.0f / 60);
  EXPECT_TRUE(finger->started) << "delay 0 starts on the first update";
  EXPECT_FLOAT_EQ(finger->finger->color.a, 1);
  EXPECT_TRUE(finger->finger->isTimelinePlaying(TutorialFinger::kTap));
  // Two and a half lengths end in the middle of a later pass, so a gesture that played only once
  // would have stopped by now.
  run(gestureLength(TutorialFinger::kTap) * 2.5f);
  EXPECT_TRUE(finger->finger->isTimelinePlaying(TutorialFinger::kTap)) << "the gesture repeats until touched";
  EXPECT_FALSE(finger->isMarkedForRemoval());
  EXPECT_TRUE(owner.done.empty());

  qvClear(finger);
  make(0.5f, TutorialFinger::kSwipe);
  // After 27 frames 0.05 s of the delay is left; six more frames take it below zero.
  run(0.45f);
  EXPECT_FALSE(finger->started);
  run(0.1f);
  EXPECT_TRUE(finger->finger->isTimelinePlaying(TutorialFinger::kSwipe));
}

// Half of the one-second delay is still to run, so there is nothing to fade. The finger is marked
// for removal directly and the touch is not recorded.
TEST_F(TutorialFingerTest, ATouchBeforeTheStartRemovesItAtOnce) {
  make(1);
  run(0.5f);
  EXPECT_FALSE(finger->onTouchDown(0, 0, 0)) << "never takes the touch";
  EXPECT_TRUE(finger->isMarkedForRemoval());
  EXPECT_FALSE(finger->touched);
}

// A delay of exactly 0 no longer counts as waiting, so the touch is remembered instead of removing
// the finger. The next update then both starts it and begins the fade.
TEST_F(TutorialFingerTest, ATouchAtDelayZeroShowsItAndFadesAtOnce) {
  make(0);
  EXPECT_FALSE(finger->onTouchDown(0, 0, 0));
  EXPECT_TRUE(finger->touched);
  EXPECT_FALSE(finger->isMarkedForRemoval());
  finger->update(1.0f / 60);
  EXPECT_TRUE(finger->started);
  EXPECT_TRUE(finger->fading);
}

TEST_F(TutorialFingerTest, AfterATouchItFadesOutAndLeavesWithItsGesture) {
  make(0);
  finger->update(0.1f);
  EXPECT_FALSE(finger->onTouchDown(10, 10, 1));
  EXPECT_FALSE(finger->onTouchDown(20, 20, 0));
  // An update of zero seconds begins the fade without using up any of it, so the two steps of 0.2
  // s below land exactly on its middle and its end.
  finger->update(0.0f);
  ASSERT_TRUE(finger->fading);
  EXPECT_TRUE(finger->fader->isTimelinePlaying(0));
  finger->update(0.2f);
  EXPECT_NEAR(finger->fader->color.a, 0.5f, 0.01f) << "linear from white to transparent over 0.4 s";
  finger->update(0.2f);
  EXPECT_NEAR(finger->fader->color.a, 0.0f, 0.01f);
  EXPECT_FALSE(finger->fader->isTimelinePlaying(0)) << "several touches start the fade once";
  // The gesture runs to its end, then the finger leaves and tells its owner.
  run(gestureLength(TutorialFinger::kTap));
  EXPECT_TRUE(finger->isMarkedForRemoval());
  // The gesture was already under way when this run began, so updates go on after its end. The
  // owner must still be told only once.
  ASSERT_EQ(owner.done.size(), 1u);
  EXPECT_EQ(owner.done[0], finger);
}

}  // namespace
