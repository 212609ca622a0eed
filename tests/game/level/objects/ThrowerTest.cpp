/*
 * Drives a thrower cup inside a simulated Box2D level: objects fall onto it or are offered through
 * tryCatch, a joint holds them, and a tap or a hand-over lets them go. The checks look at both
 * ends of the hold, held on the cup and holder on the object, and where it matters at the joint in
 * the world itself. Level text is in units, touches and addCandy take pixels at two per unit, and
 * bodies are in metres at 200 pixels each. Y grows downwards, so a throw upwards has a negative y.
 */
#include "game/level/objects/Thrower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/objects/Candy.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Gremlin.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/level/CarriersTestSupport.h"

namespace {

// A thrower cup at (160, 300) units, (320, 600) pixels: 1.6 m, 3 m.
const std::string kCup = "<thrower x=\"160\" y=\"300\"/>";

class ThrowerTest : public CarriersTest {
 protected:
  // Drops the candy onto the cup and waits for the catch.
  Candy* caughtCandy() {
    Candy* candy = addCandy(320.0f, 540.0f);
    // Stops on the first frame with something held, so callers start from a fresh catch. The limit
    // of 60 frames turns a missed catch into a failed check instead of an endless loop.
    for (int i = 0; i < 60 && !thrower()->held; ++i) step(1);
    EXPECT_EQ(thrower()->held, candy);
    return candy;
  }
  // Asks the physics bodies for the joint instead of reading the thrower's fields, so a joint left
  // behind after a release shows up here. Null means the two bodies are not joined.
  b2Joint* holdingJoint(SingleBodyObject* object) {
    return PhysicsUnits::getJointBetween(thrower()->getBody(), object->getBody());
  }
};

struct CatchCase {
  const char* what;
  std::string object;  // level text of an object dropped onto the cup
  bool caught;
  float depth;  // metres above the cup's centre
};

class ThrowerCatchTest : public ThrowerTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(ThrowerCatchTest, CatchesByKindAndHoldsAtItsDepth) {
  const CatchCase& c = GetParam();
  load(kCup + c.object);
  step(90);
  Thrower* cup = thrower();
  ASSERT_EQ(cup->held != nullptr, c.caught) << c.what;
  // The cases that are not caught leave held null, and the lines below dereference it.
  if (!c.caught) return;
  const b2Vec2 offset = cup->held->getBody()->GetPosition() - cup->getBody()->GetPosition();
  EXPECT_NEAR(offset.x, 0.0f, 0.01f) << c.what;
  // Y grows downwards, so the sign is turned to get a height above the cup. The disc's radius of
  // 15 units is 30 pixels or 0.15 m, less 0.06 m, which gives 0.09 m.
  EXPECT_NEAR(-offset.y, c.depth, 0.01f) << c.what;
  EXPECT_EQ(cup->held->holder, cup);
  EXPECT_TRUE(cup->ray->visible);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThrowerCatchTest,
    ::testing::Values(
        CatchCase{"disc", "<circle x=\"160\" y=\"260\" radius=\"15\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>",
                  true, 0.15f - 0.06f},
        CatchCase{"plank", "<rectangle x=\"160\" y=\"270\" width=\"30\" height=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>",
                  false, 0.0f},
        CatchCase{"outline", "<polygon x=\"150\" y=\"260\" polygon=\"20,0,10,15\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>",
                  false, 0.0f},
        CatchCase{"gremlin", "<gremlin x=\"160\" y=\"250\"/>", true, 0.17f},
        CatchCase{"thrower", "<thrower x=\"160\" y=\"270\" body_type=\"dynamic\" gravityScale=\"1\"/>", true, 0.26f}),
    [](const ::testing::TestParamInfo<CatchCase>& info) { return std::string(info.param.what); });

struct ThrowCase {
  float angleDegrees;
  b2Vec2 direction;  // of the throw, before gravity
};

class ThrowerThrowTest : public ThrowerTest, public ::testing::WithParamInterface<ThrowCase> {};

// The expected direction is (sin angle, -cos angle): 0 degrees throws straight up, 90 to the right
// and -90 to the left. The speed is the cup's own power, read before the tap.
TEST_P(ThrowerThrowTest, ThrowsAlongItsUpDirectionAtItsPower) {
  const ThrowCase& c = GetParam();
  load("<thrower x=\"160\" y=\"300\" angle=\"" + std::to_string(c.angleDegrees) + "\"/>");
  Candy* candy = addCandy(320.0f, 560.0f);
  // A turned cup does not hold a falling candy on its face: it is caught straight away.
  ASSERT_TRUE(thrower()->tryCatch(candy));
  step(5);
  ASSERT_EQ(thrower()->held, candy);
  ASSERT_NE(holdingJoint(candy), nullptr);
  const float power = thrower()->power;
  ASSERT_GT(power, 0.0f);
  // The tap lands 60 pixels beside the centre, within reach, and the expected velocity takes no
  // account of it: where the player taps does not steer the throw.
  tap(320.0f + 60.0f, 600.0f);
  EXPECT_EQ(thrower()->held, nullptr);
  EXPECT_EQ(candy->holder, nullptr);
  EXPECT_EQ(holdingJoint(candy), nullptr);
  const b2Vec2 v = candy->getBody()->GetLinearVelocity();
  EXPECT_NEAR(v.x, power * c.direction.x, 0.05f);
  EXPECT_NEAR(v.y, power * c.direction.y, 0.05f);
  EXPECT_TRUE(traced("thrower throws kind 4"));
}

INSTANTIATE_TEST_SUITE_P(Angles, ThrowerThrowTest,
                         ::testing::Values(ThrowCase{0.0f, b2Vec2(0.0f, -1.0f)}, ThrowCase{90.0f, b2Vec2(1.0f, 0.0f)},
                                           ThrowCase{-90.0f, b2Vec2(-1.0f, 0.0f)}));

// The reach for a tap ends between 89 and 91 pixels from the centre. The first touch is dead
// centre, so it can be refused only because the cup is empty, and it has to come before the catch.
TEST_F(ThrowerTest, TapsFarAwayOrWithNothingHeldAreNotTaken) {
  load(kCup);
  EXPECT_FALSE(thrower()->onTouchDown(320.0f, 600.0f, 0)) << "nothing held";
  caughtCandy();
  EXPECT_FALSE(thrower()->onTouchDown(320.0f + 91.0f, 600.0f, 0));
  EXPECT_NE(thrower()->held, nullptr);
  EXPECT_TRUE(thrower()->onTouchDown(320.0f + 89.0f, 600.0f, 0));
  EXPECT_EQ(thrower()->held, nullptr);
}

// A static body does not fall onto the cup, so it is offered through tryCatch. Box2D ignores a
// velocity set on a static body, yet the tap must still clear the hold.
TEST_F(ThrowerTest, AStaticHeldBodyIsReleasedWithoutSpeed) {
  load(kCup + "<circle x=\"160\" y=\"291\" radius=\"10\" body_type=\"static\"/>");
  auto* disc = scene->getStaticPolygons().back();
  ASSERT_TRUE(thrower()->tryCatch(disc));
  tap(320.0f, 600.0f);
  ASSERT_EQ(thrower()->held, nullptr);
  EXPECT_EQ(disc->getBody()->GetLinearVelocity().Length(), 0.0f);
}

TEST_F(ThrowerTest, CatchesNothingForACooldownAfterAThrowEvenWhatStaysInContact) {
  // A wide cup: a second candy lands beside the thrown one.
  load("<thrower x=\"160\" y=\"300\" width=\"150\"/>");
  caughtCandy();
  tap(320.0f, 600.0f);
  ASSERT_EQ(thrower()->held, nullptr);
  // Put down 100 pixels to the side, out of the way of the candy thrown straight up, and early
  // enough to reach the cup while the cooldown still runs.
  Candy* waiting = addCandy(420.0f, 553.0f);
  int frames = 0;
  while (!thrower()->held && frames < 60) {
    step(1);
    ++frames;
  }
  EXPECT_EQ(thrower()->held, waiting);
  // Rounded up because the cooldown can end only on a whole step: one lasting 2.3 steps would need
  // 3 frames. The upper bound below leaves two more frames for the catch itself.
  const int cooldownFrames = static_cast<int>(std::ceil(Thrower::kCooldownAfterThrow / GameScene::kStepLength));
  EXPECT_GE(frames, cooldownFrames);
  EXPECT_LE(frames, cooldownFrames + 2);
}

// The chain ends up as C holding A holding B. The second refusal needs a walk along more than one
// link, since C is not B's direct holder. No step runs between the catches, so the positions can
// be compared exactly.
TEST_F(ThrowerTest, ThrowersHoldEachOtherInChainsButNeverInALoop) {
  load("<thrower x=\"100\" y=\"300\" body_type=\"dynamic\"/><thrower x=\"200\" y=\"300\" body_type=\"dynamic\"/>"
       "<thrower x=\"250\" y=\"300\" body_type=\"dynamic\"/>");
  Thrower* a = thrower(0);
  Thrower* b = thrower(1);
  Thrower* c = thrower(2);
  ASSERT_TRUE(a->tryCatch(b));
  EXPECT_FALSE(b->tryCatch(a)) << "B is held by A";
  ASSERT_TRUE(c->tryCatch(a));
  EXPECT_FALSE(b->tryCatch(c)) << "C holds A holds B";
  // The chain moved with its base: a held thrower sits on its holder's centre (the joint then
  // lifts it).
  EXPECT_EQ(a->getBody()->GetPosition(), c->getBody()->GetPosition());
  // B was caught by A before A moved to C, so this fails if a catch moves just the caught body and
  // leaves behind what that body holds.
  EXPECT_EQ(b->getBody()->GetPosition(), c->getBody()->GetPosition());
}

// The hero eats the held candy in a contact callback, inside the world step; Box2D forbids
// destroying the joint there.
class EatingInContact : public ContactPreSolveDelegate {
 public:
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) override {
    // Other contacts pass through with false, including those of a candy that nobody holds, for
    // which the holder call below would dereference null.
    if (first->kind != SingleBodyObject::kCandy || second != hero || !first->holder) return false;
    first->holder->handOver(hero);
    eaten = static_cast<Candy*>(first);
    return true;
  }
  SingleBodyObject* hero = nullptr;
  Candy* eaten = nullptr;
};

TEST_F(ThrowerTest, HandOverInsideTheStepDropsTheJointAfterItAndTakesTheEater) {
  load(kCup);
  Candy* candy = caughtCandy();
  EatingInContact eating;
  eating.hero = addHero(320.0f, 450.0f);
  ContactListener::instance().addPreSolveDelegate(&eating);
  for (int i = 0; i < 60 && !eating.eaten; ++i) step(1);
  // The delegate lives on this test's stack, so it is unregistered before the first ASSERT, which
  // could return early and leave the listener with a dangling pointer.
  ContactListener::instance().removePreSolveDelegate(&eating);
  ASSERT_EQ(eating.eaten, candy);
  // The loop ended in the very step in which the hero touched the candy, so the joint must be gone
  // and the hero caught by the end of that same step.
  EXPECT_EQ(holdingJoint(candy), nullptr);
  EXPECT_EQ(thrower()->held, eating.hero);
  EXPECT_EQ(eating.hero->holder, thrower());
}

TEST_F(ThrowerTest, HandOverInsideTheStepOfACandyRemovedAfterItForgetsTheJoint) {
  load(kCup);
  Candy* candy = caughtCandy();
  struct EatAndRemove : EatingInContact {
    bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override {
      if (!EatingInContact::preSolve(first, second, contact)) return false;
      // Removal is scheduled, not done at once, because this too runs inside the locked world
      // step. Destroying a body in Box2D also destroys its joints, which leaves the thrower's
      // joint pointer stale.
      first->scene->scheduleObjectRemoval(first);
      return true;
    }
  } eating;
  eating.hero = addHero(320.0f, 450.0f);
  ContactListener::instance().addPreSolveDelegate(&eating);
  for (int i = 0; i < 60 && !eating.eaten; ++i) step(1);
  ContactListener::instance().removePreSolveDelegate(&eating);
  // Removed after the step, the candy took the joint with its body before the thrower's update:
  // nothing may destroy it twice.
  ASSERT_EQ(eating.eaten, candy);
  EXPECT_TRUE(scene->getCandies().empty());
  step(30);
  EXPECT_EQ(thrower()->held, eating.hero);
}

TEST_F(ThrowerTest, RemovingTheHeldCandidateOrWaitingObjectLeavesNoPointer) {
  // A wide cup: the second gremlin lands on it beside the first.
  load("<thrower x=\"160\" y=\"300\" width=\"150\"/><gremlin x=\"160\" y=\"250\"/><gremlin x=\"215\" y=\"230\"/>");
  for (int i = 0; i < 90 && thrower()->touching.empty(); ++i) step(1);
  Thrower* cup = thrower();
  ASSERT_NE(cup->held, nullptr);
  ASSERT_FALSE(cup->touching.empty());
  // Both pointers are copied first because the removal is expected to clear them from the cup.
  SingleBodyObject* held = cup->held;
  SingleBodyObject* waiting = cup->touching.front();
  scene->scheduleObjectRemoval(held);
  scene->scheduleObjectRemoval(waiting);
  step(1);
  EXPECT_EQ(cup->held, nullptr);
  EXPECT_GT(cup->cooldown, 0.0f) << "the holder let go as after a throw";
  EXPECT_TRUE(cup->touching.empty());
  EXPECT_EQ(cup->candidate, nullptr);
  EXPECT_EQ(scene->getGremlins().size(), 0u);
  // The cooldown is shorter than 60 frames, so these steps carry the cup to where it may catch
  // again and would use a pointer left over from the removed gremlins.
  step(60);
}

TEST_F(ThrowerTest, ClearingTheLevelWhileHoldingLeavesNoPointer) {
  load(kCup);
  caughtCandy();
  // The second load tears the level down while the joint still exists. The cup is looked up again
  // afterwards because the old one went with its level.
  load(kCup);
  EXPECT_EQ(thrower()->held, nullptr);
  step(5);
}

}  // namespace
