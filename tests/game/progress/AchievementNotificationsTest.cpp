// The banner queue: banners of completed achievements shown one at a time over the current
// screen, on the engine's fixed step.
#include "game/progress/AchievementNotifications.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/progress/Achievement.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/View.h"
#include "tests/support/TestSupport.h"

namespace {

// At 60 steps a second the frame counts in the tests turn into seconds: 180 frames are the three
// seconds a banner stays.
constexpr float kStep = 1.0f / 60;
constexpr float kBannerHeight = 120;

// Banners of a plain container, as tall as the game's.
class PlainBanners : public AchievementNotificationFabric {
 public:
  // The achievement is ignored, so banners differ only as objects. The container must carry
  // kContainerName, because containerOf looks it up by that name to read its position and its
  // timelines.
  AchievementNotificationView* create(Achievement*) override {
    auto* view = qvAutorelease(new AchievementNotificationView());
    view->init();
    BaseElement* container = BaseElement::create();
    container->setName(QvString::createWithStdString(AchievementNotificationView::kContainerName));
    container->setSize(400, kBannerHeight);
    view->addChild(container);
    view->setSize(400, kBannerHeight);
    return view;
  }
};

// The provider lambda captures nothing, so it reaches the fixture's root through this variable.
// SetUp and TearDown keep it in step with root.
View* installedRoot = nullptr;

class AchievementNotificationsTest : public EngineTest {
 protected:
  // The screen is added but not made active. A banner pushed before activateScreen() therefore has
  // no screen to show on, which the tests of waiting banners rely on.
  void SetUp() override {
    EngineTest::SetUp();
    AchievementNotificationFabric::setInstance(&fabric);
    root = qvRetain(View::create());
    screen = View::create();
    root->addChildView(screen);
    installedRoot = root;
    View::setRootViewProvider([] { return installedRoot; });
  }
  // The queue is static and outlives a test, so it is cleared while the views and the fabric still
  // exist. The provider and installedRoot are reset before root is released, so nobody can be
  // handed a dead view.
  void TearDown() override {
    AchievementNotifications::clear();
    View::setRootViewProvider(nullptr);
    installedRoot = nullptr;
    qvClear(root);
    AchievementNotificationFabric::setInstance(nullptr);
    EngineTest::TearDown();
  }
  void activateScreen() { root->setActiveChildView(screen); }
  static BaseElement* containerOf(BaseElement* view) {
    return view->getChildWithName(QvString::createWithStdString(AchievementNotificationView::kContainerName));
  }
  // Runs the screen on the fixed step until the queue is empty; the frame each banner left at.
  std::vector<int32_t> framesUntilEmpty(int32_t limit) {
    std::vector<int32_t> left;
    int32_t queued = AchievementNotifications::count();
    // The limit ends the loop when a banner never leaves; the caller then sees too few entries
    // instead of a hang. Frames count from 1 at the call, not from the push.
    for (int32_t frame = 1; frame <= limit && queued > 0; ++frame) {
      screen->update(kStep);
      // A frame is noted once even if several banners left in it, so a list as long as the queue
      // also proves that they left one by one.
      if (AchievementNotifications::count() < queued) left.push_back(frame);
      queued = AchievementNotifications::count();
    }
    return left;
  }

  PlainBanners fabric;
  View* root = nullptr;
  View* screen = nullptr;
};

TEST_F(AchievementNotificationsTest, BannersOfOneEventShowInTurnThreeSecondsEach) {
  activateScreen();
  AchievementNotificationView* first = AchievementNotifications::push(&acTipTongue);
  AchievementNotificationView* second = AchievementNotifications::push(&acBooAlert);
  AchievementNotifications::push(&acLevitation);
  ASSERT_EQ(AchievementNotifications::count(), 3);
  EXPECT_EQ(AchievementNotifications::getCurrent(), first);
  EXPECT_EQ(first->parent, screen) << "the first shows at once";
  EXPECT_EQ(second->parent, nullptr) << "the others wait";
  EXPECT_FLOAT_EQ(containerOf(first)->y, kBannerHeight) << "it starts below the screen's edge";

  // 45 frames are 0.75 seconds, well past the half second of the slide.
  for (int32_t frame = 0; frame < 45; ++frame) screen->update(kStep);
  EXPECT_NEAR(containerOf(first)->y, 0, 0.01) << "up after half a second";
  const std::vector<int32_t> left = framesUntilEmpty(700);
  ASSERT_EQ(left.size(), 3u);
  // The first banner has already used 45 of its 180 frames, so about 135 remain. One frame of
  // tolerance covers the rounding of summed float steps.
  EXPECT_NEAR(left[0], 180 - 45, 1);
  EXPECT_NEAR(left[1] - left[0], 180, 1);
  EXPECT_NEAR(left[2] - left[1], 180, 1);
  screen->update(kStep);
  // The child count can still include vacated slots, so the slots are checked for null rather than
  // the count for 0.
  for (int32_t i = 0; i < screen->childrenCount(); ++i) EXPECT_EQ(screen->getChild(i), nullptr) << "every banner left";
}

TEST_F(AchievementNotificationsTest, ABannerQueuedWithoutAScreenShowsAtTheNextActivation) {
  AchievementNotificationView* banner = AchievementNotifications::push(&acCuriosity);
  EXPECT_EQ(banner->parent, nullptr);
  // The slide's timeline is not built at the push; it appears when the banner is shown, so 0 here
  // and 1 below tell waiting from shown.
  EXPECT_EQ(containerOf(banner)->timelinesCount(), 0);
  activateScreen();
  AchievementNotifications::showPending();
  EXPECT_EQ(banner->parent, screen);
  AchievementNotifications::showPending();
  EXPECT_EQ(containerOf(banner)->timelinesCount(), 1) << "showing again does not restart it";
  EXPECT_EQ(framesUntilEmpty(200).size(), 1u);
}

// A banner still sliding on a screen that was left (kept, no longer updated) would never finish:
// the next screen's activation drops it and shows the next banner there.
TEST_F(AchievementNotificationsTest, ABannerLeftOnAHiddenScreenGivesWayAtTheNextActivation) {
  activateScreen();
  AchievementNotificationView* first = AchievementNotifications::push(&acTipTongue);
  AchievementNotificationView* second = AchievementNotifications::push(&acBooAlert);
  screen->update(kStep);
  View* next = View::create();
  root->addChildView(next);
  root->setActiveChildView(next);
  AchievementNotifications::showPending();
  EXPECT_TRUE(first->isMarkedForRemoval());
  EXPECT_EQ(AchievementNotifications::getCurrent(), second);
  EXPECT_EQ(second->parent, next);
  AchievementNotifications::showPending();
  EXPECT_EQ(AchievementNotifications::getCurrent(), second) << "the one on the shown screen stays";
}

TEST_F(AchievementNotificationsTest, ABannerThatSlidAlreadyIsDroppedNotPlayedTwice) {
  AchievementNotificationView* banner = AchievementNotifications::push(&acCuriosity);
  AchievementNotifications::push(&acAir10);
  activateScreen();
  // A timeline on the container is the sign that a banner has slid. Adding one by hand to a
  // waiting banner imitates that without running 180 frames.
  containerOf(banner)->addTimeline(Timeline::createWithMaxKeyFrames(1));
  banner->show();
  // Two were queued; the banner of acAir10 is the one that remains.
  EXPECT_EQ(AchievementNotifications::count(), 1);
  EXPECT_EQ(banner->parent, nullptr);
  EXPECT_NE(AchievementNotifications::getCurrent(), banner);
}

TEST_F(AchievementNotificationsTest, WithoutAFabricNothingIsQueued) {
  AchievementNotificationFabric::setInstance(nullptr);
  // With an active screen, the missing fabric is the one reason left for push() to return null.
  activateScreen();
  EXPECT_EQ(AchievementNotifications::push(&acCuriosity), nullptr);
  EXPECT_EQ(AchievementNotifications::count(), 0);
}

}  // namespace
