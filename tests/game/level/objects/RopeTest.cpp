#include "game/level/objects/Rope.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/level/objects/Bungee.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

float jointMaxLength(b2Joint* joint) { return static_cast<b2DistanceJoint*>(joint)->GetMaxLength(); }

}  // namespace

TEST(RopeLayout, LinksAndLengths) {
  struct Case {
    const char* name;
    float lengthPixels, boneUnits;
    bool accepted;
    int32_t bodies;
    float lastLink, ropeLength;
    const char* said;  // what the layout says of the length or the bone; "" nothing
  };
  const float slop = b2_linearSlop;
  const Case cases[] = {
      {"whole bones: 1 m of 0.25 m links", 200.0f, 25.0f, true, 5, 0.25f, 1.0f, ""},
      {"a remainder link of 0.04 m", 208.0f, 25.0f, true, 6, 0.04f, 1.04f, ""},
      {"shorter than a bone: one link", 100.0f, 75.0f, true, 2, 0.5f, 0.5f, ""},
      {"a remainder under the slop joins the last bone", 200.1f, 25.0f, true, 5, 0.2505f, 1.0005f, ""},
      {"a remainder just over the slop keeps its link", 200.4f, 25.0f, true, 6, 0.002f, 1.002f, ""},
      {"length 0 still makes one link between the ends", 0.0f, 25.0f, true, 2, slop, slop, "too short"},
      {"negative length", -40.0f, 25.0f, true, 2, slop, slop, "rope length -40 px is too short"},
      {"huge length is clamped", 1.0e7f, 25.0f, true, Rope::kMaxBodies, 0.25f, 0.25f * (Rope::kMaxBodies - 1),
       "needs more than 256 bodies, clamped to 63.75 m"},
      {"bone_length 0 is refused", 200.0f, 0.0f, false, 0, 0, 0, "\"bone_length\" of \"rope_design\" is 0"},
      {"negative bone_length is refused", 200.0f, -25.0f, false, 0, 0, 0, "is -25, must be positive"},
      {"NaN bone_length is refused", 200.0f, std::nanf(""), false, 0, 0, 0, "must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RopeLayout layout;
    std::string said = "stale";
    ASSERT_EQ(Rope::layoutChain(c.lengthPixels, c.boneUnits, layout, &said), c.accepted);
    if (*c.said) {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    if (!c.accepted) continue;
    EXPECT_EQ(layout.bodyCount, c.bodies);
    EXPECT_NEAR(layout.lastLink, c.lastLink, 1e-5f);
    EXPECT_NEAR(layout.ropeLength, c.ropeLength, 1e-4f);
    EXPECT_GE(layout.lastLink, slop * 0.999f);
    // Links add up to the rope.
    EXPECT_NEAR(layout.boneLength * (layout.bodyCount - 2) + layout.lastLink, layout.ropeLength, 1e-4f);
  }
}

TEST_F(RopeTest, ChainMatchesItsLayout) {
  struct Case {
    float lengthPixels;
    int32_t bodies;
    float lastLink;
  };
  const Case cases[] = {{200.0f, 5, 0.25f}, {208.0f, 6, 0.04f}, {30.0f, 2, 0.15f}, {0.0f, 2, b2_linearSlop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthPixels);
    b2Body* grab = hook(1.0f, 1.0f);
    b2Body* candy = candyBall(1.0f, 2.0f);
    Rope* rope = makeRope(grab, candy, c.lengthPixels);
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->getBodyCount(), c.bodies);
    for (int32_t i = 0; i + 1 < c.bodies; ++i) {
      b2Joint* link = rope->getLink(i);
      ASSERT_NE(link, nullptr);
      EXPECT_NEAR(jointMaxLength(link), i + 2 == c.bodies ? c.lastLink : 0.25f, 1e-5f);
      // Only a single-link rope lets its ends collide.
      EXPECT_EQ(link->GetCollideConnected(), c.bodies == 2);
    }
    // The points start spread along the ends' line; the last one on body2.
    if (c.bodies > 2) {
      EXPECT_NEAR(rope->getBodies()[c.bodies - 2]->GetPosition().y, 2.0f, 1e-5f);
    }
  }
}

TEST_F(RopeTest, UnusableDesignMakesNoRope) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 2.0f);
  const int32_t bodiesBefore = world->GetBodyCount();
  setRopeDesign("0", "3");
  EXPECT_EQ(makeRope(grab, candy, 200.0f), nullptr);
  setRopeDesign("25", "3");
  MasterGameDesign::instance().setDesign(U"ropeMaterialPoint_menu"_qs, attributes({{"shapeType", "blob"}}));
  EXPECT_EQ(makeRope(grab, candy, 200.0f), nullptr);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(world->GetBodyCount(), bodiesBefore);
  EXPECT_EQ(world->GetJointCount(), 0);
}

// The candy on one rope: it falls until the rope is taut, then hangs still, stretched by the
// springs in proportion to its weight.
TEST_F(RopeTest, CandyHangsStillOnATautRope) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 1.4f);  // slack: closer to the grab than the rope is long
  Rope* rope = makeRope(grab, candy, 200.0f);
  ASSERT_NE(rope, nullptr);
  EXPECT_FALSE(rope->isTaut());
  step(600);
  ASSERT_TRUE(rope->isTaut());
  EXPECT_LT(candy->GetLinearVelocity().Length(), 0.01f);
  EXPECT_NEAR(candy->GetPosition().x, 1.0f, 0.01f);
  // The weight rests on the end-to-end spring and the last link's spring side by side.
  const b2Joint* last = rope->getLink(rope->getBodyCount() - 2);
  ASSERT_EQ(last->GetType(), e_distanceJoint);
  float stiffness = static_cast<const b2DistanceJoint*>(last)->GetStiffness();
  for (const b2JointEdge* edge = candy->GetJointList(); edge; edge = edge->next) {
    if (edge->other == grab) stiffness += static_cast<b2DistanceJoint*>(edge->joint)->GetStiffness();
  }
  const float expectedStretch = candy->GetMass() * PhysicsUnits::kGravityY / stiffness;
  const float stretch = rope->getCurrentLength() - rope->getLength();
  RecordProperty("stretch_mm", std::to_string(stretch * 1000.0f));
  RecordProperty("expected_mm", std::to_string(expectedStretch * 1000.0f));
  EXPECT_NEAR(stretch, expectedStretch, 0.3f * expectedStretch + 0.001f);
  EXPECT_FALSE(rope->isStrained());  // a candy's weight (0.7 N) is no strain
}

// The ends' distance with every shift turned by its body's angle, bit for bit: the ends tied at
// their centres skip the turn, which must change nothing.
TEST_F(RopeTest, CurrentLengthTurnsEveryShift) {
  struct Case {
    const char* name;
    Vector shift1, shift2;
  };
  const Case cases[] = {
      {"both ends at their centres", {0.0f, 0.0f}, {0.0f, 0.0f}},
      {"the far end shifted", {0.0f, 0.0f}, {12.0f, -7.0f}},
      {"the near end shifted across only", {9.0f, 0.0f}, {0.0f, 0.0f}},
      {"the near end shifted down only", {0.0f, 11.0f}, {0.0f, -5.0f}},
      {"negative zeros", {-0.0f, -0.0f}, {0.0f, -0.0f}},
  };
  const float angles[] = {0.0f, 0.7f, 2.5f, -3.0f, 100.0f};
  auto anchorOf = [](b2Body* body, Vector shift) {
    const Vector turned = PhysicsUnits::rotatePoint(shift.x / PhysicsUnits::kPixelsPerMeter,
                                                    shift.y / PhysicsUnits::kPixelsPerMeter, body->GetAngle());
    return body->GetWorldCenter() + PhysicsUnits::toB2(turned);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2Body* grab = dynamicCircle(1.0f, 1.0f, 0.1f);
    b2Body* candy = candyBall(1.3f, 1.9f);
    Rope* rope = makeRope(grab, candy, 200.0f, c.shift1, c.shift2);
    ASSERT_NE(rope, nullptr);
    for (float angle : angles) {
      grab->SetTransform(grab->GetPosition(), angle);
      candy->SetTransform(candy->GetPosition(), -0.5f * angle);
      const float expected = (anchorOf(grab, c.shift1) - anchorOf(candy, c.shift2)).Length();
      EXPECT_EQ(rope->getCurrentLength(), expected) << "angle " << angle;
    }
  }
}

TEST_F(RopeTest, TautAndSlackSwitch) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 2.1f);
  Rope* rope = makeRope(grab, candy, 200.0f);
  step(60);
  ASSERT_TRUE(rope->isTaut());
  EXPECT_EQ(world->GetJointCount(), rope->getBodyCount());  // the links and the stretch spring
  // Thrown up, the spring would push: the rope goes slack and the last link is a link again.
  candy->SetLinearVelocity(b2Vec2(0.0f, -6.0f));
  step(3);
  EXPECT_FALSE(rope->isTaut());
  EXPECT_EQ(world->GetJointCount(), rope->getBodyCount() - 1);
  EXPECT_NEAR(jointMaxLength(rope->getLink(rope->getBodyCount() - 2)), 0.25f, 1e-5f);
  step(240);
  EXPECT_TRUE(rope->isTaut());
}

// Another joint between two neighbours of the chain (a pin through two rope points) is not the
// rope's: a swipe across that link cuts the rope's own link and leaves the pin.
TEST_F(RopeTest, AJointOfAnotherObjectBetweenChainBodiesIsNotALink) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 2.0f);
  Rope* rope = makeRope(grab, candy, 200.0f);
  ASSERT_NE(rope, nullptr);
  step(60);
  b2Joint* link = rope->getLink(1);
  b2RevoluteJointDef pinDefinition;
  pinDefinition.Initialize(rope->getBodies()[1], rope->getBodies()[2], rope->getBodies()[2]->GetPosition());
  b2Joint* pin = world->CreateJoint(&pinDefinition);
  EXPECT_EQ(rope->getLink(1), link);
  step(60);
  // Across link 1, between the first and second points (0.25 m to 0.5 m below the grab).
  const float swipeY = (1.0f + 0.4f) * 200.0f;
  ASSERT_TRUE(rope->cutBySegment(150.0f, swipeY, 250.0f, swipeY));
  bool pinExists = false;
  for (const b2Joint* j = world->GetJointList(); j; j = j->GetNext()) pinExists = pinExists || j == pin;
  EXPECT_TRUE(pinExists);
  EXPECT_EQ(rope->getLink(2), nullptr);
}

TEST_F(RopeTest, SwipeCutsTheCrossedLinkAndTheCandyFalls) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 2.0f);
  Rope* rope = makeRope(grab, candy, 200.0f);
  step(120);
  const int32_t bodiesBefore = rope->getBodyCount();
  // Across the rope between its second and third points (0.5 m to 0.75 m below the grab).
  const float swipeY = (1.0f + 0.6f) * 200.0f;
  EXPECT_FALSE(rope->cutBySegment(300.0f, swipeY, 350.0f, swipeY));  // misses
  ASSERT_TRUE(rope->cutBySegment(150.0f, swipeY, 250.0f, swipeY));
  EXPECT_TRUE(rope->isCut());
  EXPECT_EQ(rope->getPieceCount(), 2);
  ASSERT_EQ(rope->getBodyCount(), bodiesBefore + 2);
  // Link 2 was crossed: the two new points follow body 2, each ending a piece at the cut.
  EXPECT_EQ(rope->getLink(3), nullptr);
  EXPECT_NE(rope->getLink(2), nullptr);
  EXPECT_NE(rope->getLink(4), nullptr);
  for (int32_t i : {3, 4}) EXPECT_NEAR(rope->getAnchor(i).y, swipeY, 3.0f);
  EXPECT_EQ(rope->getPiecePoints(0).size(), 4u);
  EXPECT_EQ(rope->getPiecePoints(1).size(), static_cast<size_t>(bodiesBefore - 2));
  EXPECT_FALSE(rope->cutBySegment(150.0f, swipeY + 20.0f, 250.0f, swipeY + 20.0f));  // once only
  const float candyY = candy->GetPosition().y;
  step(30);
  EXPECT_GT(candy->GetPosition().y, candyY + 0.3f);
}

TEST_F(RopeTest, ReplayedCutAndEndDetach) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 2.0f);
  Rope* rope = makeRope(grab, candy, 200.0f);
  step(60);
  rope->cut(200.0f, 270.0f, 1);
  EXPECT_EQ(rope->getPieceCount(), 2);
  EXPECT_EQ(rope->getLink(2), nullptr);
  EXPECT_NEAR(rope->getAnchor(2).y, 270.0f, 1e-3f);
  rope->cut(200.0f, 300.0f, 3);  // a second cut is not replayed
  EXPECT_EQ(rope->getPieceCount(), 2);

  // The candy's object goes away: the rope lets go next to it and keeps hanging from the grab.
  b2Body* candy2 = candyBall(2.0f, 2.0f);
  Rope* other = makeRope(hook(2.0f, 1.0f), candy2, 200.0f);
  step(60);
  other->detachBody(candy2);
  EXPECT_EQ(other->getPieceCount(), 2);
  EXPECT_NE(other->getBody2(), candy2);
  for (b2Body* body : other->getBodies()) EXPECT_NE(body, candy2);
  world->DestroyBody(candy2);
  step(30);
  EXPECT_EQ(other->getBody1(), other->getBodies().front());
  EXPECT_EQ(other->getPiecePoints(0).size(), 5u);  // the grab's piece still hangs, cut at its end
}

// A recorded cut naming a link the rope does not have leaves the rope as it was: whole, with its
// spring, hanging the candy where an untouched twin hangs it.
TEST_F(RopeTest, AReplayedCutOfALinkOutsideTheRopeChangesNothing) {
  b2Body* twinCandy = candyBall(3.0f, 2.0f);
  makeRope(hook(3.0f, 1.0f), twinCandy, 200.0f);
  b2Body* candy = candyBall(1.0f, 2.0f);
  Rope* rope = makeRope(hook(1.0f, 1.0f), candy, 200.0f);
  step(120);
  ASSERT_TRUE(rope->isTaut());
  const int32_t joints = world->GetJointCount();
  for (int32_t link : {-1, rope->getBodyCount() - 1, 99}) {
    SCOPED_TRACE(link);
    rope->cut(200.0f, 270.0f, link);
    EXPECT_EQ(rope->getPieceCount(), 1);
    EXPECT_FALSE(rope->isCut());
    EXPECT_EQ(world->GetJointCount(), joints);
  }
  step(240);
  EXPECT_TRUE(rope->isTaut());
  EXPECT_NEAR(candy->GetPosition().y, twinCandy->GetPosition().y, 0.002f);
}

// After a cut the hanging pieces weigh a tenth of what they did, so that their ends barely feel them.
TEST_F(RopeTest, CutPiecesAreATenthAsDense) {
  b2Body* candy = candyBall(1.0f, 2.0f);
  Rope* rope = makeRope(hook(1.0f, 1.0f), candy, 200.0f);
  step(60);
  const float whole = rope->getBodies()[1]->GetFixtureList()->GetDensity();
  ASSERT_GT(whole, 0.0f);
  ASSERT_TRUE(rope->cutBySegment(150.0f, 320.0f, 250.0f, 320.0f));
  for (b2Body* body : rope->getBodies()) {
    if (body == rope->getBody1() || body == rope->getBody2()) continue;
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetDensity(), whole / 10.0f);
  }
}

TEST_F(RopeTest, PiecesFadeForTwoSecondsThenTheRopeLeaves) {
  b2Body* grab = hook(1.0f, 1.0f);
  b2Body* candy = candyBall(1.0f, 2.0f);
  Rope* rope = makeRope(grab, candy, 200.0f);
  step(60);
  ASSERT_TRUE(rope->cutBySegment(150.0f, 330.0f, 250.0f, 330.0f));
  Bungee* bungee = rope->getBungee();
  for (int i = 1; i <= 8; ++i) {
    rope->update(0.25f);
    EXPECT_TRUE(bungee->isFading());
    EXPECT_FLOAT_EQ(bungee->getFadeTimer(), 2.0f - 0.25f * i);
    EXPECT_EQ(rope->isMarkedForRemoval(), i == 8);
  }
  EXPECT_TRUE(scene->getRopes().empty());
}

// A swipe is cut into pieces between the finger's samples; a sample landing right on a still rope
// must not let the rope slip between the two pieces that meet there.
TEST_F(RopeTest, ASwipeSampleRightOnTheRopeCutsIt) {
  b2Body* grab = hook(2.0f, 4.0f);
  b2Body* candy = candyBall(2.0f, 4.2f);
  Rope* rope = makeRope(grab, candy, 40.0f);
  ASSERT_NE(rope, nullptr);
  step(60);
  const float y = (rope->getAnchor(0).y + rope->getAnchor(1).y) * 0.5f;
  // A swipe of 80 pixels over six frames from 40 pixels left of the rope: its middle sample is
  // on the rope's pixel.
  const float x1 = 360.0f, x2 = 440.0f;
  bool cut = false;
  for (int32_t i = 0; i < 6 && !cut; ++i) {
    const float from = x1 + (x2 - x1) * (static_cast<float>(i) / 6.0f);
    const float to = x1 + (x2 - x1) * (static_cast<float>(i + 1) / 6.0f);
    cut = rope->cutBySegment(from, y, to, y);
  }
  EXPECT_TRUE(cut) << "rope at x " << rope->getAnchor(0).x << " .. " << rope->getAnchor(1).x;
}
