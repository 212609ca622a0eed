/*
 * Checks the filter that keeps a pair of objects from being reported again while a recent report
 * of the same pair lies close by. shouldReport answers whether a contact counts and remembers
 * those that do, update drops entries that have outlived their time, and forget removes an
 * object's entries early. Time comes from a clock the tests move by hand, so expiry is exact and
 * needs no waiting.
 */
#include "game/level/physics/DeltaCollision.h"

#include <gtest/gtest.h>

#include "game/level/physics/LevelClock.h"
#include "tests/support/TestSupport.h"

namespace {

class ManualClock : public LevelClock {
 public:
  double levelTime() const override { return now; }
  double now = 0.0;
};

class DeltaCollisionTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base set-up runs before the object is created, and TearDown goes in the reverse order.
    // The retain keeps the object until qvClear there.
    EngineTest::SetUp();
    // The water's settings.
    delta = DeltaCollision::create()->initWith(&clock, 0.2f, 10.0f);
    delta->retain();
  }
  void TearDown() override {
    qvClear(delta);
    EngineTest::TearDown();
  }
  // Moves the level clock and updates, as the owner's frame does.
  void advance(double seconds) {
    // The clock moves before the update, so that expiry is judged at the new time.
    clock.now += seconds;
    delta->update(static_cast<float>(seconds));
  }

  ManualClock clock;
  DeltaCollision* delta = nullptr;
  // The objects are told apart by address, so three equal integers are three different objects.
  const int a = 0, b = 0, c = 0;
};

TEST_F(DeltaCollisionTest, NearbyRepeatsOfThePairAreSuppressed) {
  struct Case {
    const char* what;
    Vector second;
    bool reported;
  };
  // The limit itself counts as far enough: 9.9 px is suppressed and exactly 10 px is reported.
  const Case cases[] = {
      {"5 px away", {105, 200}, false},
      {"just inside", {109.9f, 200}, false},
      {"exactly minDistance away", {110, 200}, true},
      {"12 px away", {100, 212}, true},
  };
  for (const Case& c : cases) {
    // Entries from the previous case would still be alive and could suppress the first report.
    delta->entries.clear();
    ASSERT_TRUE(delta->shouldReport(&a, &b, Vector{100, 200}));
    advance(0.1);
    EXPECT_EQ(delta->shouldReport(&a, &b, c.second), c.reported) << c.what;
  }
}

TEST_F(DeltaCollisionTest, PairsAreOrderedAndDistinct) {
  ASSERT_TRUE(delta->shouldReport(&a, &b, Vector{0, 0}));
  EXPECT_TRUE(delta->shouldReport(&b, &a, Vector{0, 0})) << "the reversed pair is another pair";
  EXPECT_TRUE(delta->shouldReport(&a, &c, Vector{0, 0}));
  EXPECT_FALSE(delta->shouldReport(&a, &b, Vector{1, 1}));
  // A suppressed report is not remembered: it does not extend the pair's memory.
  EXPECT_EQ(delta->entries.size(), 3u);
}

TEST_F(DeltaCollisionTest, EntriesExpireAfterTheirTimeToLive) {
  ASSERT_TRUE(delta->shouldReport(&a, &b, Vector{0, 0}));
  // With a lifetime of 0.2 s the first pair is 0.25 s old after the second advance and gone, while
  // the second pair, added at 0.15 s, is just 0.1 s old.
  advance(0.15);
  ASSERT_TRUE(delta->shouldReport(&a, &c, Vector{0, 0}));
  EXPECT_FALSE(delta->shouldReport(&a, &b, Vector{0, 0}));
  advance(0.1);  // the first entry is gone, the second not yet
  EXPECT_EQ(delta->entries.size(), 1u);
  EXPECT_TRUE(delta->shouldReport(&a, &b, Vector{0, 0}));
  EXPECT_FALSE(delta->shouldReport(&a, &c, Vector{0, 0}));
  // Also the last entry goes.
  advance(1.0);
  EXPECT_TRUE(delta->entries.empty());
  EXPECT_TRUE(delta->shouldReport(&a, &c, Vector{0, 0}));
}

TEST_F(DeltaCollisionTest, AForgottenObjectLeavesNoEntryOnEitherSide) {
  ASSERT_TRUE(delta->shouldReport(&a, &b, Vector{0, 0}));
  ASSERT_TRUE(delta->shouldReport(&c, &a, Vector{0, 0}));
  ASSERT_TRUE(delta->shouldReport(&b, &c, Vector{0, 0}));
  // Object a is first in one entry and second in another; both must go, leaving the entry of b and
  // c.
  delta->forget(&a);
  ASSERT_EQ(delta->entries.size(), 1u);
  EXPECT_EQ(delta->entries.front().first, &b);
  // A new object at the same address is reported at once.
  EXPECT_TRUE(delta->shouldReport(&a, &b, Vector{0, 0}));
}

}  // namespace
