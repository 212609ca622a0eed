// The number reel on a stand-in atlas (frame half 60 x 200, rows 40 high, glass 120 high) and
// a fixed-width font: the intro, drags of whole and part rows, flings and coasting.
#include <gtest/gtest.h>

#include <cmath>

#include "qvframework/ui/Rollbar.h"
#include "tests/qvframework/text/TextTestSupport.h"
#include "tests/qvframework/ui/RollbarTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class RollbarTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    const RollbarAtlasLayout atlas;
    install(Rollbar::kImageResource, RecordingTexture::create(256, 512, atlas.quads, atlas.offsets));
    installResource(Rollbar::kFont, createFixedWidthFont());
    newReel();
  }

  void newReel() {
    root = BaseElement::create();
    reel = Rollbar::create();
    root->addChild(reel);
  }

  void frames(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) root->update(kFrame);
  }
  // Distance of the offset from the nearest row boundary.
  double offRow() const {
    const double h = reel->rowHeight;
    const double f = reel->offset - h * std::floor(reel->offset / h);
    return std::min(f, h - f);
  }
  // Finger down on the reel, moved by rows x row height in one move, held still, released.
  void drag(float rows) {
    ASSERT_TRUE(root->onTouchDown(60, 100, 0));
    root->onTouchMove(60, 100 + rows * kRowHeight, 0);
    root->onTouchMove(60, 100 + rows * kRowHeight, 0);
    root->onTouchUp(60, 100 + rows * kRowHeight, 0);
  }

  BaseElement* root = nullptr;
  Rollbar* reel = nullptr;
};

TEST_F(RollbarTest, IntroSpinsFrom49To0AndIgnoresTouchesMeanwhile) {
  EXPECT_EQ(reel->rowHeight, kRowHeight);
  EXPECT_EQ(reel->visibleRows, 2);
  EXPECT_EQ(reel->labels.size(), 200u);
  EXPECT_EQ(reel->getValue(), 49);
  EXPECT_FALSE(root->onTouchDown(60, 100, 0));
  EXPECT_FALSE(reel->dragging);
  frames(0.5f);
  EXPECT_FALSE(root->onTouchDown(60, 100, 0));
  const int32_t midway = reel->getValue();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 49);
  frames(0.55f);
  EXPECT_EQ(reel->getValue(), 0);
  EXPECT_TRUE(reel->hasTouchMode(BaseElement::kTouchable));
  frames(5);
  EXPECT_EQ(reel->getValue(), 0);
  EXPECT_LT(offRow(), 1e-3);
}

TEST_F(RollbarTest, DragsMoveOneValuePerRowAndSettleOnTheNearerRow) {
  struct Case {
    float rows;
    int32_t value;
  };
  const Case cases[] = {{1, 1}, {-1, 99}, {3, 3}, {0.3f, 0}, {0.7f, 1}, {-0.4f, 0}, {-0.6f, 99}, {1.45f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    newReel();
    frames(3);
    ASSERT_EQ(reel->getValue(), 0);
    drag(c.rows);
    EXPECT_EQ(reel->velocity, 0);  // the finger was held still before the release
    frames(5);
    EXPECT_EQ(reel->getValue(), c.value);
    EXPECT_LT(offRow(), 1e-3);
  }
}

// The crawl's swipe: none while the intro spins; then one over the reel that, made as a finger
// makes it, turns the reel off 0.
TEST_F(RollbarTest, TheDeclaredSwipeTurnsTheReelOnceItTakesTouches) {
  EXPECT_TRUE(reel->declaredSwipes().empty());
  frames(2);
  const std::vector<DeclaredSwipe> swipes = reel->declaredSwipes();
  ASSERT_EQ(swipes.size(), 1u);
  const DeclaredSwipe& swipe = swipes[0];
  ASSERT_TRUE(root->onTouchDown(swipe.from.x, swipe.from.y, 0));
  for (int step = 1; step <= 10; ++step) {
    root->onTouchMove(swipe.from.x, swipe.from.y + (swipe.to.y - swipe.from.y) * step / 10, 0);
    root->update(kFrame);
  }
  root->onTouchUp(swipe.to.x, swipe.to.y, 0);
  frames(5);
  EXPECT_NE(reel->getValue(), 0);
}

TEST_F(RollbarTest, SecondaryTouchesAreIgnored) {
  frames(2);
  EXPECT_FALSE(reel->onTouchDown(60, 100, 1));
  EXPECT_FALSE(reel->onTouchMove(60, 140, 1));
  EXPECT_FALSE(reel->onTouchUp(60, 140, 1));
  EXPECT_FALSE(reel->dragging);
  EXPECT_FALSE(reel->onTouchDown(200, 100, 0));  // beside the reel
}

TEST_F(RollbarTest, FlingsSpinThroughSeveralSetsAndStayWithin0To99) {
  frames(2);
  ASSERT_TRUE(root->onTouchDown(60, 100, 0));
  float y = 100;
  for (int i = 0; i < 10; ++i) {
    y += 800;
    root->onTouchMove(60, y, 0);
    root->update(kFrame);
  }
  root->onTouchUp(60, y, 0);
  EXPECT_GT(reel->velocity, 90000);
  const double set = 100.0 * reel->rowHeight;
  int wraps = 0;
  for (int frame = 0; frame < 600; ++frame) {
    const double before = reel->offset;
    root->update(kFrame);
    // Spinning down the offset grows; a jump back by a whole set is the silent wrap.
    if (reel->offset < before - 0.25 * set) ++wraps;
    const int32_t value = reel->getValue();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 99);
  }
  EXPECT_GE(wraps, 3);
  EXPECT_LT(offRow(), 1e-3);
}

TEST_F(RollbarTest, ThrownFromTheFarEndItCoastsAndSettles) {
  frames(2);
  reel->setVelocity(100);
  reel->setScrollOffset(reel->getScrollRange());
  EXPECT_EQ(reel->getScrollRange(), kRowHeight * 199);
  for (int frame = 0; frame < 300; ++frame) {
    root->update(kFrame);
    ASSERT_GE(reel->getValue(), 0);
    ASSERT_LE(reel->getValue(), 99);
  }
  EXPECT_LT(offRow(), 1e-3);
}

}  // namespace
