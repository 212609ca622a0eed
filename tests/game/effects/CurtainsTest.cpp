// The curtains over the generated "hint_firefly.pb": its bars own timelines 4 and 5 only, and the
// state follows close, open and the end of the top bar's opening motion.
#include <gtest/gtest.h>

#include <memory>

#include "game/effects/Curtains.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/TestSupport.h"

namespace {

class CurtainsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->load({ELEMENT_HINT_FIREFLY, IMAGE_HINT_FIREFLY});
    curtains = Curtains::create();
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    EngineTest::TearDown();
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) curtains->update(1.0f / 60);
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  Curtains* curtains = nullptr;
};

}  // namespace

TEST_F(CurtainsTest, TheBarsAreTheFilesCurtainPartsOnly) {
  for (FlashAnimation* bar : {curtains->getTopBar(), curtains->getBottomBar()}) {
    ASSERT_EQ(bar->childrenCount(), 1);
    EXPECT_TRUE(bar->getChild(0)->name->isEqualToString(U"curtain_bar"_qs));
  }
  EXPECT_EQ(curtains->getTopBar()->scaleY, -1.0f);
  EXPECT_EQ(curtains->getBottomBar()->scaleX, -1.0f);
  EXPECT_EQ(curtains->getState(), Curtains::kHidden);
}

TEST_F(CurtainsTest, OpenWithoutCloseStaysHidden) {
  curtains->open();
  run(1.0f);
  EXPECT_EQ(curtains->getState(), Curtains::kHidden);
  // The started timelines never advanced.
  EXPECT_TRUE(curtains->getTopBar()->isTimelinePlaying(Curtains::kOpening));
}

TEST_F(CurtainsTest, ClosingShowsThemUntilTheTopBarIsOut) {
  curtains->close();
  EXPECT_TRUE(curtains->isClosed());
  run(1.0f);
  // The end of the closing motion leaves them shown.
  EXPECT_FALSE(curtains->getTopBar()->isTimelinePlaying(Curtains::kClosing));
  EXPECT_EQ(curtains->getState(), Curtains::kShown);
  curtains->open();
  EXPECT_FALSE(curtains->isClosed());
  EXPECT_EQ(curtains->getState(), Curtains::kShown);
  run(1.0f);
  EXPECT_EQ(curtains->getState(), Curtains::kHidden);
}

TEST_F(CurtainsTest, OnlyTheTopBarsOpeningEndHidesThem) {
  curtains->close();
  run(1.0f);
  // The bottom bar's own end says nothing.
  curtains->getBottomBar()->playTimeline(Curtains::kOpening);
  for (int i = 0; i < 60; ++i) curtains->getBottomBar()->update(1.0f / 60);
  EXPECT_FALSE(curtains->getBottomBar()->isTimelinePlaying(Curtains::kOpening));
  EXPECT_EQ(curtains->getState(), Curtains::kShown);
  // Closing again while they open plays the closing motion from its start, and the opening
  // cut short does not hide them later.
  curtains->open();
  run(0.2f);
  curtains->close();
  EXPECT_TRUE(curtains->getTopBar()->isTimelinePlaying(Curtains::kClosing));
  run(1.0f);
  EXPECT_EQ(curtains->getState(), Curtains::kShown);
}
