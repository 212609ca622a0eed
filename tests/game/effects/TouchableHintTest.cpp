// The touchable hints' verdicts as a table of touch sequences, and their pointers over the
// generated "hint_firefly.pb" and "tutor.pb": the firefly's approach, tap loop and swipe passes,
// the finger's half-second start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/effects/InPlayParticles.h"
#include "game/effects/TouchableHint.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/TestSupport.h"

namespace {

// The hints are built over real element files, so each test loads the firefly's and the finger's
// data into a fresh set of resources, and the base fixture is set up before that.
class TouchableHintTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->load({ELEMENT_HINT_FIREFLY, IMAGE_HINT_FIREFLY, ELEMENT_TUTOR, IMAGE_TUTOR});
  }
  void TearDown() override {
    // The hints here are autoreleased and never retained, so draining the pool lets them go. It
    // comes before the resources are reset because their pictures came from those resources.
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    EngineTest::TearDown();
  }
  std::unique_ptr<GameResourcesOnBundle> resources;
};

struct Touch {
  char phase;  // 'd'own, 'm'ove, 'u'p
  float x, y;
};

// The verdict of each touch of the sequence on a hint of radius 10 at (100, 100).
std::vector<int32_t> verdicts(TouchableHint::Action action, const std::vector<Touch>& touches) {
  TouchableHint* hint = TouchableHint::create()->initWith(10, 100, 100, action);
  std::vector<int32_t> out;
  for (const Touch& t : touches) {
    out.push_back(t.phase == 'd'   ? hint->onTouchDown(t.x, t.y)
                  : t.phase == 'm' ? hint->onTouchMove(t.x, t.y)
                                   : hint->onTouchUp(t.x, t.y));
  }
  return out;
}

TEST_F(TouchableHintTest, VerdictsOfTapsSwipesAndPassiveHints) {
  using H = TouchableHint;
  struct Case {
    const char* what;
    H::Action action;
    std::vector<Touch> touches;
    std::vector<int32_t> expected;
  };
  // Distances are taken from (100, 100). The touch (103, 104) is 3 and 4 away, so 5 in all and
  // inside the radius of 10, while (110, 100) is exactly 10 away and counts as outside. A tap is
  // judged on the up by where it lifts, not where it began. The swipe along y = 100 still gets
  // kNone at the centre and succeeds at x = 120, once it is past the far edge at 110. The one
  // along y = 50 stays 50 away and fails only on the up.
  const Case cases[] = {
      {"a tap inside", H::kTap, {{'d', 103, 104}, {'u', 103, 104}}, {H::kSuccessDown, H::kSuccessUp}},
      {"a tap on the edge is outside", H::kTap, {{'d', 110, 100}, {'u', 110, 100}}, {H::kNone, H::kFailureUp}},
      {"a tap outside", H::kTap, {{'d', 0, 0}, {'m', 100, 100}, {'u', 0, 0}}, {H::kNone, H::kNone, H::kFailureUp}},
      {"a tap that ends inside", H::kTap, {{'d', 0, 0}, {'u', 100, 100}}, {H::kNone, H::kSuccessUp}},
      {"an up without a down", H::kTap, {{'u', 0, 0}}, {H::kNone}},
      {"a swipe across",
       H::kSwipeThrough,
       {{'d', 50, 100}, {'m', 80, 100}, {'m', 100, 100}, {'m', 120, 100}, {'m', 140, 100}, {'u', 150, 100}},
       {H::kNone, H::kNone, H::kNone, H::kSuccessMove, H::kSuccessMove, H::kSuccessUp}},
      {"a swipe that misses", H::kSwipeThrough, {{'d', 50, 50}, {'m', 150, 50}, {'u', 150, 50}},
       {H::kNone, H::kNone, H::kFailureUp}},
      {"a swipe that ends inside", H::kSwipeThrough, {{'d', 50, 100}, {'u', 105, 100}}, {H::kNone, H::kSuccessUp}},
      {"a passive hint never judges", H::kPassive, {{'d', 100, 100}, {'m', 100, 100}, {'u', 100, 100}, {'d', 0, 0}, {'u', 0, 0}},
       {H::kNone, H::kNone, H::kNone, H::kNone, H::kNone}},
  };
  for (const Case& c : cases) EXPECT_EQ(verdicts(c.action, c.touches), c.expected) << c.what;
  // The verdicts are tested as plain numbers: 1 to 3 are successes, 4 to 6 failures, and 0 must be
  // neither. Renumbering them would break these ranges.
  for (int32_t r = 0; r <= 6; ++r) {
    EXPECT_EQ(TouchableHint::isSuccess(r), r >= 1 && r <= 3) << r;
    EXPECT_EQ(TouchableHint::isFailure(r), r >= 4) << r;
  }
}

TEST_F(TouchableHintTest, TheTargetIsInvisibleAndKeepsItsColourToItself) {
  TouchableHint* swipe = TouchableHint::create()->initWith(10, 5, 6, TouchableHint::kSwipeThrough);
  EXPECT_EQ(swipe->width, 0);
  EXPECT_FALSE(swipe->filled);
  EXPECT_EQ(swipe->segments, 32);
  EXPECT_FALSE(swipe->passColorToChildren);
  EXPECT_FLOAT_EQ(swipe->color.r, 1) << "a swipe target is red";
  EXPECT_FLOAT_EQ(TouchableHint::create()->initWith(10, 5, 6, TouchableHint::kTap)->color.b, 1);
}

float lengthOf(FlashAnimation* animation, int32_t index) { return animation->getTimeline(index)->calculateLength(); }

// Updates in frames of 1/60 s. The slack of 1e-4 keeps rounding in the summed t from adding a
// frame: 0.1 s is meant to be six frames, not seven.
void run(BaseElement* element, float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) element->update(1.0f / 60);
}

TEST_F(TouchableHintTest, TheTapFireflyApproachesThenLoopsItsTap) {
  auto* hint = FireflyTouchableHint::create()->initWith(30, 100, 100, 0, TouchableHint::kTap);
  FlashAnimation* firefly = hint->firefly;
  ASSERT_NE(firefly->getChildWithName(U"_container"_qs), nullptr);
  EXPECT_EQ(firefly->getChildWithName(U"add_glow"_qs)->blendMode, 3);
  EXPECT_TRUE(firefly->isTimelinePlaying(FireflyTouchableHint::kTapApproach));
  // The extra 0.05 s is three frames, enough to carry the firefly over the end of its approach and
  // into the loop.
  run(hint, lengthOf(firefly, FireflyTouchableHint::kTapApproach) + 0.05f);
  EXPECT_FALSE(firefly->isTimelinePlaying(FireflyTouchableHint::kTapApproach));
  EXPECT_TRUE(firefly->isTimelinePlaying(FireflyTouchableHint::kTapLoop));
  run(hint, 3);
  EXPECT_TRUE(firefly->isTimelinePlaying(FireflyTouchableHint::kTapLoop)) << "the tap loops";
}

TEST_F(TouchableHintTest, EachSwipePassStartsAgainWithABurst) {
  const float angle = 3.14159265f / 2;  // straight down
  auto* hint = FireflyTouchableHint::create()->initWith(30, 100, 100, angle, TouchableHint::kSwipeThrough);
  // The angle given is in radians and the rotation is in degrees. The picture is turned a quarter
  // further than the swipe: 90 degrees down gives 180.
  EXPECT_NEAR(hint->firefly->rotation, 180, 1e-3);
  EXPECT_EQ(hint->particles->particleCount, 0) << "no burst before the first pass ends";
  // Stops a frame or so after the first pass ends. The count then equals exactly one burst, before
  // a second pass could add to it.
  run(hint, lengthOf(hint->firefly, FireflyTouchableHint::kSwipePass) + 0.02f);
  EXPECT_TRUE(hint->firefly->isTimelinePlaying(FireflyTouchableHint::kSwipePass));
  EXPECT_EQ(hint->particles->particleCount, FireflyTouchableHint::kPassBurst);

  // A passive hint is given -1 for both radius and angle, and its hover must be playing straight
  // after initWith.
  auto* passive = FireflyTouchableHint::create()->initWith(-1, 100, 100, -1, TouchableHint::kPassive);
  EXPECT_TRUE(passive->firefly->isTimelinePlaying(FireflyTouchableHint::kPassiveHover));
}

TEST_F(TouchableHintTest, TheFingerStartsHalfASecondAfterItIsMade) {
  auto* hint = FingerTouchableHint::create();
  hint->initWith(40, 100, 100, TouchableHint::kTap);
  EXPECT_FALSE(hint->finger->isTimelinePlaying(0));
  // 0.45 s is 27 frames and the next 0.1 s six more, so the two checks lie at 0.45 and 0.55 s, on
  // either side of the half second.
  run(hint, 0.45f);
  EXPECT_FALSE(hint->finger->isTimelinePlaying(0));
  run(hint, 0.1f);
  EXPECT_TRUE(hint->finger->isTimelinePlaying(0));
  EXPECT_EQ(hint->startDelay, FingerTouchableHint::kStarted);
  run(hint, 3);
  EXPECT_TRUE(hint->finger->isTimelinePlaying(0)) << "it loops";
  EXPECT_EQ(hint->onTouchDown(100, 100), TouchableHint::kSuccessDown) << "it judges as a tap hint does";
}

}  // namespace
