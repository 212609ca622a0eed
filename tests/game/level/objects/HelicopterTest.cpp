/*
 * Follows a helicopter from catching a load to losing it. A touch makes it carry the load, first
 * caught or pulled and then held on a joint; a tap, a heavier claim by the hero, or the load's
 * disappearance ends that. Helicopter and load both record the bond, so the tests check carried
 * and joint on one side and carried and carrier on the other. Where a load vanishes, the level is
 * stepped on afterwards, so that a pointer left behind would be used.
 */
#include "game/level/objects/Helicopter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "game/level/objects/Candy.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/ObjectState.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "tests/game/level/CarriersTestSupport.h"

namespace {

// A helicopter at (160, 200) units: (320, 400) pixels, (1.6, 2) metres.
const std::string kHelicopter = "<helicopter x=\"160\" y=\"200\"/>";

class HelicopterTest : public CarriersTest {
 protected:
  void SetUp() override {
    CarriersTest::SetUp();
    // The catch test expects exact percents, so progress from earlier tests must not carry over.
    resetAchievementPercents();
  }
  // Steps until the helicopter holds its load on the joint.
  void stepUntilHolding(Helicopter* h, int limit = 120) {
    // The limit of 120 steps is two seconds. A failed assertion in this helper leaves only the
    // helper; the calling test goes on.
    for (int i = 0; i < limit && h->state != Helicopter::kHolding; ++i) step(1);
    ASSERT_EQ(h->state, Helicopter::kHolding);
  }
  Candy* carriedCandy() {
    // Dropped from 100 pixels, half a metre, above the helicopter's centre.
    Candy* candy = addCandy(320.0f, 300.0f);
    step(1);
    stepUntilHolding(helicopter());
    EXPECT_EQ(helicopter()->carried.body, candy->getBody());
    return candy;
  }
};

TEST_F(HelicopterTest, PullsTheCandyUpUnderItselfAndCarriesItAlongItsPath) {
  load("<helicopter x=\"60\" y=\"200\" path=\"0,0,200,0\" speed=\"1\" startOnContact=\"1\"/>");
  Helicopter* h = helicopter();
  EXPECT_TRUE(h->showPath);
  // The candy falls some 1.6 m before it touches.
  Candy* candy = addCandy(120.0f, 0.0f);
  step(25);
  EXPECT_FALSE(h->isCarrying());
  // With startOnContact the flight along the path begins only with a catch, so x is still the
  // starting 60 units, or 0.6 m.
  EXPECT_NEAR(h->getBody()->GetPosition().x, 0.6f, 1e-4f) << "waits for its catch";
  stepUntilHolding(h);
  EXPECT_TRUE(candy->carried);
  EXPECT_EQ(candy->carrier, h);
  ASSERT_NE(h->joint, nullptr);
  step(240);
  const float flown = h->getBody()->GetPosition().x - 0.6f;
  EXPECT_GT(flown, 1.0f);
  EXPECT_NEAR(candy->getBody()->GetPosition().x, h->getBody()->GetPosition().x, 0.3f);
  EXPECT_LT(candy->getBody()->GetPosition().y, 3.0f) << "still hanging";
  EXPECT_TRUE(traced("helicopter catches kind 4"));
  EXPECT_TRUE(traced("helicopter at ("));
}

TEST_F(HelicopterTest, TheHeroReplacesTheCandyButNotTheOtherWayRound) {
  load(kHelicopter);
  Helicopter* h = helicopter();
  Candy* candy = carriedCandy();
  HeroStandIn* hero = addHero(320.0f, 150.0f);
  // Zeroed by hand, so that no remaining pause can hold up the hero's catch.
  h->releaseTimer = 0.0f;
  for (int i = 0; i < 120 && h->carried.body != hero->getBody(); ++i) step(1);
  ASSERT_EQ(h->carried.body, hero->getBody());
  // The carried body changes first; the candy's own flag is read a step later.
  step(1);
  EXPECT_FALSE(candy->carried) << "the candy was let go";
  EXPECT_TRUE(hero->carried);
  EXPECT_TRUE(h->anchorFromDelegate);
  EXPECT_FALSE(h->swappable);
  // Carrying the hero, a candy that touches it is ignored.
  EXPECT_FALSE(h->preSolve(candy, h, nullptr));
  EXPECT_EQ(h->carried.body, hero->getBody());
}

struct LoadCase {
  const char* what;
  std::string object;  // dropped onto the helicopter
  bool caught;
};

class HelicopterLoadTest : public HelicopterTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HelicopterLoadTest, CatchesDiscsButNeverOtherScenery) {
  // Each piece starts about half a metre above the helicopter, and 90 steps give it 1.5 s to land
  // and be caught, so the kind of piece decides the outcome.
  load(kHelicopter + GetParam().object);
  step(90);
  EXPECT_EQ(helicopter()->isCarrying(), GetParam().caught) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Scenery, HelicopterLoadTest,
    ::testing::Values(
        LoadCase{"disc", "<circle x=\"160\" y=\"150\" radius=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>", true},
        LoadCase{"plank", "<rectangle x=\"160\" y=\"150\" width=\"30\" height=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>", false},
        LoadCase{"outline", "<polygon x=\"150\" y=\"150\" polygon=\"20,0,10,15\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>", false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.what); });

TEST_F(HelicopterTest, ADiscCarriedByAnotherHelicopterIsNotTaken) {
  load(kHelicopter + "<helicopter x=\"220\" y=\"200\"/>" +
       "<circle x=\"160\" y=\"150\" radius=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>");
  stepUntilHolding(helicopter(0));
  GeneralPolygon* disc = scene->getDynamicPolygons().back();
  // The second helicopter is 120 pixels away and would not meet the disc by itself, so the touch
  // is played by hand.
  EXPECT_FALSE(helicopter(1)->preSolve(disc, helicopter(1), nullptr));
  EXPECT_FALSE(helicopter(1)->isCarrying());
}

// A disc hangs at the angle it was caught at: the joint's reference is that angle, not upright.
TEST_F(HelicopterTest, ADiscKeepsTheAngleItWasCaughtAt) {
  load(kHelicopter + "<circle x=\"160\" y=\"150\" radius=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>");
  b2Body* disc = scene->getDynamicPolygons().back()->getBody();
  const float caught = 115.0f * 3.14159265f / 180.0f;
  // Turned while still falling and without spin, so the disc arrives at 115 degrees, about 2.007
  // radians.
  disc->SetTransform(disc->GetPosition(), caught);
  disc->SetAngularVelocity(0.0f);
  stepUntilHolding(helicopter());
  const float held = disc->GetAngle();
  // remainder folds the difference into the range from -π to π, so a whole turn between the two
  // angles counts as none. The tolerance of 0.05 is just under 3 degrees.
  EXPECT_NEAR(std::remainder(held - caught, 2.0f * 3.14159265f), 0.0f, 0.05f);
  for (int i = 0; i < 60; ++i) {
    step(1);
    ASSERT_NEAR(std::remainder(disc->GetAngle() - held, 2.0f * 3.14159265f), 0.0f, 0.05f) << "frame " << i;
  }
}

TEST_F(HelicopterTest, ALoadTouchingInTheFirstStepHangsAtOnceWithoutAnAchievementStep) {
  load(kHelicopter);
  // Overlapping from the start: caught in the first step.
  addHero(320.0f, 420.0f);
  step(1);
  Helicopter* h = helicopter();
  // One step has already taken it past kCaught to kPulling.
  EXPECT_EQ(h->state, Helicopter::kPulling);
  // Without timelines there is nothing to play; otherwise the carrying one must run already.
  EXPECT_TRUE(h->animation->timelinesCount() == 0 || h->animation->isTimelinePlaying(Helicopter::kCarrying));
  EXPECT_EQ(acCatch10.percent(), 0.0f);
  // The same catch later counts.
  load(kHelicopter);
  // The hero is put at the same place as before, but after three steps; that alone makes the catch
  // count, for 10 percent.
  step(3);
  addHero(320.0f, 420.0f);
  step(2);
  EXPECT_TRUE(helicopter()->isCarrying());
  EXPECT_FLOAT_EQ(acCatch10.percent(), 10.0f);
}

struct TapCase {
  const char* what;
  Vector fromLoad;  // where the tap lands, from the carried candy (pixels)
  bool drops;
};

class HelicopterTapTest : public HelicopterTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(HelicopterTapTest, ATapOnTheHelicopterOrItsLoadDropsIt) {
  const TapCase& c = GetParam();
  load(kHelicopter);
  Candy* candy = carriedCandy();
  // Bodies are placed in metres and taps in pixels, hence the conversion. From here on this
  // variable hides the fixture's load method.
  const Vector load = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(candy->getBody()->GetPosition()));
  const Vector here = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(helicopter()->getBody()->GetPosition()));
  const Vector at = load + c.fromLoad;
  EXPECT_EQ(helicopter()->onTouchDown(at.x, at.y, 0), c.drops) << c.what << ": " << std::hypot(at.x - here.x, at.y - here.y)
                                      << " px from the helicopter";
  EXPECT_EQ(helicopter()->isCarrying(), !c.drops);
  // The bond ends within the tap itself; only the joint waits for the next update.
  EXPECT_EQ(candy->carried, !c.drops);
  if (!c.drops) return;
  EXPECT_FLOAT_EQ(helicopter()->releaseTimer, Helicopter::kReleasePause);
  step(1);
  EXPECT_EQ(helicopter()->joint, nullptr);
  EXPECT_EQ(candy->getBody()->GetJointList(), nullptr) << "the joint went on the next update";
  // No catch again for half a second, though the candy still touches.
  step(20);
  EXPECT_FALSE(helicopter()->isCarrying());
}

// The candy hangs some 66 pixels below the helicopter's centre.
INSTANTIATE_TEST_SUITE_P(
    Distances, HelicopterTapTest,
    ::testing::Values(TapCase{"50 px beside the candy, about 80 from the helicopter", Vector{50.0f, 0.0f}, true},
                      TapCase{"on the helicopter", Vector{0.0f, -66.0f}, true},
                      TapCase{"100 px below the candy, far from both", Vector{0.0f, 100.0f}, false},
                      TapCase{"100 px beside the candy", Vector{100.0f, 0.0f}, false}),
    [](const ::testing::TestParamInfo<TapCase>& info) {
      std::string name;
      // Test names take only letters, digits and underscores, so the spaces and commas of the
      // descriptions are replaced. The cast is needed because isalnum is undefined for negative
      // char values.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

struct SpinCase {
  float spin;
  float after;
};

class HelicopterSpinTest : public HelicopterTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(HelicopterSpinTest, OnlyAPositiveSpinOfTwoOrMoreIsDamped) {
  load(kHelicopter);
  Candy* candy = carriedCandy();
  b2Body* body = candy->getBody();
  body->SetAngularVelocity(GetParam().spin);
  // A zero time step and no world step: gravity and the joint cannot alter the spin, so what
  // changes is the damping alone. It is a factor per update, not scaled by time: 3 becomes 1.95.
  helicopter()->update(0.0f);
  EXPECT_FLOAT_EQ(body->GetAngularVelocity(), GetParam().after);
}

// The threshold includes 2 itself; 1.9 stays below it, and a spin of -3 is kept although it is
// just as fast as 3.
INSTANTIATE_TEST_SUITE_P(Spins, HelicopterSpinTest,
                         ::testing::Values(SpinCase{3.0f, 3.0f * 0.65f}, SpinCase{2.0f, 2.0f * 0.65f},
                                           SpinCase{-3.0f, -3.0f}, SpinCase{1.9f, 1.9f}));

TEST_F(HelicopterTest, RemovingTheCarriedObjectLeavesNoPointer) {
  load(kHelicopter);
  Candy* candy = carriedCandy();
  // The removal is only scheduled here; the step after it carries it out.
  scene->scheduleObjectRemoval(candy);
  step(1);
  EXPECT_FALSE(helicopter()->isCarrying());
  EXPECT_EQ(helicopter()->joint, nullptr);
  step(60);
}

TEST_F(HelicopterTest, ALoadWhoseBodyIsDestroyedUnaskedIsForgotten) {
  load(kHelicopter);
  Candy* candy = carriedCandy();
  // A body that goes without a release takes the joint with it.
  candy->destroyBody();
  // Checked without a step between: Box2D destroys a body's joints along with it, so the
  // helicopter's joint pointer would dangle from that moment.
  EXPECT_FALSE(helicopter()->isCarrying());
  EXPECT_EQ(helicopter()->joint, nullptr);
  step(60);
}

TEST_F(HelicopterTest, RemovingAnObjectCaughtButNotYetAttachedLeavesNoPointer) {
  load(kHelicopter);
  Candy* candy = addCandy(320.0f, 300.0f);
  // Stops at either early state, before kHolding, because the removal must strike while no joint
  // holds the candy yet. isCarrying is already true then.
  for (int i = 0; i < 60 && helicopter()->state != Helicopter::kCaught && helicopter()->state != Helicopter::kPulling; ++i) {
    step(1);
  }
  ASSERT_TRUE(helicopter()->isCarrying());
  scene->scheduleObjectRemoval(candy);
  step(1);
  EXPECT_FALSE(helicopter()->isCarrying());
  step(30);
}

// A removed object lives on until its last reference goes, and its body with it: a helicopter may
// still catch that body. When the object goes at last, the helicopter lets it go.
TEST_F(HelicopterTest, AnObjectCaughtAfterItsRemovalIsLetGoWhenItGoes) {
  load(kHelicopter);
  Candy* candy = addCandy(320.0f, 300.0f);
  // This reference keeps the candy and its body alive through the removal; the release below is
  // the last one, after which the pointer must not be used.
  candy->retain();
  scene->scheduleObjectRemoval(candy);
  step(1);
  for (int i = 0; i < 60 && !helicopter()->isCarrying(); ++i) step(1);
  ASSERT_TRUE(helicopter()->isCarrying()) << "the removed candy's body is still in the world";
  candy->release();
  EXPECT_FALSE(helicopter()->isCarrying());
  step(30);
}

TEST_F(HelicopterTest, ClearingTheLevelWhileCarryingLeavesNoPointer) {
  load(kHelicopter);
  Candy* candy = carriedCandy();
  // Loading again clears the first level; the reference lets the candy's fields be read after
  // that.
  candy->retain();
  load(kHelicopter);
  EXPECT_FALSE(candy->carried);
  EXPECT_EQ(candy->carrier, nullptr);
  candy->body = nullptr;  // its world went with the level
  // With the body pointer cleared, the candy's end cannot reach for a body that no longer exists.
  candy->release();
  step(5);
}

TEST_F(HelicopterTest, ASnapshotHoldsItsPositionOnly) {
  load(kHelicopter);
  Helicopter* h = helicopter();
  h->getBody()->SetTransform(b2Vec2(1.5f, 2.5f), 0.4f);
  h->getBody()->SetAngularVelocity(1.0f);
  scene->getRecorder()->forceSnapshot = true;  // even a full snapshot
  ObjectState state;
  h->writeState(state, 7);
  ASSERT_TRUE(state.has_state());
  // Compared exactly: 1.5 and 2.5 have exact float values, so storing them loses nothing.
  EXPECT_EQ(state.state().x(), 1.5f);
  EXPECT_EQ(state.state().y(), 2.5f);
  EXPECT_FALSE(state.state().has_angle());
  EXPECT_FALSE(state.state().has_velocityx() || state.state().has_velocityy() || state.state().has_angularvelocity());
  // It remembers where it was, and no angle: turned by more than the snapshot's tolerance, it
  // needs the next one at once.
  EXPECT_TRUE(h->needsSnapshot(8));
  h->getBody()->SetTransform(b2Vec2(1.5f, 2.5f), 0.0f);
  // Position and angle now match what was remembered, and the spin of 1 still set on the body does
  // not call for a snapshot.
  EXPECT_FALSE(h->needsSnapshot(8));
}

}  // namespace
